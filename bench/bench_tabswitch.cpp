// A tab switch in the pattern window of a 512 × 65,535 pattern: from choosing the next shown tab
// until the view of that tab has painted once (with the colour bar that binds it), on the
// offscreen platform with the shipped installation and a maximised main window. Beside it, one
// paint of the same view without a switch (the floor a switch cannot go below).
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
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
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <map>
#include <memory>
#include <string>

namespace {

// Path of the pattern file, set and written by main before the benchmarks run and read once, when
// the session opens its window.
QString g_pattern;

// Mirrors the files under from into to and stops at the first failure. QFile::copy refuses to
// overwrite, so the target must not already hold these files.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) return false;
    }
    return true;
}

// A 512 × 65,535 pattern of the client that makes only the 7F machine of the installation; the
// cell bytes of the first four kinds hold a few colours in a pattern that changes from cell to
// cell (so that they are shown and their layers are made at opening).
bool WritePattern(const QString& path)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 512;
    sizes.height = 65535;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    if (!data.Create(sizes)) return false;
    // The entries get 1, 2, 3 and so on, except the last two, which keep what Create gave them.
    // The argument 6 has to match sizes.columnGroups above.
    for (DWORD i = 0; i < ColumnMapEntryCount(6) - 2; ++i) data.m_pColumnMap[i] = static_cast<WORD>(i + 1);
    data.m_pszClientName = QStringLiteral("Corvane7F");
    for (DWORD y = 0; y < sizes.height; ++y)
        for (DWORD x = 0; x < sizes.width; ++x) {
            // Cells lie row by row, so the index is y times the width plus x; the last cell is
            // 65,534 × 512 + 511 = 33,553,919.
            PatternCell& cell = data.m_pCells[std::size_t(y) * sizes.width + x];
            // The values 0 to 2 change in blocks of 8 × 8 cells, shifted by one for each byte: at
            // x = 8, y = 0 the four bytes are 1, 2, 0, 1.
            for (int b = 0; b < 4; ++b) cell.value[b] = BYTE(((x / 8 + y / 8 + DWORD(b)) % 3));
        }
    QByteArray file;
    if (!PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr)) return false;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// Handles events in slices of up to 5 ms until done() holds. The condition is tested first and
// then only between slices, so a timed wait includes the whole slice in which it became true.
bool RunUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Notes each paint of a viewport.
class PaintWatch : public QObject
{
public:
    // The filter sees the event before the viewport does, and returning false lets the painting go
    // on. RunUntil looks at the set only after event processing returns, so by then the paint
    // itself has been carried out.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted.insert(watched);
        return false;
    }
    // Viewports painted since the last clear. The pointers serve as keys only and are not
    // dereferenced.
    std::set<QObject*> painted;
};

// The one application and pattern window that both benchmarks share, so that opening the large
// pattern is not part of their times. Start opens it and collects the shown tabs; Stop takes it
// down while QApplication still exists.
struct Session
{
    // Declared before app, which holds on to its address, so that it is destroyed after it.
    CScriptedMessageBoxes boxes;
    std::unique_ptr<CHosmeraApp> app;
    // Belongs to the pattern window, not to the session; usable only between Start and Stop.
    CTabbedView* tabs = nullptr;
    // Tab indices in ascending order, with gaps where a tab is hidden: {0, 1, 4} means three shown
    // tabs.
    std::vector<int> shown;
    PaintWatch watch;

    bool Start()
    {
        app = std::make_unique<CHosmeraApp>(&boxes);
        if (!app->InitInstance({g_pattern}) || !app->MainFrame()) return false;
        CMainFrame* frame = app->MainFrame();
        if (!RunUntil([&] { return frame->isVisible() && frame->windowHandle() && frame->windowHandle()->isExposed(); }))
            return false;
        // A viewport of at least 1,920 × 1,080 (the offscreen screen is smaller).
        frame->showNormal();
        // This is the size of the whole window, so it is larger than the viewport wanted. The
        // child is maximised afterwards to fill it.
        frame->resize(2780, 1320);
        QCoreApplication::processEvents();
        CChildFrame* child = frame->ActiveChildFrame();
        if (child) child->showMaximized();
        QCoreApplication::processEvents();
        tabs = child ? child->GetTabbedView() : nullptr;
        if (!tabs) return false;
        const std::array<bool, 13> states = tabs->ShownTabs();
        for (int i = 0; i < 13; ++i)
            if (states[std::size_t(i)]) {
                shown.push_back(i);
                tabs->View(i)->viewport()->installEventFilter(&watch);
            }
        // Works off the paints still queued from opening and resizing, so that they are not taken
        // for the first measured one.
        QCoreApplication::processEvents();
        if (std::getenv("HOS_BENCH_VERBOSE")) {
            const QSize size = tabs->ActiveView() ? tabs->ActiveView()->viewport()->size() : QSize();
            std::fprintf(stderr, "%zu shown tabs, current %d, viewport %d x %d\n", shown.size(), tabs->currentIndex(),
                         size.width(), size.height());
        }
        // A switch needs a second tab. With only one, the members stay filled, so the plain
        // repaint can still be measured while the switch benchmark skips itself.
        return shown.size() >= 2;
    }
    void Stop()
    {
        if (!app) return;
        app->MainFrame()->close();
        app->ExitInstance();
        QCoreApplication::processEvents();
        app.reset();
    }
};

// Opens the session on the first call and returns the same one afterwards. The library calls a
// benchmark function several times to settle its iteration count, and a failed start is not tried
// again. Both benchmarks call this ahead of their timed loop.
Session& TheSession()
{
    static Session session;
    static bool started = false;
    if (!started) {
        started = true;
        if (!session.Start()) std::fprintf(stderr, "the pattern window did not open\n");
    }
    return session;
}

void BM_TabSwitchToPainted(benchmark::State& state)
{
    Session& s = TheSession();
    if (!s.tabs || s.shown.size() < 2) {
        state.SkipWithError("no pattern window with two shown tabs");
        return;
    }
    // Always to another tab than the current one (runs follow each other on the same window).
    std::size_t next = std::size_t(std::find(s.shown.begin(), s.shown.end(), s.tabs->currentIndex()) - s.shown.begin());
    for (auto _ : state) {
        // Steps through the shown tabs and wraps round: with shown = {0, 1, 4} and tab 4 current,
        // next goes from 2 to 0. If the current tab were not in the list, next would begin at 3
        // and go to 1.
        next = (next + 1) % s.shown.size();
        QWidget* viewport = s.tabs->View(s.shown[next])->viewport();
        // Cleared before the switch, since an earlier paint of the same viewport would otherwise
        // end the wait at once.
        s.watch.painted.clear();
        s.tabs->setCurrentIndex(s.shown[next]);
        if (!RunUntil([&] { return s.watch.painted.count(viewport) != 0; })) {
            if (std::getenv("HOS_BENCH_VERBOSE"))
                std::fprintf(stderr, "viewport %p tab %d current %d visible %d size %d x %d painted %zu\n", (void*)viewport, s.shown[next],
                             s.tabs->currentIndex(), int(viewport->isVisible()), viewport->width(), viewport->height(),
                             s.watch.painted.size());
            if (std::getenv("HOS_BENCH_VERBOSE"))
                std::fprintf(stderr, "view visible %d updates %d window exposed %d boxes %zu active window %p\n",
                             int(s.tabs->View(s.shown[next])->isVisible()), int(viewport->updatesEnabled()),
                             int(viewport->window()->windowHandle()->isExposed()), s.boxes.shown.size(),
                             (void*)QApplication::activeModalWidget());
            state.SkipWithError("the view did not paint");
            break;
        }
        // Events left over after the first paint are handled untimed, so they do not slow the next
        // switch.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["tabs"] = double(s.shown.size());
}

void BM_RepaintShownView(benchmark::State& state)
{
    Session& s = TheSession();
    if (!s.tabs) {
        state.SkipWithError("no pattern window");
        return;
    }
    for (auto _ : state) {
        CDrawView* view = s.tabs->ActiveView();
        s.watch.painted.clear();
        // update() only queues a paint; it is carried out inside the wait below, which is what
        // gets timed.
        view->viewport()->update();
        if (!RunUntil([&] { return s.watch.painted.count(view->viewport()) != 0; })) {
            state.SkipWithError("the view did not paint");
            break;
        }
    }
}

// Benchmarks run in the order of registration, so the plain repaint normally comes first and opens
// the session.
BENCHMARK(BM_RepaintShownView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSwitchToPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    if (!WritePattern(g_pattern)) {
        std::fprintf(stderr, "cannot write the pattern file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The session is a function static and would outlive app, so its windows have to be closed
    // here, before main returns and QApplication is destroyed.
    TheSession().Stop();
    benchmark::Shutdown();
    return 0;
}
