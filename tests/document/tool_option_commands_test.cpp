// The tool-option commands on a document with a current tool: what each sets in the global
// settings, whether the tool takes the settings at once, whether the views repaint, the update
// rules, and the values a combo or an edit box may not pass on.
#include "document/DrawingTools.h"
#include "document/ToolOptionCommands.h"
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace edittest;
using namespace toolopt;

// Gives each test the real drawing tools, one document with one counting view, and default global
// settings. The commands work on program-wide state, so whatever the constructor replaces there is
// put back or cleared by the destructor.
class ToolOptionCommands : public ::testing::Test
{
protected:
    ToolOptionCommands()
    {
        // Registrations left by other tests are removed first, so the table holds just what
        // RegisterDrawingTools puts in.
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        RegisterDrawingTools();
        SetDocumentShell(&shell);
        // The copy has to be taken before the next line overwrites the global settings, as the
        // destructor restores from it.
        m_saved = *GetToolSettings();
        Settings() = ToolSettings();
        doc = std::make_unique<CSockDoc>();
        // Every colour starts marked, so the transparency test can see a single mark go to 0 and
        // come back.
        doc->m_bColourMarked.fill(1);
        doc->AttachView(&view);
        doc->SetTool(tooltype::kFreePen, false);
    }
    // The order mirrors the constructor. The view is declared after the document and would be
    // destroyed before it, so it is detached here while both exist; the document then goes before
    // the shell is withdrawn.
    ~ToolOptionCommands() override
    {
        doc->DetachView(&view);
        doc.reset();
        SetDocumentShell(nullptr);
        Settings() = m_saved;
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
    }

    static ToolSettings& Settings() { return *GetToolSettings(); }
    // Dereferences the current tool unchecked, so it may not be used once a test has left the
    // document without a tool.
    CMoveTool& Tool() { return *doc->GetTool(); }
    bool Run(UINT id, const ToolOptionValue& value = {}) { return RunToolOptionCommand(doc.get(), id, value); }
    CommandState State(UINT id) const { return ToolOptionCommandState(doc.get(), id); }
    // The fields are the item index, the item's data, the text and the dots per inch. Data and
    // Text pass index -1, so a command that goes by the index has no item to take.
    static ToolOptionValue Index(int i) { return ToolOptionValue{i, 0, {}, 0}; }
    static ToolOptionValue Data(int d) { return ToolOptionValue{-1, d, {}, 0}; }
    static ToolOptionValue Text(const QString& t) { return ToolOptionValue{-1, 0, t, 0}; }

    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    // The view is of kind 0, the one the font size command needs; it does nothing once this view
    // is detached.
    CCountingView view{0};

private:
    ToolSettings m_saved;
};

// One command run from the default settings.
struct Case
{
    UINT id;
    ToolOptionValue value;
    // Looks at the global settings only; the tool's own copy is judged through the next field.
    std::function<bool(const ToolSettings&)> result;
    bool pushed;   // the current tool has the new settings at once
    bool repaint;  // the views repaint
    bool checked;  // the command's own check mark afterwards
};

TEST_F(ToolOptionCommands, EachCommandSetsItsOptionAndPushesAsTheTableSays)
{
    using S = const ToolSettings&;
    const Case cases[] = {
        {kLineHorizontal, {}, [](S s) { return s.m_nLineKind == 1; }, false, false, true},
        {kLineFixedAngle, {}, [](S s) { return s.m_nLineKind == 3; }, false, false, true},
        {kLineAngleCombo, Data(60), [](S s) { return s.m_dLineAngle == 60.0; }, true, false, false},
        {kLineWidthFirst + 2, {}, [](S s) { return s.m_nLineWidth == 3; }, false, false, true},
        {kOutline, {}, [](S s) { return s.m_bOutline == 0; }, true, false, true},
        {kForegroundFill, {}, [](S s) { return s.m_nFillMode == 1 && s.m_bFilled == 1 && s.m_bOutline == 1; }, true, false, true},
        {kBackgroundFill, {}, [](S s) { return s.m_nFillMode == 2 && s.m_bFilled == 1; }, true, false, true},
        {kNoFill, {}, [](S s) { return s.m_nFillMode == 0 && s.m_bFilled == 0 && s.m_bOutline == 1; }, true, false, true},
        {kNoFlip, {}, [](S s) { return s.m_nFlip == 0; }, true, true, true},
        {kFlipUpDown, {}, [](S s) { return s.m_nFlip == 2; }, true, true, true},
        {kFlipLeftRight, {}, [](S s) { return s.m_nFlip == 1; }, true, true, true},
        {kMoveUpDown, {}, [](S s) { return s.m_nMoveDir == 2; }, true, true, true},
        {kMoveLeftRight, {}, [](S s) { return s.m_nMoveDir == 1; }, true, true, true},
        {kFillSourceTemplate, {}, [](S s) { return s.m_nFillSource == 2; }, true, true, true},
        {kItalic, {}, [](S s) { return s.m_lf.lfItalic == 1; }, true, true, true},
        {kUnderline, {}, [](S s) { return s.m_lf.lfUnderline == 1; }, true, true, true},
        {kStrikeOut, {}, [](S s) { return s.m_lf.lfStrikeOut == 1; }, true, true, true},
        {kTextFlipHorizontal, {}, [](S s) { return s.m_nTextFlip == 1; }, true, true, true},
        {kTextFlipVertical, {}, [](S s) { return s.m_nTextFlip == 2; }, true, true, true},
        {kTextEdit, Text(QStringLiteral("ABC")), [](S s) { return s.Text() == QLatin1String("ABC"); }, true, true, false},
        {kFontName, Text(QStringLiteral("DejaVu Sans")), [](S s) { return s.m_lf.FaceName() == QLatin1String("DejaVu Sans"); }, true, true, false},
        {kPivotTopLeft, {}, [](S s) { return s.m_nPivot == 0; }, true, true, true},
        {kPivotTopLeft + 2, {}, [](S s) { return s.m_nPivot == 2; }, true, true, true},
        {kRotateByMouse, {}, [](S s) { return s.m_bManualRotate == 0; }, true, true, false},
        {kPickBackground, {}, [](S s) { return s.m_bPickForeground == 0; }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Settings() = ToolSettings();
        doc->SetTool(tooltype::kFreePen, false);
        // The tool's copy is made equal to the global settings before the command runs, so a
        // difference afterwards means the command changed the settings and did not pass them on.
        Tool().m_settings = ToolSettings();
        const ToolSettings before = Tool().m_settings;
        const int paints = view.invalidations;
        ASSERT_TRUE(Run(c.id, c.value));
        EXPECT_TRUE(c.result(Settings()));
        // For example, the horizontal line command sets m_nLineKind to 1 in the global settings
        // while the tool keeps its old value, so the two differ and the row says false.
        EXPECT_EQ(Tool().m_settings == Settings(), c.pushed);
        // Being different from the settings is not enough: the tool's copy must be wholly
        // untouched, which rules out a partial push.
        if (!c.pushed) {
            EXPECT_EQ(Tool().m_settings, before);
        }
        // Only whether a repaint happened matters, not how many there were.
        EXPECT_EQ(view.invalidations > paints, c.repaint);
        const CommandState state = State(c.id);
        EXPECT_EQ(state.checked, c.checked);
    }
}

TEST_F(ToolOptionCommands, WidthBoldAndVerticalTextFromRotatedText)
{
    ASSERT_TRUE(Run(kLineWidthFirst + 2));
    EXPECT_EQ(LineWidthButtonText(Settings().m_nLineWidth), QStringLiteral("3px"));
    // The width is the offset from the first id plus one, so offset 2 gives 3 pixels. The loop
    // also shows that no other width button stays checked.
    for (UINT id = kLineWidthFirst; id <= kLineWidthLast; ++id)
        EXPECT_EQ(State(id).checked, id == kLineWidthFirst + 2) << id;

    Run(kBold);
    EXPECT_EQ(Settings().m_lf.lfWeight, 700);
    EXPECT_TRUE(State(kBold).checked);
    Run(kBold);
    EXPECT_EQ(Settings().m_lf.lfWeight, 400);
    EXPECT_FALSE(State(kBold).checked);

    // Turning by mouse is switched on first, so that the vertical text command can be seen to
    // switch it off.
    Run(kTextRotateByMouse);
    ASSERT_EQ(Settings().m_bTextRotate, 1);
    EXPECT_FALSE(State(kVerticalText).checked);
    Run(kVerticalText);
    // The font counts tenths of a degree counterclockwise, so 2700 is 270 degrees that way, the
    // same turn as the 90 degrees held in m_fTextAngle.
    EXPECT_EQ(Settings().m_lf.lfOrientation, 2700);
    EXPECT_EQ(Settings().m_lf.lfEscapement, 2700);
    EXPECT_EQ(Settings().m_fTextAngle, 90.0f);
    EXPECT_EQ(Settings().m_bTextRotate, 0);
    EXPECT_TRUE(State(kVerticalText).checked);
    EXPECT_FALSE(State(kTextRotateByMouse).checked);
    // A second run takes the vertical text back to angle 0 in both notations.
    Run(kVerticalText);
    EXPECT_EQ(Settings().m_lf.lfOrientation, 0);
    EXPECT_EQ(Settings().m_fTextAngle, 0.0f);
}

TEST_F(ToolOptionCommands, RotationComboAddsToTheToolsAngleWithoutPushing)
{
    Tool().m_fAngle = 300;
    Settings().m_nPivot = 1; // a change the tool has not taken
    // 300 + 45 gives 345. The display shows turns past the half circle as negative, so 345 - 360
    // reads -15.0.
    ASSERT_TRUE(Run(kRotationCombo, Data(45)));
    EXPECT_FLOAT_EQ(Tool().m_fAngle, 345.0f);
    EXPECT_NE(Tool().m_settings.m_nPivot, 1) << "no push";
    EXPECT_EQ(State(kAngleDisplay).text, QStringLiteral("-15.0"));
    EXPECT_EQ(State(kRotationCombo).comboIndex, 8) << "345 is not offered: the last item";
    // 345 + 45 is 390, which wraps to 30.
    Run(kRotationCombo, Data(45));
    EXPECT_FLOAT_EQ(Tool().m_fAngle, 30.0f) << "modulo 360";
    EXPECT_EQ(State(kRotationCombo).comboIndex, 1);
    EXPECT_EQ(State(kAngleDisplay).text, QStringLiteral("+30.0"));
    // Data 0 is a reset and not an addition: adding 0 would have left the angle at 30.
    Run(kRotationCombo, Data(0));
    EXPECT_FLOAT_EQ(Tool().m_fAngle, 0.0f);
    EXPECT_EQ(State(kAngleDisplay).text, QStringLiteral("+0.0"));

    // An angle the mouse turned below 0 reads as the same turn within 0..360.
    Tool().m_fAngle = -30;
    EXPECT_EQ(State(kAngleDisplay).text, QStringLiteral("-30.0"));
    EXPECT_EQ(State(kRotationCombo).comboIndex, 7);
    // Its data of -1 is added like any other step: -30 - 1 is -31, which wraps to 329.
    Run(kRotationCombo, Data(-1)); // the combo's last item
    EXPECT_FLOAT_EQ(Tool().m_fAngle, 329.0f);

    // The sign does not change right at 180: 180.5 is still shown as positive, while 181 becomes
    // 181 - 360 = -179. Tiny negative remainders keep their minus sign after rounding, so 359.99
    // gives -0.0, but two full turns give +0.0.
    const struct { double angle; const char* text; } texts[] = {
        {180.0, "+180.0"}, {180.5, "+180.5"}, {181.0, "-179.0"}, {359.99, "-0.0"}, {720.0, "+0.0"}, {-0.0001, "-0.0"}};
    for (const auto& t : texts)
        EXPECT_EQ(RotationAngleText(t.angle), QLatin1String(t.text)) << t.angle;

    // This type leaves the document with no current tool. The combo is then disabled and refuses
    // to run, while the display stays enabled with an empty text.
    doc->SetTool(tooltype::kUnused32, true);
    ASSERT_EQ(doc->GetTool(), nullptr);
    EXPECT_FALSE(State(kRotationCombo).enabled);
    EXPECT_FALSE(Run(kRotationCombo, Data(45)));
    EXPECT_TRUE(State(kAngleDisplay).enabled);
    EXPECT_EQ(State(kAngleDisplay).text, QString());
}

TEST_F(ToolOptionCommands, DashComboAndDashLengthEdit)
{
    // Both copies start at 5, so the global change to 0 can be told apart from the tool's
    // unchanged value.
    Settings().m_nDashStyle = 5;
    Tool().m_settings.m_nDashStyle = 5;
    ASSERT_TRUE(Run(kDashCombo, Index(0)));
    EXPECT_EQ(Settings().m_nDashStyle, 0);
    EXPECT_EQ(Tool().m_settings.m_nDashStyle, 5) << "solid reaches the tool with its next mouse action";
    EXPECT_FALSE(State(kDashLengthEdit).enabled);

    // Item 2 stands for the pair 1 on and 2 off; item 0 is the solid line, so the valid indexes
    // run from 0 to 5.
    ASSERT_TRUE(Run(kDashCombo, Index(2)));
    EXPECT_EQ(Settings().m_nDashStyle, 5);
    EXPECT_EQ(Settings().m_nDashOn, 1);
    EXPECT_EQ(Settings().m_nDashOff, 2);
    EXPECT_EQ(Tool().m_settings.m_nDashOff, 2) << "a pair reaches the tool at once";
    EXPECT_TRUE(State(kDashLengthEdit).enabled);
    EXPECT_FALSE(Run(kDashCombo, Index(6))) << "beyond the five pairs";
    EXPECT_EQ(Settings().m_nDashOff, 2);

    // The typed length: a whole number of cells from 1 to the longest pattern side.
    for (const char* bad : {"0", "-3", "", "abc", "2.5", "65536", "99999999999"}) {
        EXPECT_FALSE(Run(kDashLengthEdit, Text(QLatin1String(bad)))) << bad;
        EXPECT_EQ(Settings().m_nDashOn, 1) << bad;
    }
    // Blanks around the number are accepted.
    EXPECT_TRUE(Run(kDashLengthEdit, Text(QStringLiteral(" 4 "))));
    EXPECT_EQ(Settings().m_nDashOn, 4);
    EXPECT_TRUE(Run(kDashLengthEdit, Text(QStringLiteral("65535"))));
}

TEST_F(ToolOptionCommands, TransparencyMovesWhiteBetweenTheColourSetsAndUnmarksIt)
{
    const COLORREF white = ColorTable[0];
    // The second colour is there to show that only white moves between the sets.
    Settings().m_setMarked = {white, ColorTable[1]};
    ASSERT_TRUE(Run(kBitmapTransparent));
    EXPECT_EQ(Settings().m_bBitmapTransparent, 1);
    EXPECT_EQ(Settings().m_setMarked, (std::set<COLORREF>{ColorTable[1]}));
    EXPECT_EQ(Settings().m_setUnmarked, std::set<COLORREF>{white});
    // The document's marks follow the sets by colour index: entry 0 is cleared with white and
    // entry 1 stays.
    EXPECT_EQ(doc->m_bColourMarked[0], 0);
    EXPECT_EQ(doc->m_bColourMarked[1], 1);
    EXPECT_EQ(Tool().m_settings, Settings());
    EXPECT_TRUE(State(kBitmapTransparent).checked);
    // The command toggles: the second run returns white to the marked set, empties the other and
    // marks the colour in the document again.
    ASSERT_TRUE(Run(kBitmapTransparent));
    EXPECT_EQ(Settings().m_setMarked, (std::set<COLORREF>{white, ColorTable[1]}));
    EXPECT_TRUE(Settings().m_setUnmarked.empty());
    EXPECT_EQ(doc->m_bColourMarked[0], 1);
}

TEST_F(ToolOptionCommands, FontSizeTextAndNames)
{
    // 12 points at 96 dots per inch.
    ASSERT_TRUE(Run(kFontSize, ToolOptionValue{5, 240, {}, 96}));
    EXPECT_EQ(Settings().m_lf.lfHeight, -16);
    EXPECT_EQ(Settings().m_nFontSizeIndex, 5);
    EXPECT_EQ(Tool().m_settings.m_lf.lfHeight, -16);
    for (int twips : {0, -40, 19, 32761})
        EXPECT_FALSE(Run(kFontSize, ToolOptionValue{1, twips, {}, 96})) << twips;
    EXPECT_FALSE(Run(kFontSize, ToolOptionValue{1, 240, {}, 0})) << "no dots per inch";
    // Neither the height nor the combo index may change on a refused size, although those calls
    // passed index 1.
    EXPECT_EQ(Settings().m_lf.lfHeight, -16);
    EXPECT_EQ(Settings().m_nFontSizeIndex, 5);
    doc->DetachView(&view);
    EXPECT_FALSE(Run(kFontSize, ToolOptionValue{1, 480, {}, 96})) << "no view of kind 0";
    // Attached again because the fixture's destructor detaches it.
    doc->AttachView(&view);

    Run(kFontName, Text(QString(40, QLatin1Char('F'))));
    // A face name holds 32 characters including the terminating zero, so 40 are cut to 31.
    EXPECT_EQ(Settings().m_lf.FaceName().size(), 31);
    Run(kTextEdit, Text(QString(300, QLatin1Char('x'))));
    EXPECT_EQ(Settings().Text().size(), 259);
    // A character of two code units at the cut is left out whole.
    Run(kTextEdit, Text(QString(258, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600")));
    EXPECT_EQ(Settings().Text(), QString(258, QLatin1Char('x')));

    // Sizes from 20 to 32760 are kept, both ends included, and others such as 0 or 32761 fall back
    // to the previous size. Negative values are not all treated alike: -2 falls back, but -5 is
    // returned as it is.
    const struct { int current, previous, kept; } sizes[] = {
        {-2, 240, 240}, {0, 240, 240}, {19, 240, 240}, {20, 240, 20}, {32760, 240, 32760}, {32761, 240, 240}, {-5, 240, -5}};
    for (const auto& s : sizes)
        EXPECT_EQ(KeptFontSizeTwips(s.current, s.previous), s.kept) << s.current;
}

TEST_F(ToolOptionCommands, EnableRulesAndNoDocument)
{
    // The fill commands go by the tool box's choice as the shell reports it; the document's own
    // tool stays the free pen throughout this test.
    shell.toolBoxId = tooltype::kFreePen;
    EXPECT_FALSE(State(kNoFill).enabled);
    // Relies on the shape types being consecutive numbers from the rectangle to the rhomb.
    for (int shape = tooltype::kRectangle; shape <= tooltype::kRhomb; ++shape) {
        shell.toolBoxId = shape;
        EXPECT_TRUE(State(kForegroundFill).enabled) << shape;
    }
    EXPECT_FALSE(State(kLineAngleCombo).enabled);
    // The angle combo opens only once the line kind is the fixed angle.
    Run(kLineFixedAngle);
    EXPECT_TRUE(State(kLineAngleCombo).enabled);
    EXPECT_TRUE(State(kDashCombo).enabled);
    EXPECT_FALSE(State(kDashCombo).checkable);

    for (UINT id : ToolOptionCommandIds()) {
        EXPECT_TRUE(IsToolOptionCommand(id));
        // Without a document, each listed command must fail and report itself disabled rather than
        // reach for a tool.
        EXPECT_FALSE(RunToolOptionCommand(nullptr, id, {})) << id;
        EXPECT_FALSE(ToolOptionCommandState(nullptr, id).enabled) << id;
    }
    EXPECT_FALSE(IsToolOptionCommand(2000));
    EXPECT_FALSE(Run(2000));
    // An id can thus have a state to show and still refuse to run.
    EXPECT_FALSE(Run(kAngleDisplay)) << "a display has no action";
}

} // namespace
