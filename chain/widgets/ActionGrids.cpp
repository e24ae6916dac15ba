/*
 * Builds the valve table and the needle-selector table of one action and turns an edited cell back
 * into the number a chain edit session takes. The grids start with columns but no rows;
 * FillActionGrids then drops and rebuilds all rows from the session, so a change in the session
 * shows after the next refill. An edit runs the other way: the editor reads the cell with
 * ValveCellValue or SelectorCellValue, hands the number to the session and refills where needed.
 * Cell texts and numbers are copies, but the needle pictures point into the session's chain, which
 * therefore has to outlive the rows.
 */
#include "chain/widgets/ActionGrids.h"

#include "chain/ChainText.h"
#include "chain/JacquardRows.h"

#include "common/GridItems.h"
#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

// Draws one needle-selection row over the chain's needles: a tall line for a set needle, a short
// one for a clear needle. Never more needles than a row holds, whatever the chain's count says.
class CSelDrawItem : public CGridItem
{
public:
    // Keeps the pointer to the rows without copying them. The row is 0-based, and one outside the
    // table draws just the background.
    CSelDrawItem(int needles, const BYTE (*rows)[kSelectionRowBytes], int row)
        : CGridItem(QVariant::fromValue<int>(needles)), m_rows(rows), m_row(row)
    {
        Enable(false);
    }
    QString FormatItem() const override { return {}; }
    bool PaintValue(QPainter& painter, const QRect& rect, const QPalette& palette) const override
    {
        painter.fillRect(rect, palette.button());
        if (!m_rows || m_row < 0 || m_row >= kSelectionRows)
            return true;
        // One pixel column a needle, so the smallest of the chain's count, the bits of a row and
        // the cell width decides. A negative count draws nothing.
        const int needles = std::clamp(m_varValue.toInt(), 0, std::min(kSelectionRowBits, rect.width()));
        painter.setPen(QColor(223, 0, 0));
        const int top = rect.top() + 1;
        // In a cell 24 pixels high the height is 16: a set needle runs from top to top + 16, a
        // clear one from top + 8 to top + 16.
        const int height = std::min(16, rect.height() - 1);
        for (int i = 0; i < needles; ++i) {
            // Needle i is bit i % 8 of byte i / 8, lowest bit first: needle 10 is bit 2 of byte 1.
            const bool set = (m_rows[m_row][i / 8] >> (i % 8)) & 1;
            painter.drawLine(rect.left() + i, top + (set ? 0 : height / 2), rect.left() + i, top + height);
        }
        return true;
    }

private:
    const BYTE (*m_rows)[kSelectionRowBytes];
    int m_row;
};

long long CellNumber(const CGridItem* cell) { return cell ? cell->GetValue().toLongLong() : 0; }

} // namespace

namespace chaingrids {

std::unique_ptr<CGridItem> HeadingCell(const QVariant& value)
{
    auto cell = std::make_unique<CGridItem>(value);
    cell->SetBackgroundColor(kHeadingCellColour);
    cell->Enable(false);
    return cell;
}

std::unique_ptr<CGridItemEx> OptionCell(const QStringList& options, int index, bool readOnly)
{
    // value() gives an empty text for an index outside the list, so a bad index shows a blank
    // cell. The maximum is held at 0 for an empty list, which keeps the range from turning
    // negative.
    auto cell = std::make_unique<CGridItemEx>(QVariant(options.value(index)), 0, std::max(0, int(options.size()) - 1));
    for (const QString& option : options)
        cell->AddOption(option);
    cell->AllowEdit(false);
    cell->SetReadOnly(readOnly);
    return cell;
}

// The grid is never made narrower than its columns beside a vertical scroll bar, so that the
// layout around it gives up the room and no header is cut; a last column wider than lastCap (the
// needle picture of a chain of many needles) may scroll past that much.
void KeepColumnsShown(CTipGridCtrl* grid, int lastCap)
{
    // Captures by value because it runs again long after this function has returned, at each
    // change of the column layout.
    const auto fit = [grid, lastCap] {
        const CGridModel* model = grid->GetGridModel();
        int width = 0;
        for (int c = 0; c < model->GetColumnCount(); ++c) {
            const int column = model->GetColumnWidth(c);
            // A lastCap of 0 means no cap. With columns of 60, 40 and 400 and a cap of 200 the sum
            // is 60 + 40 + 200 = 300.
            width += c + 1 == model->GetColumnCount() && lastCap > 0 ? std::min(column, lastCap) : column;
        }
        const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        grid->setMinimumWidth(width + scrollBar + 2 * grid->frameWidth());
    };
    fit();
    // The grid is the context object, so Qt drops the connection with the grid and fit cannot run
    // on a deleted one.
    QObject::connect(grid->GetGridModel(), &CGridModel::columnLayoutChanged, grid, fit);
}

CTipGridCtrl* MakeGrid(int id, QWidget* parent)
{
    auto* grid = new CTipGridCtrl(id, parent);
    grid->setObjectName(QStringLiteral("grid%1").arg(id));
    // Qt then emits customContextMenuRequested for a right click, and the owner of the grid has to
    // connect it to show a menu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->verticalHeader()->hide();
    return grid;
}

} // namespace chaingrids

using namespace chaingrids;

CTipGridCtrl* MakeValveGrid(QWidget* parent)
{
    CTipGridCtrl* grid = MakeGrid(gridid::kValveRows, parent);
    CGridModel* model = grid->GetGridModel();
    // The column order is fixed by the readers: ValveCellValue and the editors go by the numbers 1
    // valve, 2 position, 3 state.
    model->AddColumn(QStringLiteral("#"), 30, Qt::AlignCenter);
    model->AddColumn(S(503, "Valve"), 130, Qt::AlignCenter);
    model->AddColumn(S(504, "Position"), 80, Qt::AlignCenter);
    model->AddColumn(S(505, "State"), 60, Qt::AlignCenter);
    KeepColumnsShown(grid, 0);
    return grid;
}

int SelectorColumnWidth(int totalNeedles)
{
    return std::max(200, std::min(totalNeedles, kSelectionRowBits));
}

CTipGridCtrl* MakeSelectorGrid(QWidget* parent, int totalNeedles)
{
    CTipGridCtrl* grid = MakeGrid(gridid::kSelectorRows, parent);
    CGridModel* model = grid->GetGridModel();
    model->AddColumn(S(527, "Selector"), 60, Qt::AlignCenter);
    // Column 1 is the data index, the 1-based number of the needle-selection row, and the column
    // the chain editor takes edits from.
    model->AddColumn(QStringLiteral("#"), 40, Qt::AlignCenter);
    model->AddColumn(S(510, "Needle selection"), SelectorColumnWidth(totalNeedles), Qt::AlignCenter);
    // The width for 0 needles is the least width, 200, so a wider picture does not force the
    // dialog wider.
    KeepColumnsShown(grid, SelectorColumnWidth(0));
    grid->setMinimumHeight(8 * 24 + 28);
    return grid;
}

void FillActionGrids(CTipGridCtrl* valveGrid, CTipGridCtrl* selGrid, const CChainEditSession& session,
                     const QStringList& valveNames, const QStringList& states)
{
    const bool editable = session.IsAdvanced();
    CGridModel* valves = valveGrid->GetGridModel();
    // Removing the rows destroys their cells, so a cellEdited handler has to put this refill off
    // until the edit has ended.
    valves->RemoveAll();
    const auto [lo, hi] = session.ValvePositionRange();
    // A range that starts below zero needs signed cells; the others are unsigned.
    const bool heel = lo < 0;
    for (std::size_t i = 0; i < session.ValveRows().size(); ++i) {
        const ValveRow& r = session.ValveRows()[i];
        const int n = int(r.valve);
        // Valve numbers count from 1 and the names from 0: valve 3 shows valveNames[2]. A number
        // without a name stays readable, as in "40:(Invalid)".
        const QString text = n >= 1 && n <= valveNames.size() ? valveNames[n - 1]
                                                              : QStringLiteral("%1:(%2)").arg(n).arg(S(590, "Invalid"));
        auto valve = std::make_unique<CGridItemEx>(QVariant(text), 1, int(valveNames.size()));
        for (const QString& name : valveNames)
            valve->AddOption(name);
        valve->SetReadOnly(!editable);
        // The stored position is clamped to the cell's type before the cast, which would otherwise
        // wrap: 70000 would show as 4464 and now shows as 65535. lo and hi are passed as the
        // cell's own range.
        std::unique_ptr<CGridItemEx> position =
            heel ? std::make_unique<CGridItemEx>(QVariant::fromValue<short>(short(std::clamp<long long>(r.position, -32768, 32767))), lo, hi)
                 : std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(ushort(std::clamp<long long>(r.position, 0, 0xFFFF))), lo, hi);
        position->SetReadOnly(!editable);
        // Just the first two states are offered, so the option index read back from column 3 is 0
        // or 1.
        valves->AddRow(CGridModel::Row(HeadingCell(int(i) + 1), std::move(valve), std::move(position),
                                       OptionCell(states.mid(0, 2), r.state, !editable)));
    }

    CGridModel* selectors = selGrid->GetGridModel();
    selectors->RemoveAll();
    for (std::size_t i = 0; i < session.SelectorRows().size(); ++i) {
        const SelectorRow& r = session.SelectorRows()[i];
        auto index = std::make_unique<CGridItemEx>(QVariant::fromValue<uchar>(uchar(std::clamp<long long>(r.dataIndex, 0, 255))), 1, kSelectionRows);
        index->SetReadOnly(!editable);
        // The data index counts from 1 and the picture's row from 0. An index of 0 gives row -1,
        // which draws an empty picture.
        selectors->AddRow(CGridModel::Row(HeadingCell(session.SelectorLabel(int(i))), std::move(index),
                                          std::make_unique<CSelDrawItem>(session.TotalNeedles(), session.Chain().needleSelection,
                                                                         int(r.dataIndex) - 1)));
    }
}

long long ValveCellValue(CTipGridCtrl* valves, int row, int column)
{
    const CGridItem* cell = valves->GetGridModel()->GetItem(row, column);
    if (column == 1)
        return ParseValveNumber(cell ? cell->GetValue().toString() : QString());
    // The session takes the state as its place in the option list, not as text. A missing cell or
    // a negative index counts as 0.
    if (column == 3)
        return std::max(0, cell ? cell->GetOptionIndex(cell->GetValue().toString()) : 0);
    return CellNumber(cell);
}

long long SelectorCellValue(CTipGridCtrl* selectors, int row, int column)
{
    return CellNumber(selectors->GetGridModel()->GetItem(row, column));
}

int ChooseSelectorMode(CTipGridCtrl* selectors, const QPoint& pos, const CChainEditSession& session, int current,
                       const QString& caption)
{
    // Checked first, so that SelectorMode is asked about an existing row and no menu opens without
    // one.
    if (current < 0 || current >= int(session.SelectorRows().size())) {
        HosMessageBox(LoadResString(550, QStringLiteral("Please select a row!")), caption, MB_OK);
        return 0;
    }
    const int mode = session.SelectorMode(current);
    const struct
    {
        UINT list;
        int mode;
    } items[] = {{554, 1}, {805, 2}, {814, 3}};
    QMenu menu(selectors);
    std::vector<std::pair<QAction*, int>> actions;
    for (const auto& item : items) {
        // Each mode has a list of two texts: the first is shown for the mode the selector is in
        // now, the second for the modes it can change to.
        const QStringList texts = ChainStringList(CurrentStringTable(), item.list);
        actions.emplace_back(menu.addAction(texts.value(mode == item.mode ? 0 : 1)), item.mode);
    }
    QAction* chosen = menu.exec(selectors->viewport()->mapToGlobal(pos));
    // A menu closed without a choice gives a null action, which falls through to 0.
    for (const auto& [action, m] : actions)
        if (chosen && chosen == action)
            return m;
    return 0;
}
