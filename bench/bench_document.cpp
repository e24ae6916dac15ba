// Turning the layers of a 512 x 4,000 pattern with every view back into its cells and courses,
// beside a copy of the same layer bytes once. Prints the sync time as a multiple of the copy's.
#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"
#include "document/SockDocSync.h"
#include "document/ToolFactory.h"
#include "tools/Raster.h"

#include <benchmark/benchmark.h>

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
