// Turning the layers of a 512 x 4,000 pattern with every view back into its cells and courses,
// beside a copy of the same layer bytes once. Prints the sync time as a multiple of the copy's.
#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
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

BENCHMARK(BM_CopyLayerBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncLayersToData)->Unit(benchmark::kMillisecond);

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
        const auto copy = m_times.find("BM_CopyLayerBytesOnce");
        const auto sync = m_times.find("BM_SyncLayersToData");
        if (copy == m_times.end() || sync == m_times.end() || copy->second <= 0)
            return;
        std::printf("\nSyncLayersToData %.2f ms, layer copy %.2f ms, ratio %.1f\n", sync->second * 1e3,
                    copy->second * 1e3, sync->second / copy->second);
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
