// The flood fill (with a colour and with a picture) and the magic wand's pick on the largest layer (512 x 65,535 cells), uniform and
// comb-shaped, beside a memset of the same bytes. Prints each one's time as a multiple of the
// memset's.
#include "common/ColorTable.h"
#include "tools/Cutout.h"
#include "tools/DibData.h"
#include "tools/FillFlood.h"
#include "tools/FloodFill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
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

// The same comb as cells of a layer.
CCellLayer MakeCells(int height, int period)
{
    CCellLayer layer(kWidth, height, 1);
    if (period > 0)
        for (int y = 1; y < height; ++y)
            for (int x = period - 1; x < kWidth; x += period) layer.Row(y)[x] = kWall;
    return layer;
}

// A view that gives the wand the capture and the layer's size.
class BenchView : public IToolView
{
public:
    BenchView(int width, int height) : m_width(width), m_height(height) {}
    void SetMouseCapture() override { m_capture = true; }
    void ReleaseMouseCapture() override { m_capture = false; }
    bool HasMouseCapture() const override { return m_capture; }
    int PatternWidth() const override { return m_width; }
    int PatternHeight() const override { return m_height; }

private:
    int m_width;
    int m_height;
    bool m_capture = false;
};

// With on, the fills take the row sweep's plain path (every row through its own record), as
// they did before; the new path and the old run side by side.
class ReferenceSweep
{
public:
    explicit ReferenceSweep(bool on) { FloodFillSetReferenceSweep(on); }
    ~ReferenceSweep() { FloodFillSetReferenceSweep(false); }
    ReferenceSweep(const ReferenceSweep&) = delete;
    ReferenceSweep& operator=(const ReferenceSweep&) = delete;
};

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
    const ReferenceSweep reference(state.range(2) != 0);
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

// The same bytes set in a buffer allocated anew each time, as a pick's results are: the cost of
// touching fresh memory, which the pick pays for its area and its block.
void BM_MemsetFresh(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<BYTE> cells(static_cast<std::size_t>(kWidth) * height, 1);
        benchmark::DoNotOptimize(cells.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

// One pick of the wand at the comb's corner: the press and the release, which finds the area and
// lifts it as a block.
void BM_MagicWand(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int period = static_cast<int>(state.range(1));
    const ReferenceSweep reference(state.range(2) != 0);
    const CCellLayer layer = MakeCells(height, period);
    BenchView view(kWidth, height);
    for (auto _ : state) {
        CMagicWand wand;
        wand.m_nLayerWidth = kWidth;
        wand.m_nLayerHeight = height;
        wand.OnLButtonDown(&view, MK_LBUTTON, 0, 0);
        wand.m_pTarget = &layer;
        wand.OnLButtonUp(&view, 0, 0, 0);
        if (!wand.HasFloatingBitmap()) state.SkipWithError("nothing picked");
        benchmark::DoNotOptimize(wand.m_hBlock.m_cells.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

// The flood fill tool with a picture source: the comb's area shows a 3 x 2 picture tiled from the
// layer's top-left cell. The layer's cells are put back between passes, outside the timing.
void BM_FillPicture(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int period = static_cast<int>(state.range(1));
    const ReferenceSweep reference(state.range(2) != 0);
    const CCellLayer start = MakeCells(height, period);
    CCellLayer layer = start;
    CCellLayer picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.Set(x, y, static_cast<BYTE>(2 + x + 3 * y));
    CFillFlood fill;
    fill.m_settings.m_nFillSource = 1;
    fill.m_hPicture = picture;
    fill.m_ptStart = POINT{0, 0};
    fill.m_nLayerWidth = kWidth;
    fill.m_nLayerHeight = height;
    for (auto _ : state) {
        fill.Apply(layer);
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (layer.Get(0, 0) != 2) state.SkipWithError("nothing filled");
        std::memcpy(layer.Bits(), start.Bits(), static_cast<std::size_t>(start.ByteCount()));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

// The flood fill tool with the foreground colour, on the layer's own rows.
void BM_FillColour(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int period = static_cast<int>(state.range(1));
    const ReferenceSweep reference(state.range(2) != 0);
    CCellLayer layer = MakeCells(height, period);
    CFillFlood fill;
    fill.m_ptStart = POINT{0, 0};
    fill.m_nLayerWidth = kWidth;
    fill.m_nLayerHeight = height;
    int value = 1;
    for (auto _ : state) {
        // The area alternates between the first two table colours' values, so every pass fills it.
        value = value == 1 ? 0 : 1;
        fill.m_settings.m_crFore = ColorTable[value];
        fill.Apply(layer);
        benchmark::ClobberMemory();
        if (layer.Get(0, 0) != value) state.SkipWithError("nothing filled");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

// The pick as it was: the area as a layer-sized mask (BuildRegion), lifted from the mask.
void BM_MagicWandMask(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int period = static_cast<int>(state.range(1));
    const CCellLayer layer = MakeCells(height, period);
    BenchView view(kWidth, height);
    for (auto _ : state) {
        CMagicWand wand;
        wand.m_nLayerWidth = kWidth;
        wand.m_nLayerHeight = height;
        wand.OnLButtonDown(&view, MK_LBUTTON, 0, 0);
        wand.m_pTarget = &layer;
        const CCellLayer area = wand.BuildRegion();
        regionsel::LiftRegionBlock(wand, area, POINT{0, 0});
        if (!wand.HasFloatingBitmap()) state.SkipWithError("nothing picked");
        benchmark::DoNotOptimize(wand.m_hBlock.m_cells.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * height);
}

// Each fill's cases with the new path (ref:0) and the old one (ref:1).
void FillCases(benchmark::internal::Benchmark* b, std::initializer_list<std::pair<int, int>> cases)
{
    for (const auto& [rows, comb] : cases)
        for (int ref : {0, 1}) b->Args({rows, comb, ref});
    b->ArgNames({"rows", "comb", "ref"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Memset)->Arg(kHeight)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetFresh)->Arg(kHeight)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFill)->Apply([](benchmark::internal::Benchmark* b) {
    FillCases(b, {{kHeight, 0}, {kHeight, 8}, {16384, 8}, {kHeight, 2}, {16384, 2}});
});
BENCHMARK(BM_MagicWand)->Apply([](benchmark::internal::Benchmark* b) {
    FillCases(b, {{kHeight, 8}, {16384, 8}, {kHeight, 2}, {16384, 2}});
});
BENCHMARK(BM_FillColour)->Apply([](benchmark::internal::Benchmark* b) {
    FillCases(b, {{kHeight, 0}, {kHeight, 8}, {kHeight, 2}});
});
BENCHMARK(BM_MagicWandMask)->Args({kHeight, 8})->Args({kHeight, 2})
    ->ArgNames({"rows", "comb"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPicture)->Apply([](benchmark::internal::Benchmark* b) {
    FillCases(b, {{kHeight, 0}, {kHeight, 8}, {16384, 8}, {kHeight, 2}, {16384, 2}});
});

// Console output plus, at the end, each fill's and pick's time over the memset of the same number
// of rows.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Single runs, or the median of repeated ones.
        for (const Run& run : runs) {
            if (run.iterations <= 0) continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nfill or pick time / memset time of the same bytes:\n");
        for (const auto& [name, t] : m_times) {
            if (name.rfind("BM_Memset", 0) == 0) continue;
            const std::size_t from = name.find("rows:");
            if (from == std::string::npos) continue;
            const std::size_t to = name.find('/', from);
            const std::string rows = name.substr(from + 5, to == std::string::npos ? std::string::npos : to - from - 5);
            const auto base = m_times.find("BM_Memset/" + rows);
            if (base == m_times.end() || base->second <= 0) continue;
            const auto fresh = m_times.find("BM_MemsetFresh/" + rows);
            std::printf("  %-40s %8.2f ms  memset %6.2f ms  ratio %6.1f", name.c_str(), t * 1e3, base->second * 1e3,
                        t / base->second);
            if (fresh != m_times.end() && fresh->second > 0)
                std::printf("  fresh memset %7.2f ms  ratio %5.2f", fresh->second * 1e3, t / fresh->second);
            std::printf("\n");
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
