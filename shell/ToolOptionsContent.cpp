/*
 * Answers what the tool-options pane shows, from fixed tables and the current tool settings. A
 * tool id leads to its toolbar, the toolbar id to a list of button ids, and a toolbar id together
 * with a button id to a kind of control and its width. Most combo boxes have two functions, one
 * that builds the entries and one that finds the current setting among them, so both must count
 * positions in the same order. PlaceOptionItems works apart from all this: it receives only widths
 * and flags and returns rectangles.
 */
#include "shell/ToolOptionsContent.h"

#include "common/StringTable.h"
#include "document/ToolOptionCommands.h"
#include "machines/StringList.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT IDS_DASH_NAMES = 2006;     // the first line names solid lines
constexpr UINT IDS_RATIO_NAMES = 137;     // the rubber ratios between two lines before and one after
constexpr UINT IDS_ROTATION_NAMES = 792;  // right, left, turn, no rotation

// One options toolbar and the tool ids that open it. Both ends of the range count, which lets the
// shape tools from kRectangle to kRhomb share a single row.
struct ToolRow
{
    int firstTool;
    int lastTool;
    ToolOptionsBar bar;
};

// ToolOptionsBarOf takes the first row whose range holds the id, so the ranges must not overlap.
// The order of the rows is also the order OptionsToolbarIds returns. The numbers in the inner
// braces are toolbar id, cold, disabled and hot picture.
const ToolRow kToolRows[] = {
    {tooltype::kFillFlood, tooltype::kFillFlood, {2067, 401, 402, 403}},
    {tooltype::kText, tooltype::kText, {2012, 304, 324, 336}},
    {tooltype::kLine, tooltype::kLine, {2000, 306, 326, 338}},
    {tooltype::kRectangle, tooltype::kRhomb, {2021, 305, 325, 337}},
    {tooltype::kInsertNullRow, tooltype::kInsertNullRow, {290, 307, 327, 339}},
    {tooltype::kPickMove, tooltype::kPickMove, {286, 314, 334, 346}},
    {tooltype::kRubber, tooltype::kRubber, {285, 300, 319, 320}},
    {tooltype::kSelectCopy, tooltype::kSelectCopy, {292, 301, 321, 322}},
    {tooltype::kMirrorV, tooltype::kMirrorV, {293, 308, 328, 340}},
    {tooltype::kRotate, tooltype::kRotate, {2028, 311, 331, 343}},
    {tooltype::kFlip, tooltype::kFlip, {2032, 309, 329, 341}},
    {tooltype::kRoll, tooltype::kRoll, {2035, 310, 330, 342}},
    {tooltype::kBorder, tooltype::kBorder, {394, 392, 393, 391}},
};

// The line of a string-table list, or the fallback when the table lacks the entry or the line.
QString ListLine(UINT id, int line, const QString& fallback)
{
    // The list starts empty, so a table without the entry ends at the fallback. An empty line
    // counts as missing too. Only the upper end is tested: line must not be negative.
    QStringList lines;
    LoadStringList(lines, id);
    return line < lines.size() && !lines[line].isEmpty() ? lines[line] : fallback;
}

} // namespace

ToolOptionsBar ToolOptionsBarOf(int toolId)
{
    for (const ToolRow& row : kToolRows)
        if (toolId >= row.firstTool && toolId <= row.lastTool)
            return row.bar;
    // The default member values give toolbar id 0, which stands for an empty pane.
    return {};
}

const std::vector<UINT>& OptionsToolbarIds()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<UINT> ids = [] {
        std::vector<UINT> out;
        for (const ToolRow& row : kToolRows)
            out.push_back(row.bar.toolbarId);
        return out;
    }();
    return ids;
}

const std::vector<UINT>& OptionsToolbarButtons(UINT toolbarId)
{
    // The lists are static because the function returns references to them. A toolbar added to
    // kToolRows needs its list and its case here as well; without the case it gets the empty list.
    static const std::vector<UINT> fill = {2068, 2069, 2070};
    static const std::vector<UINT> text = {2020, 2015, 2016, 2017, 2018, 0, 2019, 2046, 0,
                                           2043, 2044, 2042, 0, 2014, 2013, kUnnamedOptionButton};
    static const std::vector<UINT> line = {2001, 2002, 2003, 2004, 2005, 2006, kUnnamedOptionButton};
    static const std::vector<UINT> shapes = {2025, 2023, 2024, 32925};
    static const std::vector<UINT> rows = {33235, 33236, 0, 33237, 33300};
    static const std::vector<UINT> pick = {32669, 32670};
    static const std::vector<UINT> rubber = {33223, 33224, 33225, 0, 33226, 33227};
    static const std::vector<UINT> selectCopy = {33238, 33239};
    static const std::vector<UINT> mirror = {33243, 33244};
    static const std::vector<UINT> rotate = {2029, 2041, 2047, 0, 2053, 2049, 2050, 2051, 2052};
    static const std::vector<UINT> flip = {2034, 2033, 33247};
    static const std::vector<UINT> roll = {2037, 2036, 2038};
    static const std::vector<UINT> border = {33273, 33274, 33275, 33276, 33277};
    static const std::vector<UINT> none;
    switch (toolbarId) {
    case 2067: return fill;
    case 2012: return text;
    case 2000: return line;
    case 2021: return shapes;
    case 290: return rows;
    case 286: return pick;
    case 285: return rubber;
    case 292: return selectCopy;
    case 293: return mirror;
    case 2028: return rotate;
    case 2032: return flip;
    case 2035: return roll;
    case 394: return border;
    default: return none;
    }
}

OptionControl OptionControlOf(UINT toolbarId, UINT id)
{
    // Tested before the toolbar is looked at, because 0 means a separator on each of them.
    if (id == 0)
        return OptionControl::Separator;
    // An id becomes a special control only on its own toolbar: 33226 is the ratio box on 285 but a
    // plain button on 290. kUnnamedOptionButton also comes back as Button, so leaving it out is up
    // to the caller.
    switch (toolbarId) {
    case 2000:
        if (id == toolopt::kLineAngleCombo) return OptionControl::LineAngleCombo;
        if (id == toolopt::kDashCombo) return OptionControl::DashCombo;
        break;
    case 2012:
        if (id == toolopt::kFontName) return OptionControl::FontNameCombo;
        if (id == toolopt::kFontSize) return OptionControl::FontSizeCombo;
        if (id == toolopt::kTextEdit) return OptionControl::TextEdit;
        break;
    case 285:
        if (id == 33226) return OptionControl::RatioCombo;
        break;
    case 290:
        if (id == 33237) return OptionControl::CountEdit;
        break;
    case 2028:
        if (id == toolopt::kRotationCombo) return OptionControl::RotationCombo;
        if (id == toolopt::kAngleDisplay) return OptionControl::AngleText;
        break;
    default:
        break;
    }
    return OptionControl::Button;
}

int OptionControlWidth(OptionControl control)
{
    // AngleText falls to the default with 0, since it is a button whose width comes from
    // elsewhere.
    switch (control) {
    case OptionControl::LineAngleCombo:
    case OptionControl::DashCombo: return 160;
    case OptionControl::FontNameCombo:
    case OptionControl::TextEdit: return 180;
    case OptionControl::FontSizeCombo:
    case OptionControl::RatioCombo: return 60;
    case OptionControl::CountEdit: return 80;
    case OptionControl::RotationCombo: return 150;
    default: return 0;
    }
}

DWORD GetToolOptionFlags(int toolId)
{
    // The bit and the toolbar are independent of each other: the eraser and the free pen have a
    // bit but no row in kToolRows, while flood fill and border have a toolbar but no bit.
    switch (toolId) {
    case tooltype::kEreaser: return 2;
    case tooltype::kText: return 4;
    case tooltype::kFreePen: return 512;
    case tooltype::kLine: return 1;
    case tooltype::kRectangle:
    case tooltype::kEllipse:
    case tooltype::kRoundRect:
    case tooltype::kRhomb: return 8;
    case tooltype::kInsertNullRow: return 16;
    case tooltype::kPickMove: return 1024;
    case tooltype::kRubber: return 32;
    case tooltype::kRotate: return 64;
    case tooltype::kFlip: return 128;
    case tooltype::kRoll: return 256;
    default: return 0;
    }
}

std::vector<OptionComboEntry> LineAngleEntries(const ToolSettingsEx& settings)
{
    std::vector<OptionComboEntry> entries;
    for (WORD angle : settings.m_setLineAngles)
        entries.push_back({QStringLiteral(" %1").arg(angle), int(angle)});
    return entries;
}

int LineAngleEntryIndex(const ToolSettingsEx& settings)
{
    int i = 0;
    for (WORD angle : settings.m_setLineAngles) {
        // The comparison is exact: a line angle of 30.0 finds the entry 30, an angle of 30.5 finds
        // none.
        if (double(angle) == settings.m_dLineAngle)
            return i;
        ++i;
    }
    return -1;
}

std::vector<OptionComboEntry> DashEntries(const ToolSettingsEx& settings)
{
    std::vector<OptionComboEntry> entries;
    entries.push_back({ListLine(IDS_DASH_NAMES, 0, QStringLiteral("Solid")), 0});
    // Position 0 belongs to the solid line, so the pairs count from 1: with the pairs 3/2 and 5/5,
    // " 3 X 2" gets 1 and " 5 X 5" gets 2.
    int position = 1;
    for (const auto& [dash, gap] : settings.m_arrDashPairs)
        entries.push_back({QStringLiteral(" %1 X %2").arg(dash).arg(gap), position++});
    return entries;
}

int DashEntryIndex(const ToolSettingsEx& settings)
{
    // Style 0 decides alone; dash lengths that are still set from an earlier choice are ignored.
    if (settings.m_nDashStyle == 0)
        return 0;
    const auto& pairs = settings.m_arrDashPairs;
    // Both lengths must match in this order. The 1 added below skips the solid entry, so the
    // second pair, at offset 1, gives entry 2.
    const auto it = std::find(pairs.begin(), pairs.end(), std::pair<int, int>(settings.m_nDashOn, settings.m_nDashOff));
    return it == pairs.end() ? -1 : int(it - pairs.begin()) + 1;
}

std::vector<OptionComboEntry> RatioEntries()
{
    QStringList lines;
    LoadStringList(lines, IDS_RATIO_NAMES);
    std::vector<OptionComboEntry> entries;
    // A list of seven lines gives the lines at 2 to 5 as entries with data 0 to 3. The index is
    // signed and the 1 is added on the left, so an empty or short list simply ends the loop at
    // once.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        entries.push_back({lines[i], int(i - 2)});
    if (entries.empty()) {
        // The ratios of the presets as numbers when the table lacks the list.
        int index = 0;
        for (const auto& [on, off] : kRubberRatioPresets)
            entries.push_back({QStringLiteral("%1:%2").arg(on).arg(off), index++});
    }
    return entries;
}

int RatioEntryIndex(const ToolSettingsEx& settings)
{
    // Relies on entry i of RatioEntries standing for preset i. An index past the presets means a
    // custom ratio.
    const int index = settings.m_nRubberRatio;
    return index < int(std::size(kRubberRatioPresets)) ? index : -1;
}

std::vector<OptionComboEntry> RotationEntries(const ToolSettingsEx& settings)
{
    const QString right = ListLine(IDS_ROTATION_NAMES, 0, QStringLiteral("Rotate Right"));
    const QString left = ListLine(IDS_ROTATION_NAMES, 1, QStringLiteral("Rotate Left"));
    const QString turn = ListLine(IDS_ROTATION_NAMES, 2, QStringLiteral("Rotate"));
    const QString none = ListLine(IDS_ROTATION_NAMES, 3, QStringLiteral("No Rotation"));
    std::vector<OptionComboEntry> entries;
    // The text uses the reduced angle but the data keeps the full one: 90 reads right 90, 270
    // reads left 90, 360 reads as no rotation with data 360.
    for (WORD angle : settings.m_setRotationAngles) {
        const int f = angle % 360;
        QString text;
        if (f == 0)
            text = none;
        else if (f == 180)
            text = QStringLiteral("%1 %2").arg(turn).arg(180);
        else if (f > 180)
            text = QStringLiteral("%1 %2").arg(left).arg(360 - f);
        else
            text = QStringLiteral("%1 %2").arg(right).arg(f);
        entries.push_back({text, int(angle)});
    }
    // Must stay last, where an angle outside the set is shown. The data -1 cannot collide with an
    // angle, because those are unsigned.
    entries.push_back({right, -1});
    return entries;
}

int RotationEntryIndex(const CMoveTool* tool)
{
    // Only the angle is passed on, so RotationComboIndex has to count positions the way
    // RotationEntries lays them out.
    return tool ? RotationComboIndex(tool->m_fAngle) : 0;
}

QString AngleButtonText() { return QStringLiteral("Angle"); }

std::vector<OptionFlowPlace> PlaceOptionItems(const std::vector<OptionFlowItem>& items, int width, int rowHeight,
                                              int* height)
{
    constexpr int kLeft = 1;
    constexpr int kWrapGap = 5;
    // An item that is hidden keeps the empty rectangle it starts with here.
    std::vector<OptionFlowPlace> places(items.size());
    int x = kLeft;
    int y = 0;
    bool rowStart = true;
    bool afterSeparator = false;
    bool any = false;
    const auto newRow = [&](int extra) {
        x = kLeft;
        y += rowHeight + extra;
        rowStart = true;
        afterSeparator = false;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OptionFlowItem& item = items[i];
        // In a pane 100 wide, three items of 40 start at 1, 41 and, since 81 + 40 passes 100, at 1
        // in the next row. An item wider than the pane stays in the row it starts, as a new row
        // would not help it. A separator that does not fit breaks the row first and is then
        // hidden.
        if (!rowStart && x + item.width > width)
            newRow(0);
        // A hidden separator takes no width, and its wrap flag has no effect because the loop
        // moves on.
        if (item.separator && (rowStart || afterSeparator)) {
            places[i].shown = false;
            continue;
        }
        places[i].rect = QRect(x, y, item.width, rowHeight);
        x += item.width;
        rowStart = false;
        afterSeparator = item.separator;
        any = true;
        // The last item never opens a row, which would add height with nothing in it.
        if (item.wrap && i + 1 < items.size())
            newRow(kWrapGap);
    }
    // If the loop ends at a row start, only hidden separators followed the last break, so that
    // row's height is taken off again: y = 20 with rows of 20 gives 20, not 40. Without a shown
    // item the height is 0.
    if (height)
        *height = any ? y + rowHeight + (rowStart ? -rowHeight : 0) : 0;
    return places;
}
