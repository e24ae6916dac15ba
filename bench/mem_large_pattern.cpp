// Resident memory of a 512 × 65,535 pattern of machine type 48 open in the pattern editor's main
// window with all its views, on the offscreen platform. The pattern is written as a PAT file into
// a temporary folder by the program's own PAT handler and dropped onto the main window, so that it
// opens through the document manager as the program opens it; then every pattern tab and the
// control strip are shown once, so that each view the machine shows holds its layer.
//
// Prints, from /proc/self/status: the baseline (Qt and the main window without a pattern), the
// growth of VmRSS by the open pattern, the peak (VmHWM, reset just before the drop), the sum of
// the cell records (14 bytes a cell) and the layers the views can show (one byte a cell per view
// kind, rows padded to four bytes), and the ratios of growth and peak to that sum.
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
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

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr DWORD kWidth = 512;
constexpr DWORD kHeight = 65535;
constexpr int kMachineType = 48;

struct Status
{
    long long rssKb = -1;
    long long hwmKb = -1;
};

Status ReadStatus()
{
    Status status;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            status.rssKb = std::atoll(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            status.hwmKb = std::atoll(line.c_str() + 6);
    }
    return status;
}

// The peak (VmHWM) starts again from the current resident size.
bool ResetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

double Mb(long long bytes) { return double(bytes) / (1024.0 * 1024.0); }

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    malloc_trim(0);
}

bool WaitUntilExposed(QWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    while (!(widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed())) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A full-size pattern of the current machine with every cell byte of the kinds 0..12 used (small
// values in stripes, so that no layer is blank) and the control-strip bytes set.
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
    if (!data.Create(sizes))
        return false;
    const CBaseDocX* pat = PatDocHandler();
    std::copy(pat->m_pColumnMap.get(), pat->m_pColumnMap.get() + pat->m_nColumnMapCount, data.m_pColumnMap.get());
    for (DWORD y = 0; y < kHeight; ++y) {
        PatternCell* row = data.m_pCells.get() + std::size_t(y) * kWidth;
        for (DWORD x = 0; x < kWidth; ++x)
            for (int kind = 0; kind <= 12; ++kind)
                row[x].value[PatternCellByteOfViewKind(kind)] = BYTE(((x / 7) + (y / 5) + DWORD(kind)) % 3);
        for (int byte : kControlStripRowBytes)
            data.m_pRows[y].value[byte] = BYTE((y + DWORD(byte)) % 2);
    }
    data.m_pszClientName = GetClientName(CurrentMachine()->GetClient()->m_nId);
    QByteArray file;
    if (!PatDocHandler()->Write(file, &data, kFileTypePAT, GetCurrentMachineType(), nullptr))
        return false;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const char* sub : {"home", "config", "program", "run"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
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

    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame())
        return 1;
    SetMainWindow(frame.get());
    frame->resize(1920, 1080);
    frame->show();
    if (!WaitUntilExposed(frame.get()))
        return 1;
    Settle();
    const Status baseline = ReadStatus();
    const bool peakReset = ResetPeak();

    QElapsedTimer timer;
    timer.start();
    Drop(frame.get(), path);
    QCoreApplication::processEvents();
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    CSockDoc* doc = child ? dynamic_cast<CSockDoc*>(child->Document()) : nullptr;
    if (!doc || !doc->m_pData || doc->m_pData->m_nWidth != kWidth || doc->m_pData->m_nHeight != kHeight) {
        std::fprintf(stderr, "the pattern did not open%s%s\n", boxes.shown.empty() ? "" : ": ",
                     boxes.shown.empty() ? "" : qPrintable(boxes.shown.front().text));
        return 1;
    }
    const qint64 openMs = timer.elapsed();
    const Status opened = ReadStatus();

    // Every view the machine shows, each tab once (its layer made and painted).
    for (int kind = 0; kind <= kControlStripKind; ++kind)
        if (kind == kControlStripKind || GetViewAvailability(kMachineType, kind) != 0)
            doc->ShowView(kind);
    shell.OnShownViewsChanged(*doc);
    CTabbedView* tabs = child->GetTabbedView();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        if (QWidget* view = tabs->widget(i))
            view->repaint();
    }
    tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const Status shown = ReadStatus();
    Settle();
    const Status settled = ReadStatus();

    // What the views can show: the kinds the machine has, each a layer of the pattern's size (the
    // control strip its columns), rows padded to four bytes; and the cell records.
    long long layerBytes = 0;
    int layerKinds = 0;
    int heldKinds = 0;
    long long heldBytes = 0;
    for (int kind = 0; kind <= kControlStripKind; ++kind) {
        if (kind < kControlStripKind && GetViewAvailability(kMachineType, kind) == 0)
            continue;
        const long long width = kind == kControlStripKind ? doc->StripColumnCount() : kWidth;
        layerBytes += CCellLayer::StrideFor(width) * kHeight;
        ++layerKinds;
        if (const IDocumentView* view = doc->GetView(kind)) {
            const CViewLayers& layers = view->Layers();
            // A base copy that holds the working copy's buffer costs nothing of its own.
            heldBytes += layers.m_bmpWork.ByteCount();
            if (layers.m_bmpBase.Bits() != layers.m_bmpWork.Bits())
                heldBytes += layers.m_bmpBase.ByteCount();
            heldKinds += layers.m_bmpWork.IsEmpty() ? 0 : 1;
        }
    }
    const long long cellBytes = 14LL * kWidth * kHeight;
    const long long sum = cellBytes + layerBytes;
    const long long growth = (settled.rssKb - baseline.rssKb) * 1024;
    const long long peakGrowth = (shown.hwmKb - baseline.rssKb) * 1024;

    std::printf("pattern %u x %u, machine type %d, file %.1f MB, opened in %lld ms\n", kWidth, kHeight, kMachineType,
                Mb(QFileInfo(path).size()), static_cast<long long>(openMs));
    std::printf("baseline RSS (Qt + main window)     %9.1f MB\n", Mb(baseline.rssKb * 1024));
    std::printf("RSS after the drop                  %9.1f MB\n", Mb(opened.rssKb * 1024));
    std::printf("RSS with every view shown           %9.1f MB\n", Mb(shown.rssKb * 1024));
    std::printf("RSS after malloc_trim               %9.1f MB\n", Mb(settled.rssKb * 1024));
    std::printf("RSS growth                          %9.1f MB\n", Mb(growth));
    std::printf("peak (VmHWM) during opening         %9.1f MB%s\n", Mb(shown.hwmKb * 1024),
                peakReset ? "" : "  (peak not reset: since start)");
    std::printf("peak growth over baseline           %9.1f MB\n", Mb(peakGrowth));
    std::printf("cell records (14 B a cell)          %9.1f MB\n", Mb(cellBytes));
    std::printf("layers the views can show (%2d kinds) %8.1f MB\n", layerKinds, Mb(layerBytes));
    std::printf("sum                                 %9.1f MB\n", Mb(sum));
    std::printf("layer bytes the views hold (%2d kinds, work + own base) %.1f MB\n", heldKinds, Mb(heldBytes));
    std::printf("ratio growth / sum                  %9.3f  (goal <= 1.3)\n", double(growth) / double(sum));
    std::printf("ratio peak growth / sum             %9.3f\n", double(peakGrowth) / double(sum));

    for (CDocument* d : manager.Documents())
        d->SetModifiedFlag(FALSE);
    frame->close();
    frame.reset();
    SetMainWindow(nullptr);
    SetDocumentShell(nullptr);
    SetDocManager(nullptr);
    SetCurrentMachine(nullptr);
    return 0;
}
