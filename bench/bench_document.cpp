// Turning the layers of a 512 x 4,000 pattern with every view back into its cells and courses,
// beside a copy of the same layer bytes once. Prints the sync time as a multiple of the copy's.
#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"
#include "document/SockDocSync.h"
#include "document/ToolFactory.h"
#include "tools/Raster.h"

#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 4000;

// A document of the pattern size with one view of every kind, each layer holding a pattern.
struct Fixture
{
    Fixture()
    {
        SetDocumentShell(&shell);
        doc.m_pData = std::make_unique<CBASEDATA>();
        doc.m_pData->Create(PatternSizeRecord{kWidth, kHeight, 6, 0, 8, 8, 20});
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            views.push_back(std::make_unique<CLayerView>(kind));
            CCellLayer& layer = views.back()->Layers().m_bmpWork;
            layer.Create(kind == kControlStripKind ? kControlStripColumns : kWidth, kHeight);
            for (int y = 0; y < layer.Height(); ++y)
                for (int x = 0; x < layer.Width(); ++x)
                    layer.Set(x, y, BYTE((x * 7 + y * 3 + kind) & 15));
            doc.AttachView(views.back().get());
        }
    }
    ~Fixture()
    {
        for (auto& view : views)
            doc.DetachView(view.get());
        SetDocumentShell(nullptr);
    }

    CFakeDocumentShell shell;
    CSockDoc doc;
    std::vector<std::unique_ptr<CLayerView>> views;
};

void BM_CopyLayerBytesOnce(benchmark::State& state)
{
    Fixture f;
    std::vector<std::vector<BYTE>> copies;
    for (auto& view : f.views)
        copies.emplace_back(std::size_t(view->Layers().m_bmpWork.ByteCount()));
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.views.size(); ++i) {
            const CCellLayer& layer = f.views[i]->Layers().m_bmpWork;
            std::memcpy(copies[i].data(), layer.Bits(), std::size_t(layer.ByteCount()));
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
}

// The part of the sync's memory traffic no sync can avoid: every layer byte read once, a row of
// every layer at a time (each record takes a byte from every layer), without writing a record.
void BM_ReadLayersRowByRow(benchmark::State& state)
{
    Fixture f;
    std::vector<const BYTE*> rows;
    for (auto& view : f.views)
        if (view->Layers().m_bmpWork.Width() == kWidth)
            rows.push_back(view->Layers().m_bmpWork.Bits());
    constexpr int kVectors = kWidth / 16;
    for (auto _ : state) {
        __m128i fold = _mm_setzero_si128();
        for (int y = 0; y < kHeight; ++y)
            for (const BYTE* layer : rows) {
                const auto* row = reinterpret_cast<const __m128i*>(layer + std::size_t(y) * kWidth);
                for (int w = 0; w < kVectors; ++w)
                    fold = _mm_xor_si128(fold, _mm_loadu_si128(row + w));
            }
        benchmark::DoNotOptimize(fold);
    }
}

// The other part: every cell record read and written back in place (a record keeps the bytes no
// view writes, so the sync cannot write records without reading them).
void BM_RewriteRecordsInPlace(benchmark::State& state)
{
    Fixture f;
    auto* records = reinterpret_cast<__m128i*>(f.doc.m_pData->m_pCells.get());
    const std::size_t vectors = std::size_t(kWidth) * kHeight * sizeof(PatternCell) / 16;
    for (auto _ : state) {
        const __m128i change = _mm_set1_epi8(static_cast<char>(state.iterations() & 1));
        for (std::size_t i = 0; i < vectors; ++i)
            _mm_storeu_si128(records + i, _mm_xor_si128(_mm_loadu_si128(records + i), change));
        benchmark::ClobberMemory();
    }
}

void BM_SyncLayersToData(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.doc.SyncLayersToData());
        benchmark::ClobberMemory();
    }
}

// The plain one-byte-per-cell write of the same layers: the routine the sync used before.
void BM_SyncCellsPlain(benchmark::State& state)
{
    Fixture f;
    std::vector<CellLayerSource> sources;
    for (int kind = 0; kind < kControlStripKind; ++kind)
        sources.push_back(CellLayerSource{&f.views[std::size_t(kind)]->Layers().m_bmpWork, PatternCellByteOfViewKind(kind)});
    for (auto _ : state) {
        WriteLayersToCellsPlain(f.doc.m_pData->m_pCells.get(), kWidth, kHeight, sources);
        benchmark::ClobberMemory();
    }
}

// A pen that draws its stroke as a line through its points.
class CBenchPen : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CBenchPen>(*this); }
    void OnMouseMove(IToolView*, UINT, int col, int row) override { m_points.push_back(POINT{col, row}); }
    void Apply(CCellLayer& layer) override
    {
        raster::Pen pen;
        pen.index = m_nColour;
        raster::DrawPolyline(layer, std::span<const POINT>(m_points), pen);
    }
    std::vector<POINT> m_points;
    BYTE m_nColour = 1;
};

// One undo with fifteen pen strokes in the history (the redo that refills it is not timed).
void BM_UndoWithFullHistory(benchmark::State& state)
{
    RegisterTool(5, [] { return std::make_unique<CBenchPen>(); });
    Fixture f;
    for (auto& view : f.views)
        view->Layers().CommitWorkToBase();
    for (int i = 0; i < 15; ++i) {
        f.doc.SetTool(5, false);
        auto* pen = dynamic_cast<CBenchPen*>(f.doc.GetTool());
        if (!pen)
            return;
        for (int p = 0; p < 40; ++p)
            pen->m_points.push_back(POINT{(i * 31 + p * 13) % kWidth, (i * 97 + p * 101) % kHeight});
        pen->m_nColour = BYTE(i + 1);
        f.doc.Editing().CommitToolAction(f.doc, 0);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.doc.Undo(1));
        benchmark::ClobberMemory();
        state.PauseTiming();
        f.doc.Redo(1);
        state.ResumeTiming();
    }
    UnregisterTool(5);
}

BENCHMARK(BM_CopyLayerBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayersRowByRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteRecordsInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncLayersToData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncCellsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoWithFullHistory)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Single runs, or the medians when repetitions report aggregates.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0)
                continue;
            const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration && !m_medians.count(run.run_name.function_name))
                m_times[run.run_name.function_name] = time;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[run.run_name.function_name] = time;
                m_medians.insert(run.run_name.function_name);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto copy = m_times.find("BM_CopyLayerBytesOnce");
        if (copy == m_times.end() || copy->second <= 0)
            return;
        const auto print = [&](const char* name, const char* label) {
            if (const auto it = m_times.find(name); it != m_times.end())
                std::printf("%s %.2f ms, layer copy %.2f ms, ratio %.2f\n", label, it->second * 1e3,
                            copy->second * 1e3, it->second / copy->second);
        };
        std::printf("\n");
        print("BM_ReadLayersRowByRow", "Reading the cell layers row by row");
        print("BM_RewriteRecordsInPlace", "Rewriting the cell records in place");
        if (const auto read = m_times.find("BM_ReadLayersRowByRow"), rewrite = m_times.find("BM_RewriteRecordsInPlace");
            read != m_times.end() && rewrite != m_times.end())
            std::printf("Sync floor (the two together) %.2f ms, ratio %.2f\n", (read->second + rewrite->second) * 1e3,
                        (read->second + rewrite->second) / copy->second);
        print("BM_SyncLayersToData", "SyncLayersToData");
        print("BM_SyncCellsPlain", "Plain cell write (before)");
        print("BM_UndoWithFullHistory", "Undo with 15 strokes");
    }

private:
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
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
