// The rules of the grid cells without a window: where the keys move, how a typed text is taken
// by the grid the cell lies in, which fault and colour a value shows, the option lists of the
// number cells and the question when a set number is taken twice.
#include "common/GridModel.h"
#include "common/GridNavigation.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Kept apart from the other test files built into the same translation unit.
namespace grid_items_test {

namespace {

// Decodes UTF-8, which the Chinese texts need: QLatin1String would turn each byte of such a
// literal into a character of its own.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The string table for the life of the object: empty (the English texts of the code) or a
// language as the build ships it.
class TableScope
{
public:
    // The copy in m_saved is made in the initialiser list, so it holds the table as it was before
    // the body clears it. Without an abbreviation the table simply stays cleared.
    explicit TableScope(const char* abbrev = nullptr) : m_saved(CurrentStringTable())
    {
        CurrentStringTable().Clear();
        if (abbrev) {
            const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
            loaded = CurrentStringTable().LoadFile(
                CStringTable::TablePath(folder, QStringLiteral("Hosmera"), QLatin1String(abbrev)));
        }
    }
    // Puts the whole saved table back, so a language loaded in one test does not reach the next.
    ~TableScope() { CurrentStringTable() = m_saved; }
    // Result of LoadFile; it stays false when no language was asked for. A test that compares
    // Chinese texts asserts it first, so a missing language file is reported as such and not as a
    // row of wrong labels.
    bool loaded = false;

private:
    // Held by value, because the constructor clears and reloads the current table in place.
    CStringTable m_saved;
};

// The type inside the QVariant matters as much as the number, since it sets what the cell can
// take: typing 300 into U8(7) is refused, while U16(5) takes 800. Text that is to be picked from
// options is held as a QString.
QVariant U8(int v) { return QVariant::fromValue<uchar>(uchar(v)); }
QVariant U16(int v) { return QVariant::fromValue<ushort>(ushort(v)); }
QVariant I16(int v) { return QVariant::fromValue<short>(short(v)); }
QVariant Text(const QString& s) { return QVariant::fromValue<QString>(s); }

// Both ends are included, so number n lies at index n - 1 when first is 1. An empty list comes
// back when first is greater than last.
QStringList Numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// A grid of one row with a range cell in the given column.
struct OneCell
{
    CGridModel model;
    // Not owned: the model holds the cell once the row is added, so the pointer is good only while
    // that row exists.
    CGridItemEx* item = nullptr;

    // The grid id and the column together choose the rules for a typed text, so the cell has to
    // sit in its real column. Column 2 therefore needs three columns, c0 to c2, and the entries
    // before it are handed over as null pointers.
    OneCell(int gridId, int column, const QVariant& value, int nMin, int nMax, const QStringList& options = {})
        : model(gridId)
    {
        for (int c = 0; c <= column; ++c)
            model.AddColumn(QStringLiteral("c%1").arg(c));
        auto cell = std::make_unique<CGridItemEx>(value, nMin, nMax);
        for (const QString& option : options)
            cell->AddOption(option);
        // Taken before the move below, which leaves cell empty.
        item = cell.get();
        CGridModel::Cells cells(std::size_t(column) + 1);
        cells[std::size_t(column)] = std::move(cell);
        model.AddRow(std::move(cells));
    }
    // Edits through the model, as row 0 and the column the cell itself reports, so the checks also
    // cover the place the model gave the cell.
    bool Type(const QString& text) { return model.EditCell(0, item->GetColumn(), text); }
};

} // namespace

// ---- navigation ----

struct NavCase
{
    const char* what;
    int row, column;
    GridKey key;
    GridCellPos expected;
};

TEST(GridNavigation, KeysMoveToTheNextEditableCell)
{
    // 3 × 4; column 0 and cell {1, 2} are not editable.
    const auto editable = [](int r, int c) { return c != 0 && !(r == 1 && c == 2); };
    // The horizontal keys search on until a cell is editable: Left from {2, 1} skips column 0,
    // wraps to the end of row 1 and stops at {1, 3}. Up and Down keep the column and do not
    // search: Down from {0, 2} meets {1, 2}, which is not editable, and gives {0, 0}, although
    // column 0 is not editable either. Any other key goes to {0, 1}, not to {2, 3}, the cell after
    // {2, 2}.
    const NavCase cases[] = {
        {"Tab on the last cell wraps to column 1 of row 0", 2, 3, GridKey::Tab, {0, 1}},
        {"Right passes over a cell that is not editable", 1, 1, GridKey::Right, {1, 3}},
        {"Enter at the end of a row goes to column 1 of the next", 0, 3, GridKey::Enter, {1, 1}},
        {"Space is a step forward", 0, 1, GridKey::Space, {0, 2}},
        {"Right from column 0", 1, 0, GridKey::Right, {1, 1}},
        {"Left on the first cell wraps to the last", 0, 1, GridKey::Left, {2, 3}},
        {"Left passes over a cell that is not editable", 1, 3, GridKey::Left, {1, 1}},
        {"Left never chooses column 0", 2, 1, GridKey::Left, {1, 3}},
        {"Up from the first row wraps to the last", 0, 2, GridKey::Up, {2, 2}},
        {"Down wraps from the last row to the first", 2, 3, GridKey::Down, {0, 3}},
        {"Down onto a cell that is not editable", 0, 2, GridKey::Down, {0, 0}},
        {"another key", 2, 2, GridKey::Other, {0, 1}},
    };
    for (const NavCase& c : cases)
        EXPECT_EQ(GetNextGridCell(3, 4, editable, c.row, c.column, c.key), c.expected) << c.what;
}

// The search for an editable cell has to end after one round of the grid; a version that waits for
// a hit would hang here instead of failing.
TEST(GridNavigation, AGridWithoutEditableCellsKeepsTheCell)
{
    const auto none = [](int, int) { return false; };
    // Up and Down are left out, as a vertical step onto a cell that is not editable is expected to
    // give {0, 0} and not the starting cell.
    for (GridKey key : {GridKey::Tab, GridKey::Enter, GridKey::Space, GridKey::Right, GridKey::Left, GridKey::Other})
        EXPECT_EQ(GetNextGridCell(5, 4, none, 2, 1, key), (GridCellPos{2, 1})) << int(key);
    // Only the cell itself is editable: the step comes round to it.
    const auto self = [](int r, int c) { return r == 2 && c == 1; };
    EXPECT_EQ(GetNextGridCell(5, 4, self, 2, 1, GridKey::Tab), (GridCellPos{2, 1}));
    // One column: the horizontal keys have nowhere to go; no rows: nothing moves.
    const auto all = [](int, int) { return true; };
    // Column 0 is not a target of the horizontal keys even when the predicate allows it, so a
    // one-column grid leaves them without a target.
    EXPECT_EQ(GetNextGridCell(3, 1, all, 1, 0, GridKey::Left), (GridCellPos{1, 0}));
    EXPECT_EQ(GetNextGridCell(3, 1, all, 1, 0, GridKey::Tab), (GridCellPos{1, 0}));
    EXPECT_EQ(GetNextGridCell(0, 3, all, 0, 0, GridKey::Down), (GridCellPos{0, 0}));
}

// ---- range cells ----

struct EditCase
{
    const char* what;
    int grid, column;
    QVariant value;
    // Limits are inclusive. A pair of -1 is used for cells without a range.
    int nMin, nMax;
    QStringList options;
    QString typed;
    // What EditCell returns. True does not mean the value is good: 400 in a range up to 359 is
    // taken and still has the fault kFaultInvalid. In the rows with false, after repeats the
    // starting value.
    bool taken;
    QVariant after;
    int fault;
    // The whole shown text, including the fault word; a fault can also replace the number
    // entirely, as "Now" does for a valve position at its maximum.
    QString label;
};

// One out-of-range number meets different rules depending on the grid: grid 31 clamps 150 to 99,
// grid 11 column 2 keeps 800 and shows "Now", and grid 13 refuses 9 and keeps the old text. When
// changing a rule, check the rows of the other grids too.
TEST(GridItemEx, TypedTextsByGridAndColumn)
{
    TableScope english;
    QStringList valves = Numbers(1, 20);
    // An entry with a name after the colon, to show that a faulty label keeps just the part before
    // it: "3:Air" becomes "3:(Invalid)".
    valves[2] = QStringLiteral("3:Air");
    // Features count from 0, so typing "2" picks features[2], while the command codes below count
    // from 1 and "2" picks codes[1]. The first two entries share one name and differ only in their
    // number.
    const QStringList features = {U("0:默认"), U("1:默认"), U("2:强制低速"), U("3:后续动作")};
    const QStringList codes = {QStringLiteral(" 1.A"), QStringLiteral(" 2.B"), QStringLiteral(" 0")};
    // A number too large for the type must be refused before it is converted: 257 cut down to a
    // byte would be 1, which lies within 1 to 20 and would pass as a good value. Zero below the
    // range is also told apart by grid: kFaultEmpty in grid 13, kFaultInvalid in grid 0.
    const EditCase cases[] = {
        {"valve number beyond the list keeps the old text", 11, 1, Text("3:Air"), 1, 20, valves, "25", false,
         Text("3:Air"), kFaultInvalid, "3:(Invalid)"},
        {"valve number selects its entry", 11, 1, Text("3:Air"), 1, 20, valves, "5", true, Text("5"), 0, "5"},
        {"valve number 0 with no lower limit selects the last entry", 11, 1, Text("1"), -1, 20, valves, "0", true,
         Text("20"), 0, "20"},
        {"an exact option is always taken", 11, 1, Text("1"), 1, 20, valves, "3:Air", true, Text("3:Air"), 0, "3:Air"},
        {"valve position at the maximum", 11, 2, U16(5), 0, 720, {}, "720", true, U16(720), kFaultAtLimit, "Now"},
        {"valve position above the maximum", 11, 2, U16(5), 0, 720, {}, "800", true, U16(800), kFaultAtLimit, "Now"},
        {"valve position inside", 11, 2, U16(5), 0, 720, {}, "100", true, U16(100), 0, "100"},
        {"machine valve page number outside", 25, 2, Text("2"), 1, 20, valves, "21", false, Text("2"),
         kFaultInvalid, "2:(Invalid)"},
        {"feature outside the range", 13, 3, Text(features[1]), 0, 3, features, "9", false, Text(features[1]),
         kFaultInvalid, "1:(Invalid)"},
        {"feature 0 below the range", 13, 3, Text(features[1]), 1, 3, features, "0", false, Text(features[1]),
         kFaultEmpty, "1:(Empty)"},
        {"feature inside selects that entry", 13, 3, Text(features[0]), 0, 3, features, "2", true, Text(features[2]),
         0, features[2]},
        {"command code 0", 15, 0, Text(codes[0]), -1, -1, codes, "0", false, Text(codes[0]), kFaultEmpty,
         " 1.A:(Empty)"},
        {"command code by its position", 16, 0, Text(codes[0]), -1, -1, codes, "2", true, Text(codes[1]), 0, codes[1]},
        {"command code beyond the list", 18, 0, Text(codes[0]), -1, -1, codes, "7", false, Text(codes[0]),
         kFaultInvalid, " 1.A:(Invalid)"},
        {"double-parameter list: a text that is no option gives option 0", 30, 5, Text("b"), -1, -1, {"a", "b", "c"},
         "xyz", true, Text("a"), 0, "a"},
        {"double-parameter number clamped to the range", 31, 1, U16(5), 1, 99, {}, "150", true, U16(99), 0, "99"},
        {"double-parameter 0 clamped up", 32, 1, U16(5), 1, 99, {}, "0", true, U16(1), 0, "1"},
        {"double-parameter 0 is empty and shows nothing", 30, 2, U16(5), 0, 99, {}, "0", true, U16(0), kFaultEmpty,
         ""},
        {"byte beyond its type is refused, not cut down", 0, 1, U8(7), 1, 20, {}, "300", false, U8(7), kFaultInvalid,
         "7:(Invalid)"},
        {"byte 257 is not row 1", 12, 1, U8(7), 1, 20, {}, "257", false, U8(7), kFaultInvalid, "7:(Invalid)"},
        {"unsigned takes the size of a negative number", 0, 1, U8(7), 1, 20, {}, "-5", true, U8(5), 0, "5"},
        {"16-bit beyond its type is refused", 0, 1, U16(7), -1, -1, {}, "70000", false, U16(7), kFaultInvalid,
         "7:(Invalid)"},
        {"a value outside the range is taken and shown invalid", 0, 2, I16(0), -359, 359, {}, "400", true, I16(400),
         kFaultInvalid, "400:(Invalid)"},
        {"an unsigned value below the range", 0, 1, U8(7), 1, 20, {}, "0", true, U8(0), kFaultInvalid,
         "0:(Invalid)"},
        {"circle grid column 1: 0 below the range is empty", 13, 1, U8(7), 1, 20, {}, "0", true, U8(0), kFaultEmpty,
         "0:(Empty)"},
        {"text is taken as typed", 0, 1, Text("x"), -1, -1, {}, "abc", true, Text("abc"), 0, "abc"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new cell for each case, so that a refused text does not leave its mark on the next
        // one.
        OneCell cell(c.grid, c.column, c.value, c.nMin, c.nMax, c.options);
        // Has to come first, as the checks after it read the value, fault and label this edit
        // leaves behind.
        EXPECT_EQ(cell.Type(c.typed), c.taken);
        EXPECT_EQ(cell.item->GetValue(), c.after);
        EXPECT_EQ(cell.item->GetFault(), c.fault);
        EXPECT_EQ(cell.item->GetLabel(), c.label);
        // Only kFaultInvalid makes the grid invalid. A cell that is empty or at its limit has a
        // fault and a special label, yet the grid still counts as valid.
        EXPECT_EQ(cell.model.GetValidity().IsValid(), c.fault != kFaultInvalid);
    }
}

TEST(GridItemEx, ARefusedTextShowsUntilTheNextValue)
{
    TableScope chinese("CHS");
    ASSERT_TRUE(chinese.loaded);
    OneCell cell(gridid::kValveRows, 1, Text("3"), 1, 20, Numbers(1, 20));
    EXPECT_FALSE(cell.Type("25"));
    // The label shows the old value with the fault word; the refused 25 itself appears nowhere.
    EXPECT_EQ(cell.item->GetLabel(), U("3:(无效)"));
    EXPECT_EQ(cell.item->GetCellBackground(), kHeadingCellColour);
    const GridValidity validity = cell.model.GetValidity();
    // The result gives the number of invalid cells and the place of the first, with row and column
    // counted from 0.
    EXPECT_EQ(validity.invalid, 1);
    EXPECT_EQ(validity.firstInvalidRow, 0);
    EXPECT_EQ(validity.firstInvalidColumn, 1);
    // The next good edit clears the mark; so does a value from the program.
    EXPECT_TRUE(cell.Type("4"));
    EXPECT_EQ(cell.item->GetLabel(), QStringLiteral("4"));
    EXPECT_EQ(cell.item->GetCellBackground(), kDefaultCellColour);
    // Refused once more so that the SetValue below has a mark to clear.
    EXPECT_FALSE(cell.Type("99"));
    cell.model.SetValue(0, 1, Text("6"));
    EXPECT_EQ(cell.item->GetFault(), kFaultNone);

    // The other fault words and the position cell's "at the limit" word alone.
    OneCell position(gridid::kValveRows, 2, U16(720), 0, 720);
    // No edit is needed for this: 720 equals the maximum, so the value alone gives the fault, and
    // the word stands without the number.
    EXPECT_EQ(position.item->GetLabel(), U("立即"));
    OneCell empty(gridid::kCircleRows, 1, U8(0), 1, 8);
    EXPECT_EQ(empty.item->GetLabel(), U("0:(空)"));
    OneCell limit(gridid::kMachineValveFirst, 0, U16(4), 0, 3);
    EXPECT_EQ(limit.item->GetLabel(), U("4:(无效)"));
}

TEST(GridItemEx, BackgroundsAndTooltips)
{
    TableScope english;
    // The valve grid: grey for an invalid number, the state colours by option, red elsewhere.
    OneCell state(gridid::kValveRows, 3, Text(U("退")), 0, 1, {U("退"), U("进")});
    // The colour follows the chosen option, not a range check: the first option gives the "off"
    // colour and the second the "on" colour.
    EXPECT_EQ(state.item->GetCellBackground(), kValveOffColour);
    EXPECT_TRUE(state.Type(U("进")));
    EXPECT_EQ(state.item->GetCellBackground(), kValveOnColour);
    OneCell heel(gridid::kValveRows, 2, I16(400), -359, 359);
    EXPECT_EQ(heel.item->GetCellBackground(), kInvalidCellColour);
    // Set while the value is still invalid. The colour is kept and comes into use once the value
    // 10 lies within the range.
    heel.item->SetNormalColour(RGB(1, 2, 3));
    heel.model.SetValue(0, 2, I16(10));
    EXPECT_EQ(heel.item->GetCellBackground(), RGB(1, 2, 3));
    // Other grids: red for an invalid value, else the cell's own background.
    OneCell density(gridid::kDensityFirst, 1, U16(50), 1, 20);
    EXPECT_EQ(density.item->GetCellBackground(), kInvalidCellColour);
    density.model.SetValue(0, 1, U16(5));
    density.item->SetBackgroundColor(kHeadingCellColour);
    EXPECT_EQ(density.item->GetCellBackground(), kHeadingCellColour);

    // With false the tooltip is the range, with true the value itself.
    EXPECT_EQ(density.item->GetValueTooltip(false), QStringLiteral("1 - 20"));
    EXPECT_EQ(density.item->GetValueTooltip(true), QStringLiteral("5"));
    OneCell open(0, 1, U16(5), 1, -1);
    // An upper limit of -1 leaves no range to show, so the text is empty rather than "1 - -1".
    EXPECT_EQ(open.item->GetValueTooltip(false), QString());
    // Read-only empties the range tooltip and also the label, not just the ability to edit.
    density.item->SetReadOnly(true);
    EXPECT_EQ(density.item->GetValueTooltip(false), QString());
    EXPECT_EQ(density.item->GetLabel(), QString());
}

TEST(GridItemEx, ClearingReadOnlyMakesTheCellEditableAgain)
{
    OneCell cell(0, 1, U16(5), 0, 720);
    cell.item->SetReadOnly(true);
    EXPECT_FALSE(cell.item->IsEnabled());
    // Qt views look at this flag before opening an editor. EditCell is tested apart from it below,
    // because it has to refuse a read-only cell by itself when called directly.
    EXPECT_FALSE(cell.model.flags(cell.model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(cell.Type("7"));
    EXPECT_EQ(cell.item->GetValue(), U16(5));
    cell.item->SetReadOnly(false);
    EXPECT_TRUE(cell.item->IsEnabled());
    EXPECT_TRUE(cell.Type("7"));
    // A cell that was disabled on its own stays so.
    cell.item->Enable(false);
    // Leaving read-only has to bring back the earlier enabled state. If it simply enabled the
    // cell, one that was disabled before would become editable here.
    cell.item->SetReadOnly(true);
    cell.item->SetReadOnly(false);
    EXPECT_FALSE(cell.item->IsEnabled());
}

TEST(GridItemEx, SelectorDataIndexTellsThePicture)
{
    OneCell cell(gridid::kSelectorRows, 1, U8(1), 1, 20);
    // Both spies are connected before the first edit, as QSignalSpy records only signals sent
    // after it was made.
    QSignalSpy rows(&cell.model, &CGridModel::selectorRowChanged);
    QSignalSpy edits(&cell.model, &CGridModel::cellEdited);
    EXPECT_TRUE(cell.Type("4"));
    // Asserted because at(0) below needs an entry. The signal carries the row and an index one
    // less than the typed number: 4 arrives as 3.
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 0);
    EXPECT_EQ(rows.at(0).at(1).toInt(), 3);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_TRUE(cell.item->IsChanged());
    // A number that does not fit the byte is refused before any signal, so both counts stay at 1
    // and a listener does not hear of a value that was not stored.
    EXPECT_FALSE(cell.Type("300"));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(edits.count(), 1);
}

// ---- colour, number and loop cells ----

TEST(GridColorItem, SwatchAndTheNameOfItsColour)
{
    const QList<tagCOLOROBJ> colours = {tagCOLOROBJ(std::int32_t(RGB(255, 0, 0)), U("红")),
                                        tagCOLOROBJ(std::int32_t(RGB(0, 0, 255)), U("蓝"))};
    // Starts with green, which is not in the list, to show that the cell keeps such a colour and
    // just has no name for it.
    CGridColorItem item(RGB(0, 255, 0), colours);
    EXPECT_EQ(item.GetOptions(), (QStringList{U("红"), U("蓝")}));
    EXPECT_EQ(item.GetLabel(), QString()); // no list colour has it: the square alone
    EXPECT_EQ(item.GetSwatchColour(), std::optional<COLORREF>(RGB(0, 255, 0)));
    EXPECT_TRUE(item.TextToVar(U("蓝")));
    EXPECT_EQ(item.GetColour(), RGB(0, 0, 255));
    EXPECT_EQ(item.GetLabel(), U("蓝"));
    // A text that names no list colour is refused.
    EXPECT_FALSE(item.TextToVar(QStringLiteral("green")));
    item.SetColour(CLR_INVALID);
    // CLR_INVALID is handed on as a colour: the optional holds it and is not empty.
    EXPECT_EQ(item.GetSwatchColour(), std::optional<COLORREF>(CLR_INVALID));
    EXPECT_EQ(item.GetEditorKind(), GridEditor::Colour);
    item.Enable(false);
    EXPECT_EQ(item.GetEditorKind(), GridEditor::None);

    // The swatch is a square inset by 1 pixel: the cell is 20 high, so the side is 18, from 11 to
    // 29 and from 21 to 39. The text starts 4 pixels after its right edge, at 33.
    const ColourCellLayout layout = LayoutColourCell(RECT{10, 20, 110, 40});
    EXPECT_EQ(layout.swatch, (RECT{11, 21, 29, 39}));
    EXPECT_EQ(layout.textLeft, 33);
}

TEST(CmdGridItem, OptionsInDisplayOrderAndNumbersNotAllowed)
{
    const QStringList names = {"A", "B", "C", "D", "E"};
    CCmdGridItem item(3, {1, 2, 3, 5}, {5, 3, 1, 2, 4}, names, U("无效"), U("空"));
    // The order {5, 3, 1, 2, 4} is walked and numbers not allowed are passed over, so 4 is
    // missing. The places are counted over what remains: 5 comes first as " 1.E" and 2 fourth as "
    // 4.B". The entry for 0 closes the list.
    EXPECT_EQ(item.GetOptions(), (QStringList{" 1.E", " 2.C", " 3.A", " 4.B", U(" 0.空")}));
    // Runs parallel to the options, so the index of a chosen option finds its number. Both lists
    // have to skip and append the same entries.
    EXPECT_EQ(item.GetOptionNumbers(), (std::vector<WORD>{5, 3, 1, 2, 0}));
    EXPECT_EQ(item.FormatItem(), QStringLiteral(" 2.C"));
    EXPECT_EQ(item.GetFault(), kFaultNone);
    // An option gives the number at its place; a typed number is the number itself.
    EXPECT_TRUE(item.TextToVar(QStringLiteral(" 1.E")));
    // The 1 in " 1.E" is a place in the list and not the number, so the text must be matched as an
    // option before it is read as a number.
    EXPECT_EQ(item.GetNumber(), 5);
    // The sign is dropped, giving 11. That number is not allowed, but it is kept and marked, so
    // the user sees what was entered.
    EXPECT_TRUE(item.TextToVar(QStringLiteral("-11")));
    EXPECT_EQ(item.GetNumber(), 11);
    EXPECT_EQ(item.FormatItem(), U("11:无效"));
    EXPECT_EQ(item.GetFault(), kFaultInvalid);
    EXPECT_EQ(item.GetCellBackground(), kInvalidCellColour);
    // Beyond 16 bits the text is refused and 11 stays; cutting it down would store 4464.
    EXPECT_FALSE(item.TextToVar(QStringLiteral("70000")));
    EXPECT_EQ(item.GetNumber(), 11);
    // A code beyond every command is kept and marked the same way.
    EXPECT_TRUE(item.TextToVar(QStringLiteral("99")));
    EXPECT_EQ(item.FormatItem(), U("99:无效"));
    EXPECT_EQ(item.GetCellBackground(), kInvalidCellColour);
    EXPECT_TRUE(item.TextToVar(QStringLiteral("0")));
    EXPECT_EQ(item.FormatItem(), U(" 0.空"));

    CCmdGridItem noZeroText(0, {1}, {1}, names, QString(), QString());
    // Without a text for 0 the entry is " 0" alone, with no dot after it.
    EXPECT_EQ(noZeroText.GetOptions(), (QStringList{" 1.A", " 0"}));
}

TEST(MainLoopItem, BlankForZero)
{
    CGridModel model(gridid::kMainLoop);
    model.AddColumn(QStringLiteral("NO."));
    model.AddColumn(QStringLiteral("start"));
    model.AddRow(CGridModel::Row(std::make_unique<CGridItem>(QVariant(1)), std::make_unique<CMainLoopItem>(0)));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QString());
    // All cases run on the same cell, so their order matters: the two refused texts expect the
    // 65535 left by the case before them. The empty text is taken as 0, which is the value shown
    // as blank.
    const struct { const char* typed; bool taken; int value; } cases[] = {
        {"12", true, 12}, {"65535", true, 65535}, {"70000", false, 65535}, {"-3", false, 65535}, {"", true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(model.EditCell(0, 1, QLatin1String(c.typed)), c.taken) << c.typed;
        EXPECT_EQ(model.GetValue(0, 1).toInt(), c.value) << c.typed;
    }
}

// ---- set numbers kept unique in their column ----

class UniqueSetNumbers : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so boxes already exists when its
    // address is passed to m_scope.
    UniqueSetNumbers() : m_scope(&boxes)
    {
        for (int c = 0; c < 5; ++c)
            model.AddColumn(QStringLiteral("c%1").arg(c));
        // The three rows start with 1, 0 and 2. Allowed are 1 to 4, and 0 is the "unused" entry; 3
        // and 4 are free at the start.
        for (int v : {1, 0, 2})
            model.AddRow(CGridModel::Row(std::make_unique<CGridItem>(), std::make_unique<CGridItem>(),
                                         std::make_unique<CGridItem>(), std::make_unique<CGridItem>(),
                                         std::make_unique<CISGridItem>(BYTE(v), std::vector<BYTE>{1, 2, 3, 4},
                                                                       Numbers(1, 4), U("无效"), U("未用"))));
    }
    // Reads the stored number and not the text, so 0 is seen as 0 rather than as the "unused"
    // word.
    int Value(int row) const { return model.GetValue(row, 4).toInt(); }

    TableScope m_table{"CHS"};
    // Answers the questions from answers and records each one in shown, which keeps growing during
    // a test; the sizes checked are totals.
    CScriptedMessageBoxes boxes;
    CGridModel model{gridid::kCircleRows};

private:
    // Declared after boxes, and so destroyed before it: the scope must not outlive the object it
    // points to.
    CMessageBoxServiceScope m_scope;
};

TEST_F(UniqueSetNumbers, ChoosingANumberAnotherRowHoldsAsks)
{
    ASSERT_TRUE(m_table.loaded);
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), U("未用"));
    EXPECT_EQ(model.GetItem(0, 4)->GetOptions(), (QStringList{"1", "2", "3", "4", U("未用")}));

    // No: the old value stays.
    boxes.answers = {IDNO};
    EXPECT_FALSE(model.EditCell(1, 4, QStringLiteral("1")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, U("提示"));
    EXPECT_EQ(boxes.shown[0].flags, UINT(MB_YESNO | MB_ICONWARNING));
    // The number after "CY-" is the edited row counted from 1, here row 1, and not the chosen set
    // number, which is 1.
    EXPECT_EQ(boxes.shown[0].text, U("CY-2 已被占用!!!\n\n当前设置中只能有一个CY-2 !!!\n\n是否继续更改 ?"));
    EXPECT_EQ(Value(0), 1);
    EXPECT_EQ(Value(1), 0);

    // Chosen again it asks again; Yes takes the number from the other row.
    boxes.answers = {IDYES};
    EXPECT_TRUE(model.EditCell(1, 4, QStringLiteral("1")));
    EXPECT_EQ(boxes.shown.size(), 2u);
    // The former holder falls back to 0, so the number is again held by one row.
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(Value(1), 1);
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), U("未用"));

    // A number no row holds, and the "unused" entry, ask nothing.
    EXPECT_TRUE(model.EditCell(0, 4, QStringLiteral("3")));
    EXPECT_TRUE(model.EditCell(2, 4, U("未用")));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Value(0), 3);
    EXPECT_EQ(Value(2), 0);
}

TEST_F(UniqueSetNumbers, TypingANumberAsksNothing)
{
    // Not an exact option: the number is taken as typed (the chain check reports duplicates).
    EXPECT_TRUE(model.EditCell(1, 4, QStringLiteral(" 02")));
    // " 02" differs from the option "2", so it is read as a number and skips the question. Rows 1
    // and 2 now both hold 2: uniqueness is kept on choosing an option, not on typing.
    EXPECT_EQ(Value(1), 2);
    EXPECT_EQ(Value(2), 2);
    EXPECT_TRUE(boxes.shown.empty());
    // A number that is not allowed shows the extra text and is invalid; a byte that does not fit
    // is refused.
    EXPECT_TRUE(model.EditCell(1, 4, QStringLiteral("9")));
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), U("9:无效"));
    EXPECT_EQ(model.GetValidity().invalid, 1);
    EXPECT_FALSE(model.EditCell(1, 4, QStringLiteral("300")));
    // 300 does not fit a byte, so the 9 stays, although it is itself not allowed.
    EXPECT_EQ(Value(1), 9);
}

TEST_F(UniqueSetNumbers, RowsRemovedAndTheHoldersFoundAgain)
{
    // There is no row 7; such an entry is ignored, and only row 0 goes.
    std::set<int> rows = {0, 7};
    model.RemoveRows(rows);
    ASSERT_EQ(model.GetRowCount(), 2);
    // The cells have to learn their new rows, because the search for another holder and the text
    // of the question depend on them.
    EXPECT_EQ(model.GetItem(1, 4)->GetRow(), 1);
    // Row 1 (once row 2) holds 2: choosing 2 in row 0 asks, with the new row number.
    boxes.answers = {IDYES};
    EXPECT_TRUE(model.EditCell(0, 4, QStringLiteral("2")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The edited row was row 1 before the removal and is row 0 now, so the text says CY-1; an old
    // row number would give CY-2.
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("CY-1 ")));
    EXPECT_EQ(Value(1), 0);
}

TEST(GridModel, RowsAreFilledToTheColumns)
{
    CGridModel model(7);
    model.AddColumn(QStringLiteral("a"), 40, Qt::AlignCenter);
    model.AddColumn(QStringLiteral("b"));
    // One cell for two columns: the model fills the rest of the row with a cell that is not
    // editable.
    model.AddRow(CGridModel::Row(std::make_unique<CGridItemEx>(U16(1), 0, 9)), QStringLiteral("first"));
    // Three cells for two columns: the surplus one does not widen the grid, so columnCount stays
    // 2.
    model.AddRow(CGridModel::Row(std::make_unique<CGridItem>(), std::make_unique<CGridItem>(),
                                 std::make_unique<CGridItem>()));
    EXPECT_EQ(model.columnCount(), 2);
    ASSERT_NE(model.GetItem(0, 1), nullptr);
    EXPECT_FALSE(model.GetItem(0, 1)->IsEditable());
    EXPECT_EQ(model.GetItem(0, 2), nullptr);
    EXPECT_EQ(model.GetItem(0, 0)->GetGridId(), 7);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("first"));
    // A row without a heading of its own shows its number counted from 1, so row 1 gives 2.
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toInt(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // A column added later gets a cell in every row.
    model.AddColumn(QStringLiteral("c"));
    ASSERT_NE(model.GetItem(1, 2), nullptr);
    EXPECT_EQ(model.GetItem(1, 2)->GetColumn(), 2);
    EXPECT_FALSE(model.EditCell(1, 2, QStringLiteral("x")));
    // A row outside the grid is answered with false, so a caller need not check the range first.
    EXPECT_FALSE(model.EditCell(5, 0, QStringLiteral("1")));
}

// The text on a cell's own colour: the grey of a cell that cannot be edited stays where it reads
// and turns black or white where it does not (on the feeder colours; black on navy).
TEST(GridTextColour, AGreyThatDoesNotReadTurnsBlackOrWhite)
{
    const QRgb grey = qRgb(128, 128, 128); // the style's text of a cell that cannot be edited
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    struct Case
    {
        const char* name;
        QRgb text;
        QRgb background;
        QRgb expected;
    };
    // The background decides between black and white: plain blue gives white, while magenta, with
    // the same blue channel, gives black. Grey on black comes back unchanged, as it already reads.
    const Case cases[] = {
        {"grey on green", grey, qRgb(0, 255, 0), black},
        {"grey on cyan", grey, qRgb(0, 255, 255), black},
        {"grey on yellow", grey, qRgb(255, 255, 0), black},
        {"grey on white", grey, white, black},
        {"grey on blue", grey, qRgb(0, 0, 255), white},
        {"grey on magenta", grey, qRgb(255, 0, 255), black},
        {"grey on black", grey, black, grey},
        {"black on white", black, white, black},
        {"black on navy", black, qRgb(0, 0, 128), white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is not limited to grey: black on navy is replaced by white, while black on
        // white is returned as it was given.
        EXPECT_EQ(ReadableTextColour(c.text, c.background), c.expected);
    }
}

} // namespace grid_items_test
