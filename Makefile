# The two commands of the project: `make run` and `make test`.
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so every clone reuses the same cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test
# Unity builds compile the files of a folder in batches, each batch's headers parsed once: a fresh
# build takes well under half the time.
UNITY := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
# The sanitised test build keeps line tables only (-g1): the sanitizers' reports still name file and
# line, and it compiles a third faster than with full debug information.
TEST_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DHOS_SANITIZE=ON -DHOS_WERROR=ON -DHOS_BUILD_TESTS=ON

.PHONY: run test deps build configure-test build-test fuzz-smoke bench clean

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOS_BUILD_TESTS=OFF $(UNITY)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	$(RELEASE_DIR)/bin/hosmera

# The test tree is configured here alone; scripts/screenshots builds in it as well.
configure-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja $(TEST_FLAGS) $(UNITY)

build-test: configure-test
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every fuzz target built with clang and run a few seconds over its seeds (fuzz/README.md); CI runs
# it after the tests.
fuzz-smoke: configure-test
	FUZZ_DIR=build/fuzz TEST_DIR=$(TEST_DIR) JOBS=$(JOBS) bash scripts/fuzz-smoke

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOS_BUILD_TESTS=OFF -DHOS_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
