/*
 * Checks the recent file list from adding paths to menu text, shortened display names and storage
 * in the settings. The newest path sits at index 0, and that order decides both the menu digits
 * and the numbered File keys. The menu tests depend on the current folder passed in and, for the
 * empty list, on the shared string table. The settings test fills a store by hand, reads it into a
 * list, writes the list back and reads it again.
 */
#include "platform/SettingsStore.h"
#include "shell/FrameStrings.h"
#include "shell/RecentFileList.h"
#include "tests/shell/ShellTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RecentFileList, TenEntriesAreNumberedOneToZero)
{
    VIRecentFileList list;
    // Added from 10 down to 1, so p1 is the newest and ends up at index 0.
    for (int i = 10; i >= 1; --i)
        list.Add(QStringLiteral("/work/p%1.PAT").arg(i));
    const auto items = list.MenuItems(QStringLiteral("/work/"));
    ASSERT_EQ(items.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // The digit is the position modulo 10: index 0 gives "&1 p1.PAT" and index 9 gives "&0
        // p10.PAT".
        EXPECT_EQ(items[std::size_t(i)].text, QStringLiteral("&%1 p%2.PAT").arg((i + 1) % 10).arg(i + 1));
        EXPECT_TRUE(items[std::size_t(i)].enabled);
        EXPECT_EQ(items[std::size_t(i)].entry, i);
    }
    // An eleventh file pushes the oldest out; a file added again moves to the front.
    list.Add(QStringLiteral("/work/p11.PAT"));
    list.Add(QStringLiteral("/work/p5.PAT"));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list[0], QStringLiteral("/work/p5.PAT"));
    EXPECT_EQ(list[1], QStringLiteral("/work/p11.PAT"));
    // After p11 the list is p11, p1 to p9, with p10 dropped. Moving p5 to the front removes its
    // old place, so the length stays 10 and p9 remains last.
    EXPECT_EQ(list[9], QStringLiteral("/work/p9.PAT"));
}

TEST(RecentFileList, AmpersandsAreDoubledAndTheEmptyListSaysSo)
{
    shelltest::StateScope scope;
    // With no strings loaded, the built-in English text must appear; the Set below then shows that
    // a loaded string replaces it.
    CurrentStringTable().Clear();
    VIRecentFileList list;
    auto empty = list.MenuItems(QStringLiteral("/work/"));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text, QStringLiteral("NO recent files"));
    EXPECT_FALSE(empty[0].enabled);
    // The disabled placeholder stands for no file, hence -1 instead of an index.
    EXPECT_EQ(empty[0].entry, -1);
    CurrentStringTable().Set(IDS_NO_RECENT_FILES, QStringLiteral("none"));
    EXPECT_EQ(list.MenuItems(QString())[0].text, QStringLiteral("none"));

    list.Add(QStringLiteral("/work/A&B && C.PAT"));
    const auto items = list.MenuItems(QStringLiteral("/work/"));
    ASSERT_EQ(items.size(), 1u);
    // The single ampersand before the digit marks the menu shortcut, while those from the file
    // name are doubled: one becomes two and two become four.
    EXPECT_EQ(items[0].text, QStringLiteral("&1 A&&B &&&& C.PAT"));
}

TEST(RecentFileList, DisplayNamesAreShortenedAgainstTheCurrentFolder)
{
    VIRecentFileList list;
    const struct
    {
        const char* path;
        const char* currentDir;
        // Names are cut to 30 characters by dropping leading folders. The zzz path has 31
        // characters and its short form exactly 30, which is still allowed; keeping "patterns" in
        // the red.PAT path would give 32, so that folder goes too.
        const char* shown;
    } cases[] = {
        {"/work/a.PAT", "/work/", "a.PAT"},
        {"/work/sub/a.PAT", "/work/", "/work/sub/a.PAT"},
        {"/home/designer/patterns/2024/socks/red.PAT", "/work/", "/.../2024/socks/red.PAT"},
        {"/home/designer/patterns/2024/socks/red.PAT", "/home/designer/patterns/2024/socks/", "red.PAT"},
        {"/a/b/a-file-name-longer-than-the-display-length.PAT", "/", "a-file-name-longer-than-the-display-length.PAT"},
        {"/x/yy/zzz/abcdefghijklmnopq.PAT", "/", "/.../zzz/abcdefghijklmnopq.PAT"},
    };
    for (const auto& c : cases) {
        VIRecentFileList one;
        one.Add(QString::fromUtf8(c.path));
        const QString shown = one.GetDisplayName(0, QString::fromUtf8(c.currentDir));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.path;
        // A file name is never cut itself, so a result over the limit must be a bare name without
        // folders.
        if (shown.size() > 30) {
            EXPECT_FALSE(shown.contains(QLatin1Char('/'))) << c.path;
        }
    }
    // An index past the end gives an empty string, here index 0 of an empty list.
    EXPECT_TRUE(list.GetDisplayName(0, QString()).isEmpty());
}

TEST(RecentFileList, ReadAndWriteTheSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("HOS_CONFIG_DIR", dir.path().toLocal8Bit());
    {
        // The store lives in its own scope, so the list is read back through a new object and not
        // from this one's memory.
        CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/p/one.PAT"));
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File2"), QString());
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File3"), QString(5000, QLatin1Char('x')));
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File4"), QStringLiteral("/p/two.PAT"));
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File5"), QStringLiteral("/p/one.PAT"));
        settings.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File11"), QStringLiteral("/p/eleven.PAT"));
        settings.Sync();
    }
    VIRecentFileList list;
    {
        CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        list.ReadList(settings);
    }
    // Empty, oversized and repeated entries and those beyond the list's size are not taken.
    ASSERT_EQ(list.Count(), 2);
    // The accepted entries close up: File1 and File4 become indexes 0 and 1.
    EXPECT_EQ(list[0], QStringLiteral("/p/one.PAT"));
    EXPECT_EQ(list[1], QStringLiteral("/p/two.PAT"));

    list.Add(QStringLiteral("/p/three.PAT"));
    {
        CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        list.WriteList(settings);
        settings.Sync();
    }
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
    EXPECT_EQ(settings.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QStringLiteral("/p/three.PAT"));
    EXPECT_EQ(settings.GetString(QStringLiteral("Recent File List"), QStringLiteral("File3")), QStringLiteral("/p/two.PAT"));
    // File4 held a path before the write. With three entries left it must be removed, or the next
    // read would bring back a stale one.
    EXPECT_FALSE(settings.GetValue(QStringLiteral("Recent File List"), QStringLiteral("File4")).isValid());
    VIRecentFileList again;
    again.ReadList(settings);
    EXPECT_EQ(again.Count(), 3);
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    qunsetenv("HOS_CONFIG_DIR");
}

} // namespace
