// The settings file as outside input: a regular file or a link to one is read and written (the
// link staying a link), anything else is neither read nor written and is named with the reason.
#include "platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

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

} // namespace
