// The heel editor's main window: the menu bar, the standard toolbar, the status bar with the
// canvas size, the colour bar (bottom only), the tool box (left only), the settings pane and the
// canvas view in the middle. It runs the program's commands, above all the apply command, which
// turns the picture back into the layer, hands it back and ends the program.
#pragma once

#include "heeleditor/CanvasHandoff.h"
#include "heeleditor/HeelExpansion.h"
#include "platform/WinTypes.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class QWidgetAction;
class CToolbarCustomizer;
class QToolButton;
class CAutoHidePanes;

namespace kelvary {

class CColorBar;
class CDrawView;
class CKelvaryDoc;
class CToolBoxBarEx;
class CWorkspaceBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    // The frame works on the program's canvas and heel settings (which outlive it). The look is
    // read from the settings and applied.
    CMainFrame(CanvasState& canvas, HeelSettings& heel, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Binds the view to the document and shows the canvas (turned into the picture the designer
    // edits); binds the colour bar and the settings pane. False when the picture could not be
    // made (the view then shows a blank canvas of the canvas size).
    bool InitialUpdate(CKelvaryDoc* doc);

    // A command by id, as its menu item or toolbar button runs it; false when it is unknown or
    // disabled.
    bool RunCommand(UINT id);
    QAction* Action(UINT id) const { return m_actions.value(id); }
    // Enables and checks the commands (before a menu shows and on the idle timer).
    void UpdateCommandUI();

    CDrawView* View() const { return m_pView; }
    CColorBar* ColorBar() const { return m_pColorBar; }
    CToolBoxBarEx* ToolBox() const { return m_pToolBox; }
    CWorkspaceBar* SettingsPane() const { return m_pSettings; }
    QToolBar* StandardToolBar() const { return m_pToolBar; }
    QLabel* CanvasSizePane() const { return m_pSizePane; }
    // The CAP, NUM and SCRL panes of the status bar (indicator 59137, 59138, 59139).
    QLabel* LockPane(UINT indicatorId) const;
    int Look() const { return m_nLook; }
    // The tool box, the settings pane and the colour bar may hide at their side.
    CAutoHidePanes* AutoHidePanes() const { return m_pAutoHide; }
    int CurrentToolType() const { return m_nCurrentToolType; }
    // True once an apply wrote the picture back.
    bool Applied() const { return m_bApplied; }

    // Sets the look (32826..32835) and keeps it for the next run.
    void SetLook(int id);
    // The customisation of the toolbars and the designer's own toolbars (ids 59432..59441).
    CToolbarCustomizer* ToolbarCustomizer() const { return m_pCustomizer; }

protected:
    QMenu* createPopupMenu() override;

private:
    QAction* AddCommand(UINT id, const QString& fallback, std::function<void()> handler);
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    // The toolbar customisation (KelvaryToolbars.cpp): the toolbars follow the layout kept in the
    // settings; a toolbar gets one action per button of its list.
    void CreateToolbarCustomizer();
    void FillToolbarButtons(QToolBar* bar, UINT barId, const std::vector<UINT>& buttons);
    void CreateBars();
    void CreateStatusBar();
    // The pins and side tabs of the panes, in the state kept from the last run.
    void CreateAutoHidePanes();
    void SaveAutoHideState();
    void ApplyLookStyle();
    void UpdateSizePane();
    void UpdateLockPanes();
    void OnAbout();

    void OnApply();
    void OnAdjustHeight();
    void OnLineMode();
    void OnToolChosen(int controlId, int toolType);
    void OnColourChosen(int which, quint32 colour);
    void OnShaping();

    CanvasState& m_canvas;
    HeelSettings& m_heel;
    CKelvaryDoc* m_pDoc = nullptr;
    int m_nLook = 0;
    int m_nCurrentToolType = 0;
    QString m_strProfileFolder;
    bool m_bApplied = false;

    CDrawView* m_pView = nullptr;
    CColorBar* m_pColorBar = nullptr;
    CToolBoxBarEx* m_pToolBox = nullptr;
    CWorkspaceBar* m_pSettings = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pSizePane = nullptr;
    QHash<UINT, QLabel*> m_lockPanes;
    QToolButton* m_pUndoButton = nullptr;
    QToolButton* m_pRedoButton = nullptr;
    QActionGroup* m_pLooks = nullptr;
    CAutoHidePanes* m_pAutoHide = nullptr;
    QHash<UINT, QAction*> m_actions;
    // The undo and redo drop-downs as toolbar buttons.
    QHash<UINT, QWidgetAction*> m_widgetActions;
    CToolbarCustomizer* m_pCustomizer = nullptr;
};

} // namespace kelvary
