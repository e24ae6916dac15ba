// What the pattern document asks of the layers above it: the application and its main window
// (IDocumentShell), the modal dialogs (IDocumentDialogs), the pattern file dialogs
// (IPatternFileDialogs), and the current tool with its undo history (IDocumentEditing). Each has
// a silent default that is in force until the program installs its own.
#pragma once

#include "chain/ChainBlock.h"
#include "common/ColorTable.h"
#include "chain/MainLoopTable.h"
#include "patterndata/PatternData.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <set>
#include <span>
#include <vector>

class CMoveTool;
class CSockDoc;
class IDocumentView;

// The application and its main window as the document sees them.
class IDocumentShell
{
public:
    virtual ~IDocumentShell() = default;

    // The current machine type, -1 without a current machine.
    virtual int CurrentMachineType() const { return -1; }
    // The current client (GetClientName index).
    virtual int CurrentClientId() const { return 36; }
    // The application's current file type (a file-type code).
    virtual int FileType() const = 0;
    virtual void SetFileType(int fileType) = 0;

    // The configured backup folder; whether it exists or could be made; the day's backup folder
    // under it for a file type; the command that lets the user choose the backup folder.
    virtual QString GetBackupDir() const { return {}; }
    virtual bool EnsureBackupDir(const QString& /*dir*/) { return false; }
    virtual QString GetBackupFolder(const QString& backupDir, int /*fileType*/) const { return backupDir; }
    virtual void ChooseBackupFolder() {}
    // The folder chain templates are looked for in first (empty: none known).
    virtual QString GetTemplateDir() const { return {}; }

    // Main window present; its title refresh; the active frame's window title (empty: none).
    virtual bool HasMainWindow() const { return false; }
    virtual void RefreshTitle() {}
    virtual QString ActiveFrameTitle() const { return {}; }
    // A successful save changed the file type: legends, frame icon, tabs and colour bar follow.
    virtual void OnFileTypeChanged(int /*fileType*/) {}
    // The colour bar is bound to the active pattern view (or none) and repainted.
    virtual void RebindColourBar() {}
    // The shown views changed: tab states and the view merge list follow.
    virtual void OnShownViewsChanged(CSockDoc& /*doc*/) {}
    // A draw-to-view command chose the kind that has a view: colour bar and scroll positions.
    virtual void OnDrawToViewChosen(CSockDoc& /*doc*/, int /*kind*/) {}
    // The colour view of a colour kind 4..8 is switched on in the configuration.
    virtual bool IsColourViewEnabled(int /*kind*/) const { return true; }

    // The working table of the pattern-loop dialog while that dialog is visible, else NULL.
    virtual const MainLoopTable* VisibleLoopDialogTable() const { return nullptr; }
    // The docked chain pane is visible.
    virtual bool IsChainPaneVisible() const { return false; }

    // The document of the main window's active pattern view, NULL when none.
    virtual CSockDoc* ActiveViewDocument() const { return nullptr; }
    // Brings the document's frame to the front.
    virtual void ActivateDocumentFrame(CSockDoc& /*doc*/) {}
    // The path goes into the recent-file list.
    virtual void AddToRecentFiles(const QString& /*path*/) {}

    // The kind of the main window's active pattern view (a view of ActiveViewDocument), -1 none.
    virtual int ActiveViewKind() const { return -1; }
    // The tool id selected on the first page of the tool box (0 without a tool box).
    virtual int ToolBoxToolId() const { return 0; }
    // The main frame activates a tool of the tool box (as if the user chose it).
    virtual void ActivateTool(int /*toolId*/) {}
    // The colour context toolbar is shown (the current tool holds a floating block) or hidden.
    virtual void UpdateContextToolbar(bool /*show*/) {}
    // The main window is repainted; the colour bar alone is repainted.
    virtual void InvalidateMainWindow() {}
    virtual void RepaintColourBar() {}

    // --- what the pattern views ask of the main window
    // The current machine's last control-strip column (the strip is this + 1 columns wide).
    virtual int LastControlColumn() const { return 6; }
    // The colour group count the machine definition gives colour kind 4..8 (T1C..T5C).
    virtual int ColourGroupCountOfView(int /*kind*/) const { return 1; }
    // The cross-hair switch; whether the control-strip pane is shown.
    virtual bool IsCrossCursorOn() const { return false; }
    virtual bool IsControlStripShown() const { return true; }
    // Status pane 1 (the cell under the cursor; coloured: its background is the cell's colour
    // and text the text colour) and pane 2 (the selection size).
    virtual void SetCellStatus(const QString& /*text*/, bool /*coloured*/, QRgb /*background*/, QRgb /*text*/) {}
    virtual void SetSelectionStatus(const QString& /*text*/) {}
    // The information bar's text.
    virtual void SetInfoText(const QString& /*text*/) {}
    // The colour bar is bound for the view (none: unbound): to the view whose colours it offers
    // there (viewinput::ColourBarView), whose picked colours the settings take; the tool takes
    // the settings.
    virtual void UpdateColorBar(IDocumentView* /*view*/) {}
    // The view merge list follows the active view.
    virtual void UpdateViewMergeList() {}
    // Every view of the active document window moves or zooms by a navigation code; flag: the
    // view under the cursor is the active one.
    virtual void BroadcastMoveZoom(int /*code*/, bool /*flag*/) {}
    // The pattern-loop dialog is visible; it takes a click on a course (1-based).
    virtual bool IsLoopDialogVisible() const { return false; }
    virtual void AddMainLoopSetting(int /*course*/) {}
    // The pattern-loop dialog stores its table back into store and loads the table of load
    // (either may be null).
    virtual void SendMainLoopData(CSockDoc* /*store*/, CSockDoc* /*load*/) {}
    // The chain toolbar shows the chain name ("NO CAT" when empty); the docked chain editor
    // reloads from the active document.
    virtual void SetChainName(const QString& /*name*/) {}
    // The current machine's chain commands (1..31) and its valve names, numbered, for the chain
    // editor; and the check of an access code against the installation's codes for its client.
    virtual std::set<int> CurrentCommandCodes() const { return {}; }
    virtual QStringList CurrentValveNames() const { return {}; }
    virtual bool CheckAccessCode(const QString& /*code*/) const { return false; }
    // A code was accepted in the chain editor: the right holds for the current client for the
    // rest of the run.
    virtual void GrantAccess() {}
    // The right is held for the current machine's client (granted earlier in the run).
    virtual bool IsAccessGranted() const { return false; }
    virtual void UpdateCatPane() {}
    // Before the document is saved or closed: what the docked chain editor holds for it goes in
    // first. False when the editor holds rows of the document's chain that cannot be stored yet
    // (they wait there, and the document is marked modified); the message says why unless quiet,
    // with the refusal note below it when one is given (that the pattern was not saved, say).
    virtual bool FlushChainPane(CSockDoc* /*document*/, bool /*quiet*/, const QString& /*refusalNote*/) { return true; }
    // The colour context toolbar is visible.
    virtual bool IsContextToolbarVisible() const { return false; }
    // A command of the main window (menus, the view's context menu): whether a handler takes it
    // now, and running it for the active view.
    virtual bool IsCommandEnabled(UINT /*id*/) const { return false; }
    virtual void RunCommand(UINT /*id*/) {}
};

// Dialog inputs and results.
struct FileNewRequest
{
    int width = 144;  // 30..512
    int height = 400; // 1..65,535
};
struct ResizeRequest
{
    int width = 0;
    int height = 0;
    int stretch = 0; // 0 crop or extend, 1 stretch
};
struct FeederMaskRequest
{
    QList<tagCOLOROBJ> colours; // a view's legend: the colour of each row
    std::vector<BYTE> masks;    // the pattern's mask bytes, at most 8
    int lead = 10;              // 5..40 (the face-needle dialog passes it through)
    int overlap = 20;           // 0..40
    int machineType = -1;       // decides the column titles
};
struct DensityRequest
{
    std::array<BYTE, 16> cylinder{};
    std::array<BYTE, 16> edge{};
    std::array<BYTE, 16> sinker{};
};
struct LoadChainRequest
{
    std::array<WORD, 5> sections{}; // in: the file's kChainSectionSupplied flags; out: chosen
    int needleChoice = -1;          // in: -1 equal counts, 0 different; out: 1 = convert
    int currentNeedles = 0;
    long long fileNeedles = 0;      // the file's own count, as it stands
};
struct LoadConformRequest
{
    std::array<BYTE, 20> usedColours{}; // in: non-zero for each colour index the file's main layer holds
    int fileType = 0;                   // in: the file type of the imported file
    int machineType = -1;               // in: decides whether a PAT file offers the T1 layer
    QList<tagCOLOROBJ> sourceColours;   // in: the colours the file's indexes stand for
    QList<tagCOLOROBJ> targetColours;   // in: the colours they can be converted to
    std::array<BYTE, 16> rowFlags{};    // out: one per importable group, non-zero = take it
    std::array<int, 20> colourMap{};    // out: file colour index → target index, -1 none
};

// The colour-change dialog: the colours of the selection and the view's legend to choose from,
// the chosen pair and the swap flag back.
struct ColourChangeRequest
{
    bool swap = false;              // in: the dialog starts swapping; out: the mode chosen
    QList<tagCOLOROBJ> usedColours; // the first list: the colours of the selection
    QList<tagCOLOROBJ> legend;      // the second list: the view's legend
    COLORREF first = CLR_INVALID;   // out
    COLORREF second = CLR_INVALID;  // out
};

// One colour of the re-colour dialog and the layers it is to be set in as well: flag j for layer
// kind j + 3 (j = 0..9).
struct ColourViewSelection
{
    std::int32_t colour = 0;
    std::array<BYTE, 10> flags{};
    friend bool operator==(const ColourViewSelection&, const ColourViewSelection&) = default;
};
// One layer column of the re-colour dialog.
struct RecolourColumn
{
    int kind = 3;          // 3..12
    QString name;          // the machine's name of the view kind
    bool hasCells = false; // the layer is not blank (the title gets a "*")
    bool visible = true;   // the machine has the view (and a colour view's feed is enabled)
};
// The re-colour dialog: the colours to offer (flags all clear) with the view's legend to paint
// them, the layer columns; the colours given at least one layer back, in colour order.
struct RecolourRequest
{
    std::vector<ColourViewSelection> colours; // in and out
    QList<tagCOLOROBJ> legend;
    std::vector<RecolourColumn> columns;
};

// The colour transform dialog: a picture's colours mapped onto the colours a view can show.
struct ColourTransformRequest
{
    QList<tagCOLOROBJ> sourceColours; // in: the source column's colour list (empty for a file)
    QList<tagCOLOROBJ> targetColours; // in: the target view's legend, never empty
    QImage picture;                   // in: the picture; g_KeyColor marks cells without colour
    QList<COLORREF> leaveOut;         // in: colours that take no part in the mapping
    int targetWidth = 0;              // in: the target layer's size in cells (shown only)
    int targetHeight = 0;
    QImage result;                    // out: the converted picture, the picture's size; null: none
};

// The picture import dialog (a file dialog with a preview): the chosen file and its picture.
struct PictureImportRequest
{
    QString title;  // in: the dialog's title
    QString filter; // in: "name|patterns||"
    QString path;   // out: the chosen file
    QImage picture; // out: the picture the preview loaded (null: the caller reads path)
};

// The modal dialogs the document, the views and the tools open. Each returns true after OK with
// its results written back; Cancel returns false and changes nothing.
class IDocumentDialogs
{
public:
    virtual ~IDocumentDialogs() = default;
    virtual bool RunFileNew(FileNewRequest& /*request*/) { return false; }           // CFileNew
    virtual bool RunResize(ResizeRequest& /*request*/) { return false; }             // CResizeDlg
    virtual bool RunRubberRatio(int& /*on*/, int& /*off*/) { return false; }         // CRubberDlg
    virtual bool RunHeelColour(HeelColorGroup (&/*groups*/)[4], bool& /*changed*/) { return false; } // CHeelColorDlg
    virtual bool RunTuckLoop(int /*width*/, WORD (&/*loops*/)[4][2][2], bool& /*changed*/) { return false; } // CTqloopDlg
    virtual bool RunHeelTerry(int /*width*/, int /*height*/, DWORD (&/*terry*/)[4]) { return false; } // CWagenMaoDlg
    virtual bool RunMainFeeder(FeederMaskRequest& /*request*/) { return false; }     // CSetMainSpindle
    virtual bool RunHeelFeeder(FeederMaskRequest& /*request*/) { return false; }     // CTormel7FWgHsDlg
    virtual bool RunDensity(DensityRequest& /*request*/) { return false; }           // CPatDenDlg
    virtual bool RunLoadChain(LoadChainRequest& /*request*/) { return false; }       // CLoadChainDlg
    virtual bool RunLoadConform(LoadConformRequest& /*request*/) { return false; }   // CLoadConform
    virtual bool RunColourChange(ColourChangeRequest& /*request*/) { return false; } // CColorChange
    virtual bool RunRecolour(RecolourRequest& /*request*/) { return false; }         // CChongSeDlg
    virtual bool RunColourTransform(ColourTransformRequest& /*request*/) { return false; } // CCrTransformDlg
    virtual bool RunPictureImport(PictureImportRequest& /*request*/) { return false; }     // CFileDialogEx
    // The chain editor on a copy of the block (CControlData); true after OK with the edited copy,
    // and in scalePattern whether the pattern is to follow a changed total needle count.
    virtual bool RunChainEditor(CSockDoc& /*doc*/, PatternMainBlock& /*block*/, bool /*advanced*/, bool& /*scalePattern*/)
    {
        return false;
    }
    // The action editor on a copy of the block (CActEditDlg); true after OK with the edited
    // actions and needle-selection rows in the copy.
    virtual bool RunActionEditor(CSockDoc& /*doc*/, PatternMainBlock& /*block*/, bool /*editRight*/) { return false; }
};

// A pattern file dialog: the caller's name in, the chosen path out.
struct FileDialogRequest
{
    bool open = true;
    QString title;
    QString filter;     // "name|patterns|...||"
    int filterIndex = 0; // 1-based; 0 = none preselected
    QString defaultExtension;
    DWORD flags = 0;
    QString fileName;   // in and out
    QString fileTitle;  // the name's file part without extension
    bool preview = true; // the panel that previews the selected pattern
};

// The open and save dialog with preview (CPatFileDialog), or the plain one without it.
class IPatternFileDialogs
{
public:
    virtual ~IPatternFileDialogs() = default;
    virtual bool Run(FileDialogRequest& /*request*/) { return false; }
};

// Dialog flags the manager passes.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;

// The current drawing tool and the undo history of a document. The document owns one and calls
// it for everything that concerns the tool or the history; the tool factory and the history
// provide the real one.
class IDocumentEditing
{
public:
    virtual ~IDocumentEditing() = default;
    // Makes a new tool of that id the current one; keepSelection carries the floating selection
    // into it where the new tool takes one.
    virtual void SetTool(CSockDoc& /*doc*/, int /*toolId*/, bool /*keepSelection*/) {}
    // The id of the current tool, -1 when the selected id has no tool object.
    virtual int CurrentToolId() const { return -1; }
    // Applies the current tool's finished action to the document's draw targets and records it.
    virtual bool CommitToolAction(CSockDoc& /*doc*/, int /*viewKind*/) { return false; }
    // Undoes or redoes up to n actions; returns how many were done.
    virtual int Undo(CSockDoc& /*doc*/, int /*n*/) { return 0; }
    virtual int Redo(CSockDoc& /*doc*/, int /*n*/) { return 0; }
    // Names of the records, newest first.
    virtual QStringList UndoNames() const { return {}; }
    virtual QStringList RedoNames() const { return {}; }
    // Drops every record (a new pattern was loaded).
    virtual void ClearHistory() {}
    // The current tool (owned by the editing object), NULL when there is none.
    virtual CMoveTool* CurrentTool() const { return nullptr; }
    // The Undo and Redo commands (57643, 57644): the current tool's operation is cancelled, then
    // one action is undone or redone; enabled while something can be undone or redone.
    virtual void OnEditUndo(CSockDoc& /*doc*/) {}
    virtual void OnEditRedo(CSockDoc& /*doc*/) {}
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    // The last commit kept its floating block floating, since the block holds colours the layer
    // it would go into lacks (the designer has been told); note ends that message while a
    // command that needs the block placed runs (empty: none).
    virtual bool BlockRefused() const { return false; }
    virtual void SetRefusalNote(const QString& /*note*/) {}
};

// The services in force (never null; silent defaults until installed). Installed objects are
// not owned.
IDocumentShell& DocumentShell();
void SetDocumentShell(IDocumentShell* shell);
IDocumentDialogs& DocumentDialogs();
void SetDocumentDialogs(IDocumentDialogs* dialogs);
// The density dialog of dialogs on three tables (a chain block's or an editor's copies): true
// after OK, with the edited tables written back; Cancel leaves them as they were.
bool RunDensityTables(IDocumentDialogs& dialogs, std::span<BYTE, 16> cylinder, std::span<BYTE, 16> edge,
                      std::span<BYTE, 16> sinker);
IPatternFileDialogs& PatternFileDialogs();
void SetPatternFileDialogs(IPatternFileDialogs* dialogs);
// Makes the editing seam of a new document; without an installed factory every document gets the
// tool factory and undo history of document/UndoHistory.h.
using DocumentEditingFactory = std::unique_ptr<IDocumentEditing> (*)();
void SetDocumentEditingFactory(DocumentEditingFactory factory);
std::unique_ptr<IDocumentEditing> MakeDocumentEditing();
