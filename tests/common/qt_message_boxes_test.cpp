/*
 * Opens real modal boxes through CQtMessageBoxes::Show and compares what they display and return
 * with the Win32 MB_ flags asked for. Show blocks until its box is answered, so each test first
 * queues a zero-delay timer, which fires in the box's event loop, finds the box as the active
 * modal widget and answers it. A flag set in that callback proves afterwards that a box was there.
 */
#include "common/widgets/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs check on the box the service shows, then lets act answer it.
int ShowAndAnswer(UINT flags, const std::function<void(QMessageBox&)>& check,
                  const std::function<void(QMessageBox&)>& act)
{
    bool seen = false;
    // This has to be queued before Show is called. The lambda refers to locals of this frame, so
    // it relies on firing before Show returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box, seen stays false and the expectation after Show reports it.
        if (!box) return;
        seen = true;
        check(*box);
        act(*box);
    });
    CQtMessageBoxes service;
    const int answer = service.Show(QStringLiteral("text"), QStringLiteral("caption"), flags);
    EXPECT_TRUE(seen);
    return answer;
}

} // namespace

TEST(QtMessageBoxes, ButtonSetsDefaultsAndAnswers)
{
    using SB = QMessageBox::StandardButton;
    struct Case
    {
        UINT flags;
        QList<SB> buttons;
        SB defaultButton;
        QMessageBox::Icon icon;
        QList<int> answers; // the answer of each button, in order
        int escape;         // the answer of Escape
    };
    // MB_DEFBUTTON2 moves the default to the second button, as in the MB_YESNO row, where it is
    // No. Sets without Cancel still need an answer for Escape: IDNO for yes/no, IDABORT for
    // abort/retry/ignore and IDOK for a lone OK.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {SB::Ok}, SB::Ok, QMessageBox::Critical, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {SB::Ok, SB::Cancel}, SB::Ok, QMessageBox::Question, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, {SB::Yes, SB::No}, SB::No, QMessageBox::Warning, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, {SB::Yes, SB::No, SB::Cancel}, SB::Yes, QMessageBox::Information,
         {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {SB::Abort, SB::Retry, SB::Ignore}, SB::Abort, QMessageBox::NoIcon,
         {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, {SB::Retry, SB::Cancel}, SB::Cancel, QMessageBox::NoIcon, {IDRETRY, IDCANCEL},
         IDCANCEL},
    };
    for (const Case& c : cases) {
        // The bound is inclusive to add one round for Escape: with MB_YESNO, i = 0 and 1 click Yes
        // and No, and i = 2 presses the key.
        for (qsizetype i = 0; i <= c.buttons.size(); ++i) {
            const auto check = [&](QMessageBox& box) {
                EXPECT_EQ(box.text(), QStringLiteral("text"));
                EXPECT_EQ(box.windowTitle(), QStringLiteral("caption"));
                EXPECT_EQ(box.icon(), c.icon) << c.flags;
                QList<SB> shown;
                for (QAbstractButton* button : box.buttons()) shown.append(box.standardButton(button));
                // The box may list its buttons in another order than the case does, so both lists
                // are sorted and only their contents count.
                std::sort(shown.begin(), shown.end());
                QList<SB> wanted = c.buttons;
                std::sort(wanted.begin(), wanted.end());
                EXPECT_EQ(shown, wanted) << c.flags;
                // A failure here leaves only this lambda; act still runs afterwards and closes the
                // box.
                ASSERT_TRUE(box.defaultButton());
                EXPECT_EQ(box.standardButton(box.defaultButton()), c.defaultButton) << c.flags;
            };
            // Each button in turn, then Escape.
            const auto act = [&](QMessageBox& box) {
                if (i < c.buttons.size())
                    box.button(c.buttons[i])->click();
                else
                    QTest::keyClick(&box, Qt::Key_Escape);
                EXPECT_FALSE(box.isVisible()) << c.flags << " button " << i;
                // A box left open would keep the test waiting.
                if (box.isVisible()) box.done(0);
            };
            const int expected = i < c.buttons.size() ? c.answers[i] : c.escape;
            EXPECT_EQ(ShowAndAnswer(c.flags, check, act), expected) << c.flags << " button " << i;
        }
    }
}

TEST(QtMessageBoxes, ClosingTheBoxIsTheSafeAnswer)
{
    const UINT sets[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE, MB_RETRYCANCEL};
    // The box is closed as a window, with no button clicked, so the answer must come from the
    // service's own rule for each set.
    for (const UINT flags : sets) {
        const int answer = ShowAndAnswer(flags, [](QMessageBox&) {}, [](QMessageBox& box) { box.close(); });
        EXPECT_EQ(answer, SafeMessageBoxAnswer(flags)) << flags;
    }
}

// A short text still gives a box wide enough for its caption, centred over the window that asks.
TEST(QtMessageBoxes, TheCaptionFitsAndTheBoxSitsOverItsWindow)
{
    QWidget owner;
    owner.setGeometry(300, 200, 600, 400);
    owner.show();
    owner.activateWindow();
    // Show receives no parent argument, so the owner is made the active window before the box
    // opens.
    QApplication::setActiveWindow(&owner);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        EXPECT_GE(box->width(), MessageBoxWidthForCaption(box->fontMetrics(), QStringLiteral("Prompt")));
        // The distance is the horizontal plus the vertical offset: 2 and 2 pass, 3 and 2 do not.
        EXPECT_LE((box->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        box->close();
    });
    CQtMessageBoxes service;
    service.Show(QStringLiteral("x"), QStringLiteral("Prompt"), MB_OK);
    EXPECT_TRUE(seen);
}
