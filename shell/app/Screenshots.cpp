// Renders the editor's windows and dialogs into PNG files, so that what a designer sees can be
// looked at without a display: hos_screenshots <output folder> [name ...].
//
// It works on a copy of the shipped installation in a temporary program folder, with the first
// listed machine, in Chinese and in English. Each picture is one entry of kShots; a window or
// dialog that is added to the program gets an entry there.
#include "chain/widgets/ActionEditorDlg.h"
#include "chain/widgets/CatPaneDlg.h"
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/ResetChainDlg.h"
#include "chain/widgets/EditSelDataDlg.h"
#include "common/widgets/FileDialogLocale.h"
#include "common/QtTranslations.h"
#include "chain/widgets/PasswordDlg.h"
#include "chain/widgets/SetMainLoopDlg.h"
#include "common/InstallPaths.h"
#include "common/widgets/AutoHidePanes.h"
#include "common/widgets/QtMessageBoxes.h"
#include "common/widgets/ControlGallery.h"
#include "common/widgets/GridShots.h"
#include "common/widgets/ToolbarCustomizer.h"
#include "dialogs/widgets/DialogShots.h"
#include "dialogs/widgets/ParamDialogShots.h"
#include "dialogs/PatternPreview.h"
#include "dialogs/widgets/PatFileDialog.h"
#include "document/DocumentStrings.h"
#include "document/widgets/WorkTreeBar.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/KelvaryStrings.h"
#include "heeleditor/MoveTool.h"
#include "document/HeelHandover.h"
#include "document/widgets/ColorBar.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/DrawView.h"
#include "heeleditor/widgets/HeelDialogs.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "heeleditor/widgets/KelvaryAboutDlg.h"
#include "heeleditor/widgets/KelvaryMainFrame.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "heeleditor/widgets/WorkspaceBar.h"
#include "launcher/DorvinApp.h"
#include "common/widgets/VeltaStyle.h"
#include "common/StringTable.h"
#include "document/DocumentServices.h"
#include "document/DrawingTools.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/SockDocChain.h"
#include "document/ViewNavigation.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "machines/widgets/MachineDlg.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"
#include "shell/AppContext.h"
#include "shell/ColumnMap.h"
#include "shell/Languages.h"
#include "shell/Startup.h"
#include "shell/FrameCommands.h"
#include "shell/Folders.h"
#include "shell/RecentFileList.h"
#include "common/widgets/UndoDropDown.h"
#include "document/DrawingTools.h"
#include "document/widgets/DrawView.h"
#include "shell/widgets/AboutDlg.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tools/MoveTool.h"
#include "shell/widgets/ToolBox.h"
#include "common/ColorTable.h"
#include "tools/TemplateShapes.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"
#include "tools/widgets/ShapeEditorDlg.h"

#include <QApplication>
#include <QTimer>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QMenuBar>
#include <QListView>
#include <QTreeWidget>
#include <QPainter>
#include <QUrl>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr QSize kWindowSize(1366, 768); // a small laptop screen

// The paths a picture works with. Renderers that need another pattern copy the session and
// exchange patternPath, because that is the one ShowMainWindow opens; the session main built stays
// as it is for the next picture.
struct Session
{
    QString programFolder;
    QString patternPath;
    QString motifPath; // a small pattern with a motif, for the document window
    QString outputFolder;
};

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        // QFile::copy does not create folders, so the target's folder has to be there first. It
        // also refuses to overwrite, which means the target tree should be fresh; the first file
        // that cannot be copied ends the whole copy.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// The shipped installation beside this program (the build tree's program folder).
bool CopyInstallation(const QString& to)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // The ini files are optional: one that is absent is passed over, and only a copy that fails
    // stops the setup.
    for (const char* file : {"manufactory.ini", "contact.ini", "AccessCodes.ini"})
        if (bin.exists(QLatin1String(file)) && !QFile::copy(bin.filePath(QLatin1String(file)), to + QLatin1Char('/') + QLatin1String(file)))
            return false;
    // A missing folder passes as an empty one, see CopyTree, so a lack of machine files shows up
    // later, when UseFirstMachine finds nothing to choose.
    for (const char* folder : {"machine", "valve", "res", "Language"})
        if (!CopyTree(bin.filePath(QLatin1String(folder)), to + QLatin1Char('/') + QLatin1String(folder)))
            return false;
    return true;
}

// Has to run again before each picture of the main program, not just when the language changes:
// the Kelvary pictures empty the current string table and load their own. The result tells only
// whether the string table was loaded.
bool UseLanguage(LCID language)
{
    SetCurrentLanguage(language);
    // Qt's own texts (dialog buttons, file-dialog labels) follow the language, as in the program.
    InstallQtTranslations(LanguageLocale(language));
    return LoadLanguageTable(language);
}

// The first listed machine becomes the current machine, as start-up makes it.
bool UseFirstMachine()
{
    // The steps depend on each other from left to right: the list gives the file, the file the
    // definition, the definition the machine, and the column map is rebuilt once the machine is in
    // place. The first step that fails ends the chain with false. A missing count reads as 0.
    const QString ini = GetManufactoryIniPath();
    QStringList files;
    return ReadMachineFileList(&files, ini, GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("count"), 0, ini))
           && !files.isEmpty() && ReadChosenMachineDefinition(files.first()) && CreateCurrentMachine()
           && RebuildPatColumnMap();
}

// Writes a pattern of 144 by 400 cells with nothing drawn in it. The column groups, the client
// name and the type given to the writer all come from the current machine, so a machine must be
// chosen before this is called.
bool WriteSamplePattern(const QString& path)
{
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 144;
    sizes.height = 400;
    sizes.columnGroups = DWORD(GetColorGroupCount(GetCurrentMachineType()));
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    if (!data.Create(sizes))
        return false;
    const CMachine* machine = CurrentMachine();
    // Falls back to client 0 when there is no machine or the machine has no client.
    data.m_pszClientName = GetClientName(machine && machine->GetClient() ? machine->GetClient()->m_nId : 0);
    // Handler 12 writes the pattern files here. It is found only after RegisterDocHandlers has
    // run, which main does before it calls this.
    return WritePatternFile(path, FindDocHandler(12), &data, GetCurrentMachineType()) != FALSE;
}

// A small pattern with a motif in the main layer, rubber rows, a 1C cell and settings in the
// control strip.
bool WriteMotifPattern(const QString& path, bool withHeel = false)
{
    // The sizes are kept small so that the whole motif still fits on the screen at moderate zoom.
    // Both are multiples of 12, the size of one diamond tile, which gives four tiles across and
    // five down. Several renderers aim their mouse clicks at cells of this motif, so a change here
    // moves what they hit.
    constexpr int kWidth = 48;
    constexpr int kHeight = 60;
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
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Cells lie row by row, so the index is y times the width plus x.
            PatternCell& cell = data.m_pCells[std::size_t(y) * kWidth + std::size_t(x)];
            // Diamonds of 12 × 12 cells in three colours.
            const int dx = std::abs(x % 12 - 6);
            // dx and dy are the distances from the tile's centre at 6, 6. Cell 1, 6 has distances
            // 5 and 0 and is drawn; cell 0, 6 has 6 and 0 and stays ground, which leaves a blank
            // column between neighbours. The tile numbers add up to the colour: tiles 0, 1, 2 and
            // 3 of the top row get 1, 2, 3 and 1.
            const int dy = std::abs(y % 12 - 6);
            if (dx + dy <= 5)
                cell.value[0] = BYTE(1 + ((x / 12 + y / 12) % 3));
            // The first eight rows also get every second cell set in byte 2, the layer that
            // MergedView and the rubber colour bar show.
            if (y < 8 && x % 2 == 0)
                cell.value[2] = 1;
        }
    }
    // A single cell at column 20 of row 30, so that this layer is not empty either.
    data.m_pCells[std::size_t(30) * kWidth + 20].value[4] = 1;
    if (withHeel) {
        // A heel-jacquard band of two colours with its overlap marks.
        const int byte = PatternCellByteOfViewKind(heelhandover::kHeelJacquardKind);
        // The band covers rows 20 to 31. In each row column 4 holds mark 9, columns 5 to 23 colour
        // 1, columns 24 to 42 colour 3 and column 43 mark 8, so the marks close the band on both
        // sides.
        for (int y = 20; y < 32; ++y)
            for (int x = 4; x < 44; ++x)
                data.m_pCells[std::size_t(y) * kWidth + std::size_t(x)].value[byte] =
                    BYTE(x == 4 ? 9 : x == 43 ? 8 : x < 24 ? 1 : 3);
    }
    for (int y = 0; y < kHeight; ++y) {
        // The speed byte steps every 20 rows: 1 for rows 0 to 19, 2 up to row 39 and 3 up to row
        // 59. Blowing is on in rows 10 to 13 only, so the strip shows a short mark beside long
        // stretches.
        PatternRow& row = data.m_pRows[std::size_t(y)];
        row.value[kControlStripRowBytes[0]] = BYTE(1 + (y / 20) % 3); // speed
        row.value[kControlStripRowBytes[1]] = BYTE(y >= 10 && y < 14); // blowing
    }
    const CMachine* machine = CurrentMachine();
    data.m_pszClientName = GetClientName(machine && machine->GetClient() ? machine->GetClient()->m_nId : 0);
    return WritePatternFile(path, FindDocHandler(12), &data, GetCurrentMachineType()) != FALSE;
}

// The last step of nearly every renderer. A null picture is reported as a failure, which lets the
// Render functions signal an error by returning an empty pixmap. Written paths go to standard
// output and errors to standard error, so the output can be used as a list of the files made.
bool Save(const QPixmap& picture, const Session& session, const QString& name)
{
    const QString path = QDir(session.outputFolder).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Lets a window finish its layout and painting before it is grabbed. One pass is not enough,
// because handling an event can post further ones; the short sleeps give timers and other threads
// a chance to add theirs. A call takes at least about 50 milliseconds.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// --- the heel editor Kelvary (its own string table, loaded for its pictures)

bool UseKelvaryLanguage(const char* abbrev)
{
    // Emptied first, so that no text of the main program is left where Kelvary's table has no
    // entry. After this the main program's texts are gone until UseLanguage loads them again.
    CurrentStringTable().Clear();
    return kelvary::LoadKelvaryStringTable(QString::fromLatin1(abbrev));
}

// A small drawn heel: two colour areas side by side above a third, each course with the overlap
// marks 9 (left) and 8 (right) one needle outside its cells.
std::vector<BYTE> HeelPicture(int width, int height)
{
    // The result holds width times height cells, row by row, with 0 as ground; KelvaryWindow
    // passes it to the view with the same two sizes.
    std::vector<BYTE> cells(std::size_t(width) * std::size_t(height), 0);
    // Drops anything outside the picture, so an area may touch the edge although its marks lie one
    // cell further out.
    auto set = [&](int x, int y, BYTE v) {
        if (x >= 0 && x < width && y >= 0 && y < height) cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] = v;
    };
    auto area = [&](int top, int bottom, int left, int right, BYTE colour) {
        for (int y = top; y < bottom; ++y) {
            // The heel's curve: the area narrows towards its top and bottom.
            const int mid = (top + bottom) / 2;
            // The inset grows with the square of the distance from the middle row. For the area
            // from 6 to 30 the middle is 18 and half the height 12: row 18 has inset 0, row 12 has
            // 36 / 12 = 3 and row 6 has 144 / 12 = 12. Its cells in row 6 therefore run from 20 to
            // 25, with the marks at 19 and 26. The lower limit of 1 avoids a division by zero for
            // an area one row high.
            const int inset = (std::abs(y - mid) * std::abs(y - mid)) / std::max(1, (bottom - top) / 2);
            const int l = left + inset;
            const int r = right - inset;
            for (int x = l; x < r; ++x) set(x, y, colour);
            set(l - 1, y, 9);
            set(r, y, 8);
        }
    };
    // The two upper areas share their rows but leave columns 38 to 41 between them, enough for the
    // right mark of one and the left mark of the other at their widest row.
    area(6, 30, 8, 38, 1);
    area(6, 30, 42, 72, 3);
    area(34, 62, 14, 66, 2);
    return cells;
}

// Kelvary's main window with the heel picture at cell size 6, or one of its bars.
bool KelvaryWindow(const Session& session, const QString& name, const char* abbrev, int part, int look = 0)
{
    // part chooses what is saved: 0 the whole window, 1 the settings pane, 2 the colour bar, 3 the
    // status bar; 4 and 5 save the whole window again with its settings pane changed. A look of 0
    // keeps the one the window starts with.
    if (!UseKelvaryLanguage(abbrev))
        return false;
    constexpr int kW = 80;
    constexpr int kH = 70;
    // The canvas, the settings and the document are declared outside the inner block, so they
    // outlive the frame that is handed them.
    kelvary::CanvasState canvas;
    canvas.size = CanvasSizeBlock{kW, kH};
    canvas.pixels.assign(std::size_t(kW * kH), 0);
    canvas.originalShown = true;
    kelvary::HeelSettings heel;
    kelvary::CKelvaryDoc doc;
    bool ok = false;
    {
        kelvary::CMainFrame frame(canvas, heel);
        frame.InitialUpdate(&doc);
        frame.ToolBox()->SelectTool(kelvary::kToolFreePen);
        const std::vector<BYTE> picture = HeelPicture(kW, kH);
        // The view receives a bare pointer and a length, with the same sizes HeelPicture was
        // called with. The vector lives until the end of the block, past the DetachDocument call.
        frame.View()->OnInitialUpdate(&doc, kW, kH, picture.data(), qint64(picture.size()), kelvary::kToolFreePen);
        frame.setWindowTitle(LoadResString(kelvary::IDS_APP_TITLE, QStringLiteral("Heel Jacquard")));
        // Read before the look is changed, so that it can be put back after the grab and the next
        // Kelvary picture does not inherit it.
        const int lookBefore = frame.Look();
        if (look != 0)
            frame.SetLook(look);
        frame.resize(kWindowSize);
        frame.show();
        frame.UpdateCommandUI();
        Settle();
        // Stays the whole frame unless one of the parts below replaces it; parts 4 and 5 leave it
        // alone because the collapsed pane is only meaningful beside the rest of the window.
        QWidget* shot = &frame;
        if (part == 1)
            shot = frame.SettingsPane();
        else if (part == 2)
            shot = frame.ColorBar();
        else if (part == 3) {
            // The status bar as it reads with Caps Lock and Num Lock on (no keyboard here).
            shot = frame.statusBar();
            frame.LockPane(kelvary::kIdIndicatorCaps)->setText(kelvary::LockPaneText(kelvary::kIdIndicatorCaps, true));
            frame.LockPane(kelvary::kIdIndicatorNum)->setText(kelvary::LockPaneText(kelvary::kIdIndicatorNum, true));
        }
        // 4: the settings pane collapsed at its side; 5: slid out from its tab over the picture.
        if (part == 4 || part == 5) {
            // The pane has to be collapsed and settled before it can slide out, so part 5 goes
            // through the state of part 4 first.
            frame.AutoHidePanes()->SetPinned(frame.SettingsPane(), false);
            Settle();
            if (part == 5)
                frame.AutoHidePanes()->SlideOut(frame.SettingsPane(), false, false);
            Settle();
        }
        // The grab must come before the pane is pinned and the look restored, since both change
        // what the frame shows. The result is kept, so the clean-up runs whether or not the file
        // was written.
        ok = Save(shot->grab(), session, name);
        // The next picture starts with every pane docked again.
        frame.AutoHidePanes()->SetPinned(frame.SettingsPane(), true);
        if (look != 0)
            frame.SetLook(lookBefore);
        // The view lets go of the document while both still exist; the frame is destroyed at the
        // end of this block and the document after it.
        frame.View()->DetachDocument();
    }
    return ok;
}

// Kelvary's about box, with the link an installation that names its site shows.
bool KelvaryAbout(const Session& session, const QString& name, const char* abbrev)
{
    if (!UseKelvaryLanguage(abbrev))
        return false;
    kelvary::CAboutDlg dlg(QUrl(QStringLiteral("https://www.example.com/")));
    // Shown and not executed: exec() would wait for a user, while show() returns, and Settle then
    // does the event handling. The other dialogs are rendered in the same way.
    dlg.show();
    Settle();
    const bool ok = Save(dlg.grab(), session, name);
    dlg.hide();
    return ok;
}

// Renders a small Kelvary dialog with sample values in it. The two dialogs used here have
// different setters, so the choice is made at compile time and only the matching call has to
// exist; any type other than CDlgHeight needs a SetValues taking two numbers.
template <class Dialog>
bool KelvaryDialog(const Session& session, const QString& name, const char* abbrev)
{
    if (!UseKelvaryLanguage(abbrev))
        return false;
    Dialog dlg;
    if constexpr (std::is_same_v<Dialog, kelvary::CDlgHeight>)
        dlg.SetHeight(400);
    else
        dlg.SetValues(1, 2);
    dlg.show();
    Settle();
    const bool ok = Save(dlg.grab(), session, name);
    dlg.hide();
    return ok;
}

// The template shape editor on size 8 with a few shapes drawn, the eleventh selected.
QPixmap RenderShapeEditor(LCID language)
{
    if (!UseLanguage(language))
        return {};
    CShapeEditorDlg dlg;
    ShapeSet none;
    // Copies an empty set into the dialog. The next line follows the pointer for size 8, so this
    // call has to have filled that place.
    CloneShapes(dlg.m_pShapeCopies, none);
    ShapeArray& shapes = *dlg.m_pShapeCopies[8 - SHAPE_MIN_SIZE];
    // Each shape gets its own regular pattern from three small cycles. Shape 0 is x + y modulo 2,
    // a chequerboard; shape 10, the one selected below, is x + 2y modulo 4 with a cell left unset
    // wherever the remainder is 0.
    for (int shape = 0; shape < SHAPES_PER_SIZE; ++shape)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                shapes.SetCell(shape, x, y, (x * (shape % 5 + 1) + y * (shape % 3 + 1)) % (shape % 4 + 2) != 0);
    // The size is set before the shape is selected, so that the selection refers to the shapes of
    // 8 by 8 cells just filled in.
    dlg.m_nSize = 8;
    dlg.SelectShape(10);
    dlg.show();
    Settle();
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}

// The main window in the language, shown at the picture size, with the sample pattern open
// when asked; NULL when the language or the frame could not be set up or the pattern not opened.
std::unique_ptr<CMainFrame> ShowMainWindow(const Session& session, LCID language, bool withDocument)
{
    if (!UseLanguage(language))
        return nullptr;
    // Until LoadFrame has succeeded the frame is not registered as the main window, so this early
    // return has nothing to undo.
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame())
        return nullptr;
    // Registers a plain pointer; the caller keeps the ownership through the returned unique_ptr.
    // It has to be cleared before the frame is destroyed, which the failure path below and
    // CloseMainWindow do. Callers that get a frame must therefore end with CloseMainWindow.
    SetMainWindow(frame.get());
    frame->resize(kWindowSize);
    frame->show();
    if (withDocument) {
        const bool opened = DocManager()->OpenDocumentFile(session.patternPath) != nullptr;
        // Called whether or not the pattern opened, and before the failure is handled, so the
        // frame's view of the open documents is up to date in both cases.
        frame->OnDocumentsChanged();
        if (!opened) {
            SetMainWindow(nullptr);
            return nullptr;
        }
    }
    // The states of the buttons and menus are refreshed by hand here and after each later change,
    // so that the grab does not show them as they were before.
    frame->UpdateCommandUI();
    Settle();
    return frame;
}

// Closes the window (and with it the open pattern, whatever was drawn in it).
void CloseMainWindow(std::unique_ptr<CMainFrame> frame)
{
    // Takes over the frame and destroys it on return. The flags are cleared first, so that closing
    // has no changes to ask about; what the renderers drew is meant to be lost, and the pattern
    // file stays as it was for the next picture.
    for (CDocument* doc : DocManager()->Documents())
        doc->SetModifiedFlag(FALSE);
    frame->close();
    SetMainWindow(nullptr);
}

// The main window with the motif pattern open at a cell size, its control strip beside it.
bool DocumentWindow(const Session& session, const QString& name, LCID language, int cellSize)
{
    // Only the pattern path is replaced, so ShowMainWindow opens the motif instead of the blank
    // sample. cellSize is the zoom to reach in pixels per cell.
    Session motif = session;
    motif.patternPath = session.motifPath;
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
    if (!frame)
        return false;
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    // From here on each way out has to go through CloseMainWindow; a plain return would destroy
    // the frame while it is still registered as the main window.
    if (!child) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    // Zoomed in as the zoom command does, about the top-left cell.
    for (int z = 1; z < cellSize; z = NextCellSize(z, navcode::kZoomIn))
        child->BroadcastMoveZoom(navcode::kZoomIn, false, QPoint(-1, -1));
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The colour bar of the motif pattern's layer of a kind, as its pane shows it.
bool ColourBar(const Session& session, const QString& name, LCID language, int kind)
{
    Session motif = session;
    motif.patternPath = session.motifPath;
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
    if (!frame)
        return false;
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    QDockWidget* pane = frame->Pane(ID_COLOUR_BAR);
    if (!child || !pane) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    // The views past the first three are opened from the Map Views toolbar.
    if (kind == 3)
        if (QAction* view = frame->Action(32763))
            view->trigger();
    // kind is used as a tab index. When there are too few tabs it falls back to the first: with
    // three tabs, kind 2 is shown, but kind 3 gives tab 0. That is why the fourth view is opened
    // first.
    child->GetTabbedView()->setCurrentIndex(child->GetTabbedView()->count() - 1 < kind ? 0 : kind);
    frame->UpdateCommandUI();
    Settle();
    // Only the pane is grabbed. The frame around it is still needed, because the bar follows the
    // active view.
    const bool ok = Save(pane->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// Runs draw with the first listed machine whose type pick accepts made current, and the first
// machine current again afterwards. False when no listed machine is accepted.
bool WithMachine(const std::function<bool(int)>& pick, const std::function<bool()>& draw)
{
    // Looks at the listed machines in order. A machine's type is known only once it is current, so
    // each candidate really replaces the current machine, and that is why the first one has to be
    // made current again at the end.
    const QString ini = GetManufactoryIniPath();
    QStringList files;
    if (!ReadMachineFileList(&files, ini, GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("count"), 0, ini)))
        return false;
    bool ok = false;
    for (const QString& file : files) {
        // A definition that cannot be used ends the search; later machines are not tried, and the
        // result is false.
        if (!ReadChosenMachineDefinition(file) || !CreateCurrentMachine() || !RebuildPatColumnMap())
            break;
        if (!pick(GetCurrentMachineType()))
            continue;
        // Runs for the first accepted machine only. Windows and patterns made inside draw see that
        // machine, and draw must close them itself, since the machine changes as soon as it
        // returns.
        ok = draw();
        break;
    }
    // The order matters: with ok on the left, a failed picture would skip the return to the first
    // machine, and the following pictures would be made with the wrong one.
    return UseFirstMachine() && ok;
}

// The colour bar of a 7F machine's heel-jacquard layer, with the button that hands the layer to
// the heel editor.
bool HeelColourBar(const Session& session, const QString& name, LCID language)
{
    // The pattern is written inside the callback because its column groups and type come from the
    // current machine. It goes to a file of its own beside the motif, so MOTIF.PAT, written for
    // the first machine, is left for the other pictures.
    return WithMachine([](int type) { return type == 48 || type == 52; }, [&] {
        Session heel = session;
        heel.patternPath = QDir(QFileInfo(session.motifPath).path()).filePath(QStringLiteral("HEEL.PAT"));
        if (!WriteMotifPattern(heel.patternPath, true))
            return false;
        std::unique_ptr<CMainFrame> frame = ShowMainWindow(heel, language, true);
        if (!frame)
            return false;
        bool ok = false;
        auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
        QDockWidget* pane = frame->Pane(ID_COLOUR_BAR);
        if (child && pane) {
            // The layer of this kind is the one WriteMotifPattern filled when asked for a heel, so
            // the bar has colours to show.
            child->GetTabbedView()->setCurrentIndex(heelhandover::kHeelJacquardKind);
            frame->UpdateCommandUI();
            Settle();
            // The button is the point of this picture: if it is not visible, nothing is saved and
            // the picture counts as failed.
            ok = frame->ColorBar()->HandOverButton()->isVisible() && Save(pane->grab(), session, name);
        }
        CloseMainWindow(std::move(frame));
        return ok;
    });
}

// The main window of the listed 7F machine with the motif and its 1F main feed view open: the colour
// bar's slot names, the layer tabs and the cell pane of the status bar.
bool SevenFMainWindow(const Session& session, const QString& name, LCID language)
{
    // Narrower than HeelColourBar, which also accepts type 48. The pattern is again written for
    // the machine in use and under its own name.
    return WithMachine([](int type) { return type == 52; }, [&] {
        Session motif = session;
        motif.patternPath = QDir(QFileInfo(session.motifPath).path()).filePath(QStringLiteral("MOTIF7F.PAT"));
        if (!WriteMotifPattern(motif.patternPath))
            return false;
        std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
        if (!frame)
            return false;
        // The same command that ColourBar uses to open the fourth view. Without such an action the
        // window is saved as it is.
        if (QAction* view = frame->Action(32763))
            view->trigger();
        frame->UpdateCommandUI();
        Settle();
        const bool ok = Save(frame->grab(), session, name);
        CloseMainWindow(std::move(frame));
        return ok;
    });
}

// The main window with a block of the motif lifted by the selection tool: the colour context
// toolbar offers the block's colours, white left out.
bool ContextToolbar(const Session& session, const QString& name, LCID language)
{
    Session motif = session;
    motif.patternPath = session.motifPath;
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
    if (!frame)
        return false;
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    CDrawView* view = child ? child->GetActivePatternView() : nullptr;
    // Each step passes on a null pointer from the one before, so a missing child window, view,
    // document or tool all end at the single test of tool.
    CSockDoc* doc = view ? dynamic_cast<CSockDoc*>(view->Document()) : nullptr;
    if (doc)
        doc->SetTool(tooltype::kSelMove, false);
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    // z does not ask the view for its size; it counts along, starting at 1 and taking the same
    // step as the command sent to the child. It therefore relies on a newly opened view having
    // cell size 1. The loop stops at the first size that is 6 or more.
    for (int z = 1; z < 6; z = NextCellSize(z, navcode::kZoomIn))
        child->BroadcastMoveZoom(navcode::kZoomIn, false, QPoint(-1, -1));
    tool->m_nViewKind = view->Kind();
    // The block is given to the tool directly instead of being dragged out with the mouse. Nothing
    // else has noticed it then, so the view's floating colours and the context toolbar are brought
    // up to date by the two calls that follow, in this order, because the toolbar offers the
    // block's colours.
    tool->SetSelection(&view->Layers().m_bmpWork, 2, 2, 27, 27);
    view->RefreshFloatingColours();
    frame->UpdateContextToolbar(true);
    // White is left out of the block, as its button does it.
    if (QAction* white = frame->Action(ID_CONTEXT_COLOUR_FIRST))
        white->trigger();
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The plain case on which the others build: open the window, save it, close it. Without a document
// it shows the frame as it looks after start-up.
bool MainWindow(const Session& session, const QString& name, LCID language, bool withDocument)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, withDocument);
    if (!frame)
        return false;
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The mouse on a cell of a view, as the designer moves and presses it.
void SendMouse(CDrawView* view, QEvent::Type type, int col, int row, Qt::MouseButtons buttons)
{
    // The event goes to the middle of the cell in the viewport's coordinates: at cell size 8,
    // column 13 gives 13 * 8 + 4 = 108, less whatever the view is scrolled. A cell scrolled out of
    // sight would get a position outside the viewport.
    const int z = view->CellSize();
    const QPointF local = QPointF(col * z + z / 2, row * z + z / 2) - view->ScrollPos();
    const QPointF global = view->viewport()->mapToGlobal(local);
    // A move is not caused by any button, so its own button is empty, while buttons tells what is
    // held down during it. For a release the callers pass no buttons, because the left one is
    // already up by then.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    // Delivered at once and not queued, so the view has handled the event when this returns. The
    // event object may thus live on the stack.
    QCoreApplication::sendEvent(view->viewport(), &event);
}

// A drag from the first cell to the last through the others.
void Drag(CDrawView* view, const std::vector<QPoint>& cells)
{
    // cells must not be empty. The pointer first arrives without a button, as a real one would,
    // then presses on the first cell, visits each cell with the button held, the first one again
    // included, and releases on the last.
    SendMouse(view, QEvent::MouseMove, cells.front().x(), cells.front().y(), Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonPress, cells.front().x(), cells.front().y(), Qt::LeftButton);
    for (const QPoint& cell : cells)
        SendMouse(view, QEvent::MouseMove, cell.x(), cell.y(), Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, cells.back().x(), cells.back().y(), Qt::NoButton);
}

// The main window with the motif pattern open at cell size 8 and its main layer's view; NULL
// when it could not be set up.
std::unique_ptr<CMainFrame> DrawingWindow(const Session& session, LCID language, CDrawView** view)
{
    // On success the caller gets the frame and, through view, a pointer to a view inside it. The
    // view pointer is written only then and must not be used after CloseMainWindow.
    Session motif = session;
    motif.patternPath = session.motifPath;
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
    // The conditional keeps a missing frame from being followed, so one test of child covers both
    // failures; only a frame that exists is closed.
    auto* child = frame ? qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()) : nullptr;
    if (!child) {
        if (frame)
            CloseMainWindow(std::move(frame));
        return nullptr;
    }
    for (int z = 1; z < 8; z = NextCellSize(z, navcode::kZoomIn))
        child->BroadcastMoveZoom(navcode::kZoomIn, false, QPoint(-1, -1));
    *view = child->GetActivePatternView();
    Settle();
    return frame;
}

// The main window with a tool chosen in the tool box: the whole window, or only the tool box
// with the tool's options below it.
bool ToolOptions(const Session& session, const QString& name, LCID language, int tool, bool panesOnly)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // The options pane follows the tool, so the tool is chosen and the commands refreshed before
    // either form of the picture is taken.
    frame->ActivateTool(tool);
    frame->UpdateCommandUI();
    Settle();
    QPixmap picture;
    if (panesOnly) {
        const QDockWidget* box = frame->Pane(32805);
        const QDockWidget* options = frame->Pane(32806);
        // geometry() is relative to a widget's parent, so this rectangle fits grab() as long as
        // both panes are docked in the frame. The union takes in both panes and the space between
        // them, and the margin of 4 pixels adds a little of the surroundings.
        const QRect area = box->geometry().united(options->geometry()).adjusted(-4, -4, 4, 4);
        picture = frame->grab(area);
    } else {
        picture = frame->grab();
    }
    const bool ok = Save(picture, session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// A block lifted with the rectangle selection, floating with its eight handles.
bool FloatingBlock(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    frame->ActivateTool(tooltype::kSelMove);
    // The tile from 12 to 23 has its centre at 18, 18, and its diamond reaches from 13 to 23. The
    // dragged block from 13 to 22 thus lifts nearly the whole of one diamond, which makes it easy
    // to recognise in the picture.
    Drag(view, {QPoint(13, 13), QPoint(22, 22)});
    // The pointer moves on, so that its cell tip stays clear of the block.
    SendMouse(view, QEvent::MouseMove, 36, 36, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The pattern view's context menu over a block lifted with the rectangle selection, its
// submenus opened beside it one below the other.
bool ContextMenu(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    frame->ActivateTool(tooltype::kSelMove);
    Drag(view, {QPoint(13, 13), QPoint(22, 22)});
    // The pointer rests on cell 18, 18 inside the block, and the menu is opened at that same spot
    // further down.
    SendMouse(view, QEvent::MouseMove, 18, 18, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const int z = view->CellSize();
    const QPoint at = view->viewport()->mapToGlobal(QPoint(18 * z + z / 2, 18 * z + z / 2) - view->ScrollPos());
    // The caller gets a new menu that it has to delete, in contrast to the menus that belong to a
    // toolbar button.
    QMenu* menu = view->CreateContextMenu(frame.get());
    menu->popup(at);
    Settle();
    // A grabbed menu and the place it has in the finished picture, in the window's coordinates.
    // Menus are windows of their own and do not appear when the frame is grabbed, so they are
    // collected here and painted over it.
    struct Placed
    {
        QPixmap picture;
        QPoint pos;
    };
    std::vector<Placed> pictures{{menu->grab(), frame->mapFromGlobal(menu->pos())}};
    // All submenus share one column, 4 pixels to the right of the main menu.
    const int column = pictures.front().pos.x() + pictures.front().picture.width() + 4;
    int next = 0;
    for (QAction* action : menu->actions()) {
        QMenu* sub = action->menu();
        if (!sub)
            continue;
        // Each submenu is opened for real, so that it is laid out before it is grabbed, and hidden
        // again before the next one opens.
        sub->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
        Settle();
        // A submenu stands level with its entry unless the one before it reaches further down.
        // With the menu at 100, entries at 20 and 42 and a first submenu 150 high, the first
        // stands at 120 and ends at 270, so the second goes to 274 and not to 142.
        const int top = std::max(pictures.front().pos.y() + menu->actionGeometry(action).top(), next);
        pictures.push_back({sub->grab(), QPoint(column, top)});
        next = top + pictures.back().picture.height() + 4;
        sub->hide();
    }
    menu->hide();
    QPixmap window = frame->grab();
    // The picture grows to the right and down when a menu reaches past the window, with 8 pixels
    // to spare. The grey filling shows in those parts.
    QSize size = window.size();
    for (const Placed& placed : pictures)
        size = size.expandedTo(QSize(placed.pos.x() + placed.picture.width() + 8, placed.pos.y() + placed.picture.height() + 8));
    QPixmap picture(size);
    picture.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window);
    for (const Placed& placed : pictures)
        painter.drawPixmap(placed.pos, placed.picture);
    painter.end();
    // The pixmaps are copies, so the menu is no longer needed; it goes while the frame it was made
    // for still exists.
    delete menu;
    const bool ok = Save(picture, session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The control strip shown, the blow column chosen: the drop-down of the strip's toolbar button
// and the strip's context menu, drawn over the window where they open.
bool StripMenus(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // The strip has to be shown before StripView is asked for it below, and the blow column is
    // chosen before the menus are made.
    frame->RunCommand(ID_VIEW_CONTROL_STRIP);
    frame->RunCommand(33066);
    frame->UpdateCommandUI();
    Settle();
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    // The drop-down belongs to the button the toolbar made for the action, so the way to it leads
    // from the action through the toolbar's widget.
    auto* button = qobject_cast<QToolButton*>(
        frame->ToolBar(IDR_VIEW_TOOLBAR)->widgetForAction(frame->Action(ID_VIEW_CONTROL_STRIP)));
    CDrawView* strip = child ? child->StripView() : nullptr;
    if (!button || !button->menu() || !strip) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    QMenu* dropDown = button->menu();
    dropDown->popup(button->mapToGlobal(QPoint(0, button->height())));
    Settle();
    // Picture and position are both taken while the menu is open. It is hidden before the context
    // menu opens, so the two are never open together, although the finished picture shows both.
    const QPixmap dropDownPicture = dropDown->grab();
    const QPoint dropDownAt = frame->mapFromGlobal(dropDown->pos());
    dropDown->hide();
    QMenu* menu = strip->CreateContextMenu(frame.get());
    menu->popup(strip->viewport()->mapToGlobal(QPoint(8, 40)));
    Settle();
    const QPixmap menuPicture = menu->grab();
    const QPoint menuAt = frame->mapFromGlobal(menu->pos());
    menu->hide();
    // Only the context menu was made for this function. The drop-down stays with its button and
    // must not be deleted here.
    delete menu;
    QPixmap window = frame->grab();
    QSize size = window.size().expandedTo(QSize(menuAt.x() + menuPicture.width() + 8, menuAt.y() + menuPicture.height() + 8));
    QPixmap picture(size);
    picture.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(dropDownAt, dropDownPicture);
    painter.drawPixmap(menuAt, menuPicture);
    painter.end();
    const bool ok = Save(picture, session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The line-width menu of the drawing-settings toolbar open under its button, which shows the
// width in use (3 pixels).
bool LineWidthMenu(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // Set before the commands are refreshed, so that the button shows the new width when the
    // window is grabbed.
    GetToolSettings()->m_nLineWidth = 3;
    frame->UpdateCommandUI();
    Settle();
    auto* button = qobject_cast<QToolButton*>(
        frame->ToolBar(IDR_DRAW_SETTINGS_TOOLBAR)->widgetForAction(frame->Action(ID_LINE_WIDTH)));
    if (!button || !button->menu()) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    QMenu* menu = button->menu();
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    Settle();
    const QPixmap menuPicture = menu->grab();
    const QPoint menuAt = frame->mapFromGlobal(menu->pos());
    menu->hide();
    const QPixmap window = frame->grab();
    // Large enough for the window and for a menu that reaches past its edge; the cut below then
    // takes only the part that matters.
    QPixmap whole(window.size().expandedTo(QSize(menuAt.x() + menuPicture.width() + 8, menuAt.y() + menuPicture.height() + 8)));
    whole.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&whole);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(menuAt, menuPicture);
    painter.end();
    // The button and its menu with a margin around them.
    const QRect area = QRect(button->mapTo(frame.get(), QPoint(0, 0)), button->size())
                           .united(QRect(menuAt, menuPicture.size()))
                           .adjusted(-60, -8, 60, 8)
                           .intersected(whole.rect());
    // The area was limited to the picture above, because a button near the window's edge would
    // otherwise let the margin ask for pixels that do not exist.
    const QPixmap picture = whole.copy(area);
    const bool ok = Save(picture, session, name);
    // Set back to 1, so that later pictures do not start with the wide line.
    GetToolSettings()->m_nLineWidth = 1;
    CloseMainWindow(std::move(frame));
    return ok;
}

// A block lifted with the selection and handed to the rotate tool, turned by the mouse: the
// turned frame, the angle's sector and its label.
bool RotatedBlock(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // Manual turning is switched on before the rotate tool becomes active. The selection tool is
    // used first because the rotate tool has nothing to turn until a block has been lifted.
    GetToolSettings()->m_bManualRotate = 1;
    frame->ActivateTool(tooltype::kSelMove);
    Drag(view, {QPoint(13, 13), QPoint(22, 22)});
    frame->ActivateTool(tooltype::kRotate);
    // Two moves without a button turn the block. No click follows, so the picture shows the turn
    // while it is still going on, with its frame and label.
    SendMouse(view, QEvent::MouseMove, 25, 20, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, 30, 25, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// A few lines (free, wide horizontal with square ends, dashed at a fixed angle), a curve through
// four clicks and a rubber area in the mesh pattern, each drawn with the mouse.
bool LineTools(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // A reference to the shared settings: each assignment below takes effect for the drawing that
    // follows it, which is why the settings and the drags alternate. A value that is not set again
    // carries over to the next line.
    ToolSettingsEx& settings = *GetToolSettings();
    frame->ActivateTool(tooltype::kLine);
    settings.m_crFore = ColorTable[1];
    settings.m_crBack = ColorTable[0];
    settings.m_nLineKind = 0;
    settings.m_nLineWidth = 1;
    Drag(view, {QPoint(2, 2), QPoint(14, 10), QPoint(26, 20)});
    settings.m_crFore = ColorTable[3];
    // The drag ends three rows lower than it starts, yet the line is drawn level: that is what
    // this line kind is there to show.
    settings.m_nLineKind = 1;
    settings.m_nLineWidth = 3;
    settings.m_nLineCap = 1;
    Drag(view, {QPoint(4, 30), QPoint(40, 33)});
    settings.m_crFore = ColorTable[6];
    // A line held to the angle set below it. The dash needs a style other than 0, which would mean
    // solid, together with its lengths, here 3 cells on and 2 off.
    settings.m_nLineKind = 3;
    settings.m_nLineWidth = 2;
    settings.m_dLineAngle = 30;
    settings.m_nDashStyle = 5;
    settings.m_nDashOn = 3;
    settings.m_nDashOff = 2;
    Drag(view, {QPoint(24, 56), QPoint(12, 44), QPoint(8, 40)});
    // The curve is to be solid again, so the dash style is reset while the dash lengths may stay.
    settings.m_nDashStyle = 0;
    settings.m_nLineWidth = 2;
    settings.m_nLineCap = 2;
    settings.m_crFore = ColorTable[5];
    // The tool box has no button of its own for the curve.
    if (!frame->ActivateTool(tooltype::kCurveLine))
        frame->SelectTool(tooltype::kCurveLine);
    // The curve takes its points from separate clicks and not from a drag, so each point gets a
    // move, a press and a release of its own.
    const std::vector<QPoint> clicks = {QPoint(26, 40), QPoint(32, 50), QPoint(38, 42), QPoint(44, 54)};
    for (const QPoint& p : clicks) {
        SendMouse(view, QEvent::MouseMove, p.x(), p.y(), Qt::NoButton);
        SendMouse(view, QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, p.x(), p.y(), Qt::NoButton);
    }
    // The double click on the last point ends the curve. Its release is sent too, so that the view
    // does not go on believing the button is held when the rubber tool takes over.
    SendMouse(view, QEvent::MouseButtonDblClick, clicks.back().x(), clicks.back().y(), Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, clicks.back().x(), clicks.back().y(), Qt::NoButton);
    frame->ActivateTool(tooltype::kRubber);
    settings.m_crFore = ColorTable[4];
    settings.m_nRubberShape = 0;
    settings.SetRubberRatioPreset(4); // 2:1
    Drag(view, {QPoint(30, 4), QPoint(44, 18)});
    SendMouse(view, QEvent::MouseMove, 47, 20, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// A diamond picked with the magic wand and carried one diamond's width to the right: its outline
// over the floating block.
bool WandSelection(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    frame->ActivateTool(tooltype::kMagicWand);
    // The same cell twice makes this a click with moves in place. Cell 6, 18 is the centre of the
    // first diamond in the second row of tiles, so the wand picks that diamond.
    Drag(view, {QPoint(6, 18), QPoint(6, 18)});
    // A second click on the picked diamond takes it up. The two moves after it have no button held
    // and carry it along, from 6, 18 to 12, 22, that is 6 cells to the right and 4 down; it is not
    // set down before the picture is taken.
    SendMouse(view, QEvent::MouseButtonPress, 6, 18, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, 6, 18, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, 9, 20, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, 12, 22, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// An area of the motif filled with the foreground colour, a text placed with a click and the
// next text following the mouse in its dotted frame.
bool FillTextTools(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_crFore = ColorTable[3];
    settings.m_nFillSource = 0;
    settings.m_nFloodMode = 0;
    frame->ActivateTool(tooltype::kFillFlood);
    // Cell 1, 1 is 5 cells away from the tile's centre in both directions, so it is ground, and
    // the fill spreads between the diamonds instead of colouring one of them.
    SendMouse(view, QEvent::MouseButtonPress, 1, 1, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, 1, 1, Qt::NoButton);
    settings.m_crFore = ColorTable[32];
    settings.SetText(QStringLiteral("Ag 12"));
    // In a Windows font description a negative height is the height of the characters themselves,
    // without the extra space above them.
    settings.m_lf.lfHeight = -14;
    frame->ActivateTool(tooltype::kText);
    // Move, press and release place the text at row 25. The last move, to row 41, is without a
    // click and leaves the next copy following the pointer.
    SendMouse(view, QEvent::MouseMove, 2, 25, Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonPress, 2, 25, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, 2, 25, Qt::NoButton);
    SendMouse(view, QEvent::MouseMove, 2, 41, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The shape tools drawn over the motif: a filled rectangle, an ellipse filled with the background
// colour, an outlined rounded rectangle, a rectangle filled without outline, and a rhombus and an
// ellipse filled with a template picture whose white is left out.
bool ShapeTools(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    ToolSettingsEx& settings = *GetToolSettings();
    // A template of 8 × 8 cells: a cross of ink on the ground.
    if (!settings.m_pShapes[8 - SHAPE_MIN_SIZE])
        settings.m_pShapes[8 - SHAPE_MIN_SIZE] = MakeDefaultShapes(8);
    // The cells on the two diagonals are set to false and the others to true, so the cross
    // consists of the false cells: in row 0 these are columns 0 and 7, in row 3 columns 3 and 4.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            settings.m_pShapes[8 - SHAPE_MIN_SIZE]->SetCell(0, i, j, !(i == j || i == 7 - j));
    settings.m_nTemplateSize = 8;
    settings.m_nTemplateShape = 0;
    settings.m_bBitmapTransparent = 1;
    // Each commit takes the colours of the colour bar again: they are set before every shape.
    const auto shape = [&](int tool, int mode, bool outline, int width, const std::vector<QPoint>& cells) {
        // The tool is activated first and the settings are written after it, directly before the
        // drag that uses them.
        frame->ActivateTool(tool);
        settings.m_crFore = ColorTable[7];
        // mode 4 fills with the template and gets another background colour than the plain fills.
        // mode 0 means no fill at all, from which m_bFilled is derived, so the two settings cannot
        // contradict each other.
        settings.m_crBack = mode == 4 ? ColorTable[0] : ColorTable[4];
        settings.m_nFillMode = BYTE(mode);
        settings.m_bFilled = mode != 0 ? 1 : 0;
        settings.m_bOutline = outline ? 1 : 0;
        settings.m_nLineWidth = width;
        Drag(view, cells);
    };
    // The arguments are tool, fill mode, outline, line width and the cells of the drag. Only the
    // first and last cells fix the shape's corners; the middle one makes the mouse travel. The
    // shapes are spread over the 48 by 60 cells without overlapping.
    shape(tooltype::kRectangle, 1, true, 1, {QPoint(2, 2), QPoint(8, 6), QPoint(13, 9)});
    shape(tooltype::kEllipse, 2, true, 1, {QPoint(17, 1), QPoint(24, 6), QPoint(33, 12)});
    shape(tooltype::kRectangle, 2, false, 1, {QPoint(37, 2), QPoint(41, 5), QPoint(46, 10)});
    shape(tooltype::kRoundRect, 0, true, 2, {QPoint(2, 15), QPoint(10, 20), QPoint(20, 29)});
    shape(tooltype::kRhomb, 4, true, 1, {QPoint(24, 15), QPoint(30, 22), QPoint(46, 37)});
    shape(tooltype::kEllipse, 4, true, 1, {QPoint(2, 33), QPoint(10, 40), QPoint(21, 52)});
    SendMouse(view, QEvent::MouseMove, 40, 50, Qt::NoButton);
    frame->UpdateCommandUI();
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// A few strokes drawn, and the undo drop-down open with three names chosen.
bool UndoDropDown(const Session& session, const QString& name, LCID language)
{
    CDrawView* view = nullptr;
    std::unique_ptr<CMainFrame> frame = DrawingWindow(session, language, &view);
    if (!frame)
        return false;
    // Four separate strokes with two tools, so that the list has more than the three names to be
    // chosen and does not show the same name throughout.
    frame->ActivateTool(tooltype::kFreePen);
    Drag(view, {QPoint(2, 40), QPoint(10, 40), QPoint(20, 40)});
    Drag(view, {QPoint(2, 44), QPoint(10, 46), QPoint(20, 48)});
    frame->ActivateTool(tooltype::kEreaser);
    Drag(view, {QPoint(6, 40), QPoint(12, 40)});
    frame->ActivateTool(tooltype::kFreePen);
    Drag(view, {QPoint(30, 40), QPoint(30, 50)});
    frame->UpdateCommandUI();
    CUndoButton* button = frame->UndoButton(UndoMode::Undo);
    if (!button || !button->OpenDropDown()) {
        CloseMainWindow(std::move(frame));
        return false;
    }
    Settle();
    CUndoMenu* menu = button->DropDown();
    CUndoListBox* list = menu->Bar()->ListBox();
    if (list->count() >= 3) {
        // The pointer over the third name.
        const QPointF at = list->visualItemRect(list->item(2)).center();
        // The list is sent the move directly, as no real pointer exists. Row 2 is the third name;
        // hovering it chooses the names above it as well, since steps are undone from the top.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    }
    Settle();
    // The drop-down is a window of its own: it is drawn over the main window where it opened.
    QPixmap picture = frame->grab();
    QPainter painter(&picture);
    painter.drawPixmap(frame->mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    // Closed only after it has been grabbed, and before the frame that holds its button goes.
    menu->close();
    const bool ok = Save(picture, session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// Every popup of the menu bar and its submenus, side by side, as they open.
void CollectMenuPictures(QMenu* menu, std::vector<QPixmap>& pictures)
{
    // The position does not matter, because only the menu itself is grabbed. A menu is hidden
    // before its submenus are visited, and these follow directly after it in the list, so the
    // sheet shows each menu with its submenus to its right.
    menu->popup(QPoint(0, 0));
    Settle();
    pictures.push_back(menu->grab());
    menu->hide();
    for (QAction* action : menu->actions())
        if (action->menu())
            CollectMenuPictures(action->menu(), pictures);
}

// Collects the pictures of all menus and sets them side by side on one sheet.
bool Menus(const Session& session, const QString& name, LCID language)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, true);
    if (!frame)
        return false;
    std::vector<QPixmap> pictures;
    for (QAction* action : frame->menuBar()->actions())
        if (action->menu())
            CollectMenuPictures(action->menu(), pictures);
    // The pictures are copies and need the window no longer, so it is closed before the sheet is
    // put together.
    CloseMainWindow(std::move(frame));
    const int gap = 12;
    // Starts with the left margin, and each picture adds its width and one gap: menus of 100 and
    // 150 pixels give 12 + 112 + 162 = 286, and they are painted at 12 and 124. The painting loop
    // must step in the same way.
    int width = gap;
    int height = 0;
    for (const QPixmap& picture : pictures) {
        width += picture.width() + gap;
        height = std::max(height, picture.height());
    }
    QPixmap sheet(width, height + 2 * gap);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    int x = gap;
    for (const QPixmap& picture : pictures) {
        painter.drawPixmap(x, gap, picture);
        x += picture.width() + gap;
    }
    painter.end();
    return Save(sheet, session, name);
}

// The dialog is told the language by itself, in addition to the string table, and before Create
// builds it.
bool MachineDialog(const Session& session, const QString& name, LCID language)
{
    if (!UseLanguage(language))
        return false;
    CMachineDlg dlg;
    dlg.SetInterfaceLanguage(language);
    if (!dlg.Create())
        return false;
    dlg.show();
    Settle();
    return Save(dlg.grab(), session, name);
}

// A chain of start, leg, heel and end whose leg runs two actions with valve rows and commands.
PatternMainBlock SampleChain()
{
    PatternMainBlock block;
    // The whole block is initialised first and each part reset before its fields are set; the
    // other way round the sample values would be wiped out.
    InitChainBlock(block);
    // Slot 1 is the leg. The renderers rely on that place when they take parts[1] or select the
    // second item of the tree.
    const int types[] = {0, 5, 6, 12};
    for (int slot = 0; slot < 4; ++slot) {
        ChainPart& part = block.parts[slot];
        ResetChainPart(part);
        part.partType = WORD(types[slot]);
        part.size = WORD(20 + 10 * slot);
        part.speed = 120;
        part.rubberStart = 0x85;
        part.rubberEnd = 12;
        // The first numbers, 3 and 7, are the actions that are given valves further down; the
        // action editor's picture opens on action 3 for the same reason.
        part.circleControl[0] = CircleControlWord::Make(3, 2, 0);
        part.circleControl[1] = CircleControlWord::Make(7, 1, 3);
        part.commandSetCY[0] = 1;
        part.commandSetCY[1] = 2;
        part.commandSets[0][0] = BIT_CMD_UNION::Make(1, 10);
        part.commandSets[0][1] = BIT_CMD_UNION::Make(9, 0, 1);
        part.commandSets[0][2] = BIT_CMD_UNION::Make(25, 30, 2);
        part.commandSets[1][0] = BIT_CMD_UNION::Make(2, 40);
    }
    // Actions are numbered from 1 but stored from 0, so action 3 lies at index 2.
    for (int a : {3, 7}) {
        tagChainAction& action = block.actions[a - 1];
        // The count has to match the number of words filled in below. Each word holds a number
        // from 1 to 4 in its low 7 bits and a value above them: the first is 1 + 100 * 128 =
        // 12801, the last 4 + 250 * 128 = 32004, which still fits 16 bits.
        action.valveCount = 4;
        for (int i = 0; i < 4; ++i)
            action.valves[i] = WORD((i + 1) | ((100 + 50 * i) << 7));
        action.valveStates = 0x5;
        action.selectors[0] = {1, 1};
        action.selectors[1] = {2, 0};
    }
    // Three rows with the same bit pattern moved by one place each, 0x5A, 0x2D and 0x16, so the
    // rows can be told apart in the picture. The 25 bytes of a row give 200 bits, the needle count
    // set next.
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 25; ++b)
            block.needleSelection[r][b] = BYTE(0x5A >> r);
    SetChainTotalNeedles(block, 200);
    SetChainName(QStringLiteral("SOCK-200"), block);
    return block;
}

// The language and the first machine for a chain editor's picture: the setup takes the machine's
// type, its numbered valve names and, where it has them, its chain commands.
template <class Setup>
bool UseChainMachine(LCID language, Setup& setup)
{
    // Both are needed again for each picture, because earlier pictures may have left another
    // string table behind.
    if (!UseLanguage(language) || !UseFirstMachine())
        return false;
    setup.machineType = GetCurrentMachineType();
    // The action editor's setup has no commandCodes member. The test at compile time lets the same
    // function serve both setups, where a plain if would not compile.
    if constexpr (requires { setup.commandCodes; })
        if (const CMachine* machine = CurrentMachine())
            machine->GetCmdSet(setup.commandCodes);
    QStringList valves;
    LoadValveNames(valves);
    MakeNumberedList(setup.valveNames, valves);
    return true;
}

bool ChainEditor(const Session& session, const QString& name, LCID language)
{
    ChainEditorSetup setup;
    if (!UseChainMachine(language, setup))
        return false;
    // Set by hand, since the editor is opened here without a pattern that could supply its height.
    setup.patternHeight = 120;
    setup.advanced = true;
    CControlData dlg(SampleChain(), setup);
    dlg.show();
    Settle();
    // Item 1 is the leg, the second part of the sample chain. Selecting it needs a second Settle
    // before the grab, because the pages follow the selection.
    dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(1));
    Settle();
    return Save(dlg.grab(), session, name);
}

// The reset chain page of the machine parameter file editor alone, on a section made of the sample
// chain's leg, its first eight actions and its rows.
bool ResetChainPage(const Session& session, const QString& name, LCID language)
{
    ChainEditorSetup setup;
    if (!UseChainMachine(language, setup))
        return false;
    setup.advanced = true;
    const PatternMainBlock sample = SampleChain();
    MacChainSection section;
    InitMacChainSection(section);
    section.part = sample.parts[1]; // shown as the fast-reset part it becomes
    // The section keeps fewer actions than a chain. Actions 3 and 7, which the leg refers to, are
    // among the eight copied, so the page shows valves for both.
    std::copy(sample.actions, sample.actions + kMacChainActions, section.actions);
    // The number of bytes is taken from the target, so the sample's rows must be at least as large
    // and laid out in the same way.
    std::memcpy(section.needleSelection, sample.needleSelection, sizeof section.needleSelection);
    CResetChainDlg page(setup);
    page.SetSection(section, 200);
    page.resize(1280, 700);
    page.show();
    Settle();
    return Save(page.grab(), session, name);
}

// The main window with the sample pattern open on the sample chain and the docked chain editor in
// front of its side at its working width, the leg selected.
bool ChainPaneWindow(const Session& session, const QString& name, LCID language)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, true);
    // With a missing frame both pointers become null, so the test below covers that case as well
    // and closes the frame only if there is one. It also makes sure that each pointer followed
    // later on exists.
    QDockWidget* pane = frame ? frame->Pane(ID_CHAIN_PANE) : nullptr;
    CSockDoc* doc = frame ? frame->ActiveSockDoc() : nullptr;
    if (!pane || !doc || !doc->GetChainBlock() || !frame->CatPane() || !frame->CatPane()->Dialog()) {
        if (frame)
            CloseMainWindow(std::move(frame));
        return false;
    }
    *doc->GetChainBlock() = SampleChain();
    // The chain block was overwritten behind the document's back, so the frame has to be told:
    // first the name, then the pane's content. Without these calls the editor would still show the
    // chain the pattern was opened with.
    frame->SetChainName(doc->GetChainName());
    frame->UpdateCatPane();
    // Pinned, as the designer docks it to work in it beside the pattern.
    frame->AutoHidePanes()->SetPinned(pane, true);
    // Shown, brought in front of the panes it shares its place with and only then resized, since
    // the working width concerns the pane as it is finally docked.
    pane->show();
    pane->raise();
    frame->ResizeCatPane();
    Settle();
    // Fetched after the pane has been updated and settled; the second item of its tree is the leg.
    CCATPaneDlg* editor = frame->CatPane()->Dialog();
    editor->Tree()->setCurrentItem(editor->Tree()->topLevelItem(1));
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The main window with the pattern open and its panes that start collapsed at the right side;
// slid: the docked chain editor slid out over the views from its tab.
bool CollapsedPanesWindow(const Session& session, const QString& name, LCID language, bool slid)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, true);
    QDockWidget* pane = frame ? frame->Pane(ID_CHAIN_PANE) : nullptr;
    CSockDoc* doc = frame ? frame->ActiveSockDoc() : nullptr;
    // The picture is about a pane that starts collapsed. If it is pinned already, the function
    // fails instead of saving a window that shows something else.
    if (!pane || !doc || !doc->GetChainBlock() || frame->AutoHidePanes()->IsPinned(pane)) {
        if (frame)
            CloseMainWindow(std::move(frame));
        return false;
    }
    *doc->GetChainBlock() = SampleChain();
    // As in ChainPaneWindow, the frame is told about the chain that was written straight into the
    // document.
    frame->SetChainName(doc->GetChainName());
    frame->UpdateCatPane();
    Settle();
    if (slid)
        frame->AutoHidePanes()->SlideOut(pane, false, false);
    Settle();
    const bool ok = Save(frame->grab(), session, name);
    CloseMainWindow(std::move(frame));
    return ok;
}

// The main window with a pattern and the tool box hidden at its side: the tool-options pane goes
// with it, so the document area reaches the left edge. Pinned again before the window closes, so
// that the next pictures start with the tool box docked.
bool UnpinnedToolBoxWindow(const Session& session, const QString& name, LCID language)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, true);
    QDockWidget* toolBox = frame ? frame->Pane(ID_TOOL_BOX) : nullptr;
    if (!toolBox) {
        if (frame)
            CloseMainWindow(std::move(frame));
        return false;
    }
    frame->AutoHidePanes()->SetPinned(toolBox, false);
    Settle();
    // The tool-options pane must have disappeared together with the tool box; if it is still
    // visible, nothing is saved and the picture counts as failed. The pinning afterwards runs in
    // either case.
    const bool ok = !frame->Pane(ID_TOOL_OPTIONS)->isVisible() && Save(frame->grab(), session, name);
    frame->AutoHidePanes()->SetPinned(toolBox, true);
    Settle();
    CloseMainWindow(std::move(frame));
    return ok;
}

// The needle-selection editor on the sample chain's rows (0: the editor, 1: duplicate copy,
// 2: local copy), the strip scrolled a little and hovered.
bool NeedleSelection(const Session& session, const QString& name, LCID language, int which)
{
    if (!UseLanguage(language))
        return false;
    // Kept in a local variable because the dialogs are given its rows; it lives until the function
    // returns, longer than any of them.
    const PatternMainBlock chain = SampleChain();
    if (which == 0) {
        CEditSelData dlg(chain.needleSelection, GetChainTotalNeedles(chain), true);
        dlg.show();
        Settle();
        // Set after the dialog has been laid out, when the scroll bar has its range; a value
        // outside the range would be cut back.
        dlg.ScrollBar()->setValue(5);
        Settle();
        return Save(dlg.grab(), session, name);
    }
    // Declared before the dialog, so it is destroyed after it: both copy dialogs work on this edit
    // object.
    CNeedleSelectionEdit edit(chain.needleSelection, GetChainTotalNeedles(chain));
    std::unique_ptr<QDialog> dlg;
    if (which == 1)
        dlg = std::make_unique<CDuplicateCopy>(edit, 1);
    else
        dlg = std::make_unique<CLocalCopy>(edit, 1);
    dlg->show();
    Settle();
    return Save(dlg->grab(), session, name);
}

// The action editor on the sample chain with the edit right, showing action 3 of the legs.
bool ActionEditor(const Session& session, const QString& name, LCID language)
{
    ActionEditorSetup setup;
    if (!UseChainMachine(language, setup))
        return false;
    // One of the two actions that SampleChain fills; most other numbers would show an editor
    // without valves.
    setup.firstAction = 3;
    setup.editRight = true;
    CActEditDlg dlg(SampleChain(), setup);
    dlg.show();
    Settle();
    return Save(dlg.grab(), session, name);
}

// The chain editor's template dialogs: the open dialog for a chain file as the loader asks for
// it, and the save dialog of "Save template" on a template folder holding one template.
bool ChainTemplateDialog(const Session& session, const QString& name, LCID language, bool open)
{
    if (!UseLanguage(language) || !UseFirstMachine())
        return false;
    // The folder lies in the temporary program folder and vanishes with it. Creating it twice does
    // no harm, so the four template pictures can share it.
    const QString folder = QDir(session.programFolder).filePath(QStringLiteral("chain-templates"));
    QDir().mkpath(folder);
    CBASEDATA sample;
    sample.m_pMainBlock = CreatePatternMainBlock();
    *sample.m_pMainBlock = SampleChain();
    // Handler 15 writes the chain file, in contrast to 12 for the patterns. The file gives both
    // dialogs one entry to list.
    WritePatternFile(folder + QStringLiteral("/SOCK-200.CAM"), FindDocHandler(15), &sample, GetCurrentMachineType());
    QPixmap shot;
    if (open) {
        // Stands in for the real file dialogs: it keeps the request it is asked to run and answers
        // as if the user had cancelled. The caller thus builds its request as usual and then
        // stops, and the picture is made from the request.
        struct Capture : IPatternFileDialogs
        {
            bool Run(FileDialogRequest& r) override
            {
                request = r;
                return false;
            }
            FileDialogRequest request;
        } capture;
        SetPatternFileDialogs(&capture);
        LoadChainRequest choice;
        ChooseChainFile(200, 200, choice, nullptr);
        // The registered object is a local one, so it is taken out again before it goes out of
        // scope.
        SetPatternFileDialogs(nullptr);
        std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(capture.request, nullptr);
        dialog->setDirectory(folder);
        dialog->show();
        // Twenty rounds take about a second. A file dialog reads its folder in the background, and
        // a grab taken too early would show an empty list.
        for (int wait = 0; wait < 20; ++wait)
            Settle();
        shot = dialog->grab();
    } else {
        ChainEditorSetup setup;
        setup.machineType = GetCurrentMachineType();
        setup.advanced = true;
        setup.templateDir = folder;
        CControlData dlg(SampleChain(), setup);
        dlg.show();
        Settle();
        // Queued before the button is clicked, because the click returns only after the save
        // dialog has been closed. The dialog's own event loop then runs this function, which finds
        // it as the active modal window.
        QTimer::singleShot(0, [&shot] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            for (int wait = 0; wait < 20; ++wait)
                Settle();
            shot = dialog->grab();
            // Ends the modal dialog, which lets the click below return without a file being saved.
            dialog->reject();
        });
        dlg.SaveTemplateButton()->click();
    }
    // shot is still null when no file dialog came up, and that counts as a failure.
    return !shot.isNull() && Save(shot, session, name);
}

// A dialog with a title bar as a window manager draws one above it: the icon, the caption in a
// bold face (cut short with "..." where the dialog is too narrow for it) and three buttons.
QPixmap WithTitleBar(QWidget& window)
{
    // Grabbing a widget gives its content without the frame a window manager adds, so the caption
    // would be missing; the bar is therefore painted above the content.
    const QPixmap body = window.grab();
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // With a font 16 pixels high the bar is 26 high and the squares are 16 wide, set 5 pixels
    // below the top.
    const int band = metrics.height() + 10;
    const int box = band - 10;
    QPixmap picture(body.width(), body.height() + band);
    picture.fill(QColor(0x5a, 0x7e, 0xb8));
    QPainter painter(&picture);
    painter.drawPixmap(0, band, body);
    painter.fillRect(5, 5, box, box, QColor(0xe8, 0xe8, 0xe8));
    for (int i = 1; i <= 3; ++i)
        painter.fillRect(body.width() - i * (box + 4) - 2, 5, box, box, QColor(0xe8, 0xe8, 0xe8));
    // For a square of 16 and a dialog 300 wide the text runs from 28 to 232, while the third
    // button from the right begins at 238. The caption is shortened to this width and so never
    // runs into the buttons.
    const QRect text(box + 12, 0, body.width() - (box + 12) - 3 * (box + 4) - 8, band);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(window.windowTitle(), Qt::ElideRight, text.width()));
    return picture;
}

// Uses the painted title bar, since the plain grab would lose the dialog's caption.
bool AccessCodeDialog(const Session& session, const QString& name, LCID language)
{
    if (!UseLanguage(language))
        return false;
    CPasswordDlg dlg({});
    dlg.show();
    Settle();
    return Save(WithTitleBar(dlg), session, name);
}

// The pattern-loop dialog on a table of three loops of a 120-row pattern.
bool PatternLoopDialog(const Session& session, const QString& name, LCID language)
{
    if (!UseLanguage(language))
        return false;
    // The rows 1 to 40, 41 to 80 and 81 to 120 follow each other without a gap and end at the
    // pattern height of 120 passed along with them.
    const MainLoopEntry table[3] = {{1, 40, 40}, {41, 80, 120}, {81, 120, 40}};
    CSetMainLoop dlg;
    dlg.LoadTable(table, 3, 120);
    dlg.show();
    Settle();
    return Save(dlg.grab(), session, name);
}

// The document manager's open (or Save As) dialog on the folder of the sample patterns, the
// motif pattern clicked: the panel previews its main layer with its type and size.
bool PatternFileDialog(const Session& session, const QString& name, LCID language, bool open)
{
    if (!UseLanguage(language))
        return false;
    // The request as the document manager builds it for File Open.
    struct Capture : IPatternFileDialogs
    {
        bool Run(FileDialogRequest& r) override
        {
            request = r;
            return false;
        }
        FileDialogRequest request;
    } capture;
    SetPatternFileDialogs(&capture);
    // A copy, because the prompt takes the path as a variable it may write to, while the session
    // is constant.
    QString path = session.motifPath;
    if (open)
        DocManager()->DoPromptFileName(path, kIdsOpenTitle, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr);
    else
        DocManager()->DoPromptFileName(path, kIdsSaveAsTitle, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, nullptr);
    // Taken out before capture goes out of scope, and before the dialog is made, which needs only
    // the recorded request.
    SetPatternFileDialogs(nullptr);
    std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(capture.request, nullptr);
    dialog->show();
    // This is the name Qt gives the file list inside its own file dialog. A native dialog has no
    // such child, and the picture would fail here.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!list)
        return false;
    const QString entry = QFileInfo(session.motifPath).fileName();
    QModelIndex index;
    // The folder is read in the background, so the rows appear after a while. The loop looks again
    // after each Settle, stops as soon as the file is found and gives up after 100 rounds, about
    // five seconds.
    for (int wait = 0; wait < 100 && !index.isValid(); ++wait) {
        Settle();
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            if (list->model()->index(row, 0, list->rootIndex()).data().toString() == entry)
                index = list->model()->index(row, 0, list->rootIndex());
    }
    if (!index.isValid())
        return false;
    // The click goes to the middle of the entry. Press and release are both sent, as the pair
    // makes up the click that selects the file and brings up its preview.
    const QRect cell = list->visualRect(index);
    QMouseEvent press(QEvent::MouseButtonPress, cell.center(), list->viewport()->mapToGlobal(cell.center()),
                      Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, cell.center(), list->viewport()->mapToGlobal(cell.center()),
                        Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(list->viewport(), &press);
    QCoreApplication::sendEvent(list->viewport(), &release);
    Settle();
    return Save(dialog->grab(), session, name);
}

// The motif pattern's rubber layer with the main layer merged under it, ticked in the view
// merge list.
bool MergedView(const Session& session, const QString& name, LCID language)
{
    Session motif = session;
    motif.patternPath = session.motifPath;
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(motif, language, true);
    if (!frame)
        return false;
    auto* child = qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    CWorkTreeBar* bar = frame->WorkTreeBar();
    bool ok = child && bar;
    if (ok) {
        for (int z = 1; z < 6; z = NextCellSize(z, navcode::kZoomIn))
            child->BroadcastMoveZoom(navcode::kZoomIn, false, QPoint(-1, -1));
        // The rubber view becomes active before the list is rebuilt, because the list belongs to
        // the active view.
        child->GetTabbedView()->setCurrentIndex(2);
        frame->UpdateViewMergeList();
        QTreeWidgetItem* root = bar->Tree()->topLevelItem(0);
        QTreeWidgetItem* main = nullptr;
        // The main layer is found by the kind stored with each entry, 0, and not by its position
        // or its text, which depends on the language. Without a root entry the loop does not run.
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->data(0, Qt::UserRole).toInt() == 0)
                main = root->child(i);
        ok = main != nullptr;
        // Ticking the box in code has the same effect as a click: the change signal leads to the
        // merged drawing.
        if (main)
            main->setCheckState(0, Qt::Checked);
        frame->UpdateCommandUI();
        Settle();
        ok = ok && Save(frame->grab(), session, name);
    }
    CloseMainWindow(std::move(frame));
    return ok;
}

// The toolbar customisation dialog of a window on its commands page (the first command chosen)
// or its toolbars page.
bool CustomizeShot(CToolbarCustomizer* customizer, const Session& session, const QString& name, int page)
{
    // Serves the main program and Kelvary alike. Both windows hand over their customizer, and a
    // missing one counts as a failure.
    CToolbarCustomizeDlg* dlg = customizer ? customizer->ShowDialog() : nullptr;
    if (!dlg)
        return false;
    if (auto* tabs = dlg->findChild<QTabWidget*>())
        tabs->setCurrentIndex(page);
    // Done for both pages; on the toolbars page the command list is hidden, so it does not show.
    dlg->Commands()->setCurrentRow(0);
    Settle();
    const bool ok = Save(dlg->grab(), session, name);
    dlg->close();
    // Lets the closing finish before the caller takes the window down.
    Settle();
    return ok;
}

// page is the tab to show, 0 for the commands and 1 for the toolbars. No pattern is opened, as the
// dialog does not depend on one.
bool CustomizeDialog(const Session& session, const QString& name, LCID language, int page)
{
    std::unique_ptr<CMainFrame> frame = ShowMainWindow(session, language, false);
    if (!frame)
        return false;
    const bool ok = CustomizeShot(frame->ToolbarCustomizer(), session, name, page);
    CloseMainWindow(std::move(frame));
    return ok;
}

bool KelvaryCustomizeDialog(const Session& session, const QString& name, const char* abbrev)
{
    if (!UseKelvaryLanguage(abbrev))
        return false;
    // A small blank canvas is enough, because only the dialog is saved. Its pixel count must match
    // the size block, here 40 * 30 = 1200.
    kelvary::CanvasState canvas;
    canvas.size = CanvasSizeBlock{40, 30};
    canvas.pixels.assign(std::size_t(40 * 30), 0);
    kelvary::HeelSettings heel;
    kelvary::CKelvaryDoc doc;
    kelvary::CMainFrame frame(canvas, heel);
    frame.InitialUpdate(&doc);
    frame.resize(kWindowSize);
    frame.show();
    Settle();
    const bool ok = CustomizeShot(frame.ToolbarCustomizer(), session, name, 0);
    // As in KelvaryWindow, the view lets go of the document before either is destroyed.
    frame.View()->DetachDocument();
    return ok;
}

// --- the launcher Dorvin

// Dorvin's box for a document that is a named pipe, as a user of the language sees it (Dorvin
// without language files: the reason follows the user's language).
bool DorvinFifoBox(const Session& session, const QString& name, LCID language)
{
    // Only Qt's texts are switched here; the string table is left alone, as Dorvin is run without
    // language files.
    InstallQtTranslations(LanguageLocale(language));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("pipe.PAT"));
    // Makes a named pipe that only its owner may use. The path is turned into the file system's
    // encoding first, because this is a system call and not a Qt function.
    if (!dir.isValid() || ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return false;
    // Valid for the whole process, so it has to be taken back once Dorvin has run.
    SetUserLocaleOverride(LanguageLocale(language));
    CScriptedMessageBoxes boxes;
    {
        // Within this block the boxes are recorded instead of shown. Dorvin runs to its end in one
        // go, and its message is read afterwards.
        CMessageBoxServiceScope scope(&boxes);
        CDorvinApp(dir.path()).InitInstance({path});
    }
    SetUserLocaleOverride(std::nullopt);
    // Exactly one message is expected. None or several would mean that Dorvin behaved differently,
    // and then no picture is made.
    if (boxes.shown.size() != 1)
        return false;
    const CScriptedMessageBoxes::Shown& shown = boxes.shown.front();
    // The recorded flags are turned into the icon and buttons by the functions of CQtMessageBoxes,
    // so the rebuilt box looks like the one the program would show.
    QMessageBox box(CQtMessageBoxes::Icon(shown.flags), shown.caption, shown.text);
    for (QMessageBox::StandardButton button : CQtMessageBoxes::Buttons(shown.flags)) box.addButton(button);
    box.show();
    Settle();
    const bool ok = Save(box.grab(), session, name);
    box.hide();
    return ok;
}

// The chain editor's grid questions (delete a circle row, paste command rows) as message boxes
// under their caption, one above the other.
bool ChainGridQuestions(const Session& session, const QString& name, LCID language)
{
    ChainEditorSetup setup;
    if (!UseChainMachine(language, setup))
        return false;
    setup.advanced = true;
    CControlData dlg(SampleChain(), setup);
    CScriptedMessageBoxes boxes;
    {
        CMessageBoxServiceScope scope(&boxes);
        // One answer for each of the two questions, in the order they come. Both are cancelled, so
        // the second question meets the chain unchanged.
        boxes.answers = {IDCANCEL, IDCANCEL};
        dlg.Session().DeleteCircleRow(0);
        dlg.Session().PasteCommandRowsAsked(0, 0, {BIT_CMD_UNION{}});
    }
    // Each of the two calls has to ask exactly once; otherwise the picture would be incomplete.
    if (boxes.shown.size() != 2)
        return false;
    std::vector<QPixmap> pictures;
    for (const CScriptedMessageBoxes::Shown& shown : boxes.shown) {
        QMessageBox box(CQtMessageBoxes::Icon(shown.flags), shown.caption, shown.text);
        for (QMessageBox::StandardButton button : CQtMessageBoxes::Buttons(shown.flags)) box.addButton(button);
        box.show();
        Settle();
        pictures.push_back(WithTitleBar(box));
        box.hide();
    }
    // The boxes stand below each other: the widest one gives the width, and each adds its height
    // and 8 pixels of space.
    int width = 0, height = 0;
    for (const QPixmap& p : pictures) {
        width = std::max(width, p.width());
        height += p.height() + 8;
    }
    QPixmap whole(width, height);
    whole.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&whole);
    int y = 0;
    for (const QPixmap& p : pictures) {
        painter.drawPixmap(0, y, p);
        y += p.height() + 8;
    }
    painter.end();
    return Save(whole, session, name);
}

// One picture. The name is what the command line asks for and, for most entries, the file name
// without its ending; render returns whether the picture was written.
struct Shot
{
    const char* name;
    std::function<bool(const Session&, const QString&)> render;
};

// Rendered from top to bottom in one process, so a renderer has to put back what the next ones
// must not see. The names must differ, as two equal ones would write the same file. 2052 is
// Simplified Chinese and 1033 is US English. Nothing is drawn while the table is built: the
// functions run from main, once the application exists.
const std::vector<Shot> kShots = {
    {"main-window-chs", [](const Session& s, const QString& n) { return MainWindow(s, n, 2052, false); }},
    {"main-window-enu", [](const Session& s, const QString& n) { return MainWindow(s, n, 1033, false); }},
    {"main-window-pattern-chs", [](const Session& s, const QString& n) { return MainWindow(s, n, 2052, true); }},
    {"main-window-pattern-enu", [](const Session& s, const QString& n) { return MainWindow(s, n, 1033, true); }},
    {"main-window-chain-pane-chs", [](const Session& s, const QString& n) { return ChainPaneWindow(s, n, 2052); }},
    {"main-window-chain-pane-enu", [](const Session& s, const QString& n) { return ChainPaneWindow(s, n, 1033); }},
    {"main-window-collapsed-panes-chs", [](const Session& s, const QString& n) { return CollapsedPanesWindow(s, n, 2052, false); }},
    {"main-window-collapsed-panes-enu", [](const Session& s, const QString& n) { return CollapsedPanesWindow(s, n, 1033, false); }},
    {"main-window-slid-out-pane-chs", [](const Session& s, const QString& n) { return CollapsedPanesWindow(s, n, 2052, true); }},
    {"main-window-slid-out-pane-enu", [](const Session& s, const QString& n) { return CollapsedPanesWindow(s, n, 1033, true); }},
    {"main-window-tool-box-unpinned-chs", [](const Session& s, const QString& n) { return UnpinnedToolBoxWindow(s, n, 2052); }},
    {"main-window-tool-box-unpinned-enu", [](const Session& s, const QString& n) { return UnpinnedToolBoxWindow(s, n, 1033); }},
    {"document-window-chs", [](const Session& s, const QString& n) { return DocumentWindow(s, n, 2052, 6); }},
    {"document-window-enu", [](const Session& s, const QString& n) { return DocumentWindow(s, n, 1033, 6); }},
    {"document-window-zoomed-chs", [](const Session& s, const QString& n) { return DocumentWindow(s, n, 2052, 16); }},
    {"document-window-zoomed-enu", [](const Session& s, const QString& n) { return DocumentWindow(s, n, 1033, 16); }},
    {"colour-bar-main-chs", [](const Session& s, const QString& n) { return ColourBar(s, n, 2052, 0); }},
    {"colour-bar-main-enu", [](const Session& s, const QString& n) { return ColourBar(s, n, 1033, 0); }},
    {"colour-bar-rubber-chs", [](const Session& s, const QString& n) { return ColourBar(s, n, 2052, 2); }},
    {"colour-bar-rubber-enu", [](const Session& s, const QString& n) { return ColourBar(s, n, 1033, 2); }},
    {"colour-bar-1f-chs", [](const Session& s, const QString& n) { return ColourBar(s, n, 2052, 3); }},
    {"colour-bar-1f-enu", [](const Session& s, const QString& n) { return ColourBar(s, n, 1033, 3); }},
    {"main-window-7f-chs", [](const Session& s, const QString& n) { return SevenFMainWindow(s, n, 2052); }},
    {"main-window-7f-enu", [](const Session& s, const QString& n) { return SevenFMainWindow(s, n, 1033); }},
    {"colour-bar-heel-chs", [](const Session& s, const QString& n) { return HeelColourBar(s, n, 2052); }},
    {"colour-bar-heel-enu", [](const Session& s, const QString& n) { return HeelColourBar(s, n, 1033); }},
    {"context-toolbar-chs", [](const Session& s, const QString& n) { return ContextToolbar(s, n, 2052); }},
    {"context-toolbar-enu", [](const Session& s, const QString& n) { return ContextToolbar(s, n, 1033); }},
    {"drawing-tools-line-chs", [](const Session& s, const QString& n) { return ToolOptions(s, n, 2052, tooltype::kLine, false); }},
    {"drawing-tools-line-enu", [](const Session& s, const QString& n) { return ToolOptions(s, n, 1033, tooltype::kLine, false); }},
    {"tool-options-text-chs", [](const Session& s, const QString& n) { return ToolOptions(s, n, 2052, tooltype::kText, true); }},
    {"tool-options-text-enu", [](const Session& s, const QString& n) { return ToolOptions(s, n, 1033, tooltype::kText, true); }},
    {"tool-options-rotate-chs", [](const Session& s, const QString& n) { return ToolOptions(s, n, 2052, tooltype::kRotate, true); }},
    {"tool-options-rotate-enu", [](const Session& s, const QString& n) { return ToolOptions(s, n, 1033, tooltype::kRotate, true); }},
    {"floating-block-chs", [](const Session& s, const QString& n) { return FloatingBlock(s, n, 2052); }},
    {"floating-block-enu", [](const Session& s, const QString& n) { return FloatingBlock(s, n, 1033); }},
    {"rotated-block-chs", [](const Session& s, const QString& n) { return RotatedBlock(s, n, 2052); }},
    {"rotated-block-enu", [](const Session& s, const QString& n) { return RotatedBlock(s, n, 1033); }},
    {"line-tools-chs", [](const Session& s, const QString& n) { return LineTools(s, n, 2052); }},
    {"line-tools-enu", [](const Session& s, const QString& n) { return LineTools(s, n, 1033); }},
    {"fill-text-tools-chs", [](const Session& s, const QString& n) { return FillTextTools(s, n, 2052); }},
    {"fill-text-tools-enu", [](const Session& s, const QString& n) { return FillTextTools(s, n, 1033); }},
    {"shape-tools-chs", [](const Session& s, const QString& n) { return ShapeTools(s, n, 2052); }},
    {"shape-tools-enu", [](const Session& s, const QString& n) { return ShapeTools(s, n, 1033); }},
    {"wand-selection-chs", [](const Session& s, const QString& n) { return WandSelection(s, n, 2052); }},
    {"wand-selection-enu", [](const Session& s, const QString& n) { return WandSelection(s, n, 1033); }},
    {"line-width-menu-chs", [](const Session& s, const QString& n) { return LineWidthMenu(s, n, 2052); }},
    {"line-width-menu-enu", [](const Session& s, const QString& n) { return LineWidthMenu(s, n, 1033); }},
    {"strip-menus-chs", [](const Session& s, const QString& n) { return StripMenus(s, n, 2052); }},
    {"strip-menus-enu", [](const Session& s, const QString& n) { return StripMenus(s, n, 1033); }},
    {"context-menu-chs", [](const Session& s, const QString& n) { return ContextMenu(s, n, 2052); }},
    {"context-menu-enu", [](const Session& s, const QString& n) { return ContextMenu(s, n, 1033); }},
    {"undo-drop-down-chs", [](const Session& s, const QString& n) { return UndoDropDown(s, n, 2052); }},
    {"undo-drop-down-enu", [](const Session& s, const QString& n) { return UndoDropDown(s, n, 1033); }},
    {"menus-chs", [](const Session& s, const QString& n) { return Menus(s, n, 2052); }},
    {"menus-enu", [](const Session& s, const QString& n) { return Menus(s, n, 1033); }},
    {"machine-dialog-chs", [](const Session& s, const QString& n) { return MachineDialog(s, n, 2052); }},
    {"machine-dialog-enu", [](const Session& s, const QString& n) { return MachineDialog(s, n, 1033); }},
    {"file-new-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderFileNewDialog(), s, n); }},
    {"file-new-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderFileNewDialog(), s, n); }},
    {"resize-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderResizeDialog(), s, n); }},
    {"resize-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderResizeDialog(), s, n); }},
    {"needle-count-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderStitchChangeDialog(), s, n); }},
    {"needle-count-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderStitchChangeDialog(), s, n); }},
    {"rubber-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderRubberDialog(), s, n); }},
    {"rubber-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderRubberDialog(), s, n); }},
    {"temp-copy-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderTempCopyDialog(), s, n); }},
    {"temp-copy-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderTempCopyDialog(), s, n); }},
    {"colour-change-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderColourChangeDialog(), s, n); }},
    {"colour-change-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderColourChangeDialog(), s, n); }},
    {"picture-import-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderPictureImportDialog(), s, n); }},
    {"picture-import-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderPictureImportDialog(), s, n); }},
    {"colour-transform-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderColourTransformDialog(), s, n); }},
    {"colour-transform-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderColourTransformDialog(), s, n); }},
    {"recolour-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderRecolourDialog(), s, n); }},
    {"recolour-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderRecolourDialog(), s, n); }},
    {"import-conversion-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderImportConversionDialog(), s, n); }},
    {"import-conversion-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderImportConversionDialog(), s, n); }},
    {"chain-import-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderChainImportDialog(), s, n); }},
    {"chain-import-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderChainImportDialog(), s, n); }},
    {"grids-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(QPixmap::fromImage(RenderGridShot()), s, n); }},
    {"grids-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(QPixmap::fromImage(RenderGridShot()), s, n); }},
    {"shape-editor-chs", [](const Session& s, const QString& n) { return Save(RenderShapeEditor(2052), s, n); }},
    {"shape-editor-enu", [](const Session& s, const QString& n) { return Save(RenderShapeEditor(1033), s, n); }},
    {"about-box-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderAboutBox(), s, n); }},
    {"about-box-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderAboutBox(), s, n); }},
    {"pattern-open-dialog-chs", [](const Session& s, const QString& n) { return PatternFileDialog(s, n, 2052, true); }},
    {"pattern-open-dialog-enu", [](const Session& s, const QString& n) { return PatternFileDialog(s, n, 1033, true); }},
    {"pattern-save-dialog-chs", [](const Session& s, const QString& n) { return PatternFileDialog(s, n, 2052, false); }},
    {"pattern-save-dialog-enu", [](const Session& s, const QString& n) { return PatternFileDialog(s, n, 1033, false); }},
    {"merged-view-chs", [](const Session& s, const QString& n) { return MergedView(s, n, 2052); }},
    {"merged-view-enu", [](const Session& s, const QString& n) { return MergedView(s, n, 1033); }},
    {"controls", [](const Session& s, const QString&) { return RenderControlGallery(s.outputFolder); }},
    {"chain-editor-chs", [](const Session& s, const QString& n) { return ChainEditor(s, n, 2052); }},
    {"chain-editor-enu", [](const Session& s, const QString& n) { return ChainEditor(s, n, 1033); }},
    {"reset-chain-chs", [](const Session& s, const QString& n) { return ResetChainPage(s, n, 2052); }},
    {"reset-chain-enu", [](const Session& s, const QString& n) { return ResetChainPage(s, n, 1033); }},
    {"action-editor-chs", [](const Session& s, const QString& n) { return ActionEditor(s, n, 2052); }},
    {"action-editor-enu", [](const Session& s, const QString& n) { return ActionEditor(s, n, 1033); }},
    {"chain-template-open-chs", [](const Session& s, const QString& n) { return ChainTemplateDialog(s, n, 2052, true); }},
    {"chain-template-open-enu", [](const Session& s, const QString& n) { return ChainTemplateDialog(s, n, 1033, true); }},
    {"chain-template-save-chs", [](const Session& s, const QString& n) { return ChainTemplateDialog(s, n, 2052, false); }},
    {"chain-template-save-enu", [](const Session& s, const QString& n) { return ChainTemplateDialog(s, n, 1033, false); }},
    {"access-code-dialog-chs", [](const Session& s, const QString& n) { return AccessCodeDialog(s, n, 2052); }},
    {"needle-selection-chs", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 2052, 0); }},
    {"needle-selection-enu", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 1033, 0); }},
    {"duplicate-copy-chs", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 2052, 1); }},
    {"duplicate-copy-enu", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 1033, 1); }},
    {"local-copy-chs", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 2052, 2); }},
    {"local-copy-enu", [](const Session& s, const QString& n) { return NeedleSelection(s, n, 1033, 2); }},
    {"access-code-dialog-enu", [](const Session& s, const QString& n) { return AccessCodeDialog(s, n, 1033); }},
    {"customize-dialog-chs", [](const Session& s, const QString& n) { return CustomizeDialog(s, n, 2052, 0); }},
    {"customize-dialog-enu", [](const Session& s, const QString& n) { return CustomizeDialog(s, n, 1033, 0); }},
    {"customize-toolbars-chs", [](const Session& s, const QString& n) { return CustomizeDialog(s, n, 2052, 1); }},
    {"customize-toolbars-enu", [](const Session& s, const QString& n) { return CustomizeDialog(s, n, 1033, 1); }},
    {"kelvary-customize-chs", [](const Session& s, const QString& n) { return KelvaryCustomizeDialog(s, n, "CHS"); }},
    {"kelvary-customize-enu", [](const Session& s, const QString& n) { return KelvaryCustomizeDialog(s, n, "ENU"); }},
    {"kelvary-window-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 0); }},
    {"kelvary-collapsed-pane-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 4); }},
    {"kelvary-collapsed-pane-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 4); }},
    {"kelvary-slid-out-pane-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 5); }},
    {"kelvary-slid-out-pane-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 5); }},
    {"kelvary-window-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 0); }},
    {"kelvary-settings-pane-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 1); }},
    {"kelvary-settings-pane-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 1); }},
    {"kelvary-colour-bar-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 2); }},
    {"kelvary-colour-bar-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 2); }},
    {"kelvary-about-box-chs", [](const Session& s, const QString& n) { return KelvaryAbout(s, n, "CHS"); }},
    {"kelvary-about-box-enu", [](const Session& s, const QString& n) { return KelvaryAbout(s, n, "ENU"); }},
    {"kelvary-status-bar-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 3); }},
    {"kelvary-status-bar-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 3); }},
    {"kelvary-look-office2003-chs", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "CHS", 0, 32828); }},
    {"kelvary-look-office2007-black-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 0, 32832); }},
    {"kelvary-look-office2000-enu", [](const Session& s, const QString& n) { return KelvaryWindow(s, n, "ENU", 0, 32826); }},
    {"kelvary-height-dialog-chs", [](const Session& s, const QString& n) { return KelvaryDialog<kelvary::CDlgHeight>(s, n, "CHS"); }},
    {"kelvary-height-dialog-enu", [](const Session& s, const QString& n) { return KelvaryDialog<kelvary::CDlgHeight>(s, n, "ENU"); }},
    {"kelvary-line-mode-dialog-chs", [](const Session& s, const QString& n) { return KelvaryDialog<kelvary::CLineMode>(s, n, "CHS"); }},
    {"kelvary-line-mode-dialog-enu", [](const Session& s, const QString& n) { return KelvaryDialog<kelvary::CLineMode>(s, n, "ENU"); }},
    {"pattern-loop-dialog-chs", [](const Session& s, const QString& n) { return PatternLoopDialog(s, n, 2052); }},
    {"pattern-loop-dialog-enu", [](const Session& s, const QString& n) { return PatternLoopDialog(s, n, 1033); }},
    {"heel-colour-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderHeelColourDialog(), s, n); }},
    {"heel-colour-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderHeelColourDialog(), s, n); }},
    {"tuck-loop-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderTuckLoopDialog(), s, n); }},
    {"tuck-loop-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderTuckLoopDialog(), s, n); }},
    {"heel-terry-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderHeelTerryDialog(), s, n); }},
    {"heel-terry-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderHeelTerryDialog(), s, n); }},
    {"main-feeder-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderMainFeederDialog(), s, n); }},
    {"main-feeder-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderMainFeederDialog(), s, n); }},
    {"heel-feeder-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderHeelFeederDialog(), s, n); }},
    {"heel-feeder-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderHeelFeederDialog(), s, n); }},
    {"density-dialog-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderDensityDialog(), s, n); }},
    {"density-dialog-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderDensityDialog(), s, n); }},
    {"mac-editor-machine-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderMacEditorPage(0), s, n); }},
    {"mac-editor-machine-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderMacEditorPage(0), s, n); }},
    {"mac-editor-rubber-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderMacEditorPage(1), s, n); }},
    {"mac-editor-rubber-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderMacEditorPage(1), s, n); }},
    {"mac-editor-valve-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderMacEditorPage(2), s, n); }},
    {"mac-editor-valve-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderMacEditorPage(2), s, n); }},
    {"mac-editor-chain-chs", [](const Session& s, const QString& n) { return UseLanguage(2052) && Save(RenderMacEditorPage(3), s, n); }},
    {"mac-editor-chain-enu", [](const Session& s, const QString& n) { return UseLanguage(1033) && Save(RenderMacEditorPage(3), s, n); }},
    {"dorvin-fifo-box-chs", [](const Session& s, const QString& n) { return DorvinFifoBox(s, n, 2052); }},
    {"dorvin-fifo-box-enu", [](const Session& s, const QString& n) { return DorvinFifoBox(s, n, 1033); }},
    {"chain-grid-questions-chs", [](const Session& s, const QString& n) { return ChainGridQuestions(s, n, 2052); }},
    {"chain-grid-questions-enu", [](const Session& s, const QString& n) { return ChainGridQuestions(s, n, 1033); }},
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is made, so it must be set before that. A
    // value given by the user is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared first and so destroyed last: the program folder and the sample patterns in it are
    // there until everything else has gone.
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    // The settings of the run stay in the temporary folder.
    qputenv("HOS_CONFIG_DIR", QDir(temp.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hosmera"));
    // The application takes over the style object and deletes it.
    QApplication::setStyle(new CVeltaStyle);
    // The file dialogs write sizes and dates in the interface language, as in the program.
    FollowInterfaceLocaleInFileDialogs();
    NamePatternFileKindsInFileDialogs();

    // The list from Qt no longer contains the options Qt itself understands; the program's own
    // name is dropped here.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: hos_screenshots <output folder> [name ...]\n");
        // 2 means wrong usage, in contrast to 1 for a setup or a picture that failed.
        return 2;
    }
    Session session;
    session.outputFolder = args.first();
    session.programFolder = QDir(temp.path()).filePath(QStringLiteral("program"));
    session.patternPath = QDir(temp.path()).filePath(QStringLiteral("SAMPLE.PAT"));
    session.motifPath = QDir(temp.path()).filePath(QStringLiteral("MOTIF.PAT"));
    // What follows the output folder; an empty list asks for all pictures.
    const QStringList wanted = args.mid(1);
    if (!QDir().mkpath(session.outputFolder) || !QDir().mkpath(session.programFolder)
        || !CopyInstallation(session.programFolder)) {
        std::fprintf(stderr, "could not prepare the program folder\n");
        return 1;
    }
    // From here on the ini files, machines and languages are read from the copy, so it must be
    // complete by now.
    SetProgramFolder(session.programFolder);

    CScriptedMessageBoxes boxes; // every question gets its safe answer; the texts are printed
    CMessageBoxServiceScope boxScope(&boxes);
    // Both registrations come before the first pattern is written or opened, since the writers
    // look up their handler by number.
    RegisterDocHandlers();
    RegisterDrawingTools();
    CHosmeraDocManager manager;
    CHosmeraDocShell shell(&manager);
    // The services are handed out as plain pointers to local objects. They are set back to null at
    // the end of main, before these objects are destroyed.
    SetDocumentShell(&shell);
    manager.AddDocTemplate(MakeSockDocTemplate());
    SetDocManager(&manager);
    VIRecentFileList recent;
    SetRecentFileList(&recent);
    // The order is needed: the patterns take their column groups, client name and type from the
    // current machine, so it has to be chosen first.
    if (!UseLanguage(2052) || !UseFirstMachine() || !WriteSamplePattern(session.patternPath)
        || !WriteMotifPattern(session.motifPath)) {
        std::fprintf(stderr, "could not set up the machine and the sample pattern\n");
        return 1;
    }

    int failures = 0;
    for (const Shot& shot : kShots) {
        const QString name = QString::fromLatin1(shot.name);
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        // A failure is reported and counted, but the run goes on, so one broken window does not
        // cost the other pictures.
        if (!shot.render(session, name)) {
            std::fprintf(stderr, "%s failed\n", shot.name);
            ++failures;
        }
    }
    // The messages that came up during the run are printed at the end, as they often tell why a
    // picture failed. Boxes recorded by a renderer's own service are not among them.
    for (const CScriptedMessageBoxes::Shown& box : boxes.shown)
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));

    // Undone in the reverse order of the setup, while the objects themselves still exist.
    SetRecentFileList(nullptr);
    SetDocManager(nullptr);
    SetDocumentShell(nullptr);
    SetProgramFolder(QString());
    return failures == 0 ? 0 : 1;
}
