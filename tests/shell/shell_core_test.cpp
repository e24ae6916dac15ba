// The shell's logic without windows: the PAT column map of a machine, the interface language and
// its string tables, the backup and template folders, the machine chosen for a command-line
// pattern file, the start-up steps that read the chosen machine and the values written at exit.
#include "common/DriveHelpers.h"
#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "machines/MacSelectorProfile.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "patterndata/DocHandler.h"
#include "platform/NamedLock.h"
#include "platform/PrivateProfile.h"
#include "platform/SettingsStore.h"
#include "shell/ColumnMap.h"
#include "shell/Folders.h"
#include "shell/RecentFileList.h"
#include "shell/Startup.h"
#include "shell/StartupMachine.h"
#include "tests/shell/ShellTestSupport.h"
#include "tools/ToolSettings.h"

#include <QFile>
#include <QFileInfo>

using namespace shelltest;

namespace {

// Builds a definition from a machine type and the five group counts, leaving the other fields at
// their defaults. The casts narrow to BYTE, so arguments must lie in 0 to 255: 200 and 255 arrive
// intact and test oversized counts, whereas 256 would silently become 0.
MachineDefinition Definition(int flag, std::array<int, 5> groups)
{
    MachineDefinition d;
    d.flag = static_cast<BYTE>(flag);
    d.T1C = static_cast<BYTE>(groups[0]);
    d.T2C = static_cast<BYTE>(groups[1]);
    d.T3C = static_cast<BYTE>(groups[2]);
    d.T4C = static_cast<BYTE>(groups[3]);
    d.T5C = static_cast<BYTE>(groups[4]);
    return d;
}

// Stands in the expected maps for a slot that has no column.
constexpr WORD N = 0xFFFF;

// A group takes three slots whatever its count, while the numbers run on over the gaps. Counts of
// 2, 0, 1, 0, 0 thus give 1 2 N, N N N, 3 N N and then only N. The entries 0 and 16 close each
// map, making 17 entries for five groups and 20 for types 48 and 53. A count above 3 is cut to 3,
// so it can't push later groups out of place.
TEST(PatColumnMap, GroupsAreNumberedAndNeverRunPastTheMap)
{
    const struct
    {
        const char* name;
        MachineDefinition definition;
        std::vector<WORD> map;
    } cases[] = {
        {"full groups", Definition(10, {3, 3, 3, 3, 3}), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 16}},
        {"gaps", Definition(4, {2, 0, 1, 0, 0}), {1, 2, N, N, N, N, 3, N, N, N, N, N, N, N, N, 0, 16}},
        {"type 48 has a sixth group",
         Definition(48, {3, 3, 3, 3, 3}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 16}},
        {"type 53 has seven groups, the sixth empty",
         Definition(53, {1, 1, 1, 1, 1}),
         {1, N, N, 2, N, N, 3, N, N, 4, N, N, 5, N, N, N, N, N, 0, 16}},
        {"T1C = 200 fills one group", Definition(4, {200, 0, 0, 0, 0}),
         {1, 2, 3, N, N, N, N, N, N, N, N, N, N, N, N, 0, 16}},
        {"T5C = 255 stays in its group", Definition(4, {0, 0, 0, 0, 255}),
         {N, N, N, N, N, N, N, N, N, N, N, N, 1, 2, 3, 0, 16}},
        {"every count too large", Definition(48, {9, 9, 9, 9, 9}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 16}},
        {"empty definition", MachineDefinition(), {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, 0, 16}},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildPatColumnMap(c.definition), c.map) << c.name;

    // The map goes into the PAT handler, whose new patterns and files take it.
    RegisterDocHandlers();
    // T1C and T5C are too large here as well, so the cut to three slots is also exercised on the
    // way through the current definition and the handler.
    SetCurrentMachineDefinition(Definition(48, {200, 2, 0, 3, 255}));
    ASSERT_TRUE(RebuildPatColumnMap());
    CBaseDocX* pat = FindDocHandler(kFileTypePAT);
    // The handler and its map must both exist before the raw pointer is read below.
    ASSERT_TRUE(pat && pat->m_pColumnMap);
    // The pointer carries no length, so the map's size comes from m_nColumnMapCount. Copying into
    // a vector lets the comparison cover the length as well as the values.
    const std::vector<WORD> built(pat->m_pColumnMap.get(), pat->m_pColumnMap.get() + pat->m_nColumnMapCount);
    // Compares against BuildPatColumnMap for the same definition, so this checks the hand-over to
    // the handler. The numbering itself is checked by the table above.
    EXPECT_EQ(built, BuildPatColumnMap(CurrentMachineDefinition()));
    // This is a plain TEST with no ShellFixture around it, so it resets the shared context itself.
    ResetAppContext();
}

class ShellCore : public ShellFixture
{
};

// A supported id is kept even against the locale, as 1049 is under a German one. Anything else,
// whether absent, 1024, 9999, negative or text, gives way to the user's locale. If the interface
// doesn't have that language either, English (1033) is used: -7 with a Canadian French locale ends
// at 1033.
TEST_F(ShellCore, StoredLanguageIsNormalised)
{
    const struct
    {
        QVariant stored; // invalid: no value
        QLocale locale;
        LCID expected;
    } cases[] = {
        {QVariant(), QLocale(QLocale::Chinese, QLocale::China), 2052},
        {QVariant(), QLocale(QLocale::German, QLocale::Germany), 1033},
        {1024, QLocale(QLocale::Japanese, QLocale::Japan), 1041},
        {1049, QLocale(QLocale::German, QLocale::Germany), 1049},
        {9999, QLocale(QLocale::Korean, QLocale::SouthKorea), 1042},
        {-7, QLocale(QLocale::French, QLocale::Canada), 1033},
        {QStringLiteral("abc"), QLocale(QLocale::Chinese, QLocale::China), 2052},
    };
    for (const auto& c : cases) {
        CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
        // The cases share one store, so a value from an earlier case could still be there. An
        // invalid QVariant therefore removes the key instead of storing an empty value, which
        // would be a different case.
        if (c.stored.isValid())
            settings.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), c.stored);
        else
            settings.Remove(QStringLiteral("Settings"), QStringLiteral("Language"));
        // Must be set before LoadLanguageSetting, which turns to the locale when the stored value
        // is of no use.
        SetUserLocaleOverride(c.locale);
        EXPECT_EQ(LoadLanguageSetting(settings), c.expected) << c.stored.toString().toStdString();
        EXPECT_EQ(CurrentLanguage(), c.expected);
        // The index has to stay in range whatever was stored, including for ids that were
        // replaced.
        EXPECT_LT(CurrentLanguageIndex(), kLanguageCount);
    }
}

// The steps build on each other: Chinese from the built-in texts, English from its table, the same
// language again, a failed switch, then Chinese once more. The argument of SwitchInterfaceLanguage
// is an index, not an id: 0 is Chinese, 1 English, 2 Turkish and 12 Japanese.
TEST_F(ShellCore, LanguageSwitchLoadsTablesAndKeepsTheOldLanguageOnFailure)
{
    // A language folder with the English table only.
    const QString folder = Path(QStringLiteral("Language"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(testsupport::BuildBinDir() + QStringLiteral("/Language/HosmeraENU.strings"),
                            folder + QStringLiteral("/HosmeraENU.strings")));
    // Points the table search at this folder, so the tables that exist are exactly those the test
    // puts there.
    SetLanguageFolders({folder});
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
    // The switch stores the language through this shared pointer. It refers to a local object, so
    // it has to be cleared before the test ends.
    SetAppSettings(&settings);
    // Setting the id alone doesn't bring the texts; the load that follows does.
    SetCurrentLanguage(2052);
    ASSERT_TRUE(LoadAppLanguageTable()); // no Chinese file: the built-in texts
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QString::fromUtf8("无法完成语言切换!\n"));

    QString path;
    EXPECT_EQ(SwitchInterfaceLanguage(1, &path), LanguageSwitch::Switched);
    EXPECT_EQ(CurrentLanguage(), 1033u);
    EXPECT_EQ(CurrentLanguageIndex(), 1);
    EXPECT_EQ(path, folder + QStringLiteral("/HosmeraENU.strings"));
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QStringLiteral("Unable to switch the language!\n"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 1033);

    // The language in force again: nothing is loaded or written.
    settings.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 77);
    // Brings the marker into the store before StoredSetting reads it back.
    settings.Sync();
    EXPECT_EQ(SwitchInterfaceLanguage(1), LanguageSwitch::Unchanged);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 77);

    // Turkish has no table: the file is named, nothing changes.
    EXPECT_EQ(SwitchInterfaceLanguage(2, &path), LanguageSwitch::Failed);
    // On failure the path names the table that was looked for, which lets the caller tell the user
    // what is missing.
    EXPECT_EQ(path, folder + QStringLiteral("/HosmeraTRK.strings"));
    EXPECT_EQ(CurrentLanguage(), 1033u);
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QStringLiteral("Unable to switch the language!\n"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 77);

    // Back to Chinese without a Chinese file: the program's own texts.
    EXPECT_EQ(SwitchInterfaceLanguage(0), LanguageSwitch::Switched);
    EXPECT_EQ(CurrentLanguage(), 2052u);
    EXPECT_EQ(LoadResString(IDS_FILE_NOT_LOADED), QString::fromUtf8("文件 %1 不存在,或加载失败!\n"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 2052);
    // Success and failure come back through the result and the path; the function shows no message
    // box itself.
    EXPECT_TRUE(m_boxes.shown.empty());

    // A table that cannot be read fails like a missing one.
    ASSERT_TRUE(testsupport::WriteAll(folder + QStringLiteral("/HosmeraJPN.strings"), QByteArray()));
    // The file exists but grants no permissions, so the load fails at reading rather than at
    // finding it.
    ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/HosmeraJPN.strings"), QFileDevice::Permissions()));
    // A privileged user can read the file in spite of its mode. The check is then skipped, as the
    // failure can't be produced.
    if (!QFileInfo(folder + QStringLiteral("/HosmeraJPN.strings")).isReadable()) {
        EXPECT_EQ(SwitchInterfaceLanguage(12), LanguageSwitch::Failed);
        EXPECT_EQ(CurrentLanguage(), 2052u);
    }
    // The settings object is about to go out of scope, so the shared pointer to it must not stay
    // behind.
    SetAppSettings(nullptr);
}

// The version notes ship with the installation in both languages; a program folder without
// them says so instead of doing nothing.
TEST_F(ShellCore, TheVersionNotesAreShippedAndAMissingFileIsSaidSo)
{
    // Reads the notes from the shipped installation, not from the test's program folder, which the
    // second half needs without them.
    QFile shipped(ShippedInstallation() + QStringLiteral("/faq.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString notes = QString::fromUtf8(shipped.readAll());
    EXPECT_TRUE(notes.contains(QString::fromUtf8("本版本不做的事")));
    EXPECT_TRUE(notes.contains(QStringLiteral("What this version does not do")));

    // The second half means something only if the file is absent, so this is a precondition and
    // not a result.
    ASSERT_FALSE(QFileInfo::exists(ProgramDir() + QStringLiteral("/faq.txt")));
    EXPECT_FALSE(OpenFaqFile());
    // Asserted rather than expected, because the next line indexes the first box.
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("faq.txt"))) << m_boxes.shown[0].text.toStdString();
}

// A stored folder counts only while it exists; otherwise the path is built from the backup drive
// and the folder of the current machine's client. Results end in '/', so callers can append names
// directly.
TEST_F(ShellCore, BackupFolderFallsBackToTheClientsDefault)
{
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
    const QString home = GetBackupDrive();
    // The drive ends in '/' already, which is why the paths below are joined without a separator.
    ASSERT_EQ(home, Home() + u'/');

    // No machine: the maker's own folder.
    EXPECT_EQ(GetBackupDir(settings), home + QStringLiteral("Velta/USB Backup/"));
    // The client comes from the current machine, so setting a type 4 machine is enough to move the
    // default from Velta to Corvane.
    SetCurrentMachine(CreateMachine(4));
    EXPECT_EQ(GetBackupDir(settings), home + QStringLiteral("Corvane/USB Backup/"));
    // A stored folder that was removed is ignored; one that exists is taken with a '/' added.
    settings.SetValue(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"), Path(QStringLiteral("gone")));
    EXPECT_EQ(GetBackupDir(settings), home + QStringLiteral("Corvane/USB Backup/"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("usb"))));
    settings.SetValue(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"), Path(QStringLiteral("usb")));
    EXPECT_EQ(GetBackupDir(settings), Path(QStringLiteral("usb/")));

    // Opening the backup folder creates the default and keeps it.
    settings.Remove(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"));
    // With the stored value just removed, this has to take the default, create it and store it.
    ASSERT_TRUE(EnsureBackupDir(settings));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("Corvane/USB Backup")).isDir());
    EXPECT_EQ(settings.GetString(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir")),
              home + QStringLiteral("Corvane/USB Backup/"));
    // The tool settings must hold the same folder as the store, because WriteExitSettings writes
    // this member back to UsbBackupDir.
    EXPECT_EQ(g_pToolSettings->m_strBackupDir, home + QStringLiteral("Corvane/USB Backup/"));
    // A default that cannot be made is reported and not stored.
    settings.Remove(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"));
    // Only the last folder is removed. Its parent stays and loses write permission, so creating
    // the default again fails there.
    ASSERT_TRUE(QDir(home + QStringLiteral("Corvane/USB Backup")).removeRecursively());
    ASSERT_TRUE(QFile::setPermissions(home + QStringLiteral("Corvane"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Mode bits don't bind a privileged user, so the failure is checked only where the folder
    // really can't be written.
    if (!QFileInfo(home + QStringLiteral("Corvane")).isWritable()) {
        EXPECT_FALSE(EnsureBackupDir(settings));
        EXPECT_TRUE(settings.GetString(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir")).isEmpty());
    }
    // Gives write permission back, so that the tree can be changed and removed again.
    QFile::setPermissions(home + QStringLiteral("Corvane"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A folder the user chose replaces it; a path that is no folder does not.
    EXPECT_FALSE(ResetBackupDir(settings, Path(QStringLiteral("nothing here"))));
    // The path is passed without a final '/', and the tool settings receive it with one.
    EXPECT_TRUE(ResetBackupDir(settings, Path(QStringLiteral("usb"))));
    EXPECT_EQ(g_pToolSettings->m_strBackupDir, Path(QStringLiteral("usb/")));
}

// Opening the backup folder makes it when it is missing; when it cannot be made the user chooses
// another first, and only an existing folder is opened.
TEST_F(ShellCore, OpeningTheBackupFolderMakesItOrLetsTheUserChooseOne)
{
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
    const QString defaultDir = GetBackupDrive() + QStringLiteral("Velta/USB Backup/");
    QStringList opened;
    int choices = 0;
    // Takes the place of the real opening: it records each folder and reports success, so the test
    // sees what would be opened and how often.
    const auto open = [&](const QString& folder) {
        opened << folder;
        return true;
    };
    EXPECT_TRUE(OpenBackupFolder(settings, [&] { ++choices; }, open));
    EXPECT_EQ(opened, QStringList{defaultDir});
    // The user is asked only when the default can't be made.
    EXPECT_EQ(choices, 0);

    // The default cannot be made: the user chooses a folder, which is then opened.
    ASSERT_TRUE(QDir(GetBackupDrive() + QStringLiteral("Velta")).removeRecursively());
    // The maker's folder was just removed, and without write permission on its parent it can't be
    // made again.
    ASSERT_TRUE(QFile::setPermissions(Home(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (!QFileInfo(Home()).isWritable()) {
        const QString chosen = Path(QStringLiteral("chosen"));
        // The chosen folder has to exist before ResetBackupFolder will take it.
        ASSERT_TRUE(QDir().mkpath(chosen));
        opened.clear();
        // The choice callback returns nothing; it stores the folder through ResetBackupFolder.
        // OpenBackupFolder has to look the folder up again after the callback, which is how the
        // chosen one reaches open.
        EXPECT_TRUE(OpenBackupFolder(
            settings, [&] { EXPECT_EQ(ResetBackupFolder(settings, chosen), BackupFolderReset::Stored); }, open));
        EXPECT_EQ(opened, QStringList{chosen + u'/'});
        // Cancelled: nothing is opened.
        settings.Remove(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"));
        // The stored choice was removed just before, since it would otherwise be found and opened
        // without asking. Clearing the list makes an unwanted opening visible.
        opened.clear();
        EXPECT_FALSE(OpenBackupFolder(
            settings, [&] { EXPECT_EQ(ResetBackupFolder(settings, QString()), BackupFolderReset::Cancelled); }, open));
        EXPECT_TRUE(opened.isEmpty());
    }
    QFile::setPermissions(Home(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A chosen path that is no folder stores nothing.
    settings.SetValue(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir"), Path(QStringLiteral("chosen")));
    EXPECT_EQ(ResetBackupFolder(settings, Path(QStringLiteral("not here"))), BackupFolderReset::NotAFolder);
    EXPECT_EQ(settings.GetString(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir")), Path(QStringLiteral("chosen")));
}

// The result is root, name, day. PAT, COL and CAM files use the machine's name, Chinese for 2052
// and the other name for 1033 and 1041. HLY and TMP use the type's own name, and an unknown type
// gives "_". The machine's name comes from a file and may hold path characters: the eight
// characters a/b\c:.. come out as a_b_c__.
TEST_F(ShellCore, BackupSubFolderIsNamedAfterTheMachineAndStaysBelowTheRoot)
{
    ASSERT_TRUE(testsupport::WriteAll(ProgramDir() + QStringLiteral("/machine/odd.xml"),
                                      MachineXml({3, 3, 3, 3, 3}, 4, QStringLiteral("../../上层"),
                                                 QStringLiteral("a/b\\c:.."))));
    // The name uses a backslash although the file was written with '/', so finding it also depends
    // on the separator being converted.
    SetMachineConfigName(QStringLiteral("machine\\odd.xml"));
    // A fixed day keeps the expected folder constant: 5 March 2026 gives 20260305, with month and
    // day padded to two digits.
    const QDate day(2026, 3, 5);
    const QString root = Path(QStringLiteral("backup/"));
    const struct
    {
        int type;
        LCID language;
        QString folder;
    } cases[] = {
        {kFileTypePAT, 2052, MakeMachineFolderName(QString::fromUtf8("../../上层"))},
        {kFileTypeCOL, 1033, QStringLiteral("a_b_c__")},
        {kFileTypeCAM, 1041, QStringLiteral("a_b_c__")},
        {kFileTypeHLY, 2052, QStringLiteral("HLY")},
        {kFileTypeTMP, 1033, QStringLiteral("TMP")},
        {kFileTypeUnknown, 1033, QStringLiteral("_")},
    };
    for (const auto& c : cases) {
        const QString folder = GetBackupFolder(root, c.language, c.type, day);
        EXPECT_EQ(folder, root + c.folder + QStringLiteral("/20260305/")) << c.type;
        // cleanPath resolves any ".." and drops the final '/'; section then cuts the last two
        // parts, the name and the day. What is left must be the root. A ".." surviving in the name
        // would have climbed out and left a different path.
        EXPECT_EQ(QDir::cleanPath(folder).section(u'/', 0, -3) + u'/', root) << c.type;
    }
    // The root's '/' is added when it has none.
    EXPECT_EQ(GetBackupFolder(Path(QStringLiteral("b")), 1033, kFileTypeHLY, day), Path(QStringLiteral("b/HLY/20260305/")));
}

TEST_F(ShellCore, TemplateFoldersLoadSaveAndLookUp)
{
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
    // Type 52 belongs to the Corvane client, so the first-run default can be told apart from the
    // maker's Velta folder used at the end.
    SetCurrentMachine(CreateMachine(52));
    QStringList dirs;
    // First run: one folder under the backup drive, named after the current client; written as
    // a count of 1.
    ASSERT_EQ(LoadTemplateDirs(settings, dirs), 1);
    EXPECT_EQ(dirs[0], GetBackupDrive() + QStringLiteral("Corvane/Template/"));
    // Entries are numbered from 1, so a single folder is stored as tpl.1 beside the count.
    SaveTemplateDirs(settings, dirs);
    // The default of -1 tells a missing count from a stored one.
    EXPECT_EQ(settings.GetInt(QStringLiteral("Template"), QStringLiteral("tpl.count"), -1), 1);
    EXPECT_EQ(settings.GetString(QStringLiteral("Template"), QStringLiteral("tpl.1")), dirs[0]);

    // Empty entries are skipped; the order stays.
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.count"), 3);
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.1"), QStringLiteral("/t/one"));
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.2"), QString());
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.3"), QStringLiteral("/t/three"));
    ASSERT_EQ(LoadTemplateDirs(settings, dirs), 2);
    EXPECT_EQ(dirs, (QStringList{QStringLiteral("/t/one"), QStringLiteral("/t/three")}));
    // A damaged count reads no more than the cap.
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.count"), 2147483647);
    EXPECT_EQ(LoadTemplateDirs(settings, dirs), 2);

    // The last folder when it exists, else the list's first, else the maker's folder.
    EXPECT_EQ(GetTemplateDir(settings), QStringLiteral("/t/one"));
    // A last folder that no longer exists is passed over, yet the list's first entry is returned
    // without having to exist.
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.last"), Path(QStringLiteral("gone")));
    EXPECT_EQ(GetTemplateDir(settings), QStringLiteral("/t/one"));
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.last"), Home());
    EXPECT_EQ(GetTemplateDir(settings), Home());
    settings.Remove(QStringLiteral("Template"), QStringLiteral("tpl.last"));
    // A count of 1 with an empty entry is not a first run: the list exists but yields nothing.
    // GetTemplateDir then ends at the maker's folder, although the current machine's client is
    // Corvane.
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.count"), 1);
    settings.SetValue(QStringLiteral("Template"), QStringLiteral("tpl.1"), QString());
    EXPECT_EQ(GetTemplateDir(settings), GetBackupDrive() + QStringLiteral("Velta/Template/"));
}

TEST_F(ShellCore, CurrentClientFallsBackToTheSecondMaker)
{
    EXPECT_EQ(GetCurrentClientId(), 2); // the client of machine type 5
    SetCurrentMachine(CreateMachine(52));
    EXPECT_EQ(GetCurrentClientId(), 35);
}

// The client named in the file's header is matched against the listed machines. A client with one
// machine type gives that machine's configName; one with several gives no name and turns preselect
// off. With no usable client, the name stays empty and preselect stays on.
TEST_F(ShellCore, CommandLineFileChoosesTheMachineOfItsClient)
{
    InstallShipped();
    // A listed machine whose file is missing is passed over, never taken for type 0 (client 0).
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("machine"), QStringLiteral("count"), QStringLiteral("5"),
                                          GetManufactoryIniPath()));
    // Adds the fifth entry, which matches the count raised just above; without the larger count it
    // would lie outside the list.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("machine"), QStringLiteral("5.xml"),
                                          QStringLiteral("machine\\missing.xml"), GetManufactoryIniPath()));
    const CMacSelectorProfile profile(GetManufactoryIniPath(), nullptr);
    // Makes sure the missing file is really in the list, so that the cases below do have to pass
    // over it.
    ASSERT_EQ(profile.GetMachineFiles().size(), 5);

    const struct
    {
        const char* name;
        QString file;
        QByteArray content;
        int fileType;
        // Empty means that the file alone doesn't settle the machine.
        QString configName;
        BOOL preselect;
    } cases[] = {
        {"client with one machine type", "one.PAT", PatFileFor(QStringLiteral("Corvane7F")), kFileTypePAT,
         QStringLiteral("machine\\corvane-7f.xml"), TRUE},
        {"client with several types", "several.PAT", PatFileFor(QString::fromUtf8("Corvane机械")), kFileTypePAT, {},
         FALSE},
        {"COL of a client with one type", "one.col", ColFileOf(PatFileFor(QStringLiteral("Corvane7F"))),
         kFileTypeCOL, QStringLiteral("machine\\corvane-7f.xml"), TRUE},
        {"client of no listed machine", "other.PAT", PatFileFor(QString::fromUtf8("Lomberg机械")), kFileTypePAT, {},
         TRUE},
        {"unknown client", "nobody.PAT", PatFileFor(QStringLiteral("Nobody")), kFileTypePAT, {}, TRUE},
        {"header cannot be read", "short.PAT", QByteArray(300, 'x'), kFileTypePAT, {}, TRUE},
        {"another file type", "heel.HLY", PatFileFor(QStringLiteral("Corvane7F")), kFileTypeHLY, {}, TRUE},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.file, c.content);
        const CommandLineFileInfo info = ExamineCommandLineFile(path, profile, ProgramDir());
        // Opened says only that the file could be read. The 300 bytes of 'x' count as opened
        // although they have no usable header.
        EXPECT_TRUE(info.opened) << c.name;
        EXPECT_EQ(info.fileType, c.fileType) << c.name;
        EXPECT_EQ(info.choice.configName, c.configName) << c.name;
        EXPECT_EQ(info.choice.preselect, c.preselect) << c.name;
    }
    const CommandLineFileInfo missing = ExamineCommandLineFile(Path(QStringLiteral("none.PAT")), profile, ProgramDir());
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(missing.error.isEmpty());
    // A folder is no pattern file, even though the path exists.
    EXPECT_FALSE(ExamineCommandLineFile(ProgramDir(), profile, ProgramDir()).opened);

    // The first listed machine of the client decides, even when a later one would fit alone.
    const QStringList corvaneFirst{QStringLiteral("machine/corvane-2f.xml"), QStringLiteral("machine/corvane-7f.xml")};
    // Client 2 is decided by corvane-2f, the first entry that belongs to it, and the result is to
    // ask without preselecting.
    EXPECT_EQ(ChooseMachineForClient(2, corvaneFirst, ProgramDir()).preselect, FALSE);
    // Client 35 skips the first entry, which isn't its own. The name comes back as the list spells
    // it, here with '/'.
    EXPECT_EQ(ChooseMachineForClient(35, corvaneFirst, ProgramDir()).configName, corvaneFirst[1]);
    // An unread definition would be all zeros and would seem to match client 0, so a file that
    // can't be read must never take part in the match.
    EXPECT_EQ(ChooseMachineForClient(0, {QStringLiteral("machine\\missing.xml")}, ProgramDir()).configName, QString());
    // A listed name that leads out of the program folder gives no machine.
    EXPECT_EQ(ChooseMachineForClient(35, {QStringLiteral("../elsewhere.xml")}, ProgramDir()).configName, QString());
}

// Empty arguments and those starting with '-' are skipped, and the first name left wins. After
// "--" the next argument is a name even with a leading '-', so "-- -odd.PAT" gives -odd.PAT.
TEST(CommandLine, FirstNameThatIsNoOption)
{
    const struct
    {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("a.PAT")}, QStringLiteral("a.PAT")},
        {{QStringLiteral("-x"), QStringLiteral("/p/a b.PAT"), QStringLiteral("c.PAT")}, QStringLiteral("/p/a b.PAT")},
        {{QStringLiteral("--"), QStringLiteral("-odd.PAT")}, QStringLiteral("-odd.PAT")},
        {{QStringLiteral("-only")}, {}},
        {{QString(), QStringLiteral("b.COL")}, QStringLiteral("b.COL")},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineFile(c.arguments), c.file) << c.arguments.join(u' ').toStdString();
}

// A refused file gives one message naming the file and the reason, and leaves the definition empty
// and the application name at its default. A good file at the end shows that the earlier refusals
// left nothing in the way.
TEST_F(ShellCore, ChosenMachineThatCannotBeReadEndsWithItsName)
{
    const struct
    {
        const char* name;
        QByteArray xml; // empty: no file
        QString says;
    } cases[] = {
        {"missing", {}, QStringLiteral("the file does not exist")},
        {"broken", "<factry><machine>", QStringLiteral("incomplete or damaged")},
        {"no names", "<factry><machine/></factry>", QStringLiteral("incomplete or damaged")},
        {"type 99", MachineXml({3, 3, 3, 3, 3}, 99, QStringLiteral("x"), QStringLiteral("x")),
         QStringLiteral("machine type 99,")},
        // Past the 32-bit range: named as written, not as the low byte of the saturated number.
        {"type past the range",
         MachineXml({3, 3, 3, 3, 3}, 4, QStringLiteral("x"), QStringLiteral("x"))
             .replace("<flag>" + QByteArray("4").toBase64(), "<flag>" + QByteArray("99999999999999999999").toBase64()),
         QStringLiteral("machine type 99999999999999999999,")},
    };
    for (const auto& c : cases) {
        m_boxes.shown.clear();
        const QString file = ProgramDir() + QStringLiteral("/m.xml");
        // Every case uses the same file name, so the previous content must go first; otherwise
        // "missing" would find a file.
        QFile::remove(file);
        if (!c.xml.isEmpty()) {
            ASSERT_TRUE(testsupport::WriteAll(file, c.xml));
        }
        EXPECT_FALSE(ReadChosenMachineDefinition(QStringLiteral("m.xml"))) << c.name;
        ASSERT_EQ(m_boxes.shown.size(), 1u) << c.name;
        EXPECT_TRUE(m_boxes.shown[0].text.contains(file)) << c.name << m_boxes.shown[0].text.toStdString();
        EXPECT_TRUE(m_boxes.shown[0].text.contains(c.says)) << c.name << m_boxes.shown[0].text.toStdString();
        // The definition must stay wholly empty; a half-read one would let the start go on with a
        // machine nobody chose.
        EXPECT_EQ(CurrentMachineDefinition(), MachineDefinition()) << c.name;
        EXPECT_EQ(ApplicationName(), QStringLiteral("Hosmera")) << c.name;
    }

    // A file past the size of any machine file (a file with a hole, nothing written) is too
    // large; a pipe, a device or a folder in its place is not a regular file (never waited on).
    const QString big = ProgramDir() + QStringLiteral("/big.xml");
    {
        // The inner block closes the file before it is read.
        QFile file(big);
        // One byte past the limit, so the test hits the boundary itself. Resizing gives the file
        // its length without writing any data.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kMaxMachineDefinitionBytes + 1));
    }
    std::vector<std::pair<QString, QString>> files = {{QStringLiteral("big.xml"), QStringLiteral("the file is too large")}};
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles) {
        const QString name = QStringLiteral("%1.xml").arg(QLatin1String(testsupport::SpecialFileName(kind)));
        ASSERT_TRUE(testsupport::MakeSpecialFile(kind, ProgramDir() + u'/' + name));
        files.emplace_back(name, QStringLiteral("it is not a regular file"));
    }
    for (const auto& [name, says] : files) {
        m_boxes.shown.clear();
        const QString path = ProgramDir() + u'/' + name;
        // Opening a pipe for reading can block until a writer appears. Running the call under
        // RunFreeingFifo lets a wait show up as a failed check instead of a hung test.
        EXPECT_TRUE(testsupport::RunFreeingFifo(path, [&] { EXPECT_FALSE(ReadChosenMachineDefinition(name)); }));
        ASSERT_EQ(m_boxes.shown.size(), 1u) << name.toStdString();
        const QString text = m_boxes.shown[0].text;
        EXPECT_TRUE(text.contains(path + QStringLiteral(" cannot be used: ") + says + u'.')) << text.toStdString();
    }

    // A name that gives no file in the program folder is refused for what it is, even where a
    // file lies at the end of it: a whole path, or a step out of the folder.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("/dev/zero"),
         QStringLiteral("the name is a whole path, while machine files are named relative to the program folder")},
        {QStringLiteral("..\\..\\m.xml"), QStringLiteral("the name leads outside the program folder")},
        {QStringLiteral("pattern/../../m.xml"), QStringLiteral("the name leads outside the program folder")}};
    // The third name starts inside the program folder and still leaves it: one step down and two
    // up end one level above. Checking just the start of a name would miss it.
    for (const auto& [outside, reason] : names) {
        m_boxes.shown.clear();
        EXPECT_FALSE(ReadChosenMachineDefinition(outside)) << outside.toStdString();
        ASSERT_EQ(m_boxes.shown.size(), 1u) << outside.toStdString();
        const QString text = m_boxes.shown[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(outside))) << text.toStdString();
        EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        // Saying that the file doesn't exist would hide the real reason, which is the name itself.
        EXPECT_FALSE(text.contains(QStringLiteral("does not exist"))) << text.toStdString();
    }

    // A sound file becomes the definition, and its machine the current machine.
    ASSERT_TRUE(testsupport::WriteAll(ProgramDir() + QStringLiteral("/m.xml"),
                                      MachineXml({3, 3, 3, 3, 3}, 16, QString::fromUtf8("双针"), QStringLiteral("Double"))));
    // Selects which of the file's two names is used: under 1033 it is "Double" and not the Chinese
    // one.
    SetCurrentLanguage(1033);
    ASSERT_TRUE(ReadChosenMachineDefinition(QStringLiteral("m.xml")));
    EXPECT_EQ(ApplicationName(), QStringLiteral("Double"));
    EXPECT_EQ(MachineConfigName(), QStringLiteral("m.xml"));
    // A message box without a caption of its own takes the machine's name; one with keeps it.
    CScriptedMessageBoxes shown;
    // Wraps the other message boxes and passes each call on, filling in the caption only when it
    // is empty. The wrapped object must outlive it, so it is declared first.
    CAppNameCaptions captions(shown);
    captions.Show(QStringLiteral("q"), QString(), MB_YESNOCANCEL);
    captions.Show(QStringLiteral("q"), QStringLiteral("Prompt"), MB_OK);
    ASSERT_EQ(shown.shown.size(), 2u);
    EXPECT_EQ(shown.shown[0].caption, QStringLiteral("Double"));
    EXPECT_EQ(shown.shown[1].caption, QStringLiteral("Prompt"));
    // Needs the definition read above, from which the current machine is made: its flag of 16
    // becomes the machine type.
    ASSERT_TRUE(CreateCurrentMachine());
    EXPECT_EQ(GetCurrentMachineType(), 16);
    EXPECT_EQ(ControlStripColumns(), 33);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(IsColourViewEnabled(k));
}

// Exit gathers values from several shared places, namely the current language, the tool settings,
// the template list and the auto-save state. The test sets each of them first and then reads the
// store and the ini file back.
TEST_F(ShellCore, ExitWritesTheSettingsBack)
{
    InstallShipped();
    CSettingsStore settings(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
    VIRecentFileList recent;
    SetCurrentLanguage(1049);
    g_pToolSettings->m_strBackupDir = QStringLiteral("/media/usb/backup/");
    SetTemplateDirs({QStringLiteral("/t/a/"), QStringLiteral("/t/b/")});
    const QString ini = GetManufactoryIniPath();
    // Loads the interval from the shipped ini, so that the exit below has the 300000 to write
    // back.
    ReadAutoSaveSettings(ini);
    EXPECT_EQ(CurrentAutoSave().interval, 300000);
    EXPECT_TRUE(CurrentAutoSave().fileName.isEmpty());
    // Plants an old name while the state in memory has none, to show that exit deletes the key
    // instead of leaving a stale copy named there.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("TMP"), QStringLiteral("filename"), QStringLiteral("old"), ini));

    WriteExitSettings(settings, ini, &recent);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 1049);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/ApplicationLook")).toInt(), 32828);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/UsbBackupDir")).toString(), QStringLiteral("/media/usb/backup/"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/InstallDir")).toString(), ProgramDir() + u'/');
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/InstallName")).toString(), QStringLiteral("tests_shell"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Template/tpl.count")).toInt(), 2);
    EXPECT_EQ(StoredSetting(QStringLiteral("Template/tpl.2")).toString(), QStringLiteral("/t/b/"));
    // No copy kept: the file-name key is gone; the interval stays.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("TMP"), QStringLiteral("filename"), QStringLiteral("none"), ini),
              QStringLiteral("none"));
    // The default of -1 can't be mistaken for a stored interval.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("TMP"), QStringLiteral("timegap"), -1, ini), 300000);

    // A kept copy is written; an interval of 0 leaves no key; createTime is kept as it was.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("TMP"), QStringLiteral("createTime"), QStringLiteral("t0"), ini));
    // The creation time is left empty in memory while the ini holds t0. That t0 survives the exit
    // shows that the key isn't overwritten from this state.
    SetCurrentAutoSave({0, QStringLiteral("TMP_2026-03-05.TMP"), QString()});
    // A null recent-file list is accepted here.
    WriteExitSettings(settings, ini, nullptr);
    EXPECT_EQ(ReadAutoSaveFileName(ini), QStringLiteral("TMP_2026-03-05.TMP"));
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("TMP"), QStringLiteral("timegap"), -1, ini), -1);
    EXPECT_EQ(ReadAutoSaveCreateTime(ini), QStringLiteral("t0"));
    // The creation time is read only when the kept copy exists.
    ReadAutoSaveSettings(ini);
    // The ini still names the copy and its time, but the file itself isn't there, so the time is
    // left empty.
    EXPECT_TRUE(CurrentAutoSave().createTime.isEmpty());
    // Creating the file is the one change between the two reads, so it alone accounts for t0
    // appearing.
    ASSERT_TRUE(testsupport::WriteAll(ProgramDir() + QStringLiteral("/TMP_2026-03-05.TMP"), "x"));
    ReadAutoSaveSettings(ini);
    EXPECT_EQ(CurrentAutoSave().createTime, QStringLiteral("t0"));

    // No manufactory.ini: none is made.
    const QString missingIni = Path(QStringLiteral("nowhere/manufactory.ini"));
    WriteExitSettings(settings, missingIni, nullptr);
    EXPECT_FALSE(QFileInfo::exists(missingIni));
}

// Create succeeds for a second holder too; Owns and AlreadyExisted tell the two apart. Whether to
// refuse a second instance is therefore up to the caller.
TEST_F(ShellCore, InstanceLockIsHeldButDoesNotRefuseASecondHolder)
{
    const QString folder = Path(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QString::fromLatin1(kInstanceLockName);
    EXPECT_EQ(CNamedLock::FileNameFor(name), QStringLiteral("Global_{223A8350-7EFB-4b43-B9A1-F7B6E5F0A2DE}.lock"));
    // The separator becomes '_' and a name starting with a dot gets a '_' in front, so "../x"
    // turns into _.._x.lock and stays a plain file name in the lock folder.
    EXPECT_EQ(CNamedLock::FileNameFor(QStringLiteral("../x")), QStringLiteral("_.._x.lock"));

    CNamedLock first;
    ASSERT_TRUE(first.Create(name, folder));
    EXPECT_TRUE(first.Owns());
    EXPECT_FALSE(first.AlreadyExisted());
    {
        CNamedLock second;
        ASSERT_TRUE(second.Create(name, folder));
        EXPECT_FALSE(second.Owns());
        EXPECT_TRUE(second.AlreadyExisted());
        EXPECT_EQ(second.FilePath(), first.FilePath());
    }
    // The second holder has gone out of scope by now. Its end must not remove the file, which
    // still belongs to the first.
    EXPECT_TRUE(QFileInfo::exists(first.FilePath()));
    first.Release();
    EXPECT_FALSE(QFileInfo::exists(first.FilePath()));
    EXPECT_FALSE(first.IsOpen());

    // A link planted in the folder is not followed.
    const QString target = Path(QStringLiteral("target"));
    ASSERT_TRUE(testsupport::WriteAll(target, "keep"));
    // The link carries exactly the file name the lock would use, so Create is bound to meet it.
    ASSERT_TRUE(QFile::link(target, folder + u'/' + CNamedLock::FileNameFor(QStringLiteral("planted"))));
    CNamedLock planted;
    QString error;
    EXPECT_FALSE(planted.Create(QStringLiteral("planted"), folder, &error));
    EXPECT_FALSE(error.isEmpty());
    // Unchanged content shows that the target was neither truncated nor written through the link.
    EXPECT_EQ(testsupport::ReadAll(target), QByteArray("keep"));
}

} // namespace
