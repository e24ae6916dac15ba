// The undo and redo buttons of the standard toolbar as split buttons: the main part runs the
// ordinary undo or redo command, the arrow opens a small drop-down listing the names of the
// actions, newest first. Moving the pointer over the list selects the first n names and the label
// under the list reads "undo n actions"; releasing the button over a name applies those n at once.
// Both programs use them, each with its own names, apply function and label formats.
#pragma once

#include "common/UndoLabels.h"

#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QToolButton>

#include <functional>

// The list of names: multiple selection that follows the pointer only (a press never reaches
// the list).
class CUndoListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CUndoListBox(QWidget* parent = nullptr);

    // Names 0..n-1 selected, every other name not.
    void SelectFirst(int n);
    int SelectedCount() const;

signals:
    // The pointer moved over a name and the first n are selected now.
    void Hovered(int n);
    // The button was released over a name: the first n names are to be applied.
    void Released(int n);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ItemAt(const QPoint& pos) const;
};

// The drop-down's contents (160 x 115 pixels): the list and, under it, the label strip.
class CUndoBar : public QWidget
{
    Q_OBJECT
public:
    explicit CUndoBar(QWidget* parent = nullptr);

    // New names (newest first): nothing selected, the label empty.
    void SetNames(const QStringList& names);
    void SetLabelFormat(const QString& format) { m_strFormat = format; }

    CUndoListBox* ListBox() const { return m_pList; }
    const QString& LabelText() const { return m_strLabel; }
    // The strip the label is drawn in: the bottom of the area 5 pixels inside the bar, one line
    // of the menu font + 2 pixels high.
    QRect LabelRect() const { return m_rectLabel; }

    QSize sizeHint() const override { return QSize(160, 115); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHovered(int n);
    // The label strip and the list inside the bar's 5-pixel margin.
    void Layout();

    CUndoListBox* m_pList;
    QString m_strFormat;
    QString m_strLabel;
    QRect m_rectLabel;
    int m_nLabelHeight;
};

// The drop-down window: a popup holding one CUndoBar. It closes on a click outside or Esc.
class CUndoMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CUndoMenu(QWidget* parent = nullptr);
    CUndoBar* Bar() const { return m_pBar; }
    // A press on this widget (the button that opened the drop-down) only closes the drop-down:
    // it does not reach the widget and open it again.
    void SetNoReplayFor(QWidget* widget) { m_pNoReplay = widget; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CUndoBar* m_pBar;
    QWidget* m_pNoReplay = nullptr;
};

// The split button. The frame puts it on the toolbar in place of the plain undo (or redo) button.
class CUndoButton : public QToolButton
{
    Q_OBJECT
public:
    // The names of the actions, newest first, asked for each time the drop-down opens (empty
    // without an active document).
    using NamesSource = std::function<QStringList()>;
    // Applies n actions at once (the document's Undo(n) or Redo(n)).
    using ApplyFunction = std::function<void(int n)>;

    // action: the ordinary undo or redo command; the main part triggers it and the button is
    // enabled, labelled and pictured as it is. The label format starts as UndoLabelFormat(mode).
    CUndoButton(QAction* action, UndoMode mode, QWidget* parent = nullptr);

    void SetNamesSource(NamesSource source) { m_names = std::move(source); }
    void SetApply(ApplyFunction apply) { m_apply = std::move(apply); }
    // The label format ("%d" = the count); call again after a language switch.
    void SetLabelFormat(const QString& format);

    UndoMode Mode() const { return m_mode; }
    // The names the drop-down lists since it last opened.
    const QStringList& Names() const { return m_listNames; }
    // The actions the last release applied; 0 from each opening until then.
    int Count() const { return m_nCount; }
    CUndoMenu* DropDown() const { return m_pMenu; }

    // Opens the drop-down under the button with fresh names; false (nothing opens) while the
    // button is disabled.
    bool OpenDropDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool IsOnArrow(const QPoint& pos) const;
    void FillDropDown();
    void OnReleased(int n);
    void OnDropDownClosed();

    UndoMode m_mode;
    CUndoMenu* m_pMenu;
    NamesSource m_names;
    ApplyFunction m_apply;
    QStringList m_listNames;
    int m_nCount = 0;
    bool m_bArrowPressed = false;
};
