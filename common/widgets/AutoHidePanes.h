// Panes of a main window that hide at their side. Each pane given here gets a title bar with its
// caption and a pin button. A click on the pin collapses the pane to a tab on a thin bar at its
// side of the window; a click on the tab (or the pointer resting on it) slides the pane out over
// the views, and it slides back once the focus has gone elsewhere in the window and the pointer
// is not over it. The pin of a slid-out pane docks it again at its side. What is pinned where
// is kept by CAutoHideLayout, whose saved line the window stores in its settings.
#pragma once

#include "common/PaneAutoHide.h"

#include <QAbstractButton>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QToolButton>

#include <map>
#include <vector>

class QDockWidget;
class QLabel;
class QMainWindow;
class QPropertyAnimation;
class QTimer;
class QToolBar;

// The picture of the pin: upright while the pane is docked, lying while it hides at its side.
QImage PanePinPicture(bool pinned);

// The tab of a collapsed pane: the pane's title, written downwards on the left and right sides.
class CAutoHideTab : public QAbstractButton
{
    Q_OBJECT
public:
    CAutoHideTab(const QString& title, PaneSide side, QWidget* parent = nullptr);
    void SetSide(PaneSide side);
    PaneSide Side() const { return m_side; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool Vertical() const { return m_side == PaneSide::Left || m_side == PaneSide::Right; }
    PaneSide m_side;
    bool m_bHot = false;
};

// The title bar of a pane that may hide: its caption and the pin.
class CPaneTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CPaneTitleBar(QDockWidget* dock);
    QToolButton* PinButton() const { return m_pPin; }
    QLabel* Caption() const { return m_pCaption; }
    // pinned: the pin stands upright (the pane is docked); otherwise it lies on its side.
    void ShowPinned(bool pinned);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The pane is at least as wide as its caption and pin.
    void FitDock();
    int m_nOwnMinimumWidth = 0; // the pane's own minimum width + 1, once read
    QLabel* m_pCaption;
    QToolButton* m_pPin;
};

// The frame a collapsed pane slides out in.
class CAutoHideSlider : public QFrame
{
    Q_OBJECT
public:
    explicit CAutoHideSlider(QWidget* parent);
};

class CAutoHidePanes : public QObject
{
    Q_OBJECT
public:
    struct Pane
    {
        QDockWidget* dock = nullptr;
        AutoHidePaneDef def;
    };
    // The panes get their title bars; those that start collapsed are collapsed (call Restore for
    // a saved state). The tooltip of the pins is pinToolTip.
    CAutoHidePanes(QMainWindow* window, std::vector<Pane> panes, const QString& pinToolTip);
    ~CAutoHidePanes() override;

    const CAutoHideLayout& Layout() const { return m_layout; }
    // Takes a saved line (see CAutoHideLayout::Restore); a broken one gives the start layout
    // and false. The panes follow at once.
    bool Restore(const QString& saved);
    QString Save() const { return m_layout.Serialise(); }

    bool IsPinned(QDockWidget* dock) const;
    // Docks the pane again (pinned) or collapses it to its side's tab.
    void SetPinned(QDockWidget* dock, bool pinned);
    // A collapsed pane slides out; with focus it takes the keyboard focus. Without animation it
    // stands at its place at once.
    void SlideOut(QDockWidget* dock, bool focus, bool animate = true);
    // The slid-out pane goes back behind its tab.
    void SlideBack(bool animate = true);
    // The slid-out pane, NULL when none; IsSliding while it moves.
    QDockWidget* ShownPane() const;
    bool IsSliding() const;

    QToolButton* PinButton(QDockWidget* dock) const;
    CAutoHideTab* Tab(QDockWidget* dock) const;
    QToolBar* SideBar(PaneSide side) const;
    CAutoHideSlider* Slider() const { return m_pSlider; }
    void SetPinToolTip(const QString& text);
    // How long the pointer rests on a tab before its pane slides out, and how long a slide takes.
    void SetTimings(int hoverMs, int slideMs);

signals:
    // A pane was pinned or collapsed: the window keeps the new state.
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QDockWidget* dock = nullptr;
        QString key;
        CPaneTitleBar* title = nullptr;
        QPointer<CAutoHideTab> tab;
        // An empty hidden pane that holds the collapsed pane's place among the docked ones.
        QPointer<QDockWidget> place;
        // The panes it shared a tab group with when it was collapsed.
        QList<QPointer<QDockWidget>> partners;
        int features = 0;
    };
    Entry* Find(QDockWidget* dock);
    const Entry* Find(QDockWidget* dock) const;
    const AutoHidePaneState& State(const Entry& entry) const { return *m_layout.Find(entry.key); }
    void Collapse(Entry& entry);
    void Dock(Entry& entry);
    void PlaceSideBars();
    QRect SliderRect(PaneSide side, int extent) const;
    QRect HiddenRect(PaneSide side, const QRect& shown) const;
    void CheckSlideBack();
    bool FocusInside() const;
    // Whether a point of the screen lies on the slid-out pane.
    bool OnSlider(const QPoint& global) const;
    bool PointerOver() const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    void Follow();
    // The widget lies in the slider or in one of the panes, docked or collapsed.
    bool InPanes(const QWidget* widget) const;
    // Before a pane that holds the focus is moved or hidden, the focus goes back to where it was
    // before it entered the panes (the window's active document), so that hiding the pane does
    // not hand it to the next widget of the focus chain (another document's view).
    void GiveFocusBack();

    QMainWindow* m_pWindow;
    CAutoHideLayout m_layout;
    std::vector<Entry> m_entries;
    std::map<PaneSide, QToolBar*> m_bars;
    CAutoHideSlider* m_pSlider = nullptr;
    QPropertyAnimation* m_pAnimation = nullptr;
    QTimer* m_pHoverTimer = nullptr;
    QTimer* m_pLeaveTimer = nullptr;
    QPointer<CAutoHideTab> m_hoveredTab;
    QPointer<QWidget> m_focusBefore; // the focus before it entered the panes
    QString m_strPinToolTip;
    int m_nSlideMs = 150;
};
