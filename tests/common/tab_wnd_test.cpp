// Tab windows: in-place rename through the owner, the command-set labels, and the active-tab
// notifications to the owner and the top-level window.
#include "common/widgets/CmdTabLabel.h"
#include "common/widgets/TabWndEx.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// An owner that records what it is told and may refuse a rename.
class COwner : public QWidget, public CTabWndOwner
{
public:
    void OnChangeActiveTab(CTabWndEx* tabWnd, int newTab) override
    {
        EXPECT_NE(tabWnd, nullptr);
        m_active.append(newTab);
    }
    int OnRenameTab(CTabWndEx*, int tab, const QString& text) override
    {
        m_renames.append(QStringLiteral("%1=%2").arg(tab).arg(text));
        return m_veto ? 1 : 0;
    }

    QList<int> m_active;
    QStringList m_renames;
    bool m_veto = false;
};

struct CommandTabs
{
    COwner top;      // the top-level window
    COwner owner;    // the chain editor, inside it
    CCmdTabWnd* tabs = nullptr;

    explicit CommandTabs(bool withOwner = true)
    {
        auto* layout = new QVBoxLayout(&top);
        owner.setParent(&top);
        layout->addWidget(&owner);
        tabs = new CCmdTabWnd(&owner);
        (new QVBoxLayout(&owner))->addWidget(tabs);
        for (int i = 1; i <= 4; ++i) tabs->addTab(new QWidget, QStringLiteral("%1:NC").arg(i));
        tabs->SetDefaultLabelId(494);
        tabs->SetCYLabelId(502);
        tabs->SetCYCount(8);
        tabs->EnableInPlaceEdit(true);
        if (withOwner) tabs->SetOwner(&owner);
        top.resize(400, 200);
        top.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
        owner.m_active.clear();
        top.m_active.clear();
    }

    // Double-clicks tab, types text into the editor and ends with key.
    void Rename(int tab, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        QLineEdit* edit = tabs->GetInPlaceEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), tabs->tabText(tab));
        edit->selectAll();
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
        else QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
        EXPECT_EQ(tabs->GetInPlaceEdit(), nullptr);
    }
};

} // namespace

TEST(CmdTabLabel, FirstQualifyingDigitNamesTheCyRow)
{
    struct Case { int tab; const char* typed; unsigned cyCount; const char* label; };
    const Case cases[] = {
        {1, "use 3", 8, "2:CY-3"},
        {1, "x9", 8, "2:NC"},   // 9 is above the CY count
        {1, "10", 8, "2:CY-1"}, // the first qualifying digit is 1
        {0, "0", 8, "1:NC"},    // 0 names no row
        {3, "a9b4", 8, "4:CY-4"},
        {2, "", 8, "3:NC"},
        {0, "8", 8, "1:CY-8"},
        {0, "5", 0, "1:NC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCommandSetLabel(c.tab, QString::fromLatin1(c.typed), QStringLiteral("CY"), c.cyCount),
                  QString::fromLatin1(c.label))
            << c.typed;
    // Fullwidth digits from an input method are not decimal digits here.
    EXPECT_EQ(MakeCommandSetLabel(0, QStringLiteral("\uFF13"), QStringLiteral("CY"), 8), QStringLiteral("1:NC"));
    // The CY label is taken as it stands, even with a placeholder in it.
    EXPECT_EQ(MakeCommandSetLabel(0, QStringLiteral("2"), QStringLiteral("%3"), 8), QStringLiteral("1:%3-2"));
}

TEST(TabWndEx, RenameInPlaceWritesTheCommandSetLabel)
{
    // offered: what the owner is asked to accept (null: it is not asked).
    struct Case { const char* typed; Qt::Key key; bool veto; const char* label; const char* offered; };
    const Case cases[] = {
        {"use 3", Qt::Key_Return, false, "2:CY-3", "2:CY-3"},
        {"x9", Qt::Key_Return, false, "2:NC", "2:NC"},
        {"10", Qt::Key_Enter, false, "2:CY-1", "2:CY-1"},
        {"", Qt::Key_Return, false, "old", nullptr},   // an empty name changes nothing
        {"5", Qt::Key_Escape, false, "old", nullptr},  // Escape cancels
        {"5", Qt::Key_Return, true, "old", "2:CY-5"},  // the owner refuses
    };
    for (const Case& c : cases) {
        CommandTabs t;
        t.tabs->setTabText(1, QStringLiteral("old"));
        t.owner.m_veto = c.veto;
        t.Rename(1, QString::fromLatin1(c.typed), c.key);
        EXPECT_EQ(t.tabs->tabText(1), QString::fromLatin1(c.label)) << c.typed;
        const QStringList offered =
            c.offered ? QStringList{QStringLiteral("1=") + QString::fromLatin1(c.offered)} : QStringList{};
        EXPECT_EQ(t.owner.m_renames, offered) << c.typed;
        EXPECT_TRUE(t.top.m_renames.isEmpty());
    }
}

TEST(TabWndEx, WithoutOwnerNoLabelChanges)
{
    CommandTabs t(false);
    t.Rename(0, QStringLiteral("7"));
    EXPECT_EQ(t.tabs->tabText(0), QStringLiteral("1:NC"));
    EXPECT_TRUE(t.top.m_renames.isEmpty());
    // A destroyed owner counts as none.
    {
        COwner gone;
        t.tabs->SetOwner(&gone);
    }
    t.Rename(0, QStringLiteral("7"));
    EXPECT_EQ(t.tabs->tabText(0), QStringLiteral("1:NC"));
}

TEST(TabWndEx, FocusLossEndsTheRename)
{
    CommandTabs t;
    auto* other = new QLineEdit(&t.top);
    other->show();
    ASSERT_TRUE(t.tabs->StartRenameTab(2));
    QTest::keyClicks(t.tabs->GetInPlaceEdit(), QStringLiteral("cy2"));
    other->setFocus();
    QTest::qWait(0);
    EXPECT_EQ(t.tabs->GetInPlaceEdit(), nullptr);
    EXPECT_EQ(t.tabs->tabText(2), QStringLiteral("3:CY-2"));
    EXPECT_FALSE(t.tabs->StartRenameTab(4));
}

TEST(TabWndEx, ActiveTabGoesToTheOwnerThenTheTopLevelWindow)
{
    CommandTabs t;
    QTest::mouseClick(t.tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, t.tabs->tabBar()->tabRect(2).center());
    EXPECT_EQ(t.owner.m_active, QList<int>{2});
    EXPECT_EQ(t.top.m_active, QList<int>{2});

    // When the owner is the top-level window it hears it once.
    COwner single;
    auto* tabs = new CTabWndEx(&single);
    tabs->addTab(new QWidget, QStringLiteral("a"));
    tabs->addTab(new QWidget, QStringLiteral("b"));
    tabs->SetOwner(&single);
    single.m_active.clear();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(single.m_active, QList<int>{1});
}
