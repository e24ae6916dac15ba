// The heel settings form and the two small dialogs: which control edits which setting, the ranges
// that keep typed values inside the picture, the live capture of typing, the apply button, and the
// height and line-type dialogs' range checks, driven through the real widgets in both languages.
#include "heeleditor/HeelForms.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/HeelDialogs.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "heeleditor/widgets/WorkspaceBar.h"
#include "platform/MessageBox.h"
#include "tests/heeleditor/KelvaryTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Kept apart from the other test files built into the same translation unit.
namespace heel_forms_test {

using namespace kelvary;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// ---- rules ----

TEST(HeelFormRules, RangesAndParsing)
{
    // The value is compared only when valid is true; refused texts carry 0 as a filler.
    struct Case
    {
        int control;
        int canvasWidth;
        const char* text;
        bool valid;
        int value;
    };
    // Gaps and steps run from 0 to the canvas width: with 144, "144" passes and "145" does not.
    // The signed fields are held only by the range of int, so 2147483647 passes and one more is
    // refused. Blanks around the number are accepted, while trailing letters, hex notation and an
    // empty text are not.
    const Case cases[] = {
        {IDC_LEFT_GAP, 144, "144", true, 144},
        {IDC_LEFT_GAP, 144, " 12 ", true, 12},
        {IDC_LEFT_GAP, 144, "145", false, 0},
        {IDC_RIGHT_GAP, 144, "-1", false, 0},
        {IDC_LEFT_UP_STEP, 144, "2147483647", false, 0},
        {IDC_RIGHT_DOWN_STEP, 0, "10000", true, 10000}, // width unknown: the largest canvas
        {IDC_RIGHT_DOWN_STEP, 0, "10001", false, 0},
        {IDC_START_ROW, 144, "-5", true, -5},           // start row and overlaps stay signed
        {IDC_LEFT_OVERLAP, 144, "2147483647", true, 2147483647},
        {IDC_LEFT_OVERLAP, 144, "2147483648", false, 0},
        {IDC_PATTERN_WIDTH, 144, "12a", false, 0},
        {IDC_PATTERN_WIDTH, 144, "", false, 0},
        {IDC_PATTERN_WIDTH, 144, "0x10", false, 0},
    };
    for (const Case& c : cases) {
        const HeelFormEdit* e = FindHeelFormEdit(c.control);
        ASSERT_NE(e, nullptr);
        const auto v = ParseFormInteger(QString::fromUtf8(c.text), HeelEditRange(*e, c.canvasWidth));
        EXPECT_EQ(v.has_value(), c.valid) << c.control << " '" << c.text << "'";
        // Both conditions are tested so that a wrong result fails in the expectation above instead
        // of reading an empty optional.
        if (v && c.valid) {
            EXPECT_EQ(*v, c.value);
        }
    }
    // The heel type is chosen in a combo box, so it has no entry among the integer edits.
    EXPECT_EQ(FindHeelFormEdit(IDC_HEEL_TYPE), nullptr);
}

TEST(HeelFormRules, ApplyReadsAllButWidthAndHeight)
{
    HeelSettings s;
    HeelFormValues values;
    const auto& edits = HeelFormEdits();
    // Each edit gets 10 plus its index, so a value that lands in the wrong setting shows which
    // edit it came from. Indexes 5 and 6 give 15 and 16, which must turn up in no setting.
    for (size_t i = 0; i < edits.size(); ++i) values.texts[i] = QString::number(10 + static_cast<int>(i));
    values.texts[1] = QStringLiteral("abc"); // left gap: not an integer, kept
    values.heelTypeIndex = 1;
    // The order is left up, right up, left down, right down. The empty second entry stands for no
    // choice and must leave that mode alone.
    values.modes = {1, std::nullopt, 0, 1};
    // Values set beforehand for the two fields whose input is unusable. If ApplyHeelForm reset
    // them instead of keeping them, 3 and 1 would be lost.
    s.leftGap = 3;
    s.rightUpMode = 1;
    ApplyHeelForm(s, values, 144);
    EXPECT_EQ(s.startRow, 10);
    EXPECT_EQ(s.leftGap, 3);
    EXPECT_EQ(s.rightGap, 12);
    EXPECT_EQ(s.leftOverlap, 13);
    EXPECT_EQ(s.rightOverlap, 14);
    // The pattern size keeps its initial 0, although both texts hold valid numbers.
    EXPECT_EQ(s.patternWidth, 0);
    EXPECT_EQ(s.patternHeight, 0);
    EXPECT_EQ(s.leftUpStep, 17);
    EXPECT_EQ(s.rightUpStep, 18);
    EXPECT_EQ(s.leftDownStep, 19);
    EXPECT_EQ(s.rightDownStep, 20);
    EXPECT_EQ(s.heelType, 1);
    EXPECT_EQ(s.leftUpMode, 1);
    EXPECT_EQ(s.rightUpMode, 1);
    EXPECT_EQ(s.leftDownMode, 0);
    EXPECT_EQ(s.rightDownMode, 1);
}

TEST(HeelFormRules, DialogRanges)
{
    struct Case
    {
        IntRange range;
        const char* text;
        std::optional<int> value;
    };
    // Both ends of each range are included, and a sign is refused even where the number would fit,
    // as in "+600". The last text is 2 to the power of 64 plus 1: a parser that wrapped around at
    // 64 bits would read it as 1 and accept it.
    const Case cases[] = {
        {kCanvasHeightRange, "499", std::nullopt}, {kCanvasHeightRange, "500", 500},
        {kCanvasHeightRange, "10000", 10000},      {kCanvasHeightRange, "10001", std::nullopt},
        {kCanvasHeightRange, "-600", std::nullopt}, {kCanvasHeightRange, "+600", std::nullopt},
        {kCanvasHeightRange, "", std::nullopt},    {kLineModeRange, "0", 0},
        {kLineModeRange, "10", 10},                {kLineModeRange, "11", std::nullopt},
        {kLineModeRange, "18446744073709551617", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDialogValue(QString::fromUtf8(c.text), c.range), c.value) << c.text;
    // With the string table emptied, the message has to come from the built-in English text,
    // whatever table an earlier test loaded.
    CurrentStringTable().Clear();
    EXPECT_EQ(RangeMessage(kCanvasHeightRange), QStringLiteral("Please enter an integer between 500 and 10000."));
}

// ---- the form ----

struct FormFixture : ::testing::Test
{
    FormFixture() : bar(QStringLiteral("Settings"), settings)
    {
        // The form belongs to the bar; the fixture only keeps a pointer to it.
        form = bar.Form();
        bar.resize(260, 600);
        // The bar has to be shown, since the visibility checks below would otherwise hold for any
        // child widget.
        bar.show();
    }
    // Gives null when the control is missing or of another kind, so the id must name a line edit.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(form->Control(id)); }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(form->Control(id)); }
    // Selecting everything first lets the first key replace the old text. The keys arrive one at a
    // time, so the validator judges each one and a bound form can take every valid value on the
    // way.
    void Type(int id, const QString& text)
    {
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), text);
    }

    // Declared before the bar, which is built on it and writes to it, so it is constructed first
    // and destroyed last.
    HeelSettings settings;
    CWorkspaceBar bar;
    CDlgActions* form = nullptr;
    CKelvaryDoc doc;
    QWidget view;
};

TEST_F(FormFixture, InitialisationShowsTheSettings)
{
    EXPECT_EQ(bar.Tabs()->count(), 1);
    EXPECT_EQ(bar.Tabs()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(Edit(IDC_START_ROW)->text(), QStringLiteral("0"));
    EXPECT_FALSE(Combo(IDC_HEEL_TYPE)->isEnabled());
    EXPECT_EQ(Combo(IDC_HEEL_TYPE)->count(), 2);
    // In a combo box, index -1 means that nothing is selected.
    EXPECT_EQ(Combo(IDC_HEEL_TYPE)->currentIndex(), -1); // heel type -1
    EXPECT_EQ(Combo(IDC_LEFT_DOWN_MODE)->itemData(1).toInt(), 1);
    // The previews are not offered.
    auto* expand = qobject_cast<QCheckBox*>(form->Control(IDC_PREVIEW_EXPAND));
    auto* original = qobject_cast<QCheckBox*>(form->Control(IDC_PREVIEW_ORIGINAL));
    EXPECT_FALSE(expand->isVisible());
    EXPECT_FALSE(original->isEnabled());
    // The box stays ticked although the user cannot change it.
    EXPECT_TRUE(original->isChecked());
    EXPECT_FALSE(expand->isChecked());
}

TEST_F(FormFixture, TickEnablesTheEightShapingControls)
{
    for (int id : HeelShapingControls()) EXPECT_FALSE(form->Control(id)->isEnabled()) << id;
    auto* tick = qobject_cast<QCheckBox*>(form->Control(IDC_SHAPING_ENABLED));
    // The click goes near the left end, at half height, where the box itself is drawn. A check box
    // wider than its text does not react to a click in the empty space to the right, which its
    // centre may be.
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
    EXPECT_TRUE(settings.shapingEnabled);
    for (int id : HeelShapingControls()) EXPECT_TRUE(form->Control(id)->isEnabled()) << id;
    // The left gap is not one of the shaping controls, so the tick has no say over it.
    EXPECT_TRUE(form->Control(IDC_LEFT_GAP)->isEnabled());
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
    EXPECT_FALSE(settings.shapingEnabled);
    for (int id : HeelShapingControls()) EXPECT_FALSE(form->Control(id)->isEnabled()) << id;
}

TEST_F(FormFixture, TypingReachesTheSettingsOnlyWhileBoundAndOnlyValid)
{
    Type(IDC_PATTERN_WIDTH, QStringLiteral("77"));
    EXPECT_EQ(settings.patternWidth, 0); // not bound yet
    // From here on typed values are written to the settings, and 144 becomes the upper limit of
    // gaps and steps.
    form->Bind(&doc, &view, 144);
    Type(IDC_PATTERN_WIDTH, QStringLiteral("96"));
    EXPECT_EQ(settings.patternWidth, 96); // without apply
    Type(IDC_PATTERN_HEIGHT, QStringLiteral("3x"));
    EXPECT_EQ(settings.patternHeight, 3); // the validator refuses the x, "3" is taken
    // Clearing the text from code must not write anything either: the 3 typed before is still
    // there after this step and the next.
    Edit(IDC_PATTERN_HEIGHT)->setText(QString());
    QTest::keyClicks(Edit(IDC_PATTERN_HEIGHT), QStringLiteral("-"));
    EXPECT_EQ(settings.patternHeight, 3); // "-" is no integer: the field stays
    Type(IDC_LEFT_GAP, QStringLiteral("20"));
    EXPECT_EQ(settings.leftGap, 20);
    // Typing 145 takes 1 and 14 on the way; 145 lies beyond the canvas width and is refused.
    Type(IDC_LEFT_GAP, QStringLiteral("145"));
    EXPECT_EQ(settings.leftGap, 14);
    // A gap cannot be negative: the minus is refused, the 4 is taken.
    Type(IDC_RIGHT_GAP, QStringLiteral("-4"));
    EXPECT_EQ(Edit(IDC_RIGHT_GAP)->text(), QStringLiteral("4"));
    EXPECT_EQ(settings.rightGap, 4);
    // A bound form takes a new choice in a combo box at once, just like typed text, without the
    // apply button.
    Combo(IDC_RIGHT_UP_MODE)->setCurrentIndex(1);
    EXPECT_EQ(settings.rightUpMode, 1);
}

TEST_F(FormFixture, ApplyReadsTheEditsAndAsksForTheShaping)
{
    QSignalSpy spy(form, &CDlgActions::shapingRequested);
    auto* apply = qobject_cast<QPushButton*>(form->Control(IDC_APPLY_SETTINGS));
    // The fields are filled before Bind, while changes do not yet reach the settings, so whatever
    // arrives below was read by the apply button. Text set from code also bypasses the validator,
    // which is how 500 gets into a field limited to 144.
    Edit(IDC_LEFT_GAP)->setText(QStringLiteral("6"));
    Edit(IDC_LEFT_UP_STEP)->setText(QStringLiteral("2"));
    Edit(IDC_RIGHT_DOWN_STEP)->setText(QStringLiteral("500")); // beyond the width
    Edit(IDC_PATTERN_WIDTH)->setText(QStringLiteral("50"));    // taken only while typing
    Combo(IDC_LEFT_UP_MODE)->setCurrentIndex(1);
    form->Bind(&doc, &view, 144);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(settings.leftGap, 6);
    EXPECT_EQ(settings.leftUpStep, 2);
    // The refused 500 leaves the step at its initial 0 and does not stop the other fields from
    // being read.
    EXPECT_EQ(settings.rightDownStep, 0);
    EXPECT_EQ(settings.patternWidth, 0);
    EXPECT_EQ(settings.leftUpMode, 1);
    // With nothing selected in the heel type box, the setting keeps its -1.
    EXPECT_EQ(settings.heelType, -1);
}

TEST_F(FormFixture, ApplyOnAnUnboundFormReadsButDoesNotShape)
{
    QSignalSpy spy(form, &CDlgActions::shapingRequested);
    Edit(IDC_START_ROW)->setText(QStringLiteral("4"));
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(IDC_APPLY_SETTINGS)), Qt::LeftButton);
    EXPECT_EQ(settings.startRow, 4);
    // Reading the fields needs no document or view, but the request for shaping is sent only by a
    // bound form.
    EXPECT_EQ(spy.count(), 0);
}

// ---- dialogs ----

QPushButton* OkButton(QDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

TEST(HeelDialogs, HeightRefuses499AndAccepts500)
{
    // Records the messages instead of opening real boxes, which would wait for a user and hang the
    // test. It is declared before the scope that installs it, so it outlives its use.
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CDlgHeight d;
    // 400 lies below the range and is still shown: the range is checked when OK is pressed, not
    // when a value is set.
    d.SetHeight(400);
    EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("400"));
    d.show();
    d.HeightEdit()->setText(QStringLiteral("499"));
    QTest::mouseClick(OkButton(d), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // An assertion, because the next check reads the first message and must not run on an empty
    // list.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("500")));
    d.HeightEdit()->setText(QStringLiteral("500"));
    QTest::mouseClick(OkButton(d), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Height(), 500);
    // Still the one message from the first attempt, so accepting 500 raised none.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(HeelDialogs, LineModeTakesZeroToTen)
{
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CLineMode d;
    d.SetValues(3, 4);
    d.show();
    d.LineGapEdit()->setText(QStringLiteral("11"));
    QTest::mouseClick(OkButton(d), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The edit shows 11, but the getter still gives the 4 from SetValues: values typed in the
    // edits are taken over only when OK accepts them.
    EXPECT_EQ(d.LineGap(), 4);
    // The two ends of the range, 10 and 0, are accepted together.
    d.LineTypeEdit()->setText(QStringLiteral("10"));
    d.LineGapEdit()->setText(QStringLiteral("0"));
    QTest::mouseClick(OkButton(d), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.LineType(), 10);
    EXPECT_EQ(d.LineGap(), 0);
}

// ---- texts in both languages ----

// Every label, check box and button shows its whole text. When HOS_KELVARY_SHOTS names a folder,
// the windows are also saved there as pictures for a look.
void ExpectNothingCut(QWidget* top, const QString& shotName)
{
    // The order matters: widths mean something only after the window has been shown, fitted to its
    // contents and given the chance to process its pending layout events.
    top->show();
    top->adjustSize();
    QCoreApplication::processEvents();
    for (QLabel* l : top->findChildren<QLabel*>())
        if (l->isVisible()) {
            // A label is measured against its minimum size hint, a button against its full size
            // hint, which also covers the frame and margins around the text.
            EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
        }
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    // When the variable is not set the folder is empty and nothing is saved. A picture that cannot
    // be written does not fail the test.
    const QString folder = qEnvironmentVariable("HOS_KELVARY_SHOTS");
    if (!folder.isEmpty()) top->grab().save(QDir(folder).filePath(shotName + QStringLiteral(".png")));
}

TEST(HeelTexts, NoTextIsCutOffInEitherLanguage)
{
    for (const char* abbrev : {"CHS", "ENU"}) {
        // The table is loaded before any widget is built, because the captions are looked up
        // during construction. It stays in force until the end of this pass, after the widgets are
        // gone.
        KelvaryTableScope table(abbrev);
        ASSERT_TRUE(table.loaded);
        HeelSettings settings;
        CWorkspaceBar bar(LoadResString(IDS_SETTINGS_CAPTION), settings);
        bar.resize(220, 100); // the frame's default size; the form's minimum wins
        ExpectNothingCut(&bar, QStringLiteral("settings-") + QString::fromLatin1(abbrev));
        EXPECT_EQ(bar.Tabs()->tabText(0), LoadResString(IDS_SETTINGS_TAB));
        CDlgHeight height;
        ExpectNothingCut(&height, QStringLiteral("height-") + QString::fromLatin1(abbrev));
        CLineMode line;
        ExpectNothingCut(&line, QStringLiteral("linemode-") + QString::fromLatin1(abbrev));
        // Declared before the colour bar that is bound to it, so it is still there when the bar is
        // destroyed.
        QWidget view;
        CColorBar colours(LoadResString(IDS_COLOUR_CAPTION));
        colours.BindView(&view);
        ExpectNothingCut(&colours, QStringLiteral("colourbar-") + QString::fromLatin1(abbrev));
        CToolBoxBarEx tools(108, LoadResString(IDS_TOOLBOX_CAPTION));
        tools.SetTools(KelvaryToolNames());
        // A tool can be selected only once SetTools has filled the box.
        tools.SelectTool(3);
        ExpectNothingCut(&tools, QStringLiteral("toolbox-") + QString::fromLatin1(abbrev));
        // Wrapped in a QByteArray so that the characters are compared; two plain char pointers
        // would be compared by address.
        if (QByteArray(abbrev) == "CHS") {
            EXPECT_EQ(height.windowTitle(), U("设置高度"));
            EXPECT_EQ(line.windowTitle(), U("直线线型设置"));
            EXPECT_EQ(qobject_cast<QPushButton*>(bar.Form()->Control(IDC_APPLY_SETTINGS))->text(), U("应用配置"));
        }
    }
}

} // namespace

} // namespace heel_forms_test
