// Start-up of the pattern editor to its shown main window on the offscreen platform: the shipped
// installation as program folder and a pattern file on the command line whose client makes one
// machine type (so no dialog asks), beside a bare QMainWindow shown maximised the same way.
// Prints both times and their ratio.
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Path of the pattern file that main writes before the runs. Benchmark functions receive only
// their State, so the path reaches InitInstance through this variable.
QString g_pattern;

// Copies the regular files under from, keeping their relative paths. Folders come into being only
// for files that need them, so an empty one is not copied. The first failed copy ends the walk and
// leaves what was copied so far.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        // QFile::copy does not create folders, so the target's folder must exist first. With from
        // "/a" and file "/a/x/y.dat" this makes to/x.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) return false;
    }
    return true;
}

// A 144 × 400 pattern of the client that makes only the 7F machine of the installation.
bool WritePattern(const QString& path)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 144;
    sizes.height = 400;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    if (!data.Create(sizes)) return false;
    // Numbers the entries from 1 and leaves the last two as Create made them: a count of 10 would
    // put 1 to 8 in entries 0 to 7. The 6 must agree with sizes.columnGroups.
    for (DWORD i = 0; i < ColumnMapEntryCount(6) - 2; ++i) data.m_pColumnMap[i] = static_cast<WORD>(i + 1);
    data.m_pszClientName = QStringLiteral("Corvane7F");
    QByteArray file;
    if (!PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr)) return false;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// Runs the event loop until the window is shown and exposed (at most ten seconds).
bool WaitUntilExposed(QWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    // The native window handle is null until the window is created, so it is tested before
    // isExposed() is asked.
    while (!(widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_BareMainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto* frame = new QMainWindow;
        frame->setWindowTitle(QStringLiteral("Hosmera"));
        frame->showMaximized();
        if (!WaitUntilExposed(frame)) state.SkipWithError("the window was not shown");
        // Deleting the window and handling what that leaves in the queue stay untimed, and the
        // next iteration starts without leftovers.
        state.PauseTiming();
        delete frame;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_HosmeraStartupToShownMainWindow(benchmark::State& state)
{
    // Outlives each app of the loop and collects the message boxes of all iterations.
    CScriptedMessageBoxes boxes;
    for (auto _ : state) {
        CHosmeraApp app(&boxes);
        // The order matters: MainFrame() is tested for null before the wait dereferences it.
        if (!app.InitInstance({g_pattern}) || !app.MainFrame() || !WaitUntilExposed(app.MainFrame())) {
            state.SkipWithError(boxes.shown.empty() ? "start-up failed" : qPrintable(boxes.shown.front().text));
            break;
        }
        state.PauseTiming();
        app.MainFrame()->close();
        app.ExitInstance();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // A box during a start-up that otherwise succeeded also marks the run as failed, since the
    // measurement is meant to run without dialogs.
    if (!boxes.shown.empty()) state.SkipWithError(qPrintable(boxes.shown.front().text));
}

// Finalize looks the results up by these function names. An option that extends the name, such as
// Iterations(3) with its "/iterations:3", would make the lookup miss. The unit affects only the
// printed table.
BENCHMARK(BM_BareMainWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HosmeraStartupToShownMainWindow)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Prints the usual table, then keeps the seconds per iteration of real runs, leaving out
    // aggregates such as means. With repetitions the last one overwrites the earlier ones.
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
        const auto bare = m_times.find("BM_BareMainWindowShown");
        const auto hosmera = m_times.find("BM_HosmeraStartupToShownMainWindow");
        // Without both times, for example when a filter selects one benchmark, no ratio is
        // printed. Otherwise 0.020 s bare and 0.300 s for Hosmera give 300.00 ms, 20.00 ms and
        // ratio 15.0.
        if (bare == m_times.end() || hosmera == m_times.end() || bare->second <= 0) return;
        std::printf("\nHosmera start-up to its shown main window %.2f ms, bare QMainWindow %.2f ms, ratio %.1f\n",
                    hosmera->second * 1e3, bare->second * 1e3, hosmera->second / bare->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so this has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString config = dir.filePath(QStringLiteral("config"));
    if (!CopyTree(QStringLiteral(HOS_SOURCE_DIR "/resources/install"), program) || !QDir().mkpath(config)) {
        std::fprintf(stderr, "cannot set up the program folder\n");
        return 1;
    }
    qputenv("HOS_PROGRAM_DIR", QFile::encodeName(program));
    qputenv("HOS_CONFIG_DIR", QFile::encodeName(config));
    qputenv("HOME", QFile::encodeName(dir.path()));
    g_pattern = dir.filePath(QStringLiteral("pattern.PAT"));
    // One QApplication serves all iterations, so its construction is in neither measured time.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    if (!WritePattern(g_pattern)) {
        std::fprintf(stderr, "cannot write the pattern file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
