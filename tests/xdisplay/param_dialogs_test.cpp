// The parameter dialogs through the window system: the density tables and the heel terry dialog
// opened from the Pattern menu with the mouse on a pattern our writer made, a value typed into
// each grid, confirmed with OK, saved with Ctrl+S and read back from the file.
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

class ParamDialogsThroughX : public XDisplayTest
{
protected:
    void Open(const QString& name)
    {
        file = WriteSavablePattern(Path(QStringLiteral("docs/") + name), kWidth, kHeight);
        before = testsupport::ReadAll(file);
        main = StartHosmera(&hosmera, {file}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(main);
        Focus(*main);
    }

    // Opens the Pattern menu by a click on its title and clicks the item that shows text; the
    // dialog it opens.
    std::optional<TopWindow> OpenFromPatternMenu(const QString& text)
    {
        const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
        const std::optional<QPoint> title = FindText(bar, QStringLiteral("Pattern"));
        EXPECT_TRUE(title) << "no Pattern menu title";
        if (!title)
            return std::nullopt;
        X().Click(*title);
        const std::optional<TopWindow> popup = WaitForPopup(Pid(hosmera));
        EXPECT_TRUE(popup) << "the Pattern menu did not open";
        if (!popup)
            return std::nullopt;
        Steady(popup->rect);
        const std::optional<QPoint> item = FindText(popup->rect, text);
        EXPECT_TRUE(item) << "the Pattern menu shows no " << qPrintable(text);
        if (!item) {
            X().Key(QStringLiteral("Escape"));
            return std::nullopt;
        }
        X().Click(*item);
        const std::optional<TopWindow> dialog = WaitForDialog(Pid(hosmera), qint64(main->id));
        EXPECT_TRUE(dialog) << qPrintable(text) << " opened no dialog";
        if (dialog) {
            EXPECT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, 10000)) << "the dialog took no focus";
        }
        return dialog;
    }

    // Clicks the dialog's OK button and waits until the dialog is gone.
    void ConfirmWithOk(const TopWindow& dialog)
    {
        // OK left of Cancel in the bottom-right corner (light text on dark buttons).
        X().Click(dialog.rect.bottomRight() - QPoint(137, 22));
        ASSERT_TRUE(WaitForWindowGone(dialog.id, 10000)) << "OK did not close the dialog";
    }

    void SaveWithCtrlS()
    {
        Focus(*main);
        X().Key(QStringLiteral("ctrl+s"));
        const bool saved = WaitUntil(
            [&] {
                if (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 200)) {
                    X().Key(QStringLiteral("Return"));
                    WaitForWindowGone(box->id, 3000);
                }
                const QByteArray now = testsupport::ReadAll(file);
                return !now.isEmpty() && now != before && ReadPattern(file, kFileTypePAT) != nullptr;
            },
            30000);
        ASSERT_TRUE(saved) << "the pattern was not saved";
        while (const std::optional<TopWindow> box = WaitForDialog(Pid(hosmera), qint64(main->id), 2000)) {
            X().Key(QStringLiteral("Return"));
            ASSERT_TRUE(WaitForWindowGone(box->id, 3000));
        }
    }

    QString file;
    QByteArray before;
    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main;
};

TEST_F(ParamDialogsThroughX, ADensityAndAHeelTerryStartTypedInTheirDialogsAreInTheSavedFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(QStringLiteral("PARAMS.PAT")));

    // The density tables: the first value cell of the cylinder table has the keyboard.
    const std::optional<TopWindow> density = OpenFromPatternMenu(QStringLiteral("ensity Settings"));
    ASSERT_TRUE(density);
    Steady(density->rect);
    X().Type(QStringLiteral("42"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(density->rect, QStringLiteral("42")); }, 5000)) << "the typed density is not shown";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*density));

    // The heel terry dialog: the start needle of method 0 has the keyboard.
    const std::optional<TopWindow> terry = OpenFromPatternMenu(QStringLiteral("Heel Terr"));
    ASSERT_TRUE(terry);
    Steady(terry->rect);
    ASSERT_TRUE(ShowsText(terry->rect, QStringLiteral("Start needle"))) << "no start needle column";
    X().Type(QStringLiteral("36"));
    X().Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(terry->rect, QStringLiteral("36")); }, 5000)) << "the typed start is not shown";
    ASSERT_NO_FATAL_FAILURE(ConfirmWithOk(*terry));

    ASSERT_NO_FATAL_FAILURE(SaveWithCtrlS());
    const std::unique_ptr<CBASEDATA> read = ReadPattern(file, kFileTypePAT);
    ASSERT_TRUE(read && read->m_pMainBlock);
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[0], 42);
    EXPECT_EQ(read->m_pMainBlock->cylinderDensity[1], 0) << "the other densities are as they were";
    EXPECT_EQ(read->m_heelTerry[0] & 0xFFFF, 36u) << read->m_heelTerry[0];
    EXPECT_EQ(read->m_heelTerry[1], 0u);

    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
