// The needle-selection editor through the window system: the chain editor opened with F2 and
// given the advanced rights, the needle-selection editor opened from it, a row filled with the
// Insert key (the question confirmed) and a needle of it cleared by a click, both dialogs left
// with OK; the rows read back from the saved file.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <algorithm>

// Kept apart from the other test files built into the same translation unit.
namespace needle_selection_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40; // also the chain's needles
constexpr int kHeight = 30;

// The row of the chain editor's sub-editor buttons (needle selection, action manager, density
// settings), two rows above OK and Cancel (pixels above its bottom, over the texts).
constexpr int kEditorsRow = 85;

class NeedleSelectionThroughX : public XDisplayTest
{
protected:
    std::vector<QPoint> ButtonsRightToLeft(const TopWindow& shown, int fromBottom = 22) const
    {
        return XDisplayTest::ButtonsRightToLeft(Pid(hosmera), shown, fromBottom);
    }

    // A dialog of Hosmera other than the ones known, waited for.
    std::optional<TopWindow> NewDialog(const std::vector<unsigned long>& known, int timeoutMs = kWaitMs) const
    {
        std::optional<TopWindow> found;
        WaitUntil(
            [&] {
                for (const TopWindow& w : X().Windows(Pid(hosmera)))
                    if (std::find(known.begin(), known.end(), w.id) == known.end() && w.types.contains(QStringLiteral("DIALOG")))
                        found = w;
                return found.has_value();
            },
            timeoutMs);
        if (found) found = Settled(*found);
        return found;
    }

    bool HasFocus(const TopWindow& window) const
    {
        return WaitUntil([&] { return X().FocusedTopWindow() == window.id; }, kWaitMs);
    }

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(NeedleSelectionThroughX, ARowFilledByKeyAndANeedleClearedByClickAreInTheSavedFile)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/NSEL.PAT")), kWidth, kHeight);
    const QByteArray before = testsupport::ReadAll(file);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);

    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    ASSERT_TRUE(HasFocus(*editor)) << "the editor took no focus";

    // The bottom row of the editor: advanced rights, OK, Cancel; above it open and save
    // template and print; above those needle selection, action manager and density settings.
    std::vector<QPoint> buttons;
    ASSERT_TRUE(WaitUntil([&] { return (buttons = ButtonsRightToLeft(*editor)).size() == 3u; }, kWaitMs))
        << "the editor's bottom buttons were not found";
    X().Click(buttons[2]);
    const std::optional<TopWindow> code = NewDialog({main->id, editor->id});
    ASSERT_TRUE(code) << "no access code dialog";
    ASSERT_TRUE(HasFocus(*code));
    X().Type(QStringLiteral("31946"));
    const std::optional<QPoint> ok = WaitForButton(Pid(hosmera), *code, 1);
    ASSERT_TRUE(ok) << "no OK in the access code dialog";
    X().Click(*ok);
    // The code is checked against its salted hash, which takes a while in a sanitised build.
    ASSERT_TRUE(WaitForWindowGone(code->id, kLongWaitMs)) << "the access code was not taken";
    std::vector<QPoint> bottom;
    ASSERT_TRUE(WaitUntil([&] { return (bottom = ButtonsRightToLeft(*editor)).size() == 2u; }, kWaitMs)) << "the rights button stayed";

    std::vector<QPoint> editors;
    ASSERT_TRUE(WaitUntil([&] { return (editors = ButtonsRightToLeft(*editor, kEditorsRow)).size() == 3u; }, kWaitMs))
        << "the editor's sub-editor buttons were not found";
    X().Click(editors[2]);
    const std::optional<TopWindow> selection = NewDialog({main->id, editor->id});
    ASSERT_TRUE(selection) << "the needle-selection editor did not open";
    ASSERT_TRUE(HasFocus(*selection));
    Steady(selection->rect);

    // Insert fills row 1 after a question, answered with its default OK.
    X().Key(QStringLiteral("Insert"));
    const std::optional<TopWindow> question = NewDialog({main->id, editor->id, selection->id}, kWaitMs);
    ASSERT_TRUE(question) << "Insert asked nothing";
    // Return goes to the question only once it has the focus.
    ASSERT_TRUE(HasFocus(*question)) << "the question took no focus";
    PressOn(*question);
    ASSERT_TRUE(WaitForWindowGone(question->id, kWaitMs)) << "Return did not answer the question";
    // Needle 3 on the strip: bars of 9 pixels from x = 12, between y = 35 and 69.
    const QRect strip(selection->rect.topLeft() + QPoint(12, 35), QSize(9 * kWidth, 34));
    const QImage filled = Steady(strip);
    X().Click(selection->rect.topLeft() + QPoint(12 + 2 * 9 + 4, 45));
    ASSERT_TRUE(WaitUntil([&] { return Differ(Steady(strip), filled); }, kWaitMs)) << "the click changed nothing on the strip";

    // Its buttons are looked for on a line above their text (the gap between them is narrow).
    std::vector<QPoint> own;
    ASSERT_TRUE(WaitUntil([&] { return (own = ButtonsRightToLeft(*selection, 25)).size() >= 2u; }, kWaitMs))
        << "the editor's OK was not found in " << selection->rect.x() << "," << selection->rect.y() << " "
                              << selection->rect.width() << "x" << selection->rect.height();
    X().Click(own[1]);
    ASSERT_TRUE(WaitForWindowGone(selection->id, kWaitMs)) << "OK did not close the needle-selection editor";

    X().Click(bottom[1]);
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const std::optional<TopWindow> box = NewDialog({main->id, editor->id}, 200)) {
                PressOn(*box);
                WaitForWindowGone(box->id, kWaitMs);
            }
            return WaitForWindowGone(editor->id, 200);
        },
        kWaitMs))
        << "the chain editor stayed open";

    Focus(*main);
    X().Key(QStringLiteral("ctrl+s"));
    const bool saved = WaitForSavedPattern(Pid(hosmera), qint64(main->id), file, before);
    ASSERT_TRUE(saved) << "the pattern was not saved";
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    const BYTE* row = read->m_pMainBlock->needleSelection[0];
    EXPECT_EQ(row[0], 0xFB) << "needles 1..8 set but needle 3";
    for (int b = 1; b < kWidth / 8; ++b)
        EXPECT_EQ(row[b], 0xFF) << "byte " << b;
    EXPECT_EQ(row[kWidth / 8], 0x00) << "nothing beyond the needles";
    EXPECT_EQ(read->m_pMainBlock->needleSelection[1][0], 0x00) << "row 2 untouched";
    while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
        PressOn(*box);
        ASSERT_TRUE(WaitForWindowGone(box->id, kWaitMs));
    }

    EXPECT_FILE_MENU_OPENS(*main);
}

// The action manager and the density settings open from the editor's row of sub-editors and
// are left with Cancel; the editor stays.
TEST_F(NeedleSelectionThroughX, TheActionManagerAndTheDensitySettingsOpenFromTheEditor)
{
    const QString file = WriteSavablePattern(Path(QStringLiteral("docs/SUBS.PAT")), kWidth, kHeight);
    main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    Focus(*main);
    X().Key(QStringLiteral("F2"));
    const std::optional<TopWindow> editor = WaitForDialog(Pid(hosmera), qint64(main->id));
    ASSERT_TRUE(editor) << "F2 opened no chain editor";
    ASSERT_TRUE(HasFocus(*editor)) << "the editor took no focus";

    // Right to left: density settings, action manager, needle selection.
    for (const int which : {1, 0}) {
        std::vector<QPoint> editors;
        ASSERT_TRUE(WaitUntil([&] { return (editors = ButtonsRightToLeft(*editor, kEditorsRow)).size() == 3u; }, kWaitMs))
            << "the editor's sub-editor buttons were not found";
        X().Click(editors[std::size_t(which)]);
        const std::optional<TopWindow> sub = NewDialog({main->id, editor->id});
        ASSERT_TRUE(sub) << (which == 1 ? "the action manager did not open" : "the density settings did not open");
        ASSERT_TRUE(HasFocus(*sub));
        // Under load the dialog may be mapped before it is painted or placed: the buttons are
        // looked for until they show, on the window's present geometry.
        std::vector<QPoint> buttons;
        ASSERT_TRUE(WaitUntil(
            [&] {
                TopWindow now = *sub;
                for (const TopWindow& w : X().Windows(Pid(hosmera)))
                    if (w.id == sub->id) now = w;
                buttons = ButtonsRightToLeft(now);
                return buttons.size() >= 2u;
            },
            kWaitMs))
            << "no OK and Cancel";
        X().Click(buttons[0]);
        ASSERT_TRUE(WaitForWindowGone(sub->id, kWaitMs)) << "Cancel did not close it";
    }
    std::vector<TopWindow> shown = X().Windows(Pid(hosmera));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const TopWindow& w) { return w.id == editor->id; }))
        << "the editor closed with its sub-editor";
    std::vector<QPoint> bottom;
    ASSERT_TRUE(WaitUntil([&] { return (bottom = ButtonsRightToLeft(*editor)).size() == 3u; }, kWaitMs));
    X().Click(bottom[0]);
    ASSERT_TRUE(WaitForWindowGone(editor->id, kWaitMs)) << "Cancel did not close the editor";
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace needle_selection_test
