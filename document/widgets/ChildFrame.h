// The window of an open pattern: the layers as tabs of cell views along the bottom of the wide
// pane, the control strip in the narrow pane beside it. Its views share one cell size, the
// pattern views one horizontal position and all views one vertical position.
#pragma once

#include "document/ViewInput.h"
#include "document/widgets/DrawView.h"

#include <QIcon>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

#include <array>
#include <functional>

class CDocument;
class CSockDoc;
class QSplitter;

// The thirteen pattern views, tab i holding view kind i; tabs are shown or hidden, never removed.
class CTabbedView : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabbedView(QWidget* parent = nullptr);

    CDrawView* View(int kind) const;
    // The view of the current tab; null when no tab is shown.
    CDrawView* ActiveView() const;
    // Shows the tabs the machine type and the document have (the colour kinds only with colour
    // groups), hides the others; a kind that becomes shown gets its layer.
    void UpdateTabStates();
    // The labels are the machine type's view names.
    void RelabelTabs();
    // Every view builds its legend again.
    void RebuildLegends();
    std::array<bool, 13> ShownTabs() const;

private:
    // The tab at the front changed (or may have): the new view takes the shared place, becomes
    // the draw target when the user chose it or the tab states moved the front to it, and binds
    // the colour bar.
    void OnCurrentChanged();

    QPointer<CDrawView> m_pShown; // the view of the tab at the front
    bool m_bUpdating = true;      // tab changes of the program choose no draw target
};

// The control strip, one tab.
class CTabbedControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabbedControl(QWidget* parent = nullptr);
    CDrawView* View() const;
    // The tab's label: string 522.
    void RelabelTab();
};

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    // The window of a document; a pattern document gets its views filled from the pattern.
    explicit CChildFrame(CDocument* document, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CDocument* Document() const { return m_pDocument; }
    CSockDoc* SockDocument() const;
    // The document closes elsewhere: the window and its views let go of it.
    void DetachDocument();
    void Retitle();
    // Called once the window has let its document close (on closing the window).
    void SetClosedCallback(std::function<void()> closed) { m_closed = std::move(closed); }

    CTabbedView* GetTabbedView() const { return m_pTabbedView; }
    CTabbedControl* GetTabbedControl() const { return m_pTabbedControl; }
    QSplitter* Splitter() const { return m_pSplitter; }
    // The active view of the pattern pane, null while no tab is shown.
    CDrawView* GetActivePatternView() const;
    CDrawView* StripView() const;
    // The view the mouse or a tab made active (it shows the cell tip).
    CDrawView* ActiveView() const { return m_pActiveView; }
    void SetActiveView(CDrawView* view);

    // The icon of the current file type.
    void SetTypeIcon();
    // Machine or language changed: labels and legends follow.
    void RefreshViewTabs();
    // The pattern pane takes w − w / 5 while the control strip is shown, else the whole width.
    void ApplyPaneWidths();
    // Every view moves or zooms by a code; flag: the view under the cursor is the active one.
    void BroadcastMoveZoom(int code, bool flag, QPoint cursorGlobal);

    // Where the windows take the icon of a document type (an icon id of DocumentTypeIconId).
    static void SetTypeIconSource(std::function<QIcon(int iconId)> source);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnUserScrolled(CDrawView* view, bool horizontal, int value);
    void OnRangeChanged(CDrawView* view);

    CDocument* m_pDocument;
    QSplitter* m_pSplitter = nullptr;
    CTabbedView* m_pTabbedView = nullptr;
    CTabbedControl* m_pTabbedControl = nullptr;
    QPointer<CDrawView> m_pActiveView;
    viewinput::CScrollSync m_sync;
    std::function<void()> m_closed;
};
