/*
 * Edits needle-selection rows in a modal dialog built around one CNeedleSelectionEdit that the
 * dialog owns. The strip, the row pictures and the two range-copy dialogs all hold references to
 * that object, so a change becomes visible once they are repainted, which Refresh does. Choosing a
 * grid row sets the current row, and strip clicks and block commands then act on that row after
 * their checks. The caller's rows are written only at the end, by RunNeedleSelectionEditor, when
 * the dialog was accepted and the data changed.
 */
#include "chain/widgets/EditSelDataDlg.h"

#include "chain/ChainText.h"

#include "common/GridItems.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDS_TITLE = 258;
constexpr UINT IDS_DUPLICATE_TITLE = 239;
constexpr UINT IDS_LOCAL_TITLE = 240;
constexpr UINT IDS_NEEDLES = 582;
constexpr UINT IDS_NUMBER = 532;
constexpr UINT IDS_SELECTION = 510;
constexpr UINT IDS_NO_RIGHTS = 500;
constexpr UINT IDS_ASK_CLEAR = 497;
constexpr UINT IDS_ASK_CHANGE = 496;
constexpr UINT IDS_ASK_KEEP = 595;
constexpr UINT IDS_CLOSE_HINT = 594;
constexpr UINT IDS_OK = 46320;
constexpr UINT IDS_CANCEL = 46321;

const QColor kSetColour(223, 0, 0);
const QColor kClearColour(31, 84, 224);

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

// The object name is built from the id, so id 1761 gives "button1761" and the button can be found
// without a member pointing to it.
QPushButton* MakeButton(UINT id, const char* fallback, QWidget* parent)
{
    auto* button = new QPushButton(S(id, fallback), parent);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    return button;
}

// One row of the grid as a picture, one pixel column per needle: a tall line for a set needle,
// a short one for a clear needle.
class CSelRowPicture : public CGridItem
{
public:
    // The item is disabled because the cell is only a picture; bits are changed through the strip
    // and the commands.
    CSelRowPicture(const CNeedleSelectionEdit& edit, int row) : m_edit(edit), m_row(row) { Enable(false); }
    QString FormatItem() const override { return {}; }
    bool PaintValue(QPainter& painter, const QRect& rect, const QPalette& palette) const override
    {
        painter.fillRect(rect, palette.button());
        // At one pixel per needle, needles beyond the cell's width are not drawn.
        const int needles = std::min(m_edit.Needles(), rect.width());
        painter.setPen(kSetColour);
        // In a row 20 pixels high the height is 16: a set needle is drawn from top to top + 16, a
        // clear one from top + 8 to the same lower end.
        const int top = rect.top() + 1;
        const int height = std::min(16, rect.height() - 1);
        for (int n = 1; n <= needles; ++n) {
            // Needles count from 1 and pixel columns from rect.left(), so needle 1 falls on the
            // cell's first column.
            const int x = rect.left() + n - 1;
            painter.drawLine(x, top + (m_edit.GetBit(m_row, n) ? 0 : height / 2), x, top + height);
        }
        return true;
    }

private:
    // A reference and not a copy, so that the next paint shows the current bits. The edit object
    // has to exist as long as the row can be painted.
    const CNeedleSelectionEdit& m_edit;
    int m_row;
};

// The grid of the rows: nothing in it is edited, so the arrow keys move from row to row of the
// pictures instead of looking for an editable cell.
class CSelRowGrid : public CGridCtrlExt
{
public:
    explicit CSelRowGrid(QWidget* parent) : CGridCtrlExt(gridid::kNeedleSelection, parent) {}
    GridCellPos GetNextCell(int row, int column, GridKey key) const override
    {
        // Both moves stop at the ends of the grid, so Up in row 0 stays in row 0. They go to
        // column 1, the picture column; any other key leaves the cell as it is.
        if (key == GridKey::Up)
            return {std::max(row - 1, 0), 1};
        if (key == GridKey::Down)
            return {std::min(row + 1, kSelectionRows - 1), 1};
        return {row, column};
    }
};

QSpinBox* NeedleEdit(int id, int needles, int value, QWidget* parent)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    // Only needles the row has can be typed.
    edit->setRange(1, std::max(1, needles));
    // std::clamp requires that its upper bound is not below the lower one, so a needle count of 0
    // is raised to 1; range and value are then both 1.
    edit->setValue(std::clamp(value, 1, std::max(1, needles)));
    return edit;
}

// OK and Cancel at the bottom right of a small dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok)
{
    auto* row = new QHBoxLayout;
    // OK goes back to the caller unconnected, because its action differs: the editor accepts at
    // once, while the range copies accept only after the copy succeeded.
    ok = new QPushButton(S(IDS_OK, "OK"), dialog);
    ok->setObjectName(QStringLiteral("button1"));
    auto* cancel = new QPushButton(S(IDS_CANCEL, "Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("button2"));
    // Cancel means the same in each dialog that uses this row, so it is connected here.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// --- the strip

CNeedleStrip::CNeedleStrip(const CNeedleSelectionEdit& edit, QWidget* parent) : QWidget(parent), m_edit(edit)
{
    setObjectName(QStringLiteral("strip"));
    // The count has to be in the layout when the constructor ends, because the editor sets up its
    // scroll bar from this layout right after creating the strip.
    m_layout.needles = edit.Needles();
    // Without mouse tracking Qt sends move events only while a button is held, and the hovered
    // number would not follow the pointer.
    setMouseTracking(true);
    // The strip is drawn at constant coordinates and does not scale, so its size is fixed.
    setFixedSize(sizeHint());
}

QSize CNeedleStrip::sizeHint() const
{
    return {NeedleStripLayout::kRight + 12, NeedleStripLayout::kBottom + 3};
}

void CNeedleStrip::SetRow(int row)
{
    // The repaint is requested even when the row is the same: Refresh relies on that to show
    // changed bits of the current row.
    m_nRow = row;
    update();
}

QPoint CNeedleStrip::NeedlePoint(int needle) const
{
    // The point depends on the scroll position: with firstNeedle at 11, needle 13 lies two pitches
    // to the right of the first bar.
    return {NeedleStripLayout::kLeft + (needle - m_layout.firstNeedle) * NeedleStripLayout::kPitch + NeedleStripLayout::kBarWidth / 2,
            (NeedleStripLayout::kTop + NeedleStripLayout::kBottom) / 2};
}

void CNeedleStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // Boxes and numbers go in pairs: first, hovered and last needle. The middle box is repeated in
    // mouseMoveEvent, and the two must stay equal.
    const QRect boxes[] = {QRect(12, 18, 30, 12), QRect(396, 18, 30, 12), QRect(772, 18, 30, 12)};
    const int numbers[] = {m_layout.firstNeedle, m_nHoverNeedle, m_layout.LastNeedle()};
    painter.setPen(palette().color(QPalette::WindowText));
    // Only the hovered number is checked before drawing, as it starts at 0 until the pointer has
    // moved over the strip. Numbers are padded to four digits, so needle 7 reads 0007.
    for (int i = 0; i < 3; ++i)
        if (i != 1 || m_layout.IsNeedle(numbers[i]))
            painter.drawText(boxes[i], Qt::AlignCenter, QStringLiteral("%1").arg(numbers[i], 4, 10, QLatin1Char('0')));

    const int height = NeedleStripLayout::kBottom - NeedleStripLayout::kTop;
    // The second bound keeps GetBit from being asked for needles past the count when the strip has
    // room for more than the cylinder has.
    for (int n = m_layout.firstNeedle; n <= m_layout.LastNeedle() && n <= m_layout.needles; ++n) {
        const int x = NeedleStripLayout::kLeft + (n - m_layout.firstNeedle) * NeedleStripLayout::kPitch;
        // Both kinds of bar end at kBottom; a set needle fills the full height and a clear one
        // only the lowest kLowBar pixels.
        if (m_edit.GetBit(m_nRow, n))
            painter.fillRect(x, NeedleStripLayout::kTop, NeedleStripLayout::kBarWidth, height, kSetColour);
        else
            painter.fillRect(x, NeedleStripLayout::kBottom - NeedleStripLayout::kLowBar, NeedleStripLayout::kBarWidth,
                             NeedleStripLayout::kLowBar, kClearColour);
    }
}

void CNeedleStrip::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Outside the strip nothing changes, so the number hovered last stays displayed.
    if (!NeedleStripLayout::InStrip(p.x(), p.y()))
        return;
    const int needle = m_layout.NeedleAt(p.x());
    // Several pixels belong to one needle; repainting only when the needle changes spares needless
    // work on each mouse move.
    if (needle != m_nHoverNeedle) {
        m_nHoverNeedle = needle;
        // This is the middle number box of paintEvent. If the box moves there and not here, the
        // old number stays on screen.
        update(396, 18, 30, 12);
    }
}

void CNeedleStrip::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && NeedleStripLayout::InStrip(p.x(), p.y()))
        emit needleClicked(m_layout.NeedleAt(p.x()));
}

// --- the editor

CEditSelData::CEditSelData(const NeedleSelectionRows& rows, int needles, bool canEdit, QWidget* parent)
    : CDialogEx(parent), m_edit(rows, needles), m_bCanEdit(canEdit)
{
    setObjectName(QStringLiteral("CEditSelData"));
    setWindowTitle(S(IDS_TITLE, "Needle Selection Data"));
    // Commands need both the editing right and an editable needle count.
    const bool commands = m_bCanEdit && MayEditCount();

    // The strip lies at the dialog's own origin, so that its needles sit where the designer
    // expects them; everything else is laid out below it with the usual margins.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_strip = new CNeedleStrip(m_edit, this);
    outer->addWidget(m_strip, 0, Qt::AlignLeft);
    auto* root = new QVBoxLayout;
    // The outer layout has no margins, so the style's margin is put back here for everything below
    // the strip.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    root->setContentsMargins(margin, 0, margin, margin);
    root->setSpacing(6);
    outer->addLayout(root, 1);
    connect(m_strip, &CNeedleStrip::needleClicked, this, &CEditSelData::OnNeedleClicked);

    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("scroll1760"));
    // The needle count is fixed for the life of the dialog, so the range is set just once.
    m_scroll->setRange(0, m_strip->Layout().ScrollMaximum());
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    m_scroll->setFixedWidth(NeedleStripLayout::kRight - NeedleStripLayout::kLeft);
    m_scroll->setVisible(m_strip->Layout().HasScrollBar());
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) {
        // The layout is plain data and does not repaint the strip itself, so the update has to
        // follow.
        m_strip->Layout().ScrollTo(position);
        m_strip->update();
    });
    auto* scrollRow = new QHBoxLayout;
    // This row already starts at the margin, which is therefore subtracted so that the bar begins
    // under the first needle at kLeft.
    scrollRow->addSpacing(std::max(0, NeedleStripLayout::kLeft - margin));
    scrollRow->addWidget(m_scroll);
    scrollRow->addStretch();
    root->addLayout(scrollRow);

    auto* commandsRow = new QHBoxLayout;
    // A chain of more needles than the editor holds is named by its own count.
    m_needlesLabel = new QLabel(S(IDS_NEEDLES, "Needles") + QStringLiteral(": ") + EditedNeedleCountText(needles, m_edit.Needles()),
                                this);
    m_needlesLabel->setObjectName(QStringLiteral("static32684"));
    commandsRow->addWidget(m_needlesLabel);
    commandsRow->addStretch();
    struct Command
    {
        UINT id;
        const char* fallback;
        void (CEditSelData::*handler)();
    };
    // Each id serves twice, as the string id of the text and as part of the object name.
    for (const Command& c : {Command{1761, "&Duplicate copy", &CEditSelData::OnDuplicateCopy},
                             Command{1770, "&Local copy", &CEditSelData::OnLocalCopy},
                             Command{32685, "Clear block", &CEditSelData::OnBlockClear},
                             Command{32686, "Fill block", &CEditSelData::OnBlockFill},
                             Command{32687, "Copy block", &CEditSelData::OnBlockCopy},
                             Command{32688, "Paste block", &CEditSelData::OnBlockPaste}}) {
        QPushButton* button = MakeButton(c.id, c.fallback, this);
        button->setEnabled(commands);
        connect(button, &QPushButton::clicked, this, c.handler);
        commandsRow->addWidget(button);
    }
    root->addLayout(commandsRow);

    m_grid = new CSelRowGrid(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->verticalHeader()->hide();
    CGridModel* model = m_grid->GetGridModel();
    model->AddColumn(S(IDS_NUMBER, "No."), 40, Qt::AlignCenter);
    // The picture needs one pixel per needle but is never narrower than 550: 400 needles give 550
    // pixels, 600 needles give 600.
    model->AddColumn(S(IDS_SELECTION, "Needle selection"), std::max(m_edit.Needles(), 550), Qt::AlignLeft | Qt::AlignVCenter);
    model->SetHeaderAlign(0, Qt::AlignCenter);
    // Selection rows count from 1 and grid rows from 0, so row r is shown in grid row r - 1.
    for (int r = 1; r <= kSelectionRows; ++r) {
        auto number = std::make_unique<CGridItem>(QVariant(QStringLiteral("%1").arg(r, 2)));
        number->SetBackgroundColor(kHeadingCellColour);
        number->Enable(false);
        model->AddRow(CGridModel::Row(std::move(number), std::make_unique<CSelRowPicture>(m_edit, r)));
    }
    root->addWidget(m_grid, 1);
    // The first cell is chosen before the signal is connected, so OnRowSelected does not run for
    // it. That agrees with the current row of both the editor and the strip starting at 1.
    m_grid->SetCurrentCell(0, 1);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // An invalid index, when the grid has no current cell, leaves the last row current.
        if (current.isValid())
            OnRowSelected(current.row() + 1);
    });

    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancelRow(this, ok);
    // Replaces the name "button1" that OkCancelRow gave.
    ok->setObjectName(QStringLiteral("button1771"));
    // OK depends on the count alone. Without the editing right it only closes the window, since
    // each editing path goes through MayEdit first and the data stays unchanged.
    ok->setEnabled(MayEditCount());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    root->addLayout(buttons);

    resize(NeedleStripLayout::kRight + 30, 640);
}

CEditSelData::~CEditSelData() = default;

bool CEditSelData::MayEditCount() const
{
    return m_edit.IsEditableCount();
}

void CEditSelData::CreateAccelerators()
{
    // The keys call the handlers directly and are not stopped by a disabled button, so the
    // handlers have to keep their own checks.
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { OnBlockCopy(); });
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_V), [this] { OnBlockPaste(); });
    AddAccelerator(QKeySequence(Qt::Key_Insert), [this] { OnBlockFill(); });
    AddAccelerator(QKeySequence(Qt::Key_Delete), [this] { OnBlockClear(); });
}

bool CEditSelData::MayEdit()
{
    if (!m_bCanEdit) {
        HosMessageBox(S(IDS_NO_RIGHTS, "You need higher rights to do this!"), windowTitle(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return m_nCurRow >= 1 && m_nCurRow <= kSelectionRows;
}

void CEditSelData::Refresh()
{
    // The row pictures read the bits while painting, so a repaint of the viewport is enough and no
    // model data has to be set.
    m_strip->SetRow(m_nCurRow);
    m_grid->viewport()->update();
}

void CEditSelData::OnNeedleClicked(int needle)
{
    // The order matters: without the right the bit is not touched, and a toggle that reports false
    // causes no repaint.
    if (MayEdit() && m_edit.ToggleBit(m_nCurRow, needle))
        Refresh();
}

void CEditSelData::OnRowSelected(int row)
{
    m_nCurRow = row;
    m_strip->SetRow(row);
}

void CEditSelData::OnBlockClear()
{
    // MayEdit comes first because it tells the user about a missing right; a count that cannot be
    // edited is refused silently.
    if (!MayEdit() || !MayEditCount())
        return;
    // Any answer but OK, including closing the question, leaves the row as it was.
    if (HosMessageBox(S(IDS_ASK_CLEAR, "Are you sure you want to clear the current content?"), windowTitle(),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_edit.ClearRow(m_nCurRow);
    Refresh();
}

void CEditSelData::OnBlockFill()
{
    if (!MayEdit() || !MayEditCount())
        return;
    if (HosMessageBox(S(IDS_ASK_CHANGE, "Do you want to change the current content?"), windowTitle(),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_edit.FillRow(m_nCurRow);
    Refresh();
}

void CEditSelData::OnBlockCopy()
{
    // Copying changes no bits, so it needs neither a question nor a repaint, though it asks for
    // the same right as the changing commands.
    if (MayEdit() && MayEditCount())
        m_edit.CopyRow(m_nCurRow);
}

void CEditSelData::OnBlockPaste()
{
    if (!MayEdit() || !MayEditCount())
        return;
    if (HosMessageBox(S(IDS_ASK_CHANGE, "Do you want to change the current content?"), windowTitle(),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_edit.PasteRow(m_nCurRow);
    Refresh();
}

void CEditSelData::OnDuplicateCopy()
{
    if (!MayEdit() || !MayEditCount())
        return;
    // The dialog works directly on m_edit, so its result is not needed. After Cancel the Refresh
    // merely repaints the same bits.
    CDuplicateCopy dlg(m_edit, m_nCurRow, this);
    dlg.exec();
    Refresh();
}

void CEditSelData::OnLocalCopy()
{
    if (!MayEdit() || !MayEditCount())
        return;
    CLocalCopy dlg(m_edit, m_nCurRow, this);
    dlg.exec();
    Refresh();
}

void CEditSelData::closeEvent(QCloseEvent* event)
{
    // The close box: a change is not dropped without asking.
    event->ignore();
    // The close event was ignored above, so the dialog ends only through accept or reject. The
    // Cancel button calls reject directly and does not reach this question.
    if (!m_edit.IsChanged()) {
        reject();
        return;
    }
    const int answer = HosMessageBox(S(IDS_ASK_KEEP, "The needle-selection data has been changed. Do you want to keep the changes?") +
                                         QStringLiteral("\n") + S(IDS_CLOSE_HINT, "Cancel keeps the window open."),
                                     windowTitle(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // Yes ends like OK and the caller takes the rows. An answer other than Yes or No falls through
    // both branches and the window stays open.
    if (answer == IDYES) {
        accept();
    } else if (answer == IDNO) {
        // Restored before rejecting, so that m_edit no longer carries the dropped changes.
        m_edit.Restore();
        reject();
    }
}

// --- the two range copies

CDuplicateCopy::CDuplicateCopy(CNeedleSelectionEdit& edit, int row, QWidget* parent)
    : CDialogEx(parent), m_edit(edit), m_nRow(row)
{
    setObjectName(QStringLiteral("CDuplicateCopy"));
    setWindowTitle(S(IDS_DUPLICATE_TITLE, "Duplicate Copy"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The two fields start as the whole row, from needle 1 to the last one.
    m_start = NeedleEdit(1774, edit.Needles(), 1, this);
    m_end = NeedleEdit(1775, edit.Needles(), edit.Needles(), this);
    form->addRow(S(1774, "Start needle:"), m_start);
    form->addRow(S(1775, "End needle:"), m_end);
    root->addLayout(form);
    QPushButton* ok = nullptr;
    root->addLayout(OkCancelRow(this, ok));
    connect(ok, &QPushButton::clicked, this, &CDuplicateCopy::OnOK);
}

void CDuplicateCopy::OnOK()
{
    // Only an out-of-range result keeps the dialog open, with the typed values still there to be
    // corrected; any other result closes it.
    if (m_edit.DuplicateCopy(m_nRow, m_start->value(), m_end->value()) != NeedleCopyResult::OutOfRange)
        accept();
}

CLocalCopy::CLocalCopy(CNeedleSelectionEdit& edit, int row, QWidget* parent) : CDialogEx(parent), m_edit(edit), m_nRow(row)
{
    setObjectName(QStringLiteral("CLocalCopy"));
    setWindowTitle(S(IDS_LOCAL_TITLE, "Local Copy"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    struct Field
    {
        UINT id;
        const char* fallback;
        bool end;
    };
    // The order is fixed: OnOK and the Edit accessor address the fields by index. Start fields
    // begin at 1 and end fields at the last needle.
    const Field fields[] = {{1762, "Source start:", false},
                            {1776, "Source end:", true},
                            {1777, "Target start:", false},
                            {1778, "Target end:", true}};
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = NeedleEdit(int(fields[i].id), edit.Needles(), fields[i].end ? edit.Needles() : 1, this);
        form->addRow(S(fields[i].id, fields[i].fallback), m_edits[i]);
    }
    root->addLayout(form);
    QPushButton* ok = nullptr;
    root->addLayout(OkCancelRow(this, ok));
    connect(ok, &QPushButton::clicked, this, &CLocalCopy::OnOK);
}

void CLocalCopy::OnOK()
{
    // The arguments are source start, source end, target start and target end, in the order of the
    // fields table.
    if (m_edit.LocalCopy(m_nRow, m_edits[0]->value(), m_edits[1]->value(), m_edits[2]->value(), m_edits[3]->value()) !=
        NeedleCopyResult::OutOfRange)
        accept();
}

bool RunNeedleSelectionEditor(QWidget* parent, NeedleSelectionRows& rows, int needles, bool canEdit)
{
    CEditSelData dlg(rows, needles, canEdit, parent);
    if (dlg.exec() != QDialog::Accepted || !dlg.Edit().IsChanged())
        return false;
    // All rows are copied back and not just the current one, because several rows can be changed
    // before OK.
    std::memcpy(rows, dlg.Edit().Rows(), sizeof(NeedleSelectionRows));
    return true;
}
