// The tool-options pane's logic without windows: the toolbar of each tool kind, the option bits,
// the combo entries and the entry that matches the settings, the placement in rows; and the
// commands of the main window that set one drawing setting each.
#include "shell/SettingsCommands.h"
#include "shell/ToolOptionsContent.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/MoveMove.h"
#include "tools/ToolSettings.h"

#include <gtest/gtest.h>

// Kept apart from the other test files built into the same translation unit.
namespace tool_options_test {

namespace {

using namespace tooltype;

// The bytes are decoded as UTF-8, so the literals passed in must be held as UTF-8 in the compiled
// program. Otherwise the Chinese texts never match.
QString Chs(const char* utf8) { return QString::fromUtf8(utf8); }

// Keeps the order but drops each entry's data, so a comparison of texts says nothing about the
// values behind them; the tests check those one by one.
QStringList Texts(const std::vector<OptionComboEntry>& entries)
{
    QStringList texts;
    for (const OptionComboEntry& e : entries)
        texts << e.text;
    return texts;
}

// The settings are the defaults for each test and are put back afterwards.
class ToolOptionsLogic : public ::testing::Test
{
protected:
    // The copy is taken in the initializer list, before the body overwrites the shared settings.
    // Swapping the two steps would make the destructor put back the defaults instead of the
    // earlier values.
    ToolOptionsLogic() : m_saved(*GetToolSettings()) { Settings() = ToolSettings(); }
    ~ToolOptionsLogic() override { Settings() = m_saved; }
    // A reference to the one shared object, not a copy: what a test writes here is what the
    // commands and their State read.
    static ToolSettingsEx& Settings() { return *GetToolSettings(); }

    // Declared before m_saved, so it is built first and destroyed last; the settings are already
    // put back when it goes.
    shelltest::StateScope state;

private:
    ToolSettings m_saved;
};

TEST_F(ToolOptionsLogic, EachToolKindHasItsToolbarAndItsOptionBit)
{
    // A bar holds the toolbar id, then the cold, disabled and hot ids. An empty bar means the tool
    // has no options toolbar, and 0 means no option bit. Each other flag is a single bit;
    // rectangle and rhomb share both their bar and bit 8. The last row, -1, shows that an id of no
    // tool gives an empty bar and 0.
    const struct
    {
        int tool;
        ToolOptionsBar bar;
        DWORD flags;
    } rows[] = {
        {kMoveMove, {}, 0},
        {kEreaser, {}, 2},
        {kFillFlood, {2067, 401, 402, 403}, 0},
        {kText, {2012, 304, 324, 336}, 4},
        {kFreePen, {}, 512},
        {kLine, {2000, 306, 326, 338}, 1},
        {kRectangle, {2021, 305, 325, 337}, 8},
        {kRhomb, {2021, 305, 325, 337}, 8},
        {kInsertNullRow, {290, 307, 327, 339}, 16},
        {kPickMove, {286, 314, 334, 346}, 1024},
        {kRubber, {285, 300, 319, 320}, 32},
        {kMultipleCopy, {}, 0},
        {kSelectCopy, {292, 301, 321, 322}, 0},
        {kRotate, {2028, 311, 331, 343}, 64},
        {kFlip, {2032, 309, 329, 341}, 128},
        {kRoll, {2035, 310, 330, 342}, 256},
        {kBorder, {394, 392, 393, 391}, 0},
        {kCutout, {}, 0},
        {-1, {}, 0},
    };
    for (const auto& row : rows) {
        // The expectations do not stop the loop, so the tool id is printed to tell which rows
        // failed.
        EXPECT_EQ(ToolOptionsBarOf(row.tool), row.bar) << row.tool;
        EXPECT_EQ(GetToolOptionFlags(row.tool), row.flags) << row.tool;
    }
    // The same toolbar is kept unless a rebuild is forced.
    EXPECT_FALSE(OptionsPaneNeedsRebuild(2021, ToolOptionsBarOf(kRectangle).toolbarId, false));
    EXPECT_TRUE(OptionsPaneNeedsRebuild(2021, ToolOptionsBarOf(kRectangle).toolbarId, true));
    // The free pen has an empty bar, so going to it from toolbar 2000 counts as a change and needs
    // no force.
    EXPECT_TRUE(OptionsPaneNeedsRebuild(2000, ToolOptionsBarOf(kFreePen).toolbarId, false));

    // Order matters here, and the 0 in fourth place is a separator, as OptionControlOf reports for
    // id 0 below.
    EXPECT_EQ(OptionsToolbarButtons(2028), (std::vector<UINT>{2029, 2041, 2047, 0, 2053, 2049, 2050, 2051, 2052}));
    // The kind of control is looked up by toolbar and button together, so both ids must be passed.
    EXPECT_EQ(OptionControlOf(2028, 2041), OptionControl::AngleText);
    EXPECT_EQ(OptionControlOf(285, 33226), OptionControl::RatioCombo);
    EXPECT_EQ(OptionControlOf(2000, 2004), OptionControl::Button);
    EXPECT_EQ(OptionControlOf(2012, 0), OptionControl::Separator);
}

TEST_F(ToolOptionsLogic, ComboEntriesInBothLanguagesAndWithoutATable)
{
    // The Chinese texts below come from this file. Without it the entries fall back to their
    // English wording, so the test stops here if the load fails.
    ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
    EXPECT_EQ(Texts(RotationEntries(Settings())),
              (QStringList{Chs("不旋转"), Chs("向右旋转 30"), Chs("向右旋转 45"), Chs("向右旋转 90"), Chs("旋转 180"),
                           Chs("向左旋转 90"), Chs("向左旋转 45"), Chs("向左旋转 30"), Chs("向右旋转")}));
    // The last entry carries -1 instead of an angle. RotationEntryIndex falls back to this entry
    // when the angle is none of the listed ones.
    EXPECT_EQ(RotationEntries(Settings()).back().data, -1);
    EXPECT_EQ(Texts(DashEntries(Settings())),
              (QStringList{Chs("无间隔"), " 1 X 1", " 1 X 2", " 1 X 3", " 2 X 1", " 2 X 2"}));
    EXPECT_EQ(DashEntries(Settings())[3].data, 3);
    // The position is the preset number, so the order must hold: entry 6 is 3:1, and choosing it
    // in the commands test stores 3 on and 1 off.
    EXPECT_EQ(Texts(RatioEntries()), (QStringList{"1:1", "1:2", "1:3", "1:4", "2:1", "2:2", "3:1", "4:1"}));
    EXPECT_EQ(Texts(LineAngleEntries(Settings())), (QStringList{" 30", " 45", " 60"}));

    // With an empty table the same entries come in English at the same positions: mid(3, 3) takes
    // entries 3 to 5, which were the two turns by 90 and the one by 180 in the Chinese list.
    CurrentStringTable().Clear();
    EXPECT_EQ(Texts(RotationEntries(Settings())).mid(3, 3),
              (QStringList{"Rotate Right 90", "Rotate 180", "Rotate Left 90"}));
    EXPECT_EQ(DashEntries(Settings()).front().text, QStringLiteral("Solid"));
    EXPECT_EQ(RatioEntries().size(), 8u);
}

TEST_F(ToolOptionsLogic, TheChosenEntryIsTheOneOfTheSettings)
{
    ToolSettingsEx& s = Settings();
    EXPECT_EQ(LineAngleEntryIndex(s), 1) << "45 degrees";
    s.m_dLineAngle = 60;
    EXPECT_EQ(LineAngleEntryIndex(s), 2);
    // An angle that is not 30, 45 or 60 selects nothing; it is not rounded to the nearest entry.
    s.m_dLineAngle = 50;
    EXPECT_EQ(LineAngleEntryIndex(s), -1);

    EXPECT_EQ(DashEntryIndex(s), 0);
    // Style and both lengths are set together: 2 on and 1 off match the text " 2 X 1", which is
    // entry 4 of the list. The default settings match entry 0, the solid line.
    s.m_nDashStyle = 5;
    s.m_nDashOn = 2;
    s.m_nDashOff = 1;
    EXPECT_EQ(DashEntryIndex(s), 4);
    s.m_nDashOn = 7; // a length typed by hand
    EXPECT_EQ(DashEntryIndex(s), -1);

    s.SetRubberRatioPreset(3);
    EXPECT_EQ(RatioEntryIndex(s), 3);
    // Changing the ratio number alone is enough to leave the combo without a selection.
    s.m_nRubberRatio = kRubberRatioCustom;
    EXPECT_EQ(RatioEntryIndex(s), -1);

    CMoveMove tool;
    // Without a tool the combo shows its first entry, no rotation, so callers may pass null.
    EXPECT_EQ(RotationEntryIndex(nullptr), 0);
    // Angles count clockwise, so 270 is the entry for a left turn by 90: 0, 30, 45, 90 and 180
    // come before it, which makes it index 5.
    tool.m_fAngle = 270;
    EXPECT_EQ(RotationEntryIndex(&tool), 5);
    tool.m_fAngle = 100;
    EXPECT_EQ(RotationEntryIndex(&tool), 8) << "an angle outside the set: the last entry";
}

TEST_F(ToolOptionsLogic, ItemsWrapIntoRowsWithoutASeparatorAtARowStart)
{
    using I = OptionFlowItem;
    // The fields are the width, whether the item is a separator, and whether the row ends after
    // it.
    const I b{20, false, false};
    const I sep{8, true, false};
    // Wide enough for all: one row, both separators shown but not two in a row.
    int height = 0;
    // Rows start at x = 1. The first button takes 1 to 20 and the separator 21 to 28. The second
    // separator is hidden and takes no width, so the next button starts at 29.
    std::vector<OptionFlowPlace> places = PlaceOptionItems({b, sep, sep, b, b}, 200, 24, &height);
    EXPECT_EQ(height, 24);
    EXPECT_TRUE(places[1].shown);
    EXPECT_FALSE(places[2].shown);
    EXPECT_EQ(places[0].rect, QRect(1, 0, 20, 24));
    EXPECT_EQ(places[3].rect.left(), 29);

    // Narrow: b b | sep b  → the separator would start the second row and is hidden.
    places = PlaceOptionItems({b, b, sep, b, b}, 45, 24, &height);
    // Two buttons reach x = 41, and the separator's 8 pixels would pass the width of 45. The next
    // button therefore opens the second row at x = 1, with no gap left for the hidden separator.
    EXPECT_EQ(places[1].rect.topLeft(), QPoint(21, 0));
    EXPECT_FALSE(places[2].shown);
    EXPECT_EQ(places[3].rect.topLeft(), QPoint(1, 24));
    EXPECT_EQ(places[4].rect.topLeft(), QPoint(21, 24));
    EXPECT_EQ(height, 48);

    // An item wider than the pane still takes a row of its own; a wrap flag adds 5 pixels.
    places = PlaceOptionItems({I{160, false, true}, b, b}, 100, 24, &height);
    // The wide item stays in the first row, as nothing stands before it to wrap away from. Its
    // wrap flag puts the next row at 24 + 5 = 29, and the total height is 29 + 24 = 53.
    EXPECT_EQ(places[0].rect, QRect(1, 0, 160, 24));
    EXPECT_EQ(places[1].rect.topLeft(), QPoint(1, 29));
    EXPECT_EQ(height, 53);

    // An empty list still writes the height, replacing the 53 of the call before.
    PlaceOptionItems({}, 100, 24, &height);
    EXPECT_EQ(height, 0);
}

// The main window's setting commands against a document whose tool is of a kind or not.
class SettingsCommandsTest : public ToolOptionsLogic
{
protected:
    // Each kind is registered with the same simple tool class, because the tests only look at the
    // settings a tool was given. A kind passed to UseTool should be in this list, and the
    // destructor must unregister the same kinds.
    SettingsCommandsTest()
    {
        SetDocumentShell(&shell);
        for (int type : {kInsertNullRow, kRubber, kSelectCopy, kMirrorV, kFreePen, kMultipleCopy, kBorder})
            RegisterTool(type, [] { return std::make_unique<CMoveMove>(); });
        doc = std::make_unique<CSockDoc>();
        doc->AttachView(&view);
        context.doc = doc.get();
        context.hasActiveView = true;
    }
    // The order is the reverse of the constructor: the view leaves while the document still
    // exists, and the document goes while the shell and the tool kinds are still registered. The
    // base class then restores the settings.
    ~SettingsCommandsTest() override
    {
        doc->DetachView(&view);
        doc.reset();
        for (int type : {kInsertNullRow, kRubber, kSelectCopy, kMirrorV, kFreePen, kMultipleCopy, kBorder})
            UnregisterTool(type);
        SetDocumentShell(nullptr);
    }
    void UseTool(int type) { doc->SetTool(type, true); }
    SettingsCommandResult Run(UINT id, ToolOptionValue value = {}) { return commands.Run(id, context, value); }
    // A combo choice: the entry index with no text. Text below is the opposite, a typed text with
    // index -1.
    static ToolOptionValue Index(int i) { return ToolOptionValue{i, 0, {}, 0}; }
    static ToolOptionValue Text(const char* t) { return ToolOptionValue{-1, 0, QString::fromLatin1(t), 0}; }

    edittest::CEditingShell shell;
    edittest::CCountingView view{0};
    std::unique_ptr<CSockDoc> doc;
    // Holds a plain pointer to the document, which the fixture owns, so it is valid only as long
    // as doc is.
    SettingsCommandContext context;
    CSettingsCommands commands;
};

TEST_F(SettingsCommandsTest, EachSetsItsValueAndOnlyTheToolOfItsKindTakesIt)
{
    using namespace settingscmd;
    const struct
    {
        UINT id;
        ToolOptionValue value;
        int toolKind; // the kind that takes the settings
        // This is tested on the shared settings and on the tool's own copy. It must be false for
        // default settings, or the pass with the wrong tool would fail.
        std::function<bool(const ToolSettings&)> set;
    } rows[] = {
        {kMosaic, {}, kRubber, [](const ToolSettings& s) { return s.m_nRubberShape == 2; }},
        {kRatioCombo, Index(6), kRubber, [](const ToolSettings& s) { return s.m_nRubberRatio == 6 && s.m_nRubberOn == 3 && s.m_nRubberOff == 1; }},
        {kColumns, {}, kInsertNullRow, [](const ToolSettings& s) { return s.m_bColumns == 1; }},
        {kCountEdit, Text("42"), kInsertNullRow, [](const ToolSettings& s) { return s.m_nInsertCount == 42; }},
        {kArray, {}, kSelectCopy, [](const ToolSettings& s) { return s.m_nCopyMode == 1; }},
        {kMirrored, {}, kMirrorV, [](const ToolSettings& s) { return s.m_nMirrorMode == 1; }},
    };
    for (const auto& row : rows) {
        for (bool ofKind : {false, true}) {
            // Reset before the tool is chosen, so that a value left from the previous pass cannot
            // pass for one that the command handed over.
            Settings() = ToolSettings();
            UseTool(ofKind ? row.toolKind : kFreePen);
            view.invalidations = 0;
            EXPECT_EQ(Run(row.id, row.value), SettingsCommandResult::Done) << row.id;
            EXPECT_TRUE(row.set(Settings())) << row.id;
            // The shared settings change in both passes, but the tool's own copy only when the
            // tool is of the row's kind. The free pen is the kind of no row, so it serves as the
            // other tool.
            EXPECT_EQ(row.set(doc->GetTool()->m_settings), ofKind) << row.id << " pushed " << ofKind;
            EXPECT_TRUE(CSettingsCommands::State(row.id, context).enabled) << row.id;
        }
    }
    // The counter is cleared in each pass, so this sees only the last one: the mirror command with
    // a mirror tool.
    EXPECT_GT(view.invalidations, 0) << "the mirror redraws";
    EXPECT_TRUE(CSettingsCommands::State(kMirrored, context).checked);
    EXPECT_FALSE(CSettingsCommands::State(kMirrorHalf, context).checked);

    // A combo without a selection chooses nothing.
    Settings() = ToolSettings();
    // Index -1 is no selection and 9 lies past the custom entry 8, which itself follows the eight
    // presets 0 to 7. Both are left unhandled.
    EXPECT_EQ(Run(kRatioCombo, Index(-1)), SettingsCommandResult::NotHandled);
    EXPECT_EQ(Run(kRatioCombo, Index(9)), SettingsCommandResult::NotHandled);
    // The last entry leaves the counts to the rubber-stripe dialog.
    EXPECT_EQ(Run(kRatioCombo, Index(8)), SettingsCommandResult::CustomRatio);
    // Choosing the custom entry only reports that the dialog is needed; the ratio is not yet
    // changed. ApplyCustomRatio finishes the work later.
    EXPECT_EQ(Settings().m_nRubberRatio, 0);
    EXPECT_EQ(Run(kSingleView), SettingsCommandResult::Done);
    EXPECT_EQ(Settings().m_bSingleView, 1);
}

TEST_F(SettingsCommandsTest, DrawingSettingsCommandsSetTheirValueAndFollowTheChosenTool)
{
    using namespace settingscmd;
    // Each command: its value after it ran, the tool box tools that enable it (with a view), and
    // the kind whose tool takes the settings at once (-1: none).
    const struct
    {
        UINT id;
        std::function<bool(const ToolSettingsEx&)> set;
        // Not a full list: tools named here must enable the command, while of the others only the
        // line is checked to be disabled.
        std::vector<int> enabledFor;
        int pushedTo;
    } rows[] = {
        {kWidthOne, [](const ToolSettingsEx& s) { return s.m_nLineWidth == 1; }, {kEreaser, kFreePen, kLine, kEllipse}, -1},
        {kRoundEnds, [](const ToolSettingsEx& s) { return s.m_nLineCap == 2; }, {kFreePen, kLine, kRubber, kCurveLine}, -1},
        {kSquareEnds, [](const ToolSettingsEx& s) { return s.m_nLineCap == 1; }, {kFreePen, kLine, kCurveLine}, -1},
        {kPolygon, [](const ToolSettingsEx& s) { return s.m_bPolygon == 1; }, {kCurveLine}, -1},
        {kNoFill, [](const ToolSettingsEx& s) { return s.m_nFillMode == 0 && !s.m_bFilled; }, {kRectangle, kRhomb}, -1},
        {kForegroundFill, [](const ToolSettingsEx& s) { return s.m_nFillMode == 1 && s.m_bFilled; }, {kFillFlood, kRectangle}, -1},
        {kBackgroundFill, [](const ToolSettingsEx& s) { return s.m_nFillMode == 2 && s.m_bFilled; }, {kRectangle, kRhomb}, -1},
        {kFloodRegion, [](const ToolSettingsEx& s) { return s.m_nFloodMode == 0; }, {kFillFlood}, -1},
        {kFloodKeepColour, [](const ToolSettingsEx& s) { return s.m_nFloodMode == 1 && s.m_crKeep == CLR_INVALID; }, {kFillFlood}, -1},
        {kCopyAllColours + 2, [](const ToolSettingsEx& s) { return s.m_nCopyColourScope == 2; }, {kLine, kSelectCopy}, kSelectCopy},
        {kMultiAllColours + 1, [](const ToolSettingsEx& s) { return s.m_nColourScope == 1; }, {kLine, kMultipleCopy}, kMultipleCopy},
        {kBorderAll + 3, [](const ToolSettingsEx& s) { return s.m_nBorderKind == 3; }, {kLine, kBorder}, kBorder},
        {kToggleGrid, [](const ToolSettingsEx& s) { return s.m_bShowGrid == 1; }, {kLine, kFillFlood}, -1},
    };
    // A tool used in enabledFor must also be in this array, since only these ids are tried.
    const int tools[] = {kEreaser, kFillFlood, kFreePen, kLine, kRectangle, kEllipse, kRhomb, kRubber,
                         kMultipleCopy, kSelectCopy, kBorder, kCurveLine};
    for (const auto& row : rows) {
        Settings() = ToolSettings();
        // These start values differ from what the commands leave: kFloodKeepColour has a colour to
        // clear to CLR_INVALID, and the grid toggle turns 0 into 1.
        Settings().m_crKeep = RGB(1, 2, 3);
        Settings().m_bShowGrid = 0;
        for (int tool : tools) {
            // The tool box's tool decides what is enabled. It is separate from the document's
            // tool, set by UseTool, which decides who takes the settings.
            context.toolBoxToolId = tool;
            const bool listed = std::find(row.enabledFor.begin(), row.enabledFor.end(), tool) != row.enabledFor.end();
            if (listed) {
                EXPECT_TRUE(CSettingsCommands::State(row.id, context).enabled) << row.id << " tool " << tool;
            }
        }
        context.toolBoxToolId = kLine;
        if (std::find(row.enabledFor.begin(), row.enabledFor.end(), kLine) == row.enabledFor.end()) {
            EXPECT_FALSE(CSettingsCommands::State(row.id, context).enabled) << row.id << " is not for the line";
        }
        UseTool(row.pushedTo >= 0 ? row.pushedTo : kFreePen);
        view.invalidations = 0;
        // The tool box still stands on the line here. Run does not ask State first: kPolygon is
        // disabled for the line, yet it returns Done and sets its value.
        EXPECT_EQ(Run(row.id), SettingsCommandResult::Done) << row.id;
        EXPECT_TRUE(row.set(Settings())) << row.id;
        const ToolSettings& toolSettings = doc->GetTool()->m_settings;
        // For rows with a kind, the three scope and border fields of the tool must agree with the
        // shared settings; kBorderAll + 3, for example, must leave border kind 3 in both.
        EXPECT_EQ(row.set(static_cast<const ToolSettingsEx&>(*GetToolSettings())) && row.pushedTo >= 0
                      && toolSettings.m_nBorderKind == Settings().m_nBorderKind
                      && toolSettings.m_nColourScope == Settings().m_nColourScope
                      && toolSettings.m_nCopyColourScope == Settings().m_nCopyColourScope,
                  row.pushedTo >= 0)
            << row.id;
        if (CSettingsCommands::State(row.id, context).checkable) {
            EXPECT_TRUE(CSettingsCommands::State(row.id, context).checked) << row.id;
        }
    }
    // The grid toggle has to stay the last row, because the counter is cleared for each row and
    // this reads what the last one left.
    EXPECT_GT(view.invalidations, 0) << "the grid redraws the views";

    // Without a view the fills and flood modes wait; the background fill of the flood fill needs
    // its keep-colour mode; the area pattern fill needs a view that keeps one.
    context.hasActiveView = false;
    context.toolBoxToolId = kRectangle;
    EXPECT_FALSE(CSettingsCommands::State(kNoFill, context).enabled);
    context.hasActiveView = true;
    context.toolBoxToolId = kFillFlood;
    Settings().m_nFloodMode = 0;
    EXPECT_FALSE(CSettingsCommands::State(kBackgroundFill, context).enabled);
    Settings().m_nFloodMode = 1;
    EXPECT_TRUE(CSettingsCommands::State(kBackgroundFill, context).enabled);
    // Done only means the command was handled: while no view holds an area pattern, the setting
    // stays 0 and the fill stays disabled.
    EXPECT_EQ(Run(kCreateAreaPattern), SettingsCommandResult::Done);
    EXPECT_EQ(Settings().m_bAreaPattern, 0);
    EXPECT_FALSE(CSettingsCommands::State(kAreaPatternFill, context).enabled);
    context.viewHoldsAreaPattern = true;
    EXPECT_EQ(Run(kCreateAreaPattern), SettingsCommandResult::Done);
    EXPECT_TRUE(CSettingsCommands::State(kAreaPatternFill, context).enabled);

    // The custom rubber ratio is taken once its dialog stored the counts.
    UseTool(kRubber);
    // The tool already exists when the counts change, so the 5 can reach its own copy only through
    // ApplyCustomRatio, which also marks the ratio as custom.
    Settings().m_nRubberOn = 5;
    Settings().m_nRubberOff = 7;
    CSettingsCommands::ApplyCustomRatio(context);
    EXPECT_EQ(doc->GetTool()->m_settings.m_nRubberRatio, kRubberRatioCustom);
    EXPECT_EQ(doc->GetTool()->m_settings.m_nRubberOn, 5);
}

TEST_F(SettingsCommandsTest, TheCountOutOfRangeWarnsOnceUntilAGoodOne)
{
    using namespace settingscmd;
    // Counts from 0 to 100 are accepted. The first bad entry asks for a warning, and further ones,
    // even an empty text, are refused quietly. The stored count stays at 1 meanwhile.
    EXPECT_EQ(Run(kCountEdit, Text("150")), SettingsCommandResult::CountTooLarge);
    EXPECT_EQ(Run(kCountEdit, Text("200")), SettingsCommandResult::CountRefused);
    EXPECT_EQ(Run(kCountEdit, Text("")), SettingsCommandResult::CountRefused);
    EXPECT_EQ(Settings().m_nInsertCount, 1);
    EXPECT_EQ(Run(kCountEdit, Text("100")), SettingsCommandResult::Done);
    EXPECT_EQ(Settings().m_nInsertCount, 100);
    // The accepted 100 ended the quiet state, so the next bad value warns again.
    EXPECT_EQ(Run(kCountEdit, Text("101")), SettingsCommandResult::CountTooLarge);
    EXPECT_EQ(Run(kCountEdit, Text("0")), SettingsCommandResult::Done);
    EXPECT_EQ(Settings().m_nInsertCount, 0);
}

TEST_F(SettingsCommandsTest, TemplateFillAndShapesNeedAViewAndAFillingTool)
{
    using namespace settingscmd;
    // The first row names the tuple type and the rest are built from it. The last row repeats the
    // rectangle without a view, showing that a filling tool alone is not enough.
    for (const auto& [tool, view, enabled] : {std::tuple{kFillFlood, true, true}, {kRectangle, true, true},
                                               {kRhomb, true, true}, {kLine, true, false}, {kRectangle, false, false}}) {
        context.toolBoxToolId = tool;
        context.hasActiveView = view;
        EXPECT_EQ(CSettingsCommands::State(kTemplateFill, context).enabled, enabled) << tool << view;
        EXPECT_EQ(CSettingsCommands::TemplateShapesEnabled(context), enabled) << tool << view;
    }
    // The loop ended without an active view, so the command is disabled here, yet Run still sets
    // fill mode 4 and State reports it checked.
    EXPECT_EQ(Run(kTemplateFill), SettingsCommandResult::Done);
    EXPECT_EQ(Settings().m_nFillMode, 4);
    EXPECT_TRUE(CSettingsCommands::State(kTemplateFill, context).checked);

    // A shape button: the size and the shape, and the template fill with its outline.
    Settings() = ToolSettings();
    // Cleared first, so that the 1 expected below can only come from choosing the shape.
    Settings().m_bOutline = 0;
    ChooseTemplateShape(Settings(), 16, 48);
    EXPECT_EQ(Settings().m_nTemplateSize, 16);
    EXPECT_EQ(Settings().m_nTemplateShape, 48);
    EXPECT_EQ(Settings().m_nFillMode, 4);
    EXPECT_EQ(Settings().m_bFilled, 1);
    EXPECT_EQ(Settings().m_bOutline, 1);
    EXPECT_TRUE(IsCurrentTemplateShape(Settings(), 16, 48));
    // One call has a size that does not exist, the other a shape number that size 8 does not have.
    // Each must be refused as a whole, without storing the half that might be valid.
    ChooseTemplateShape(Settings(), 17, 0);
    ChooseTemplateShape(Settings(), 8, 49);
    EXPECT_TRUE(IsCurrentTemplateShape(Settings(), 16, 48)) << "no such shape: nothing changes";
}

} // namespace

} // namespace tool_options_test
