// The pattern editor's main window: the menu bar, the toolbars, the status bar, the docking
// panes and the MDI area that holds the open pattern's window.
//
// Every command is one QAction, made once and found by its command id; menus and toolbars are
// built from their definitions (shell/FrameLayout.h) out of these actions, so rebuilding a menu
// loses nothing. A command is enabled only when a handler is registered for it; update
// functions run before a menu opens and on an idle timer.
#pragma once

#include "common/UndoLabels.h"
#include "document/ToolOptionCommands.h"
#include "platform/WinTypes.h"
#include "shell/Languages.h"
#include "shell/FrameCommandRules.h"
#include "shell/FrameLayout.h"
#include "shell/SettingsCommands.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRgb>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class CAutoHidePanes;
class CCATPane;
class CChildFrame;
class CColorBar;
class CContextHelpMode;
class CContextToolbar;
class CTempCopies;
class CToolbarCustomizer;
struct MenuEntry;
class CDocument;
class CDrawView;
class CSockDoc;
class IDocumentView;
class CInfoBar;
class CPropertiesViewBar;
class CToolBoxBarEx;
class CWorkTreeBar;
class CSetMainLoop;
class CUndoButton;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QWidgetAction;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creates the bars and panes; false when one of them could not be created.
    bool LoadFrame();

    // Title: the machine's display name, " - " and the product title (and the active document's
    // title after it).
    void UpdateTitle();
    // The interface language changed: every text of the frame is reloaded.
    void OnLanguageChanged();
    // The open documents changed (a document was opened or closed): the menus and the MDI
    // area follow.
    void OnDocumentsChanged();

    QMdiArea* MdiArea() const { return m_mdiArea; }
    // The periodic temporary copy of the active pattern; its timer stops with the window.
    CTempCopies* TempCopies() const { return m_tempCopies; }

    // --- commands
    using CommandFunction = std::function<void()>;
    using UpdateFunction = std::function<void(QAction&)>;
    // Makes the command available: command runs when it is chosen; update (when given) sets the
    // action's state before menus open and when idle, otherwise the action is just enabled.
    void SetCommandHandler(UINT id, CommandFunction command, UpdateFunction update = {});
    // The action of a command id; NULL for an id the frame does not know.
    QAction* Action(UINT id) const;
    // Runs every update function now (and refreshes the status panes).
    void UpdateCommandUI();
    // A handler takes the command now (its update function, where it has one, enables it).
    bool IsCommandEnabled(UINT id);
    // Runs the command's handler as if it was chosen from a menu; nothing without a handler.
    void RunCommand(UINT id) { OnCommand(id); }

    // --- bars and panes
    // The menu on the menu bar: 128 without a document, 129 with one.
    UINT CurrentMenuId() const { return m_nMenuId; }
    // A toolbar by its resource id (128, 248, 281, 291, 315).
    QToolBar* ToolBar(UINT resourceId) const;
    CContextToolbar* ContextToolbar() const { return m_contextToolbar; }
    // The customisation of the toolbars and the designer's own toolbars (ids 59432..59441).
    CToolbarCustomizer* ToolbarCustomizer() const { return m_customizer; }
    // The bars' context menu: the list of toolbars and "Customize...".
    QMenu* createPopupMenu() override;
    // The colour bar inside its pane (32804).
    CColorBar* ColorBar() const { return m_colorBar; }
    // A docking pane by its id (information bar 2065, tool box 32805, tool-options pane 32806,
    // colour bar 32804, view merge list 32773, docked chain editor 32779).
    QDockWidget* Pane(UINT paneId) const;
    CInfoBar* InfoBar() const { return m_infoBar; }
    // The panes that may hide at their side, with their pins, tabs and saved state.
    CAutoHidePanes* AutoHidePanes() const { return m_pAutoHide; }
    // The status-bar pane at index 0..5.
    QLabel* StatusPane(int index) const;
    QLineEdit* ChainNameBox() const { return m_chainName; }

    void UpdateToolbarTitles();
    void SetMachineIcon();
    void SetInfoText(const QString& text);
    // Retitles the information bar and renews its text.
    void RefreshInfoBar();
    // Shows the chain name in the chain toolbar ("NO CAT" when empty).
    void SetChainName(const QString& name);
    // The docked chain editor gets its working width.
    void ResizeCatPane();
    // The docked chain editor stores what it holds into the document it came from and shows the
    // active document's chain (a default chain without one) (MainFrameCatPane.cpp).
    void UpdateCatPane();
    // Before the active document's chain is edited elsewhere: the docked editor's edits go in.
    void FlushCatPane();
    // Before a save or close of a document: the docked editor's edits of its chain go in, when
    // it shows that document. False when rows of the editor cannot be stored yet (told unless
    // quiet, with the refusal note below the message when one is given); they stay in the editor.
    bool FlushCatPaneInto(const CDocument* document, bool quiet, const QString& refusalNote = QString());
    CCATPane* CatPane() const { return m_pCatPane; }
    // The tool-options pane keeps a small height below the tool box, or the height its toolbar
    // needs.
    void FitPropertiesPane();

    // --- the drawing tools
    // The tool box, the tool-options pane's contents and the undo and redo drop-down buttons.
    CToolBoxBarEx* ToolBox() const { return m_pToolBox; }
    CPropertiesViewBar* PropertiesBar() const { return m_pPropertiesBar; }
    CUndoButton* UndoButton(UndoMode mode) const { return mode == UndoMode::Undo ? m_pUndoButton : m_pRedoButton; }
    // The tool id chosen last in the tool box.
    int CurrentTool() const { return m_nCurrentTool; }
    // With an active document window: the tool becomes the current tool id, and the active view's
    // document takes it (a moved selection block is dropped first).
    void SelectTool(int toolId);
    // Selects the tool's button in the tool box, rebuilds the tool-options pane when the tool's
    // toolbar differs and selects the tool; false without that button.
    bool ActivateTool(int toolId);
    // Rebuilds the tool-options pane for the tool when its toolbar differs from the pane's, or
    // when forced; then the result of the rebuild (1 made, 0 failed), else the toolbar id.
    int UpdateToolOptions(int toolId, bool force);
    // A new tool-options pane for the toolbar and its pictures in the old pane's place.
    bool CreatePropertiesBar(UINT toolbarId, UINT cold, UINT disabled, UINT hot);
    // The option bit of the current tool id.
    DWORD GetToolOptionFlags() const;
    // The pattern document of the active document window; NULL when none.
    CSockDoc* ActiveSockDoc() const;

    // --- documents
    // The document of the active MDI child; NULL when none.
    CDocument* ActiveDocument() const;
    // Brings the document's window to the front.
    void ActivateDocument(CDocument* document);
    // The active document window and the active view of its pattern pane; NULL when none.
    CChildFrame* ActiveChildFrame() const;
    CDrawView* GetActiveDrawView() const;
    // The view of the active document window that the mouse made active (the control strip
    // too); the pattern pane's active view when none was.
    CDrawView* MouseDrawView() const;

    // --- what the pattern views ask of the main window
    // Every view of the active document window moves or zooms by a navigation code; flag: the
    // view under the cursor is the active one.
    void BroadcastMoveZoom(int code, bool flag);
    // The colour bar follows the view (none: unbound), offering the colours of the layer the
    // strokes made there go to; the settings take that view's picked colours and the current tool
    // the settings.
    void UpdateColorBar(IDocumentView* view);
    // The view merge list takes the active view's kind (-1 without one) and is rebuilt.
    void UpdateViewMergeList();
    // The active pattern view shows the child kind merged in when it is the document's view of
    // the parent kind, merged is set and both kinds are 0..12; otherwise it shows no merge. All
    // views of its document repaint.
    void SetViewMerge(int parentKind, int childKind, bool merged);
    CWorkTreeBar* WorkTreeBar() const { return m_pWorkTreeBar; }
    // The colour bar is repainted; the colours the layers use are read again.
    void RepaintColourBar();
    // show: the colour context toolbar offers a button for each colour the active document's
    // floating block holds, labelled with the active view's legend; then it is shown or hidden.
    void UpdateContextToolbar(bool show);
    // The colour-change dialog for tool type 23 (replace) or 24 (swap) with the active view's
    // colours; after OK the active view replaces or swaps the chosen pair.
    void DoColourChange(int toolType);
    // The re-colour command of the main layer view: its dialog, then the re-colour tool.
    void DoRecolour();
    // Status pane 1 (the cell under the mouse; coloured: with the cell's colour behind the text)
    // and pane 2 (the selection size, in black).
    void SetCellStatus(const QString& text, bool coloured, QRgb background, QRgb textColour);
    // After a language switch: the cell pane names the cell under the mouse in the new language,
    // or nothing.
    void RefreshCellStatus();
    void SetSelectionStatus(const QString& text);
    // The document's shown views changed: the tabs of its window follow.
    void OnShownViewsChanged(CSockDoc& doc);
    // A draw-to-view command chose a kind: the colour bar follows that view, which takes the place
    // of the active pattern view.
    void OnDrawToViewChosen(CSockDoc& doc, int kind);
    // A save changed the file type: icons, legends and tabs follow.
    void OnFileTypeChanged();

    // The control-strip pane is shown (hidden at start); the views draw their cross-hair (on at
    // start).
    bool m_bShowControlStrip = false;
    bool m_bCrossCursor = true;

    // The pattern-loop dialog's table goes into the active document (marked modified): 0, or -1
    // without a document or a table.
    int OnSaveMainLoopData(const MainLoopTable* table);
    // The pattern-loop dialog stores its table into store (only while it is visible and holds
    // that document's table) and loads the table of load: 0 when a table was loaded, else -1.
    int OnSendMainLoopData(CSockDoc* store, CSockDoc* load);
    // The pattern-loop command: the dialog shows the active document's table.
    void OnPatternLoops();
    // The pattern-loop dialog (created with the window, hidden until its command).
    CSetMainLoop* LoopDialog() const { return m_pLoopDlg; }
    bool IsLoopDialogVisible() const;
    // The dialog's working table while it is visible, else NULL.
    const MainLoopTable* VisibleLoopDialogTable() const;
    // A pattern row picked in a view goes into the dialog's selected cell.
    int OnAddMainLoopSetting(int patternRow);
    // The access code typed once and kept for the run (only a code that passed its check).
    CAccessGrant& AccessGrant() { return m_accessGrant; }
    const CAccessGrant& AccessGrant() const { return m_accessGrant; }
    // True when the client's right is granted in this run, else after its access code is typed
    // and accepted (the right is then kept); false when the code dialog is cancelled or refused.
    bool EnsureAccess(int client);
    // The about box, modal.
    void OnAppAbout();
    // The context help started by its command (MainFrameHelp.cpp).
    CContextHelpMode* ContextHelp() const;
    // The chain editor on the active document: at action level the access code is asked for once
    // per run; at command level (and with F2) the rights already granted are used.
    void OnChainEdit(bool actionLevel);
    void OnActionManagement();
    // The template shape editor; after OK the shapes are used and written to their files.
    void OnEditTemplate();

    // Stands in for the language switch (tests).
    using LanguageSwitcher = std::function<LanguageSwitch(int index, QString* path)>;
    void SetLanguageSwitcher(LanguageSwitcher switcher) { m_switchLanguage = std::move(switcher); }
    // Stand in for the backup folder's browser (the chosen folder, empty when cancelled) and for
    // the desktop's file manager (tests).
    using FolderChooser = std::function<QString(const QString& title, const QString& start)>;
    using FolderOpener = std::function<bool(const QString& folder)>;
    void SetBackupFolderServices(FolderChooser chooser, FolderOpener opener);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Handler
    {
        CommandFunction command;
        UpdateFunction update;
    };

    void CreateActions();
    void RetranslateActions();
    void CreateToolbars();
    void FillToolbar(QToolBar* bar, UINT resourceId);
    // The toolbar customisation (MainFrameToolbars.cpp): the toolbars follow the designer's
    // layout from the settings; a toolbar gets one action per button of its list.
    void CreateToolbarCustomizer();
    void FillToolbarButtons(QToolBar* bar, UINT barId, const std::vector<UINT>& buttons);
    // The toolbar list (View menu and the bars' context menu).
    void FillToolbarMenu(QMenu* menu);
    static QString CustomizeText();
    QMenu* BuildPopupMenu(UINT menuId, QWidget* parent);
    void CreateStatusBar();
    void CreatePanes();
    void RegisterHandlers();
    void RegisterColourHandlers();
    // The pattern import and export commands of the active document (MainFrameExchange.cpp).
    void RegisterExchangeHandlers();
    // Save, Save As, Save to USB, the chain template import and the backup folder
    // (MainFrameFile.cpp).
    void RegisterFileHandlers();
    // A save command ran: the document's window and the title show its name.
    void AfterDocumentSaved(CSockDoc* doc);
    // The open-backup-folder command (the browser first when the folder cannot be made) and the
    // reset-backup-folder command.
    void OnOpenBackupFolder();
    void OnResetBackupFolder();
    // Cut, copy, paste, delete, clear, picture import and export (MainFrameClipboard.cpp).
    void RegisterClipboardHandlers();
    // The BMP save dialog; empty when cancelled.
    QString AskBmpSaveName();
    // The view and draw-to-view commands of the active document, the about box (MainFrameCommands.cpp).
    void RegisterFrameCommands();
    // Help Topics, F1 and the context help (MainFrameHelp.cpp).
    void RegisterHelpHandlers();
    void BuildMenuBar();
    void FillMenu(QMenu* menu, const MenuEntry& popup);
    void UpdateRecentFileMenu(QMenu* menu);
    void UpdateStatusPanes();
    void RetitlePanes();
    void FitPaneTabs();
    // The pins and side tabs of the panes that may hide at their side, in the state kept from
    // the last run (MainFrameAutoHide.cpp).
    void CreateAutoHidePanes();
    void SaveAutoHideState();
    // The tool-options pane hides while the tool box is collapsed at its side.
    void FollowToolBoxWithOptions();
    void RetranslateAutoHidePanes();

    void OnCommand(UINT id);
    void OnFileOpen();
    void OnFileClose();
    void OnOpenRecentFile(int entry);
    void OnLanguage(UINT id);
    void OnToggleInfoBar();
    void OpenDocumentPath(const QString& path);
    void CreateNavigationActions();
    void OnChildActivated(QMdiSubWindow* window);
    void OnDocumentClosing(CDocument* document);
    void OnShowControlStrip();
    void OnMaxMinView();

    // The docked chain editor's content; a closing document is let go of.
    QWidget* MakeCatPane();
    void OnCatDocumentClosing(CDocument* document);
    void ReinitializeCatPane();
    bool IsDocumentOpen(const CDocument* document) const;

    // The drawing tools (MainFrameTools.cpp).
    // The contents of the tool box and tool-options panes; NULL for another pane.
    QWidget* MakeToolPaneContent(UINT paneId, QDockWidget* dock);
    void CreateOptionActions();
    void CreateUndoButtons();
    void RegisterToolHandlers();
    // The commands that choose a block tool with a preset.
    void RegisterToolCommands();
    void RetranslateToolPanes();
    void UpdateToolPanes();
    void OnToolBox(int toolId);
    // A combo box or an edit box of the tool-options pane chose a value.
    void RunOptionValue(UINT id, const ToolOptionValue& value);
    SettingsCommandContext SettingsContext() const;

    QMdiArea* m_mdiArea = nullptr;
    CTempCopies* m_tempCopies = nullptr;
    UINT m_nMenuId = 0;
    QHash<UINT, QAction*> m_actions;
    std::map<UINT, Handler> m_handlers;
    std::map<UINT, QToolBar*> m_toolbars;
    // A toolbar button as it was shipped: its kind and its toolbar.
    struct ToolbarButtonPlace
    {
        ToolbarButton button;
        UINT toolbarId = 0;
    };
    std::map<UINT, ToolbarButtonPlace> m_buttonKinds;
    // The buttons that are widgets: the view label, the chain name, undo and redo.
    std::map<UINT, QWidgetAction*> m_widgetActions;
    CToolbarCustomizer* m_customizer = nullptr;
    QAction* m_customizeAction = nullptr;
    std::map<UINT, QDockWidget*> m_panes;
    CContextToolbar* m_contextToolbar = nullptr;
    CColorBar* m_colorBar = nullptr;
    CInfoBar* m_infoBar = nullptr;
    bool m_bInfoBarPlaced = false;
    QLabel* m_mapViewsLabel = nullptr;
    QLineEdit* m_chainName = nullptr;
    std::array<QLabel*, 6> m_statusPanes{};
    QList<QPointer<QMenu>> m_barMenus;
    std::map<CDocument*, QPointer<CChildFrame>> m_documentWindows;
    QPointer<CChildFrame> m_pActiveChild;
    QTimer* m_idleTimer = nullptr;
    LanguageSwitcher m_switchLanguage;
    FolderChooser m_chooseFolder;
    FolderOpener m_openFolder;

    CToolBoxBarEx* m_pToolBox = nullptr;

    CWorkTreeBar* m_pWorkTreeBar = nullptr;
    CPropertiesViewBar* m_pPropertiesBar = nullptr;
    CUndoButton* m_pUndoButton = nullptr;
    CUndoButton* m_pRedoButton = nullptr;
    int m_nCurrentTool = 0;
    CSettingsCommands m_settingsCommands;
    CAccessGrant m_accessGrant;
    CSetMainLoop* m_pLoopDlg = nullptr;
    CCATPane* m_pCatPane = nullptr;
    CAutoHidePanes* m_pAutoHide = nullptr;
    // The document whose chain the docked chain editor shows.
    CSockDoc* m_pCatDoc = nullptr;
    // The document whose table the visible pattern-loop dialog holds (none while it is hidden).
    CSockDoc* m_pLoopDoc = nullptr;
};
