// The small value dialogs driven through their controls: the values each OK refuses (with the
// message of the range, the dialog staying open) and accepts, and what each stores.
#include "DialogTestSupport.h"

#include "dialogs/SmallValueChecks.h"
#include "dialogs/widgets/SmallValueDialogs.h"
#include "tools/ToolSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace dialogtest;

namespace {

// The last rubber counts and the tool settings are shared by the whole test process, so the
// fixture copies them before a test and puts them back afterwards.
class SmallValueDialogs : public DialogTest
{
protected:
    SmallValueDialogs() : m_savedCounts(LastRubberStripeCounts()), m_savedOn(g_pToolSettings->m_nRubberOn),
                          m_savedOff(g_pToolSettings->m_nRubberOff) {}
    // Runs after a failed ASSERT too, so a test that stops halfway doesn't pass its counts on to
    // the next.
    ~SmallValueDialogs() override
    {
        LastRubberStripeCounts() = m_savedCounts;
        g_pToolSettings->m_nRubberOn = m_savedOn;
        g_pToolSettings->m_nRubberOff = m_savedOff;
    }

    // Finds a field by object name. EXPECT is used because ASSERT needs a function returning void;
    // a missing field is reported by name and comes back as null. The template keyword is required
    // since the type of dlg depends on the parameter.
    template <class Dialog>
    static QLineEdit* Edit(Dialog& dlg, const char* name)
    {
        auto* edit = dlg.template findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_TRUE(edit) << name;
        return edit;
    }

    // After an OK that was refused: one range message, the dialog open, the field focused with
    // its whole text selected.
    void ExpectRefused(QDialog& dlg, QLineEdit* field, NumberRange range)
    {
        EXPECT_TRUE(dlg.isVisible());
        // Has to be an ASSERT, as the next lines index the first box.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, RangeMessage(range));
        // The mask keeps only the button set, so the icon flags of the message are not compared.
        EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_EQ(field->selectedText(), field->text());
        // Emptied so that the next case in a loop counts its messages from zero.
        boxes.shown.clear();
    }

private:
    RubberStripeCounts m_savedCounts;
    BYTE m_savedOn;
    BYTE m_savedOff;
};

// Sizes are kept as the text to type, which lets a case hold input that is no number at all.
struct CanvasCase
{
    const char* width;
    const char* height;
    int refused; // -1 accepted, 0 the width, 1 the height
};
// Both sides of each limit are covered: 29 and 30, 512 and 513, 0 and 1, 65535 and 65536. Exponent
// notation is refused, so "1e3" doesn't count as 1000, and twenty digits are too large for an int.
// Blanks around a number are accepted: " 200 " is read as 200.
const CanvasCase kCanvasCases[] = {
    {"29", "400", 0},   {"513", "400", 0},   {"abc", "400", 0}, {"", "400", 0},      {"-30", "400", 0},
    {"144", "0", 1},    {"144", "65536", 1}, {"144", "1e3", 1}, {"99999999999999999999", "1", 0},
    {"30", "1", -1},    {"512", "65535", -1}, {" 200 ", "300", -1},
};

// Types the case into the two fields and presses Enter in the second.
template <class Dialog>
void RunCanvasCase(Dialog& dlg, QLineEdit* width, QLineEdit* height, const CanvasCase& c)
{
    // Has no further effect on a dialog that is already visible, so callers may show it first to
    // look at the initial fields.
    dlg.show();
    Type(width, QString::fromLatin1(c.width));
    Type(height, QString::fromLatin1(c.height));
    QTest::keyClick(height, Qt::Key_Return);
}

TEST_F(SmallValueDialogs, FileNewRefusesSizesOutsideTheRangesAndAcceptsTheLimits)
{
    {
        CFileNew dlg;
        dlg.show();
        EXPECT_EQ(Edit(dlg, "edit1779")->text(), QStringLiteral("144"));
        EXPECT_EQ(Edit(dlg, "edit1780")->text(), QStringLiteral("400"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建"));
    }
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // A new dialog for each case, so the members start from their defaults and an earlier
        // result can't be mistaken for this one.
        CFileNew dlg;
        QLineEdit* width = Edit(dlg, "edit1779");
        QLineEdit* height = Edit(dlg, "edit1780");
        RunCanvasCase(dlg, width, height, c);
        if (c.refused >= 0) {
            ExpectRefused(dlg, c.refused == 0 ? width : height, c.refused == 0 ? kCanvasWidthRange : kCanvasHeightRange);
            // A refusal stores neither value, not even the valid one: with "99999999999999999999"
            // and "1" the height stays at 400 rather than becoming 1.
            EXPECT_EQ(dlg.m_nWidth, 144u);
            EXPECT_EQ(dlg.m_nHeight, 400u);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(dlg.m_nWidth, QString::fromLatin1(c.width).trimmed().toUInt());
            EXPECT_EQ(dlg.m_nHeight, QString::fromLatin1(c.height).toUInt());
        }
    }
    // The message is spelled out once here, because ExpectRefused() compares against
    // RangeMessage() itself and would not notice wrong wording.
    EXPECT_EQ(RangeMessage(kCanvasWidthRange), QStringLiteral("请输入一个介于 30 和 512 之间的整数。"));
}

TEST_F(SmallValueDialogs, ResizeShowsTheSizeItWasGivenAndReturnsTheScaleChoice)
{
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        CResizeDlg dlg;
        // Set between construction and show(), the way a caller hands over the current size; the
        // fields must show it once the dialog is visible.
        dlg.m_nWidth = 100;
        dlg.m_nHeight = 50;
        QLineEdit* width = Edit(dlg, "edit1781");
        QLineEdit* height = Edit(dlg, "edit1782");
        dlg.show();
        EXPECT_EQ(width->text(), QStringLiteral("100"));
        EXPECT_EQ(height->text(), QStringLiteral("50"));
        RunCanvasCase(dlg, width, height, c);
        if (c.refused >= 0) {
            ExpectRefused(dlg, c.refused == 0 ? width : height, c.refused == 0 ? kCanvasWidthRange : kCanvasHeightRange);
            // Tells a late check from an early store: for "144" and "0" the width is valid, yet it
            // stays at 100 because the height is refused.
            EXPECT_EQ(dlg.m_nWidth, 100);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.m_nWidth, QString::fromLatin1(c.width).trimmed().toInt());
            EXPECT_EQ(dlg.m_nHeight, QString::fromLatin1(c.height).toInt());
            EXPECT_EQ(dlg.m_bScale, FALSE);
        }
    }

    // Only the width is typed and Enter is pressed in that field, so the height has to come back
    // as given and OK must work from the first field as well.
    CResizeDlg dlg;
    dlg.m_nWidth = 144;
    dlg.m_nHeight = 400;
    dlg.show();
    auto* scale = dlg.findChild<QCheckBox*>(QStringLiteral("check1736"));
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->text(), QStringLiteral("缩放花样"));
    scale->setFocus();
    QTest::keyClick(scale, Qt::Key_Space);
    Type(Edit(dlg, "edit1781"), QStringLiteral("200"));
    QTest::keyClick(Edit(dlg, "edit1781"), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nWidth, 200);
    EXPECT_EQ(dlg.m_nHeight, 400);
    EXPECT_EQ(dlg.m_bScale, TRUE);

    // Escape keeps the members as they were.
    CResizeDlg cancelled;
    cancelled.m_nWidth = 144;
    cancelled.show();
    Type(Edit(cancelled, "edit1781"), QStringLiteral("300"));
    QTest::keyClick(Edit(cancelled, "edit1781"), Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
    // 300 is inside the range, so it is Escape and not a range check that keeps it out.
    EXPECT_EQ(cancelled.m_nWidth, 144);
}

TEST_F(SmallValueDialogs, NeedleCountChangeAsksWithItsTextAndReturnsTheScaleFlag)
{
    for (const bool tick : {false, true}) {
        CStichChangeDlg dlg;
        dlg.show();
        auto* question = dlg.findChild<QLabel*>(QStringLiteral("static1742"));
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), CurrentStringTable().Get(648));
        // Compares the wording as well, since the check above would also pass if the label and the
        // table entry were both empty.
        EXPECT_TRUE(question->text().startsWith(QStringLiteral("总针数的变化")));
        EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("继续"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("提示"));
        auto* scale = dlg.findChild<QCheckBox*>(QStringLiteral("check1736"));
        ASSERT_TRUE(scale);
        if (tick)
            Click(scale);
        // Sent to the dialog rather than to a field, so Enter has to reach the OK button whether
        // or not the box was clicked before.
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_bScale, tick ? TRUE : FALSE);
    }
    CStichChangeDlg dlg;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(SmallValueDialogs, RubberCountsAcceptOneTo255AndAreOfferedAgainInTheSameRun)
{
    // Starts from the default counts, so the first case doesn't depend on a test that ran earlier.
    LastRubberStripeCounts() = RubberStripeCounts{};
    // The settings store each count in a BYTE, which is why values above 255 matter: unchecked,
    // 256 and 512 would be stored as 0 and 300 as 44. The order matters too, as each accepted pair
    // is what the next dialog offers, and the last one is used after the loop.
    const struct
    {
        const char* on;
        const char* off;
        int refused; // -1 accepted, 0 the first count, 1 the second
    } cases[] = {
        {"0", "1", 0}, {"256", "1", 0}, {"300", "1", 0}, {"x", "1", 0}, {"1", "0", 1}, {"2", "512", 1},
        {"1", "255", -1}, {"255", "1", -1}, {"3", "2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.on) + " : " + c.off);
        // A copy, not a reference: an accepted OK changes the shared counts, and the checks below
        // need the old ones.
        const RubberStripeCounts before = LastRubberStripeCounts();
        const BYTE onBefore = g_pToolSettings->m_nRubberOn;
        CRubberDlg dlg;
        dlg.m_nMode = 0;
        dlg.show();
        QLineEdit* on = Edit(dlg, "edit32739");
        QLineEdit* off = Edit(dlg, "edit32740");
        // The counts of the last accepted OK are offered.
        EXPECT_EQ(on->text(), QString::number(before.on));
        EXPECT_EQ(off->text(), QString::number(before.off));
        Type(on, QString::fromLatin1(c.on));
        Type(off, QString::fromLatin1(c.off));
        QTest::keyClick(off, Qt::Key_Return);
        if (c.refused >= 0) {
            ExpectRefused(dlg, c.refused == 0 ? on : off, kRubberCountRange);
            // A refused pair leaves both stores alone: the counts offered next time and the tool
            // settings in use.
            EXPECT_EQ(LastRubberStripeCounts().on, before.on);
            EXPECT_EQ(g_pToolSettings->m_nRubberOn, onBefore);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(g_pToolSettings->m_nRubberOn, QString::fromLatin1(c.on).toInt());
            EXPECT_EQ(g_pToolSettings->m_nRubberOff, QString::fromLatin1(c.off).toInt());
            EXPECT_EQ(LastRubberStripeCounts().on, QString::fromLatin1(c.on).toInt());
        }
    }

    // Cancel stores nothing.
    CRubberDlg dlg;
    dlg.show();
    Type(dlg.findChild<QLineEdit*>(QStringLiteral("edit32739")), QStringLiteral("9"));
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // 3 comes from the last accepted case of the table, {"3", "2"}; a change to that row changes
    // what is expected here.
    EXPECT_EQ(LastRubberStripeCounts().on, 3);
    EXPECT_EQ(g_pToolSettings->m_nRubberOn, 3);
}

TEST_F(SmallValueDialogs, RubberCaptionNamesTheRubberToolForItsCustomRatioAndFieldsSelectOnFocus)
{
    // Mode 0 takes the caption from the name of the rubber tool, mode -1 uses the dialog's own.
    for (const int mode : {0, -1}) {
        CRubberDlg dlg;
        dlg.m_nMode = mode;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), mode == 0 ? QStringLiteral("橡筋") : QStringLiteral("花样"));
    }
    // Without the tool names the dialog keeps its own caption.
    CurrentStringTable().Set(114, QStringLiteral("a\nb"));
    EXPECT_EQ(RubberDialogCaption(0), QStringLiteral("花样"));

    // Two different counts, so the selected text at the end also shows which field it came from.
    LastRubberStripeCounts() = RubberStripeCounts{12, 34};
    CRubberDlg dlg;
    dlg.show();
    dlg.activateWindow();
    // Focus follows a click reliably only in an active window, so the test stops here if the
    // window doesn't become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QLineEdit* off = dlg.findChild<QLineEdit*>(QStringLiteral("edit32740"));
    ASSERT_TRUE(off);
    // Nothing is selected beforehand, so the selection found below results from the click.
    EXPECT_FALSE(off->hasSelectedText());
    // A click into the field leaves the whole count selected, ready to be typed over.
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(2, off->height() / 2));
    // Pending events are handled first, so that a selection made only after the mouse press has
    // been dealt with is in place as well.
    QApplication::processEvents();
    EXPECT_EQ(off->selectedText(), QStringLiteral("34"));
}

TEST_F(SmallValueDialogs, TempCopySettingsTurnMinutesIntoAnIntervalThatAlwaysFits)
{
    // Intervals are milliseconds, minutes x 60000: "5" gives 300000 and "1440", a whole day, gives
    // 86400000, the largest accepted. 35792 minutes would be 2147520000, above the int limit of
    // 2147483647. Zero minutes are accepted and give 0, the same value as an unchecked box.
    const struct
    {
        int given;
        bool check;         // the state the box is put in
        const char* minutes; // typed while the edit is enabled; nullptr: left as shown
        std::optional<int> interval; // empty: refused
    } cases[] = {
        {0, true, "5", 300000},
        {300000, true, nullptr, 300000},
        {300000, true, "0", 0},
        {300000, false, nullptr, 0},
        {300000, true, "abc", std::nullopt},
        {300000, true, "", std::nullopt},
        {0, true, " 7 ", 420000},
        {0, true, "1440", 86400000},
        {0, true, "1441", std::nullopt},
        {0, true, "35792", std::nullopt}, // 35792 x 60000 would not fit an int
        {0, true, "-5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given) + (c.minutes ? std::string(" ") + c.minutes : std::string()));
        CTmpCfgDlg dlg;
        dlg.m_nInterval = c.given;
        dlg.show();
        auto* enable = dlg.findChild<QCheckBox*>(QStringLiteral("check2071"));
        QLineEdit* minutes = Edit(dlg, "edit2072");
        ASSERT_TRUE(enable);
        // An interval of 0 means switched off, so the box starts unchecked and the edit disabled.
        EXPECT_EQ(enable->isChecked(), c.given != 0);
        EXPECT_EQ(minutes->isEnabled(), c.given != 0);
        EXPECT_EQ(minutes->text(), QString::number(c.given / 60000));
        // A click toggles the box, so it is made only when the state has to change.
        if (enable->isChecked() != c.check)
            Click(enable);
        EXPECT_EQ(minutes->isEnabled(), c.check);
        // Typing comes after the box is set, because the edit takes keys only while enabled; the
        // rows that give minutes all have the box checked.
        if (c.minutes)
            Type(minutes, QString::fromLatin1(c.minutes));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        if (c.interval) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.m_nInterval, *c.interval);
        } else {
            ExpectRefused(dlg, minutes, kTempCopyMinutesRange);
            // The interval handed in survives a refusal, for example 300000 after "abc".
            EXPECT_EQ(dlg.m_nInterval, c.given);
        }
    }

    // Unchecked returns 0 whatever the edit holds.
    CTmpCfgDlg dlg;
    dlg.m_nInterval = 0;
    dlg.show();
    auto* enable = dlg.findChild<QCheckBox*>(QStringLiteral("check2071"));
    Click(enable);
    // Far above 1440 and typed while the edit is enabled. The box is then cleared again, so OK
    // must skip the range check and return 0 instead of refusing.
    Type(Edit(dlg, "edit2072"), QStringLiteral("99999999"));
    Click(enable);
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nInterval, 0);
}

// Every text of the five dialogs is shown whole in both languages.
TEST_F(SmallValueDialogs, NoTextIsCutOffInEitherLanguage)
{
    for (const char* language : {"CHS", "ENU"}) {
        // Switched before the dialogs are built, so both passes measure dialogs created in their
        // own language.
        UseLanguage(QString::fromLatin1(language));
        CFileNew fileNew;
        CResizeDlg resize;
        CStichChangeDlg stitch;
        CRubberDlg rubber;
        CTmpCfgDlg tmp;
        for (QDialog* dlg : std::initializer_list<QDialog*>{&fileNew, &resize, &stitch, &rubber, &tmp}) {
            dlg->show();
            // Lets pending layout and show events run, so the sizes measured below are final.
            QApplication::processEvents();
            for (QWidget* w : dlg->findChildren<QWidget*>()) {
                SCOPED_TRACE(std::string(language) + " " + qPrintable(dlg->objectName()) + " " + qPrintable(w->objectName()));
                // Covers labels and anything derived from QAbstractButton, which includes check
                // boxes. Line edits are left out, since they scroll text that is longer than the
                // field.
                const bool hasText = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
                if (!hasText || !w->isVisible())
                    continue;
                // The size hint of a wrapping label assumes a width of its own choosing, so the
                // height is compared with what the text needs at the width the label really has.
                if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
                    EXPECT_GE(w->height(), label->heightForWidth(w->width()));
                    continue;
                }
                EXPECT_GE(w->width(), w->sizeHint().width());
                EXPECT_GE(w->height(), w->sizeHint().height());
                // geometry() is given in the coordinates of the parent, which for a direct child
                // of the dialog are those of dlg->rect(). A widget can be large enough for its
                // text and still reach past the edge.
                EXPECT_TRUE(dlg->rect().contains(w->geometry()));
            }
        }
        // Holds the OK caption expected in this pass, whichever language that is.
        const QString english = QString::fromLatin1(language) == QLatin1String("ENU") ? QStringLiteral("OK") : QStringLiteral("确定");
        EXPECT_EQ(fileNew.OkButton()->text(), english);
        // The temporary-copy settings name the command that opens them in their caption.
        EXPECT_EQ(tmp.windowTitle(), QString::fromLatin1(language) == QLatin1String("ENU") ? QStringLiteral("Backup Settings")
                                                                                            : QString::fromUtf8("备份设置"));
    }
}

} // namespace
