// What the designer waits for on the largest pattern (512 x 65,535, machine type 48), through the
// real document, views and history of the pattern editor's main window on the offscreen
// platform: opening the PAT file until every shown view holds its layer and the first paint is
// done; a flood fill of the whole main layer pressed through the view's routing, with its commit
// and repaint; its undo and redo with their repaints; saving as PAT; a magic-wand pick and lift;
// and the layer sync. Each path is timed a few times and its median printed beside its floor,
// measured in the same run:
//   open : reading the file, decoding it with the fast reader, and one copy of every layer made
//   fill : the fill engine on the layer plus one copy of the layer (the history's snapshot)
//   undo, redo : one copy of the layer they restore
//   save : the fast writer into memory plus the sync's floor
//   wand : a memset of the layer
//   sync : one copy of every layer's bytes, each layer from its own buffer
// Times are the benchmark thread's processor time unless HOS_BENCH_WALL is set.
// The output ends with one line a path: `open: 1.7 x floor`.
#include "common/ColorTable.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/UndoHistory.h"
#include "document/ViewInput.h"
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
#include "tools/FloodFill.h"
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
#include <set>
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

// How often the file is opened (HOS_BENCH_OPENS, else as often as the other paths run): one open
// lets a profile of the other paths run many times without the opens filling it.
int OpenRepetitions() { return EnvCount("HOS_BENCH_OPENS", Repetitions()); }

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

// Notes each paint of a watched viewport.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
    std::map<QObject*, int> paints;
};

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

struct Opened
{
    CChildFrame* child = nullptr;
    CSockDoc* doc = nullptr;
    std::vector<CDrawView*> shown; // the views of the shown tabs
};

// Every shown view of the document holds its layer.
bool AllLayersMade(const Opened& o)
{
    for (CDrawView* view : o.shown)
        if (view->Layers().m_bmpWork.IsEmpty()) return false;
    return !o.shown.empty();
}

CScriptedMessageBoxes* g_boxes = nullptr;

struct Times
{
    std::map<std::string, std::vector<double>> path, floor;
};

class Bench
{
public:
    Bench(CMainFrame* frame, CHosmeraDocManager* manager, QString file, QString saveTo)
        : m_frame(frame), m_manager(manager), m_file(std::move(file)), m_saveTo(std::move(saveTo))
    {
    }

    // Opens the file and waits for every shown view's layer and the first paint of the active one.
    bool Open(Opened& o, double& ms)
    {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        const double t0 = Now();
        Drop(m_frame, m_file);
        o.child = qobject_cast<CChildFrame*>(m_frame->MdiArea()->activeSubWindow());
        o.doc = o.child ? dynamic_cast<CSockDoc*>(o.child->Document()) : nullptr;
        if (!o.doc || !o.doc->m_pData || o.doc->m_pData->m_nHeight != kHeight) {
            qApp->removeEventFilter(&watch);
            return false;
        }
        o.shown.clear();
        for (int kind = 0; kind < kViewKindCount; ++kind)
            if (o.doc->IsViewShown(kind))
                if (auto* view = dynamic_cast<CDrawView*>(o.doc->GetView(kind))) o.shown.push_back(view);
        CDrawView* active = o.child->GetTabbedView() ? o.child->GetTabbedView()->ActiveView() : nullptr;
        const bool ok = active && WaitUntil([&] { return AllLayersMade(o) && watch.paints[active->viewport()] > 0; });
        ms = Now() - t0;
        qApp->removeEventFilter(&watch);
        return ok;
    }

    void Close(Opened& o)
    {
        o.doc->SetModifiedFlag(FALSE);
        o.child->close();
        WaitUntil([&] { return m_manager->Documents().empty(); }, 5000);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Reading the file, decoding it with the fast reader, one copy of each layer the document made.
    double OpenFloor(std::size_t layerBytes)
    {
        const double t0 = Now();
        QFile in(m_file);
        if (!in.open(QIODevice::ReadOnly)) return 0;
        const QByteArray bytes = in.readAll();
        auto data = PatDocHandler()->Read(
            std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())),
            kFileTypePAT, kMachineType);
        benchmark::DoNotOptimize(data.get());
        std::vector<BYTE> copy(layerBytes);
        for (std::size_t at = 0; at < layerBytes; at += m_layer.size())
            std::memcpy(copy.data() + at, m_layer.data(), std::min(m_layer.size(), layerBytes - at));
        benchmark::ClobberMemory();
        return Now() - t0;
    }

    double CopyLayer(std::size_t bytes)
    {
        const double t0 = Now();
        for (std::size_t at = 0; at < bytes; at += m_layer.size())
            std::memcpy(m_copy.data(), m_layer.data(), std::min(m_layer.size(), bytes - at));
        benchmark::ClobberMemory();
        return Now() - t0;
    }

    // One copy of the bytes of every layer the document holds, each from its own buffer into a
    // destination of its own (touched before), as a sync reads them: copying one buffer again
    // and again would stay in the cache and be no floor for hundreds of megabytes.
    double CopyEveryLayer(const CSockDoc& doc)
    {
        std::size_t total = 0;
        for (int kind = 0; kind < kViewKindCount; ++kind)
            if (const IDocumentView* view = doc.GetView(kind)) total += std::size_t(view->Layers().m_bmpWork.ByteCount());
        if (m_every.size() != total) m_every.assign(total, 3);
        const double t0 = Now();
        std::size_t at = 0;
        for (int kind = 0; kind < kViewKindCount; ++kind)
            if (const IDocumentView* view = doc.GetView(kind)) {
                const CCellLayer& layer = view->Layers().m_bmpWork;
                std::memcpy(m_every.data() + at, layer.Bits(), std::size_t(layer.ByteCount()));
                at += std::size_t(layer.ByteCount());
            }
        benchmark::ClobberMemory();
        return Now() - t0;
    }

    int Run()
    {
        const int reps = Repetitions();
        Times t;
        m_layer.assign(CCellLayer::StrideFor(kWidth) * kHeight, 1);
        m_copy.assign(m_layer.size(), 0);
        std::memset(m_copy.data(), 2, m_copy.size());

        Opened o;
        std::size_t layerBytes = 0;
        const int opens = OpenRepetitions();
        for (int r = 0; r < opens; ++r) {
            double ms = 0;
            if (!Open(o, ms)) {
                std::fprintf(stderr, "the pattern did not open\n");
                return 1;
            }
            t.path["open"].push_back(ms);
            std::fprintf(stderr, "open %.1f ms\n", ms);
            layerBytes = 0;
            for (int kind = 0; kind < kViewKindCount; ++kind)
                if (const IDocumentView* view = o.doc->GetView(kind)) layerBytes += view->Layers().m_bmpWork.ByteCount();
            if (r + 1 < opens) Close(o);
        }
        for (int r = 0; r < opens; ++r) t.floor["open"].push_back(OpenFloor(layerBytes));

        CSockDoc* doc = o.doc;
        CDrawView* main = dynamic_cast<CDrawView*>(doc->GetView(0));
        if (!main) return 1;
        o.child->GetTabbedView()->setCurrentIndex(o.child->GetTabbedView()->indexOf(main));
        QCoreApplication::processEvents();
        PaintWatch watch;
        main->viewport()->installEventFilter(&watch);
        const auto paintedAfter = [&](const std::function<void()>& action) {
            watch.paints.clear();
            const double t0 = Now();
            action();
            WaitUntil([&] { return watch.paints[main->viewport()] > 0; });
            return Now() - t0;
        };
        const QPoint press(main->CellSize() / 2, main->CellSize() / 2);
        const std::size_t mainBytes = std::size_t(main->Layers().m_bmpWork.ByteCount());
        // The checks read the shown layer through a const reference: a writing access would give
        // the view a copy of its own (and the history a layer it did not make) between the paths.
        const auto shownCells = [&]() -> const BYTE* { return std::as_const(main->Layers().m_bmpWork).Bits(); };

        // Fill, undo, redo: the colour changes each time so that every fill takes the whole layer.
        for (int r = 0; r < reps; ++r) {
            doc->SetTool(tooltype::kFillFlood, false);
            if (!doc->GetTool()) return 1;
            doc->GetTool()->m_nViewKind = 0;
            GetToolSettings()->m_crFore = ColorTable[std::size_t(1 + r % 2)];
            GetToolSettings()->m_nFloodMode = 0;
            const auto before = doc->Editing().UndoNames().size();
            const BYTE old = shownCells()[0];
            t.path["fill"].push_back(paintedAfter([&] {
                viewinput::OnLButtonDown(*main, MK_LBUTTON, press);
                viewinput::OnLButtonUp(*main, 0, press);
            }));
            const CCellLayer& work = main->Layers().m_bmpWork;
            // A full history folds its oldest action as the fill is recorded, so it stays as long.
            const bool recorded = doc->Editing().UndoNames().size() > before || before == std::size_t(kUndoDepth);
            if (!recorded || work.Bits()[work.ByteCount() - 4] == old) {
                std::fprintf(stderr, "the fill did not take the layer\n");
                return 1;
            }
            t.path["undo"].push_back(paintedAfter([&] { doc->Undo(1); }));
            if (shownCells()[0] != old) {
                std::fprintf(stderr, "the undo did not restore the layer\n");
                return 1;
            }
            t.path["redo"].push_back(paintedAfter([&] { doc->Redo(1); }));
        }
        // A repaint of the main view alone, with no change: what every path above waits for
        // besides its own work (shown beside the figures, not part of any floor).
        for (int r = 0; r < reps; ++r)
            t.path["paint"].push_back(paintedAfter([&] { main->viewport()->update(); }));
        for (int r = 0; r < reps; ++r) {
            std::vector<BYTE> cells(shownCells(), shownCells() + mainBytes);
            const double t0 = Now();
            FloodFillEngine engine;
            FloodFillCells(engine, cells.data(), int(kWidth), int(kHeight), CCellLayer::StrideFor(kWidth),
                           std::span<const COLORREF>(ColorTable.begin(), ColorTable.end()), 0, 0,
                           ColorTable[std::size_t(3 + r % 2)]);
            std::memcpy(m_copy.data(), cells.data(), mainBytes);
            benchmark::ClobberMemory();
            t.floor["fill"].push_back(Now() - t0);
            t.floor["undo"].push_back(CopyLayer(mainBytes));
            t.floor["redo"].push_back(CopyLayer(mainBytes));
        }

        // Saving as PAT.
        for (int r = 0; r < reps; ++r) {
            const double t0 = Now();
            // What the save does once the chain checks before it have passed (this pattern's
            // default chain does not match its width): the sync and the safe write of the file.
            doc->SyncLayersToData();
            QString error;
            if (!WritePatternFile(m_saveTo, PatDocHandler(), doc->m_pData.get(), kMachineType, nullptr, &error)) {
                std::fprintf(stderr, "the save failed: %s\n", qPrintable(error));
                return 1;
            }
            t.path["save"].push_back(Now() - t0);
            QByteArray file;
            const double f0 = Now();
            PatDocHandler()->Write(file, doc->m_pData.get(), kFileTypePAT, kMachineType, nullptr);
            benchmark::DoNotOptimize(file.data());
            const double writer = Now() - f0;
            t.floor["save"].push_back(writer + CopyEveryLayer(*doc));
        }

        // The layer sync.
        for (int r = 0; r < reps; ++r) {
            const double t0 = Now();
            doc->SyncLayersToData();
            t.path["sync"].push_back(Now() - t0);
            t.floor["sync"].push_back(CopyEveryLayer(*doc));
        }

        // The wand: a pick of the whole (one-colour) main layer and its lift.
        for (int r = 0; r < reps; ++r) {
            doc->SetTool(tooltype::kMagicWand, false);
            CMoveTool* wand = doc->GetTool();
            if (!wand) return 1;
            wand->m_nViewKind = 0;
            const double t0 = Now();
            viewinput::OnLButtonDown(*main, MK_LBUTTON, press);
            viewinput::OnLButtonUp(*main, 0, press);
            t.path["wand"].push_back(Now() - t0);
            if (!wand->GetSelRgn() || wand->GetSelRgn()->CellCount() != qint64(kWidth) * kHeight) {
                std::fprintf(stderr, "the wand did not take the layer\n");
                return 1;
            }
            viewinput::CancelToolDrag(*main);
            doc->SetTool(tooltype::kFillFlood, false);
            QCoreApplication::processEvents();
            const double m0 = Now();
            std::memset(m_copy.data(), r & 1, mainBytes);
            benchmark::ClobberMemory();
            t.floor["wand"].push_back(Now() - m0);
        }

        main->viewport()->removeEventFilter(&watch);
        Close(o);

        const char* names[] = {"open", "fill", "undo", "redo", "save", "wand", "sync"};
        std::printf("%-5s %10s %10s %7s   (medians of %d; min..max of the path)\n", "path", "ms", "floor ms", "ratio", reps);
        for (const char* name : names) {
            const auto& p = t.path[name];
            const double pm = Median(p), fm = Median(t.floor[name]);
            std::printf("%-5s %10.2f %10.2f %7.2f   (%.2f..%.2f)\n", name, pm, fm, fm > 0 ? pm / fm : 0.0,
                        *std::min_element(p.begin(), p.end()), *std::max_element(p.begin(), p.end()));
        }
        std::printf("a repaint of the main view alone: %.2f ms (median)\n\n", Median(t.path["paint"]));
        for (const char* name : names) {
            const double fm = Median(t.floor[name]);
            std::printf("%s: %.1f x floor\n", name, fm > 0 ? Median(t.path[name]) / fm : 0.0);
        }
        return 0;
    }

private:
    CMainFrame* m_frame;
    CHosmeraDocManager* m_manager;
    QString m_file;
    QString m_saveTo;
    std::vector<BYTE> m_layer, m_copy, m_every;
};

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
    SetProgramFolder(dir.filePath(QStringLiteral("program")));
    ResetAppContext();
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope(&boxes);
    g_boxes = &boxes;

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
        Bench bench(frame.get(), &manager, path, dir.filePath(QStringLiteral("SAVED.PAT")));
        rc = bench.Run();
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
