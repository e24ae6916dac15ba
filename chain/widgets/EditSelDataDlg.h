// The needle-selection data editor: the 20 needle-selection rows of a chain as bit pictures,
// one needle per bit. Openers hand it a copy of the rows and take it back when it changed.
#pragma once

#include "chain/ChainBlock.h"
#include "common/widgets/DialogEx.h"
#include "patterndata/NeedleSelectionEdit.h"

#include <QWidget>

class CGridCtrlExt;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

// Opens the editor modally on a copy of rows for a cylinder of needles needles; canEdit is
// the editor's advanced right. True when the designer confirmed a change: rows then holds it.
// False (rows untouched) after Cancel, a close, or OK with nothing changed.
bool RunNeedleSelectionEditor(QWidget* parent, NeedleSelectionRows& rows, int needles, bool canEdit);

// The enlarged strip of the current row: 88 needles with the numbers of the first, the hovered
// and the last needle above them. A click on a needle is passed on; the editor decides.
class CNeedleStrip : public QWidget
{
    Q_OBJECT
public:
    CNeedleStrip(const CNeedleSelectionEdit& edit, QWidget* parent = nullptr);

    NeedleStripLayout& Layout() { return m_layout; }
    const NeedleStripLayout& Layout() const { return m_layout; }
    void SetRow(int row);
    int HoverNeedle() const { return m_nHoverNeedle; }
    // The centre of a needle's bar (needle on the strip), in the strip's coordinates.
    QPoint NeedlePoint(int needle) const;

    QSize sizeHint() const override;

signals:
    void needleClicked(int needle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const CNeedleSelectionEdit& m_edit;
    NeedleStripLayout m_layout;
    int m_nRow = 1;
    int m_nHoverNeedle = 0;
};

class CEditSelData : public CDialogEx
{
    Q_OBJECT
public:
    CEditSelData(const NeedleSelectionRows& rows, int needles, bool canEdit, QWidget* parent = nullptr);
    ~CEditSelData() override;

    const CNeedleSelectionEdit& Edit() const { return m_edit; }
    int CurrentRow() const { return m_nCurRow; }
    CNeedleStrip* Strip() const { return m_strip; }
    CGridCtrlExt* Grid() const { return m_grid; }
    QScrollBar* ScrollBar() const { return m_scroll; }

    // The commands of the buttons and keys.
    void OnBlockClear();
    void OnBlockFill();
    void OnBlockCopy();
    void OnBlockPaste();
    void OnDuplicateCopy();
    void OnLocalCopy();

protected:
    void CreateAccelerators() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // False, after saying so, without the editing right; false without a current row.
    bool MayEdit();
    bool MayEditCount() const;
    void OnNeedleClicked(int needle);
    void OnRowSelected(int row);
    void Refresh();

    CNeedleSelectionEdit m_edit;
    bool m_bCanEdit;
    int m_nCurRow = 1;
    CNeedleStrip* m_strip = nullptr;
    QScrollBar* m_scroll = nullptr;
    CGridCtrlExt* m_grid = nullptr;
    QLabel* m_needlesLabel = nullptr;
};

// Repeats a range of needles of the current row over the whole row.
class CDuplicateCopy : public CDialogEx
{
    Q_OBJECT
public:
    CDuplicateCopy(CNeedleSelectionEdit& edit, int row, QWidget* parent = nullptr);

    QSpinBox* StartEdit() const { return m_start; }
    QSpinBox* EndEdit() const { return m_end; }

private:
    void OnOK();

    CNeedleSelectionEdit& m_edit;
    int m_nRow;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_end = nullptr;
};

// Repeats a range of needles of the current row over another range of the same row.
class CLocalCopy : public CDialogEx
{
    Q_OBJECT
public:
    CLocalCopy(CNeedleSelectionEdit& edit, int row, QWidget* parent = nullptr);

    QSpinBox* Edit(int index) const { return m_edits[index]; } // source start, end, target start, end

private:
    void OnOK();

    CNeedleSelectionEdit& m_edit;
    int m_nRow;
    QSpinBox* m_edits[4] = {};
};
