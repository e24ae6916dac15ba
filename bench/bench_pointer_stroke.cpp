// A freehand stroke queued for the pen on the largest pattern (512 x 65,535, machine type 48), as
// the window system hands it over after a busy moment: press, 2,000 moves and release posted to
// the main view of the real pattern editor's window at once (offscreen platform), timed until the
// stroke is in the layer and painted; beside one full repaint of the same view, measured in the
// same run. Each move goes to the tool; the view repaints once for all of them, not once a move.
// Times are the benchmark thread's processor time unless HOS_BENCH_WALL is set.
// The output ends with the line `stroke: N x one repaint`.
#include "common/ColorTable.h"
#include "common/widgets/InputGate.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/UndoHistory.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "shell/AppContext.h"
#include "shell/ColumnMap.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kWidth = 512;
constexpr DWORD kHeight = 65535;
constexpr int kMachineType = 48;

// A count from the environment, at least 1; fallback where it is not set.
int EnvCount(const char* name, int fallback)
{
    const char* env = std::getenv(name);
    return env ? std::max(1, std::atoi(env)) : fallback;
}

int Repetitions() { return EnvCount("HOS_BENCH_REPS", 5); }

// The time of this thread on the processor (page faults included), so that the other work on
// a shared machine does not count; HOS_BENCH_WALL=1 takes the wall clock instead.
double Now()
{
    static const bool wall = std::getenv("HOS_BENCH_WALL") != nullptr;
    if (wall)
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

bool WaitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The pattern: the main layer one colour (so that a fill takes all of it), the other kinds in
// stripes, the control-strip bytes set.
bool WritePattern(const QString& path)
{
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = kWidth;
    sizes.height = kHeight;
    sizes.columnGroups = DWORD(GetColorGroupCount(GetCurrentMachineType()));
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    if (!data.Create(sizes)) return false;
    const CBaseDocX* pat = PatDocHandler();
    std::copy(pat->m_pColumnMap.get(), pat->m_pColumnMap.get() + pat->m_nColumnMapCount, data.m_pColumnMap.get());
    for (DWORD y = 0; y < kHeight; ++y) {
        PatternCell* row = data.m_pCells.get() + std::size_t(y) * kWidth;
        for (DWORD x = 0; x < kWidth; ++x)
            for (int kind = 1; kind <= 12; ++kind)
                row[x].value[PatternCellByteOfViewKind(kind)] = BYTE(((x / 7) + (y / 5) + DWORD(kind)) % 3);
        for (int byte : kControlStripRowBytes) data.m_pRows[y].value[byte] = BYTE((y + DWORD(byte)) % 2);
    }
    data.m_pszClientName = GetClientName(CurrentMachine()->GetClient()->m_nId);
    QByteArray file;
    if (!PatDocHandler()->Write(file, &data, kFileTypePAT, GetCurrentMachineType(), nullptr)) return false;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

void Drop(QWidget* target, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

constexpr int kMoves = 2000;

// Notes the paints of the view and whether the stroke's release has been handled.
class StrokeWatch : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (released) ++paintsAfterRelease;
        } else if (event->type() == QEvent::MouseMove) {
            ++moves;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            released = true;
        }
        return false;
    }
    void Reset() { paints = paintsAfterRelease = moves = 0, released = false; }
    int paints = 0, paintsAfterRelease = 0, moves = 0;
    bool released = false;
};

// The stroke's points in the viewport: a square spiral of one-pixel moves, 400 a side.
std::vector<QPoint> StrokePoints(QPoint start)
{
    std::vector<QPoint> points{start};
    const QPoint steps[] = {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)};
    QPoint at = start;
    for (int i = 0; i < kMoves; ++i) {
        at += steps[(i / 400) % 4] + (i % 400 == 0 && i >= 1600 ? QPoint(0, 8) : QPoint());
        points.push_back(at);
    }
    return points;
}

void Post(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    QCoreApplication::postEvent(target, new QMouseEvent(type, QPointF(at), global, button, held, Qt::NoModifier));
}

int Run(CMainFrame* frame, const QString& file)
{
    Drop(frame, file);
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    CSockDoc* doc = child ? dynamic_cast<CSockDoc*>(child->Document()) : nullptr;
    if (!doc || !doc->m_pData || doc->m_pData->m_nHeight != kHeight) {
        std::fprintf(stderr, "the pattern did not open\n");
        return 1;
    }
    auto* main = dynamic_cast<CDrawView*>(doc->GetView(0));
    if (!main) return 1;
    child->GetTabbedView()->setCurrentIndex(child->GetTabbedView()->indexOf(main));
    if (!WaitUntil([&] { return !main->Layers().m_bmpWork.IsEmpty() && main->viewport()->isVisible(); })) return 1;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QWidget* viewport = main->viewport();
    StrokeWatch watch;
    viewport->installEventFilter(&watch);

    const int reps = Repetitions();
    std::vector<double> stroke, repaint;
    std::vector<int> paintsDuring;
    const std::vector<QPoint> points = StrokePoints(QPoint(40, 40));
    for (int r = 0; r < reps; ++r) {
        // One full repaint of the view, with no change.
        watch.Reset();
        double t0 = Now();
        viewport->update();
        WaitUntil([&] { return watch.paints > 0; });
        repaint.push_back(Now() - t0);

        doc->SetTool(tooltype::kFreePen, false);
        GetToolSettings()->m_crFore = ColorTable[std::size_t(4 + r % 2)];
        GetToolSettings()->m_nLineWidth = 1;
        const BYTE ink = GetNearestPaletteIndex(ColorTable[std::size_t(4 + r % 2)]);
        watch.Reset();
        t0 = Now();
        Post(viewport, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i) Post(viewport, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        Post(viewport, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
        if (!WaitUntil([&] { return watch.released && watch.paintsAfterRelease > 0; })) {
            std::fprintf(stderr, "the stroke was not drawn\n");
            return 1;
        }
        stroke.push_back(Now() - t0);
        paintsDuring.push_back(watch.paints);
        // Every move reached the pen: the cell under each point holds its colour.
        const int z = std::max(1, main->CellSize());
        const QPoint scroll = main->ScrollPos();
        const CCellLayer& work = std::as_const(main->Layers()).m_bmpWork;
        for (const QPoint& p : points) {
            const QPoint cell = (scroll + p) / z;
            if (work.Get(cell.x(), cell.y()) != ink) {
                std::fprintf(stderr, "the stroke missed cell (%d, %d): %d of %d moves reached the view\n", cell.x(), cell.y(),
                             watch.moves, kMoves);
                return 1;
            }
        }
        doc->Undo(1);
        QCoreApplication::processEvents();
    }
    viewport->removeEventFilter(&watch);
    doc->SetModifiedFlag(FALSE);

    const double s = Median(stroke), p = Median(repaint);
    std::printf("pen stroke of %d queued moves on %u x %u, cell size %d (medians of %d)\n", kMoves, kWidth, kHeight,
                main->CellSize(), reps);
    std::printf("  until drawn and painted: %8.2f ms (%.2f..%.2f), paints meanwhile %d\n", s,
                *std::min_element(stroke.begin(), stroke.end()), *std::max_element(stroke.begin(), stroke.end()),
                *std::max_element(paintsDuring.begin(), paintsDuring.end()));
    std::printf("  one full repaint:        %8.2f ms\n\n", p);
    std::printf("stroke: %.1f x one repaint\n", p > 0 ? s / p : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    for (const char* sub : {"home", "config", "program", "run"}) QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("HOS_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("HOS_PROGRAM_DIR", QFile::encodeName(dir.filePath(QStringLiteral("program"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    QApplication app(argc, argv);
    // The program's own input path: every move counted, the gate watching the order.
    CInputGate inputGate;
    SetProgramFolder(dir.filePath(QStringLiteral("program")));
    ResetAppContext();
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope(&boxes);

    SetCurrentFileType(kFileTypePAT);
    RegisterDocHandlers();
    MachineDefinition definition;
    definition.ChineseName = QString::fromUtf8("测试机");
    definition.EnglishName = QStringLiteral("Test Machine");
    definition.T1C = definition.T2C = definition.T3C = definition.T4C = definition.T5C = 3;
    definition.flag = kMachineType;
    SetCurrentMachineDefinition(definition);
    SetCurrentMachine(CreateMachine(kMachineType));
    if (!RebuildPatColumnMap()) {
        std::fprintf(stderr, "no column map for machine type %d\n", kMachineType);
        return 1;
    }
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    manager.AddDocTemplate(MakeSockDocTemplate());
    SetDocManager(&manager);
    SetDocumentShell(&shell);
    RegisterDrawingTools();

    const QString path = dir.filePath(QStringLiteral("LARGE.PAT"));
    if (!WritePattern(path)) {
        std::fprintf(stderr, "the pattern could not be written\n");
        return 1;
    }
    int rc = 1;
    {
        auto frame = std::make_unique<CMainFrame>();
        if (!frame->LoadFrame()) return 1;
        SetMainWindow(frame.get());
        frame->resize(1920, 1080);
        frame->show();
        if (!WaitUntil([&] { return frame->isVisible() && frame->windowHandle() && frame->windowHandle()->isExposed(); }))
            return 1;
        rc = Run(frame.get(), path);
        for (CDocument* d : manager.Documents()) d->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
    }
    SetMainWindow(nullptr);
    SetDocumentShell(nullptr);
    SetDocManager(nullptr);
    SetCurrentMachine(nullptr);
    return rc;
}
