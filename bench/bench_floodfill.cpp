// The flood fill on the largest layer (512 x 65,535 cells), uniform and comb-shaped, beside a
// memset of the same bytes. Prints each fill's time as a multiple of the memset's.
#include "tools/DibData.h"
#include "tools/FloodFill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 65535;
constexpr BYTE kWall = 9;

std::vector<COLORREF> GreyPalette()
{
    std::vector<COLORREF> p;
    for (int i = 0; i < 256; ++i) p.push_back(RGB(i, i, i));
    return p;
}

// A layer of value 1; with a period, row 0 is the comb's back and every period-th column below
// it is a wall, so the region is kWidth / period teeth running the whole height.
void MakeLayer(CDibData& dib, int height, int period)
{
    std::vector<BYTE> cells(static_cast<std::size_t>(kWidth) * height, 1);
    if (period > 0)
        for (int y = 1; y < height; ++y)
            for (int x = period - 1; x < kWidth; x += period) cells[static_cast<std::size_t>(y) * kWidth + x] = kWall;
    const std::vector<COLORREF> palette = GreyPalette();
    dib.CreateFromCells(cells.data(), kWidth, height, kWidth, palette);
}

void BM_Memset(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    std::vector<BYTE> cells(static_cast<std::size_t>(kWidth) * height, 1);
    int value = 1;
    for (auto _ : state) {
        value = 3 - value;
        std::memset(cells.data(), value, cells.size());
        benchmark::DoNotOptimize(cells.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cells.size()));
}

void BM_FloodFill(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int period = static_cast<int>(state.range(1));
    CDibData dib;
    MakeLayer(dib, height, period);
    FloodFillEngine engine;
    int value = 1;
    for (auto _ : state) {
        // The region alternates between values 1 and 2, so every pass fills all of it.
        value = 3 - value;
        const int r = FloodFillDib(engine, dib, 0, 0, RGB(value, value, value));
        if (r != FLOODFILL_DONE) state.SkipWithError("fill failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

BENCHMARK(BM_Memset)->Arg(kHeight)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFill)->Args({kHeight, 0})->Args({kHeight, 8})->Args({16384, 8})->Args({kHeight, 2})->Args({16384, 2})
    ->ArgNames({"rows", "comb"})->Unit(benchmark::kMillisecond);

// Console output plus, at the end, each fill's time over the memset of the same number of rows.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nfill time / memset time of the same bytes:\n");
        for (const auto& [name, t] : m_times) {
            if (name.rfind("BM_FloodFill/", 0) != 0) continue;
            const std::string rows = name.substr(std::strlen("BM_FloodFill/rows:"), name.find('/', 13) - 18);
            const auto base = m_times.find("BM_Memset/" + rows);
            if (base == m_times.end() || base->second <= 0) continue;
            std::printf("  %-36s %8.2f ms  memset %7.2f ms  ratio %6.1f\n", name.c_str(), t * 1e3,
                        base->second * 1e3, t / base->second);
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
