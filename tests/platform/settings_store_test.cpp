// The settings file as outside input: a regular file or a link to one is read and written (the
// link staying a link), anything else is neither read nor written and is named with the reason;
// the file is looked at again at each write, so that one swapped while the program runs is
// neither read nor replaced either, and the store says once that it cannot keep the settings.
// The file reads and writes as Qt's ini settings do.
#include "platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QPoint>

#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNotRegular = QStringLiteral("This is not a regular file.");

using testsupport::LookAt;
using testsupport::PathEntry;

class SettingsStoreFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qEnvironmentVariableIsSet("HOS_CONFIG_DIR") ? std::optional(qgetenv("HOS_CONFIG_DIR")) : std::nullopt;
        qputenv("HOS_CONFIG_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(File()).absolutePath()));
    }
    void TearDown() override
    {
        if (m_saved)
            qputenv("HOS_CONFIG_DIR", *m_saved);
        else
            qunsetenv("HOS_CONFIG_DIR");
    }

    QString File() const { return m_dir.filePath(QStringLiteral("config/Veltaworks/Test.ini")); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // What the settings file's folder holds.
    QStringList Beside() const
    {
        return QDir(QFileInfo(File()).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    std::optional<QByteArray> m_saved;
};

TEST_F(SettingsStoreFile, WhatIsNoRegularFileIsNeitherReadNorWrittenAndIsNamed)
{
    const QString fifo = Path(QStringLiteral("fifo"));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, fifo));
    const QString folder = Path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString device = Path(QStringLiteral("device"));
    const bool haveDevice = testsupport::MakeOwnDevice(device);

    enum class Kind { Fifo, Folder, Device, LinkToFifo, LinkToFolder, LinkToDevice };
    const struct
    {
        const char* name;
        Kind kind;
    } cases[] = {
        {"FIFO", Kind::Fifo},
        {"folder", Kind::Folder},
        {"device", Kind::Device},
        {"link to a FIFO", Kind::LinkToFifo},
        {"link to a folder", Kind::LinkToFolder},
        {"link to a device", Kind::LinkToDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File());
        QDir(File()).removeRecursively();
        switch (c.kind) {
        case Kind::Fifo: ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, File())); break;
        case Kind::Folder: ASSERT_TRUE(QDir().mkpath(File())); break;
        case Kind::Device:
            if (!haveDevice || !testsupport::MakeOwnDevice(File())) continue;
            break;
        case Kind::LinkToFifo: ASSERT_TRUE(QFile::link(fifo, File())); break;
        case Kind::LinkToFolder: ASSERT_TRUE(QFile::link(folder, File())); break;
        case Kind::LinkToDevice:
            if (!haveDevice) continue;
            ASSERT_TRUE(QFile::link(device, File()));
            break;
        }
        const PathEntry before = LookAt(File());
        const QString target = QFileInfo(File()).canonicalFilePath();
        const PathEntry targetBefore = LookAt(target);
        const QStringList folderBefore = Beside();

        // Nothing waits on the pipe: a test that would hang fails instead.
        const QString pipe = c.kind == Kind::Fifo ? File() : fifo;
        EXPECT_TRUE(testsupport::RunFreeingFifo(pipe, [&] {
            CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
            EXPECT_EQ(store.FilePath(), File());
            EXPECT_EQ(store.UnusableReason(), kNotRegular);
            const QString message = store.UnusableMessage();
            EXPECT_TRUE(message.contains(File())) << message.toStdString();
            EXPECT_TRUE(message.contains(kNotRegular)) << message.toStdString();
            // The defaults, and what the run sets stays for the run.
            EXPECT_EQ(store.GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), 1024), 1024);
            store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
            store.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/a.PAT"));
            EXPECT_EQ(store.GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), 1024), 1033);
            store.Remove(QStringLiteral("Recent File List"), QString());
            EXPECT_EQ(store.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QString());
            store.Sync();
        }));
        // The file, what it leads to and the folder beside it are as they were.
        EXPECT_EQ(LookAt(File()), before);
        EXPECT_EQ(LookAt(target), targetBefore);
        EXPECT_EQ(Beside(), folderBefore);
    }
    // The test's own device is still one.
    if (haveDevice) {
        EXPECT_TRUE(S_ISCHR(LookAt(device).mode));
    }
}

TEST_F(SettingsStoreFile, AFileFarTooLargeIsLeftAsItIs)
{
    QFile big(File());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(64 * 1024 * 1024));
    big.close();
    {
        CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        EXPECT_EQ(store.UnusableReason(), QStringLiteral("The file is too large."));
        store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
        store.Sync();
    }
    EXPECT_EQ(QFileInfo(File()).size(), 64 * 1024 * 1024);
}

TEST_F(SettingsStoreFile, ALinkToAFileIsFollowedAndStaysALink)
{
    const struct
    {
        const char* name;
        QByteArray content; // null: the link leads to no file yet
    } cases[] = {
        {"link to a file", "[Settings]\nLanguage=1049\n"},
        {"link to no file yet", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString real = Path(QStringLiteral("kept/%1.ini").arg(QString::fromLatin1(c.content.isNull() ? "new" : "old")));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(real).absolutePath()));
        if (!c.content.isNull()) {
            ASSERT_TRUE(testsupport::WriteAll(real, c.content));
        }
        QFile::remove(File());
        ASSERT_TRUE(QFile::link(real, File()));
        {
            CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
            EXPECT_EQ(store.UnusableReason(), QString());
            EXPECT_EQ(store.UnusableMessage(), QString());
            EXPECT_EQ(store.GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), 1024), c.content.isNull() ? 1024 : 1049);
            store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
            store.Sync();
        }
        EXPECT_TRUE(QFileInfo(File()).isSymLink());
        EXPECT_EQ(QFileInfo(File()).symLinkTarget(), real);
        EXPECT_EQ(QSettings(real, QSettings::IniFormat).value(QStringLiteral("Settings/Language")).toInt(), 1033);
        // Nothing else was left beside the link.
        EXPECT_EQ(Beside(), QStringList{QStringLiteral("Test.ini")});
    }
}

// Qt's ini settings are the reference for the syntax: what they write the store reads, what the
// store writes they read, and what the store does not change stays as they wrote it.
TEST_F(SettingsStoreFile, ReadsAndWritesTheIniSyntaxOfQtsSettings)
{
    const struct
    {
        const char* section;
        const char* entry;
        QVariant value;
    } values[] = {
        {"Settings", "Language", 2052},
        {"Settings", "Negative", -7},
        {"Settings", "UsbBackupDir", QStringLiteral("/media/My Stick/USB Backup/")},
        {"Recent File List", "File1", QStringLiteral("/home/d/中文 花样.PAT")},
        {"Recent File List", "File2", QString::fromUtf8("emoji \xF0\x9F\x98\x80 end")},
        {"Template", "tpl.count", 1},
        {"Odd", "lead", QStringLiteral("  lead and trail  ")},
        {"Odd", "separators", QStringLiteral("a,b;c=d")},
        {"Odd", "escapes", QStringLiteral("quote\" back\\ tab\t line\nbreak")},
        {"Odd", "control", QString(QChar(1)) + QStringLiteral("F")},
        {"Odd", "nul", QString(QChar(0)) + QStringLiteral("1")},
        {"Odd", "at", QStringLiteral("@Invalid()")},
        {"Odd", "atat", QStringLiteral("@@x")},
        {"Odd", "empty", QString()},
        {"Odd", "nested/key", QStringLiteral("below")},
        {"General", "section", QStringLiteral("named General")},
        {"", "TopLevel", QStringLiteral("in [General]")},
        {"Panes", "AutoHide", QStringLiteral("ToolBox=1;ColourBar=0")},
    };
    const auto key = [](const auto& v) {
        return QString::fromUtf8(v.section).isEmpty() ? QString::fromUtf8(v.entry)
                                                      : QString::fromUtf8(v.section) + u'/' + QString::fromUtf8(v.entry);
    };

    // Written by Qt's settings (with a kind of value the programs never write), read by the store.
    {
        QSettings qt(File(), QSettings::IniFormat);
        for (const auto& v : values)
            qt.setValue(key(v), v.value);
        qt.setValue(QStringLiteral("Kept/point"), QPoint(3, 4));
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    {
        CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        for (const auto& v : values) {
            SCOPED_TRACE(key(v).toStdString());
            EXPECT_EQ(store.GetValue(QString::fromUtf8(v.section), QString::fromUtf8(v.entry)).toString(), v.value.toString());
        }
        // One change; the rest of the file is written back as it was read.
        store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
        ASSERT_TRUE(store.Sync());
    }
    {
        QSettings qt(File(), QSettings::IniFormat);
        EXPECT_EQ(qt.status(), QSettings::NoError);
        EXPECT_EQ(qt.value(QStringLiteral("Settings/Language")).toInt(), 1033);
        EXPECT_EQ(qt.value(QStringLiteral("Kept/point")).toPoint(), QPoint(3, 4));
    }

    // Written by the store into a new file, read by Qt's settings.
    ASSERT_TRUE(QFile::remove(File()));
    {
        CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
        for (const auto& v : values)
            store.SetValue(QString::fromUtf8(v.section), QString::fromUtf8(v.entry), v.value);
        ASSERT_TRUE(store.Sync());
    }
    QSettings qt(File(), QSettings::IniFormat);
    EXPECT_EQ(qt.status(), QSettings::NoError);
    for (const auto& v : values) {
        SCOPED_TRACE(key(v).toStdString());
        EXPECT_EQ(qt.value(key(v)).toString(), v.value.toString());
    }
    EXPECT_EQ(qt.value(QStringLiteral("Settings/Language")).toInt(), 2052);
}

// Two stores on one file (as the heel editor opens one for each change): each Sync lays its own
// changes over what the file holds then. A first start makes the settings' own folders.
TEST_F(SettingsStoreFile, StoresOnOneFileKeepEachOthersValuesAndTheFirstStartMakesTheFolders)
{
    ASSERT_TRUE(QDir(m_dir.filePath(QStringLiteral("config"))).removeRecursively());
    CSettingsStore first(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
    CSettingsStore second(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
    EXPECT_EQ(first.UnusableMessage(), QString());
    first.SetValue(QStringLiteral("Settings"), QStringLiteral("ApplicationLook"), 32829);
    ASSERT_TRUE(first.Sync());
    second.SetValue(QStringLiteral("Settings"), QStringLiteral("ToolbarLayout"), QStringLiteral("1,2,3"));
    second.Remove(QStringLiteral("Panes"), QString());
    ASSERT_TRUE(second.Sync());
    const CSettingsStore after(QStringLiteral("Veltaworks"), QStringLiteral("Test"));
    EXPECT_EQ(after.GetInt(QStringLiteral("Settings"), QStringLiteral("ApplicationLook"), 0), 32829);
    EXPECT_EQ(after.GetString(QStringLiteral("Settings"), QStringLiteral("ToolbarLayout")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Beside(), QStringList{QStringLiteral("Test.ini")});
}

// The file swapped while the program runs, between the store's opening and its Sync: a FIFO, a
// device, a link to a device, a folder or a file grown far too large is neither read (no wait on
// the pipe, no huge allocation) nor replaced; the values stay in memory, the store says once,
// naming the file, that it cannot keep them, and a later Sync says nothing more.
TEST_F(SettingsStoreFile, AFileSwappedWhileTheProgramRunsIsNeitherReadNorReplacedAndIsToldOnce)
{
    const QString device = Path(QStringLiteral("device"));
    const bool haveDevice = testsupport::MakeOwnDevice(device);
    enum class Kind { Fifo, Device, LinkToDevice, Folder, Huge };
    const struct
    {
        const char* name;
        Kind kind;
        const char* reason;
    } cases[] = {
        {"FIFO", Kind::Fifo, "This is not a regular file."},
        {"device", Kind::Device, "This is not a regular file."},
        {"link to a device", Kind::LinkToDevice, "This is not a regular file."},
        {"folder", Kind::Folder, "This is not a regular file."},
        {"600 MB file", Kind::Huge, "The file is too large."},
    };
    QStringList told;
    CSettingsStore::SetReporter([&](const QString& message) { told.append(message); });
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.kind == Kind::Device || c.kind == Kind::LinkToDevice) && !haveDevice) continue;
        told.clear();
        // A store of its own file for each case: each file is told once in a run.
        const QString client = QStringLiteral("Swapped%1").arg(++n);
        const QString file = m_dir.filePath(QStringLiteral("config/Veltaworks/%1.ini").arg(client));
        ASSERT_TRUE(testsupport::WriteAll(file, "[Settings]\nLanguage=2052\n"));
        CSettingsStore store(QStringLiteral("Veltaworks"), client);
        ASSERT_EQ(store.UnusableMessage(), QString());
        store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
        store.SetValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/a.PAT"));

        ASSERT_TRUE(QFile::remove(file));
        switch (c.kind) {
        case Kind::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0); break;
        case Kind::Device: ASSERT_TRUE(testsupport::MakeOwnDevice(file)); break;
        case Kind::LinkToDevice: ASSERT_TRUE(QFile::link(device, file)); break;
        case Kind::Folder: ASSERT_TRUE(QDir().mkpath(file)); break;
        case Kind::Huge:
            ASSERT_TRUE(testsupport::WriteAll(file, "[Settings]\nLanguage=2052\n"));
            ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 600ll * 1024 * 1024), 0);
            break;
        }
        const PathEntry before = LookAt(file);
        const QString target = QFileInfo(file).canonicalFilePath();
        const PathEntry targetBefore = LookAt(target);
        const QStringList folderBefore = Beside();

        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long residentBefore = usage.ru_maxrss;
        bool synced = true;
        EXPECT_TRUE(testsupport::RunFreeingFifo(c.kind == Kind::Fifo ? file : Path(QStringLiteral("none")), [&] {
            synced = store.Sync();
            store.SetValue(QStringLiteral("Settings"), QStringLiteral("ApplicationLook"), 32828);
            EXPECT_FALSE(store.Sync());
        })) << "a Sync waited on the pipe";
        ::getrusage(RUSAGE_SELF, &usage);
        EXPECT_LT(usage.ru_maxrss - residentBefore, 64 * 1024) << "kilobytes more resident after the Sync";

        EXPECT_FALSE(synced);
        EXPECT_EQ(store.SyncFailure(), QString::fromUtf8(c.reason));
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.reason))) << told[0].toStdString();
        // The run goes on with what it set.
        EXPECT_EQ(store.GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), 0), 1033);
        EXPECT_EQ(store.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), QStringLiteral("/a.PAT"));
        // The file, what it leads to and the folder beside it are as they were.
        EXPECT_EQ(LookAt(file), before);
        EXPECT_EQ(LookAt(target), targetBefore);
        EXPECT_EQ(Beside(), folderBefore);
        if (c.kind == Kind::Huge) {
            EXPECT_EQ(QFileInfo(file).size(), 600ll * 1024 * 1024);
        }

        // Put right again, the file takes the run's settings at the next Sync.
        if (c.kind == Kind::Folder)
            QDir(file).removeRecursively();
        else
            QFile::remove(file);
        ASSERT_TRUE(store.Sync());
        EXPECT_EQ(told.size(), 1);
        const CSettingsStore after(QStringLiteral("Veltaworks"), client);
        EXPECT_EQ(after.GetInt(QStringLiteral("Settings"), QStringLiteral("ApplicationLook"), 0), 32828);
    }
    CSettingsStore::SetReporter(nullptr);
    if (haveDevice) {
        EXPECT_TRUE(S_ISCHR(LookAt(device).mode));
    }
}

// A file that cannot be made where it belongs (a link dangling into a folder that does not exist,
// a settings folder whose parent is a regular file) is said at the start, once, naming the file;
// nothing is made and nothing else is said at the Syncs.
TEST_F(SettingsStoreFile, AFileThatCannotBeMadeIsSaidOnceAtTheStart)
{
    const struct
    {
        const char* name;
        const char* client;
        const char* reason;
    } cases[] = {
        {"link into a missing folder", "Dangling", "No such file or directory"},
        {"parent is a regular file", "Blocked/Test", "Not a directory"},
    };
    const QString missing = Path(QStringLiteral("gone/deeper/Settings.ini"));
    ASSERT_TRUE(QFile::link(missing, m_dir.filePath(QStringLiteral("config/Veltaworks/Dangling.ini"))));
    const QString blocker = m_dir.filePath(QStringLiteral("config/Veltaworks/Blocked"));
    ASSERT_TRUE(testsupport::WriteAll(blocker, "a file"));

    QStringList told;
    CSettingsStore::SetReporter([&](const QString& message) { told.append(message); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        const QStringList folderBefore = Beside();
        CSettingsStore store(QStringLiteral("Veltaworks"), QString::fromUtf8(c.client));
        const QString message = store.UnusableMessage();
        EXPECT_TRUE(message.contains(store.FilePath())) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("cannot be written"))) << message.toStdString();
        // The start-up tells it; nothing after that.
        EXPECT_TRUE(store.ClaimReport());
        EXPECT_FALSE(store.ClaimReport());
        store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
        EXPECT_FALSE(store.Sync());
        EXPECT_FALSE(store.Sync());
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        EXPECT_EQ(store.GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), 0), 1033);
        EXPECT_EQ(Beside(), folderBefore);
    }
    CSettingsStore::SetReporter(nullptr);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("gone"))));
    EXPECT_EQ(testsupport::ReadAll(blocker), QByteArray("a file"));

    // Unclaimed, a store that cannot make its file tells it at the first failed Sync.
    const QString other = m_dir.filePath(QStringLiteral("config/Veltaworks/Dangling2.ini"));
    ASSERT_TRUE(QFile::link(missing, other));
    CSettingsStore::SetReporter([&](const QString& message) { told.append(message); });
    {
        CSettingsStore store(QStringLiteral("Veltaworks"), QStringLiteral("Dangling2"));
        store.SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
        EXPECT_FALSE(store.Sync());
    }
    CSettingsStore::SetReporter(nullptr);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(other)) << told[0].toStdString();
}

} // namespace
