/*
 * Turns a legend, a column map and a machine type into the geometry of a colour bar, and carries
 * picked colours to the shared tool settings. RebuildCells does the main work: it places cells
 * slot by slot, and hit-testing, colour lookup and highlighting then read the resulting list,
 * whose order is the cell numbering. The small rectangle functions derive frame, number and mark
 * positions from a cell's rectangle alone. The picking functions at the end write the settings
 * first, then the bound view's legend positions; setting a single colour also copies the settings
 * into the active document's tool.
 */
#include "document/ColourBarLayout.h"

#include "common/ColorTable.h"
#include "document/SockDoc.h"
#include "document/ViewInput.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "patterndata/PatternData.h"
#include "tools/MoveTool.h"
#include "tools/ToolSettings.h"

#include <algorithm>
#include <climits>

namespace colourbar {

namespace {

constexpr int kHeelJacquardKind = 11;
constexpr int kTypeWithoutThirdGroup = 24;

// RebuildCells reads this list by position: the colour groups come first, then the background
// name, then one name per view kind. For type 48 "6C" goes in at index 5, which pushes "1F" to 6
// and "Tuck" to 7, in step with its seven groups.
QStringList BuiltInSlotNames(int machineType)
{
    QStringList names{"1C", "2C", "3C", "4C", "5C", "1F"};
    if (Is7FTerryType(machineType))
        names << "Main Tuck" << "Main" << "Rubber" << "1F Main" << "7F" << "2C" << "3C" << "4C" << "5C";
    else
        names << "Tuck" << "Main" << "Rubber" << "1F Main" << "1C" << "2C" << "3C" << "4C" << "5C";
    if (machineType == 48)
        names.insert(5, QStringLiteral("6C"));
    return names;
}

// A null map or an index outside it reads as "no column", so callers can walk whole groups of
// three without checking the map's length.
WORD MapValue(const LayoutInput& input, int i)
{
    if (!input.columnMap || i < 0 || i >= input.columnMapCount)
        return kColumnMapNoColumn;
    return input.columnMap[i];
}

// The cell and label rectangles of a slot: the first ones moved by whole slots, the label by
// pixels of its own.
RECT CellAt(int slot) { return Moved(kFirstCell, slot * kSlotWidth, 0); }
RECT LabelAt(int dx) { return Moved(kFirstLabel, dx, 0); }
// The label over a run of cells starting at a slot: centred over them.
int LabelShift(int firstSlot, int cells) { return firstSlot * kSlotWidth + std::max(cells - 1, 0) * kSlotWidth / 2; }

} // namespace

RECT Moved(const RECT& rect, int dx, int dy)
{
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Exclusive right and bottom edges keep neighbouring cells apart: x = 135 belongs to the second
// slot (135 to 168), not to the first (102 to 135).
bool Holds(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

int GroupCount(int machineType) { return machineType == 48 || machineType == 53 ? 7 : 6; }

QStringList SlotNames(int machineType)
{
    QStringList names;
    GetColorSlotNames(names, machineType);
    // A string table without the whole list leaves the bar with its own names.
    QStringList builtIn = BuiltInSlotNames(machineType);
    // The built-in list has 15 names, 16 for type 48; a shorter loaded list is discarded whole,
    // since mixing the two could shift positions.
    return names.size() < builtIn.size() ? builtIn : names;
}

Layout RebuildCells(const LayoutInput& input)
{
    Layout layout;
    if (!input.bound || !input.columnMap || input.columnMapCount <= 0 || input.legend.isEmpty())
        return layout;
    const ColourLegend& legend = input.legend;
    const int n = int(legend.size());
    const int groups = GroupCount(input.machineType);
    // An index beyond the list gives an empty string, so a missing name leaves a cell without a
    // label.
    const auto slotName = [&](int i) { return input.slotNames.value(i); };
    // Places cell index at a slot with legend entry entry; a cell or entry beyond the legend is
    // left out.
    const auto place = [&](int index, int entry, int slot, const RECT& label, const QString& text) {
        if (index < 0 || index >= n || entry < 0 || entry >= n)
            return false;
        tagColorCell& cell = layout.cells[index];
        cell.m_nIndex = index;
        cell.m_colour = legend[entry];
        cell.m_rcCell = CellAt(slot);
        cell.m_rcLabel = label;
        cell.m_strLabel = text;
        return true;
    };
    // Fresh cells carry index -1; those that place never fills keep it and are removed at the end.
    layout.cells.resize(n);

    if (input.viewKind == 0) {
        // Counts the mapped columns of each group, three map entries per group, before any cell is
        // placed, because a group's label is centred over its final number of cells.
        std::vector<int> used(std::size_t(groups), 0);
        for (int g = 0; g < groups - 1; ++g)
            for (int k = 3 * g; k < 3 * g + 3; ++k)
                used[std::size_t(g)] += MapValue(input, k) != kColumnMapNoColumn ? 1 : 0;
        used[std::size_t(groups - 1)] = 1;
        layout.separators.assign(std::size_t(groups), 0);

        int c = 0;
        int groupsBefore = 0; // groups before the current one that have used columns
        int cellsBefore = 0;  // their cells
        for (int g = 0; g < groups - 1; ++g) {
            const int cells = used[std::size_t(g)];
            if (cells == 0)
                continue;
            // The group's first slot is the cells before it plus one empty slot per earlier group.
            // With two columns in group 0 and one in group 1, group 1 starts at slot 2 + 1 = 3.
            const RECT label = LabelAt(LabelShift(groupsBefore + cellsBefore, cells));
            for (int k = 3 * g; k < 3 * g + 3; ++k) {
                if (MapValue(input, k) == kColumnMapNoColumn)
                    continue;
                // Column cells take legend entries from 1 on, because entry 0 is the background,
                // which is placed after the groups.
                if (place(c, c + 1, c + groupsBefore, label, slotName(g))) {
                    tagColorCell& cell = layout.cells[c];
                    // The third group of this type keeps its cells and slots, so later indices and
                    // positions do not shift, but the empty rectangles take it out of drawing and
                    // hit-testing, and its separator stays 0.
                    if (input.machineType == kTypeWithoutThirdGroup && k >= 6 && k <= 8)
                        cell.m_rcCell = cell.m_rcLabel = RECT{};
                    else
                        layout.separators[std::size_t(g)] = unsigned(cell.m_rcCell.right + 16);
                }
                // Advances even when place refused the cell, so that cell index, legend entry and
                // slot stay in step.
                ++c;
            }
            ++groupsBefore;
            cellsBefore += cells;
        }
        // The background and the empty marker after the groups, labelled with the two slot names
        // that follow the colour groups; the 7F terry types add their tuck feeder.
        const int gap = groupsBefore;
        // Each used group left one empty slot behind it, so a tail cell's slot is its index plus
        // that number. With three columns in two groups the background is cell 3 at slot 5.
        const auto tail = [&](int index, int entry, const QString& text) {
            const int slot = index + gap;
            place(index, entry, slot, LabelAt(LabelShift(slot, 1)), text);
        };
        tail(c, 0, slotName(groups - 1));
        tail(c + 1, c + 1, slotName(groups));
        if (Is7FTerryType(input.machineType))
            tail(c + 2, n - 1, legend[n - 1].m_strName);
    } else {
        // All cells of the row share one label rectangle and text, centred over the whole row.
        const RECT label = LabelAt(LabelShift(0, n));
        const QString text = slotName(groups + input.viewKind);
        for (int i = 0; i < n; ++i)
            place(i, i, i, label, text);
    }
    // Cells the legend had no place for are dropped.
    layout.cells.erase(std::remove_if(layout.cells.begin(), layout.cells.end(),
                                      [](const tagColorCell& cell) { return cell.m_nIndex < 0; }),
                       layout.cells.end());
    // Restores the rule that a cell's m_nIndex equals its position in the list.
    for (qsizetype i = 0; i < layout.cells.size(); ++i)
        layout.cells[i].m_nIndex = int(i);
    // Without a match the highlight stays empty; when several cells share the colour, the first
    // one gets it.
    if (const int fore = FindCell(layout.cells, input.foreground); fore >= 0)
        layout.highlight = layout.cells[fore].m_rcCell;
    return layout;
}

int HitTestCell(const QList<tagColorCell>& cells, POINT point)
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (!IsEmpty(cells[i].m_rcCell) && Holds(cells[i].m_rcCell, point))
            return int(i);
    return -1;
}

int FindCell(const QList<tagColorCell>& cells, COLORREF colour)
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (COLORREF(cells[i].m_colour.m_crColor) == colour)
            return int(i);
    return -1;
}

// Numbers restart every 20 cells: index 19 gives 20 and index 20 gives 1 in the kinds that count
// from one, 19 and 0 in the others.
int CellNumber(int viewKind, int index, int cellCount)
{
    if (index < 0 || (viewKind == 0 && index >= cellCount - 2))
        return -1;
    const bool fromOne = viewKind == 0 || viewKind == 1 || viewKind == kControlStripKind;
    return index % 20 + (fromOne ? 1 : 0);
}

POINT FrameOrigin(const RECT& cell) { return POINT{cell.left + 4, cell.top + 4}; }

RECT ColourRect(const RECT& cell) { return RECT{cell.left + 6, cell.top + 6, cell.left + 26, cell.top + 26}; }

// Measured from the right and bottom edges, yet for a 33-pixel cell it coincides with ColourRect:
// a cell from 102 to 135 gives 108 to 128 in both.
RECT NumberRect(const RECT& cell) { return RECT{cell.left + 6, cell.top + 6, cell.right - 7, cell.bottom - 7}; }

// A 7 by 7 square. For a cell from 23 to 56 vertically the centre is (23 + 56 + 45) / 2 = 62, so
// the mark spans 59 to 66, clear of the cell.
RECT UsedMarkRect(const RECT& cell)
{
    const LONG x = (cell.left + cell.right) / 2;
    const LONG y = (cell.top + cell.bottom + 45) / 2;
    return RECT{x - 3, y - 3, x + 4, y + 4};
}

RECT ForegroundNameRect(int textWidth, int right)
{
    // The place is 41 pixels wide. Wider text gets the room up to right, but never less than the
    // place itself.
    if (textWidth <= kForeName.right - kForeName.left)
        return kForeName;
    return RECT{kForeName.left, kForeName.top, std::max<LONG>(right, kForeName.right), kForeName.bottom};
}

std::vector<int> SpreadLabels(const std::vector<std::pair<int, int>>& labels, int gap)
{
    std::vector<int> lefts;
    // Far enough left that the first label is not pushed, while adding gap cannot overflow as it
    // could from INT_MIN.
    int end = INT_MIN / 2;
    for (const auto& [centre, width] : labels) {
        // Labels only move right. Centres 50 and 80, widths 40 and gap 5 give 30 for the first and
        // max(60, 75) = 75 for the second.
        const int left = std::max(centre - width / 2, end + gap);
        lefts.push_back(left);
        end = left + width;
    }
    return lefts;
}

bool ShowsHandOverButton(int machineType, int viewKind)
{
    return (machineType == 48 || machineType == 52) && viewKind == kHeelJacquardKind;
}

RECT HandOverButtonRect(QSize client)
{
    const int left = client.width() - 2 * kHandOverButton.width();
    const int top = (client.height() - kHandOverButton.height()) / 2;
    return RECT{left, top, left + kHandOverButton.width(), top + kHandOverButton.height()};
}

int CDigitKeys::OnDigit(int digit, qint64 tickMs, int cellCount)
{
    int number = digit;
    // With 15 cells, 1 and then 2 within the limit give 12 and return 11. A quick 3 makes 123,
    // which is refused, and 12 stays as the number typed last.
    if (tickMs - m_nLastTick <= kTwoDigitMs)
        number += 10 * m_nLastNumber;
    // The time moves on for refused digits too, so the pause is measured from the last key
    // pressed, not from the last one accepted.
    m_nLastTick = tickMs;
    if (number < 1 || number > cellCount)
        return -1;
    m_nLastNumber = number;
    return number - 1;
}

// ---------------------------------------------------------------------------------------------
// Picking colours

namespace {

// The active view's document's current tool takes the settings.
void PushSettings()
{
    // Follows the active document, not the bound view, and does nothing without a document or
    // tool. The tool gets a copy of the ToolSettings part only, so later changes need another
    // push.
    if (CSockDoc* doc = DocumentShell().ActiveViewDocument())
        if (CMoveTool* tool = doc->GetTool())
            tool->m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
}

void SetColour(IInputView* bound, bool foreground, COLORREF colour)
{
    ToolSettingsEx& settings = *GetToolSettings();
    (foreground ? settings.m_crFore : settings.m_crBack) = colour;
    if (bound)
        bound->SetLegendPos(foreground, FindLegendPos(bound->Legend(), colour));
    // Must come after the colour is stored, because the tool receives a copy of the settings as
    // they are now.
    PushSettings();
}

} // namespace

void SetForegroundColour(IInputView* bound, COLORREF colour) { SetColour(bound, true, colour); }

void SetBackgroundColour(IInputView* bound, COLORREF colour) { SetColour(bound, false, colour); }

void ResetColours(IInputView* bound)
{
    ToolSettingsEx& settings = *GetToolSettings();
    settings.m_crFore = ColorTable[1];
    settings.m_crBack = ColorTable[0];
    if (bound) {
        bound->SetLegendPos(true, 1);
        bound->SetLegendPos(false, 0);
    }
}

void SwapColours(IInputView* bound)
{
    ToolSettingsEx& settings = *GetToolSettings();
    std::swap(settings.m_crFore, settings.m_crBack);
    if (bound) {
        // Kept aside because the next call overwrites the foreground position. Positions are
        // exchanged rather than looked up by colour.
        const int fore = bound->ForeLegendPos();
        bound->SetLegendPos(true, bound->BackLegendPos());
        bound->SetLegendPos(false, fore);
    }
}

} // namespace colourbar
