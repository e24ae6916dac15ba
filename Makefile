# The two commands of the project: `make run` and `make test`.
JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so every clone reuses the same cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test

.PHONY: run test deps build build-test bench clean

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOS_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	$(RELEASE_DIR)/bin/hosmera

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOS_SANITIZE=ON -DHOS_WERROR=ON -DHOS_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOS_BUILD_TESTS=OFF -DHOS_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
