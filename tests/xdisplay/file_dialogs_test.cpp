// The file dialogs through the window system: File > Import Pattern reached by its access key
// (Alt+F, then I) opens the import dialog, whose list shows a pattern's size, kind and date whole
// and the side bar its entries whole, in Chinese and in English, the kind being the program's
// own name for the type; the Backup Settings dialog opened from its menu bears its caption.
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

// Kept apart from the other test files built into the same translation unit.
namespace file_dialogs_test {

namespace {

using namespace xdisplay;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

struct Language
{
    const char* systemLocale;
    QLocale locale;
    const char* kind;
    const char* computer;
    const char* dateTitle;
    const char* backupMenu;
    const char* backupItem;
    // The program draws Latin letters and digits in another face under a Chinese system than
    // the text search does: there only the Chinese words are looked for.
    bool latinSearchable;
};

class FileDialogsThroughX : public XDisplayTest
{
protected:
    void ImportPatternByItsAccessKeyListsThePatternWhole(const Language& c);

    // Every word of the text shows in the area (the list spaces words as the text search does
    // not; a text cut off with "…" lacks its last word).
    bool ShowsWords(const QRect& area, const QString& text) const
    {
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!WaitForText(area, word)) {
                ADD_FAILURE() << "\"" << word.toStdString() << "\" of \"" << text.toStdString() << "\" is not shown";
                return false;
            }
        return true;
    }
};

void FileDialogsThroughX::ImportPatternByItsAccessKeyListsThePatternWhole(const Language& c)
{
    const QString host = WriteSavablePattern(Path(QStringLiteral("docs/HOST.PAT")), kWidth, kHeight);
    // A pattern written at 23:58 on the 17th of December: its date at its longest.
    const QString folder = Path(QStringLiteral("list"));
    const QString listed = WriteSavablePattern(folder + QStringLiteral("/LISTED.PAT"), 120, 200);
    const QDateTime written(QDate(2026, 12, 17), QTime(23, 58));
    {
        QFile file(listed);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const qint64 size = QFileInfo(listed).size();
    // A file of 539 bytes, listed as a pattern: its size ends in the unit's word.
    ASSERT_TRUE(testsupport::WriteAll(folder + QStringLiteral("/TINY.PAT"), QByteArray(539, 'x')));

    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {host}, QString::fromLatin1(c.systemLocale));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);
    ASSERT_TRUE(WaitUntil([&] { return MainTitle(pid).contains(QStringLiteral("HOST")); }, kWaitMs))
        << "the pattern did not open: " << MainTitle(pid).toStdString();

    // Alt+F opens the File menu, I runs Import Pattern: its dialog comes up with the focus.
    Focus(*main);
    X().Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitForPopup(pid)) << "the File menu did not open";
    X().Key(QStringLiteral("i"));
    ASSERT_TRUE(WaitForNoPopup(pid)) << "the File menu stayed open";
    std::optional<TopWindow> dialog = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(dialog) << "Alt+F, I opened no dialog";
    ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == dialog->id; }, kWaitMs));
    const TopWindow opened = Settled(*dialog);
    // Into the folder of the listed pattern.
    X().Type(folder);
    X().Key(QStringLiteral("Return"));

    // The rows as the language writes them, every column whole at the size the dialog opened
    // with (a cut text ends in "…" instead of its last word); the side bar's entry too.
    const QString bytes = c.locale.formattedDataSize(539);
    EXPECT_TRUE(ShowsWords(opened.rect, bytes.mid(bytes.indexOf(QLatin1Char(' ')) + 1))) << "the unit of a size is cut off";
    EXPECT_TRUE(ShowsWords(opened.rect, QString::fromUtf8(c.kind))) << "the kind is not the program's, or cut off";
    EXPECT_TRUE(ShowsText(opened.rect, QString::fromUtf8(c.computer))) << "the side bar's entry is cut off";
    EXPECT_TRUE(ShowsText(opened.rect, QString::fromUtf8(c.dateTitle))) << "the date column's title is cut off";
    if (c.latinSearchable) {
        EXPECT_TRUE(WaitForText(opened.rect, QStringLiteral("LISTED.PAT"))) << "the folder is not listed";
        EXPECT_TRUE(ShowsWords(opened.rect, c.locale.formattedDataSize(size))) << "the size is cut off";
        EXPECT_TRUE(ShowsWords(opened.rect, c.locale.toString(written, QLocale::ShortFormat))) << "the date is cut off";
    }
    // Escape closes the name field's completion list first, should it be open.
    ASSERT_TRUE(WaitUntil(
        [&] {
            X().Key(QStringLiteral("Escape"));
            return WaitForWindowGone(dialog->id, 3000);
        },
        kWaitMs))
        << "Escape did not close the import dialog";

    // The backup settings from their menu (which has no access key), by the mouse: the
    // dialog's caption names them.
    const QRect bar(main->rect.topLeft(), QSize(main->rect.width(), 22));
    const std::optional<QPoint> title = WaitForText(bar, QString::fromUtf8(c.backupMenu));
    ASSERT_TRUE(title) << "no backup menu title";
    X().Click(*title);
    const std::optional<TopWindow> menu = WaitForPopup(pid);
    ASSERT_TRUE(menu) << "the backup menu did not open";
    Steady(menu->rect);
    const std::optional<QPoint> item = WaitForText(menu->rect, QString::fromUtf8(c.backupItem));
    ASSERT_TRUE(item) << "the backup menu shows no settings item";
    X().Click(*item);
    const std::optional<TopWindow> settings = WaitForDialog(pid, qint64(main->id));
    ASSERT_TRUE(settings) << "no backup settings dialog";
    EXPECT_EQ(settings->title.toStdString(), std::string(c.backupItem));
    X().Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForWindowGone(settings->id)) << "Escape did not close the backup settings";

    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(FileDialogsThroughX, ChineseImportPatternByItsAccessKeyListsThePatternWhole)
{
    ImportPatternByItsAccessKeyListsThePatternWhole(
        {"zh_CN.UTF-8", QLocale(QLocale::Chinese, QLocale::China), "PAT文件", "计算机", "修改日期", "备份与恢复", "备份设置",
         false});
}

TEST_F(FileDialogsThroughX, EnglishImportPatternByItsAccessKeyListsThePatternWhole)
{
    ImportPatternByItsAccessKeyListsThePatternWhole({"en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates),
                                                     "PAT file", "Computer", "Date Modified", "Backup and Restore",
                                                     "Backup Settings", true});
}

} // namespace

} // namespace file_dialogs_test
