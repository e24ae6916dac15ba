// The heel expansion and collapse of a 512 x 4,000 heel picture with 20 colour areas (ten blocks of
// two areas side by side), beside a memcpy of the same bytes. Prints each one's time as a multiple
// of the copy's.
#include "heeleditor/HeelExpansion.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Compact() builds the source picture, and Expanded() derives the collapse input from it through
// ExpandHeel. The three timed functions fetch these shared pictures before their loops, so
// building them is not measured. RunSpecifiedBenchmarks hands the results to RatioReporter, which
// keeps seconds per iteration by name and divides by the BM_Memcpy time once all runs are done.
constexpr int kWidth = 512;
constexpr int kHeight = 4000;
constexpr int kBlocks = 10;
constexpr int kBlockRows = 190;  // compact rows of one block; expanded it takes twice as many
// Ten blocks at this pitch fill the 4,000 rows exactly: the last starts at row 3,600 and its 380
// expanded rows end at 3,979, inside the picture.
constexpr int kBlockPitch = 400; // leaves a blank row between the expanded blocks

kelvary::HeelSettings Settings()
{
    kelvary::HeelSettings s;
    s.leftGap = 3;
    s.rightGap = 3;
    return s;
}

// Ten blocks, each a left and a right area whose inner edges wander with the row.
const std::vector<BYTE>& Compact()
{
    static const std::vector<BYTE> cells = [] {
        std::vector<BYTE> c(size_t(kWidth) * kHeight, 0);
        for (int b = 0; b < kBlocks; ++b) {
            // The colours run from 10 and 11 in the first block to 28 and 29 in the last, so no
            // two areas share one.
            const BYTE left = BYTE(10 + 2 * b), right = BYTE(11 + 2 * b);
            for (int r = 0; r < kBlockRows; ++r) {
                BYTE* row = c.data() + size_t(b * kBlockPitch + r) * kWidth;
                // The edge moves between columns 216 and 295. Column edge itself stays 0 and
                // separates the areas: in row 0 the left one covers 20 to 215 and the right one
                // 217 to 491.
                const int edge = kWidth / 2 - 40 + (r * 7) % 80;
                for (int x = 20 + r % 16; x < edge; ++x) row[x] = left;
                for (int x = edge + 1; x < kWidth - 20 - r % 16; ++x) row[x] = right;
            }
        }
        return c;
    }();
    return cells;
}

const std::vector<BYTE>& Expanded()
{
    static const std::vector<BYTE> cells = [] {
        std::vector<BYTE> e(Compact().size());
        kelvary::ExpandHeel(e.data(), Compact().data(), kWidth, kHeight, Settings());
        return e;
    }();
    return cells;
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<BYTE>& src = Compact();
    std::vector<BYTE> dest(src.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dest.data());
        // ClobberMemory makes the compiler treat the copied bytes as observed, so it cannot drop
        // the copy.
        benchmark::ClobberMemory();
    }
}

void BM_Expand(benchmark::State& state)
{
    const std::vector<BYTE>& src = Compact();
    std::vector<BYTE> dest(src.size());
    const kelvary::HeelSettings s = Settings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvary::ExpandHeel(dest.data(), src.data(), kWidth, kHeight, s));
        benchmark::ClobberMemory();
    }
}

void BM_Collapse(benchmark::State& state)
{
    const std::vector<BYTE>& src = Expanded();
    std::vector<BYTE> dest(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvary::CollapseHeel(src.data(), dest.data(), kWidth, kHeight));
        benchmark::ClobberMemory();
    }
    // Checked after the loop, so the comparison is not timed; dest then holds the last collapse,
    // which must match the compact picture byte for byte.
    if (std::memcmp(dest.data(), Compact().data(), dest.size()) != 0) state.SkipWithError("round trip differs");
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Collapse)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows are skipped, and with repetitions the last one overwrites the earlier
        // times.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto base = m_times.find("BM_Memcpy");
        // Without a memcpy time, for instance when a filter leaves it out, there is nothing to
        // divide by and no table is printed.
        if (base == m_times.end() || base->second <= 0) return;
        std::printf("\ntime / memcpy time of the same %d x %d bytes:\n", kWidth, kHeight);
        for (const char* name : {"BM_Expand", "BM_Collapse"}) {
            const auto it = m_times.find(name);
            if (it == m_times.end()) continue;
            std::printf("  %-12s %8.3f ms  memcpy %7.3f ms  ratio %6.1f\n", name, it->second * 1e3,
                        base->second * 1e3, it->second / base->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
