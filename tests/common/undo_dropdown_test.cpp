// The undo and redo drop-downs driven with the mouse: the arrow opens the list, the selection
// follows the pointer, a release over a name applies that many actions and closes the list.
#include "common/StringTable.h"
#include "common/UndoLabels.h"
#include "common/widgets/UndoDropDown.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

QString Chs(const char* utf8) { return QString::fromUtf8(utf8); }

// The string table of a language as the build ships it, for the life of the object.
class TableScope
{
public:
    // The current table is copied in the initialiser list, before the body loads another language
    // over it.
    explicit TableScope(const QString& abbrev) : m_saved(CurrentStringTable())
    {
        const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
        loaded = CurrentStringTable().LoadFile(CStringTable::TablePath(folder, QStringLiteral("Hosmera"), abbrev));
    }
    // Puts the copy back on every way out, including the early return of a failed ASSERT, so later
    // tests see the table they expect.
    ~TableScope() { CurrentStringTable() = m_saved; }
    // A constructor cannot return a failure, so a test has to check this before it relies on the
    // texts.
    bool loaded = false;

private:
    CStringTable m_saved;
};

// Make has to run before the helpers below, since they all go through button, which is null until
// then. The toolbar takes ownership of the button added to it, so tests that use Make do not
// delete it.
class UndoDropDown : public ::testing::Test
{
protected:
    void Make(UndoMode mode, QStringList names)
    {
        m_names = std::move(names);
        button = new CUndoButton(&action, mode);
        // The button gets a function instead of a list, and a test can replace that function later
        // to change what the next opening shows.
        button->SetNamesSource([this] { return m_names; });
        // Records each applied count, so a test sees both how often the callback ran and with what
        // number.
        button->SetApply([this](int n) { applied.push_back(n); });
        bar.addWidget(button);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    // Asks the style where the arrow is, because its place and width differ between styles. The
    // option is filled by hand, and without MenuButtonPopup the style would not set aside a
    // separate arrow part. The result is in the button's own coordinates.
    QPoint ArrowCentre() const
    {
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        return button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button).center();
    }
    void ClickArrow() { QTest::mouseClick(button, Qt::LeftButton, {}, ArrowCentre()); }
    CUndoListBox* List() const { return button->DropDown()->Bar()->ListBox(); }
    // The rectangle is in viewport coordinates, which is why the mouse events below are sent to
    // the viewport and not to the list itself.
    QPoint ItemCentre(int i) const { return List()->visualItemRect(List()->item(i)).center(); }
    void MoveTo(int i) { QTest::mouseMove(List()->viewport(), ItemCentre(i)); }
    // Sends the press first, so that the list gets a complete click at the point.
    void ReleaseAt(const QPoint& p)
    {
        QTest::mousePress(List()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, p);
    }
    QString Label() const { return button->DropDown()->Bar()->LabelText(); }

    QToolBar bar;
    QAction action{QStringLiteral("&Undo")};
    CUndoButton* button = nullptr;
    std::vector<int> applied;

private:
    QStringList m_names;
};

const QStringList kFiveNames = {Chs("画笔"), Chs("直线"), Chs("矩形"), Chs("填充"), Chs("橡皮擦")};

TEST_F(UndoDropDown, ReleaseOverTheThirdNameUndoesThreeAndCloses)
{
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    Make(UndoMode::Undo, kFiveNames);
    button->SetLabelFormat(Chs("撤消%d个动作"));
    ClickArrow();
    ASSERT_TRUE(button->DropDown()->isVisible());
    EXPECT_EQ(button->Names(), kFiveNames);
    EXPECT_EQ(List()->count(), 5);
    EXPECT_EQ(Label(), QString()) << "no label before the pointer moves";
    EXPECT_EQ(triggered, 0) << "the arrow does not run the plain command";

    MoveTo(2);
    // Rows count from 0 and the selection runs from the top, so the pointer over row 2 selects
    // rows 0, 1 and 2.
    EXPECT_EQ(List()->SelectedCount(), 3);
    EXPECT_EQ(Label(), Chs("撤消3个动作"));
    ReleaseAt(ItemCentre(2));
    EXPECT_EQ(applied, std::vector<int>{3});
    // The count outlives the closing of the list and goes back to 0 only at the next opening.
    EXPECT_EQ(button->Count(), 3);
    EXPECT_FALSE(button->DropDown()->isVisible());

    // The main part is the plain command.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(triggered, 1);
    // Still the one entry from the list: the plain command does not go through the apply callback.
    EXPECT_EQ(applied.size(), 1u);
}

TEST_F(UndoDropDown, SelectionFollowsThePointerBackUpAndThePressIsSwallowed)
{
    Make(UndoMode::Redo, kFiveNames);
    button->SetLabelFormat(Chs("恢复%d个动作"));
    ClickArrow();
    MoveTo(4);
    EXPECT_EQ(Label(), Chs("恢复5个动作"));
    MoveTo(1);
    // Going from row 4 up to row 1 shrinks the selection from five names to two.
    EXPECT_EQ(List()->SelectedCount(), 2);
    EXPECT_TRUE(List()->item(0)->isSelected());
    EXPECT_TRUE(List()->item(1)->isSelected());
    EXPECT_EQ(Label(), Chs("恢复2个动作"));

    // A press over another name changes nothing; the release there applies up to it.
    QTest::mousePress(List()->viewport(), Qt::LeftButton, {}, ItemCentre(3));
    // The default press handling of a list would select row 3 here, but the two names have to stay
    // selected.
    EXPECT_EQ(List()->SelectedCount(), 2);
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, ItemCentre(3));
    // The row under the release decides, not the standing selection: row 3 gives 4, although two
    // names were selected.
    EXPECT_EQ(applied, std::vector<int>{4});

    // Opened again: fresh names, nothing selected, no label, count back to 0.
    ClickArrow();
    EXPECT_EQ(List()->SelectedCount(), 0);
    EXPECT_EQ(Label(), QString());
    EXPECT_EQ(button->Count(), 0);
    button->DropDown()->close();
}

TEST_F(UndoDropDown, EmptyListAndReleasesOutsideTheNamesDoNothing)
{
    Make(UndoMode::Undo, {});
    ClickArrow();
    ASSERT_TRUE(button->DropDown()->isVisible());
    EXPECT_EQ(List()->count(), 0);
    QTest::mouseMove(List()->viewport(), QPoint(10, 5));
    // With no names, a point well inside the viewport is still over none of them.
    ReleaseAt(QPoint(10, 5));
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(Label(), QString());
    EXPECT_TRUE(button->DropDown()->isVisible());
    button->DropDown()->close();

    // Two names: a release below the last one is outside every name.
    button->SetNamesSource([] { return QStringList{QStringLiteral("a"), QStringLiteral("b")}; });
    ClickArrow();
    MoveTo(1);
    // Both names are selected at this point, so applying the standing selection would record 2.
    // The point is 2 pixels above the viewport's lower edge, below row 1.
    ReleaseAt(QPoint(10, List()->viewport()->height() - 2));
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(button->DropDown()->isVisible());
    button->DropDown()->close();
}

TEST_F(UndoDropDown, OnceTheListClosesTheNextClickOnTheButtonRunsTheCommand)
{
    // On a display the popup takes the mouse: the release of the press that opened the list goes
    // to the list, never to the button. However the list closes, the button is then ready.
    struct Case
    {
        const char* name;
        bool chooseName; // closed by choosing the first name, else closed without a choice
    };
    // Each round builds its own action and button instead of calling Make, so the trigger count
    // starts at 0 and no pressed state carries over from the round before.
    for (const Case& c : {Case{"a name chosen", true}, Case{"closed without a choice", false}}) {
        SCOPED_TRACE(c.name);
        int triggered = 0;
        QAction plain(QStringLiteral("&Redo"));
        QObject::connect(&plain, &QAction::triggered, [&] { ++triggered; });
        auto* redo = new CUndoButton(&plain, UndoMode::Redo);
        redo->SetNamesSource([] { return kFiveNames; });
        int applied = 0;
        redo->SetApply([&](int n) { applied += n; });
        bar.addWidget(redo);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        // ArrowCentre, List and the mouse helpers work on the fixture's button, so it has to point
        // at this one.
        button = redo;
        // Only a press is sent, with no release to the button, as happens when the popup has taken
        // the mouse.
        QTest::mousePress(redo, Qt::LeftButton, {}, ArrowCentre());
        ASSERT_TRUE(redo->DropDown()->isVisible());
        if (c.chooseName) {
            MoveTo(0);
            ReleaseAt(ItemCentre(0));
            EXPECT_EQ(applied, 1);
        } else {
            redo->DropDown()->close();
        }
        ASSERT_FALSE(redo->DropDown()->isVisible());
        EXPECT_FALSE(redo->isDown()) << "left drawn pressed";

        // The very first click has to run the command. One that was used up just to clear a
        // leftover pressed state would leave the count at 0.
        QTest::mouseClick(redo, Qt::LeftButton, {}, QPoint(4, redo->height() / 2));
        EXPECT_EQ(triggered, 1);
        EXPECT_FALSE(redo->isDown());
        // The button refers to plain, which ends with this round, so it is deleted first, and the
        // fixture's pointer is cleared so that it does not dangle.
        delete redo;
        button = nullptr;
    }
}

TEST_F(UndoDropDown, NothingOpensWhileTheCommandIsDisabled)
{
    Make(UndoMode::Undo, kFiveNames);
    // The button follows its action, so disabling the action is enough to block both the arrow and
    // the direct call to OpenDropDown.
    action.setEnabled(false);
    ClickArrow();
    EXPECT_FALSE(button->DropDown()->isVisible());
    EXPECT_FALSE(button->OpenDropDown());
    action.setEnabled(true);
    EXPECT_TRUE(button->OpenDropDown());
    button->DropDown()->close();
}

TEST(UndoLabels, FormatsFromTheTableFitTheLabelStripInBothLanguages)
{
    for (const QString& abbrev : {QStringLiteral("CHS"), QStringLiteral("ENU")}) {
        // Declared inside the loop, so the previous table is back before the next language is
        // loaded.
        TableScope table(abbrev);
        ASSERT_TRUE(table.loaded) << abbrev.toStdString();
        for (UndoMode mode : {UndoMode::Undo, UndoMode::Redo}) {
            const QString format = UndoLabelFormat(mode);
            // Without the placeholder, the text measured below would lack the number and the width
            // check would prove too little.
            ASSERT_TRUE(format.contains(QLatin1String("%d"))) << abbrev.toStdString();
            QAction action;
            CUndoButton button(&action, mode);
            CUndoBar* bar = button.DropDown()->Bar();
            // A count of two digits makes the label wider than the single-digit ones.
            const QString longest = UndoLabelText(format, 15);
            const QFontMetrics metrics(bar->font());
            EXPECT_LE(metrics.horizontalAdvance(longest), bar->LabelRect().width() - 2) << longest.toStdString();
            EXPECT_LE(metrics.height(), bar->LabelRect().height() - 2);
        }
        if (abbrev == QLatin1String("CHS")) {
            EXPECT_EQ(UndoLabelText(UndoLabelFormat(UndoMode::Redo), 2), Chs("恢复2个动作"));
        }
    }
}

TEST(UndoLabels, OnlyTheFirstCountPlaceholderIsFilledIn)
{
    // Only the first %d is replaced and everything else stays as written, so the format cannot be
    // handed to a printf-style function, which would look for more arguments.
    EXPECT_EQ(UndoLabelText(QStringLiteral("%s %d of %d %n"), 7), QStringLiteral("%s 7 of %d %n"));
    EXPECT_EQ(UndoLabelText(QStringLiteral("Undo"), 3), QStringLiteral("Undo"));
    // A count of 0 gives an empty text instead of "Undo 0", which is how the strip stays blank
    // while nothing is selected.
    EXPECT_EQ(UndoLabelText(QStringLiteral("Undo %d"), 0), QString());
    // Takes a row counted from 0 and the number of names. Row 4 of 5 is the last and gives 5,
    // while -1 and 5 lie outside the list and give 0.
    EXPECT_EQ(UndoSelectionCount(-1, 5), 0);
    EXPECT_EQ(UndoSelectionCount(4, 5), 5);
    EXPECT_EQ(UndoSelectionCount(5, 5), 0);
}

} // namespace
