// Painting a 1920 x 1080 cell view of the largest layer (512 x 65,535 cells) scrolled into its
// middle, with the grid, at cell sizes 1, 4, 6 (with drawing-target marks) and 20, and of a layer
// half as high; beside drawing one ready image of the viewport (the prescaled-image baseline) and
// the plain step-by-step paint the fast one replaced. Prints frames per second and each paint's
// time as a multiple of the ready image's (medians when run with repetitions).
#include "document/ViewPainter.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 65535;
const QSize kViewport(1920, 1080);

// Cells 0..19 in a pattern that changes from cell to cell.
CCellLayer MakeLayer(int height)
{
    CCellLayer layer(kWidth, height);
    for (int y = 0; y < height; ++y) {
        BYTE* row = layer.Row(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = BYTE((unsigned(x) * 2654435761u + unsigned(y) * 40503u) % 20u);
    }
    return layer;
}

const CCellLayer& Layer(int height)
{
    static std::map<int, CCellLayer> layers;
    auto it = layers.find(height);
    if (it == layers.end())
        it = layers.emplace(height, MakeLayer(height)).first;
    return it->second;
}

void BM_DrawReadyImage(benchmark::State& state)
{
    QImage ready(kViewport, QImage::Format_RGB32);
    ready.fill(0xFF336699);
    QImage target(kViewport, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, ready);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    }
}

void PaintView(benchmark::State& state, int height, bool marks, bool plain = false)
{
    const int z = int(state.range(0));
    const CCellLayer& layer = Layer(height);
    ViewPaintInput in;
    in.layer = &layer;
    in.cellSize = z;
    in.viewport = kViewport;
    in.pixelWidth = kWidth * z;
    in.pixelHeight = height * z;
    in.scroll = QPoint(std::max(0, (in.pixelWidth - kViewport.width()) / 2), in.pixelHeight / 2);
    in.showGrid = true;
    if (marks)
        in.drawTarget = &layer;
    QImage image;
    for (auto _ : state) {
        if (plain)
            PaintCellViewPlain(image, in);
        else
            PaintCellView(image, in);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_PaintView(benchmark::State& state) { PaintView(state, kHeight, false); }
void BM_PaintViewHalfHeight(benchmark::State& state) { PaintView(state, kHeight / 2, false); }
void BM_PaintViewWithMarks(benchmark::State& state) { PaintView(state, kHeight, true); }
void BM_PaintViewPlain(benchmark::State& state) { PaintView(state, kHeight, false, true); }
void BM_PaintViewWithMarksPlain(benchmark::State& state) { PaintView(state, kHeight, true, true); }

BENCHMARK(BM_DrawReadyImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintViewHalfHeight)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintViewWithMarks)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintViewPlain)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintViewWithMarksPlain)->Arg(6)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // One time per benchmark: the median of its repetitions, else its only run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !single)
                continue;
            const std::string name = run.run_name.str();
            if (single && m_medians.count(name))
                continue;
            if (m_times.find(name) == m_times.end())
                m_order.push_back(name);
            m_times[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median)
                m_medians.insert(name);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ready = m_times.find("BM_DrawReadyImage");
        if (ready == m_times.end() || ready->second <= 0)
            return;
        std::printf("\n");
        for (const std::string& name : m_order) {
            const double seconds = m_times[name];
            std::printf("%-28s %8.2f ms %8.0f fps  ratio to the ready image %.1f\n", name.c_str(), seconds * 1e3,
                        1.0 / seconds, seconds / ready->second);
        }
    }

private:
    std::map<std::string, double> m_times;
    std::vector<std::string> m_order;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
