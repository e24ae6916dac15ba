/*
 * Checks how ResolveProgramFolder picks a folder from four candidates: an override, the
 * executable's folder, the user's data folder and an installation to copy from. The fixture builds
 * these in a temporary directory, and the tests pass them in as ProgramFolderSources, so the
 * choice depends on files the test lays out. When the user folder is picked, resolving also writes
 * to disk: it seeds that folder from the installation, with manufactory.ini marking it as done.
 * The last test goes through the environment variable and the folder kept for the process, both of
 * which it must put back.
 */
#include "platform/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exe = Folder("bin");
        // Unlike the other two folders, this one is neither created nor given a trailing slash:
        // resolving has to do both.
        m_user = m_dir.filePath("user/Hosmera");
        m_install = Folder("install");
        testsupport::WriteAll(m_install + "manufactory.ini", "[machine]\r\ncount=1\r\n1.xml=m1.xml\r\n");
        testsupport::WriteAll(m_install + "m1.xml", "<factry/>");
        testsupport::WriteAll(m_install + "valve/valveCHS.ini", "[v]\r\n1=a\r\n");
    }
    // Creates the folder under the temporary directory and returns its path with a trailing slash,
    // so that file names can be appended directly.
    QString Folder(const char* name)
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QDir().mkpath(path);
        return path + u'/';
    }
    // An empty overrideDir stands for no override.
    ProgramFolderSources Sources(const QString& overrideDir = QString()) const
    {
        return ProgramFolderSources{overrideDir, m_exe, m_user, m_install};
    }

    QTemporaryDir m_dir;
    QString m_exe, m_user, m_install;
};

} // namespace

TEST_F(ProgramFolderTest, ResolvesInOrder)
{
    struct Case { const char* name; bool overrideSet; bool exeIni; bool exeIniWritable; ProgramFolderKind kind; };
    const Case cases[] = {
        {"override wins over everything", true, true, true, ProgramFolderKind::Override},
        {"a writable manufactory.ini beside the executable", false, true, true, ProgramFolderKind::Executable},
        {"a read-only manufactory.ini beside the executable", false, true, false, ProgramFolderKind::UserData},
        {"nothing beside the executable", false, false, false, ProgramFolderKind::UserData},
    };
    for (const Case& c : cases) {
        const QString exeIni = m_exe + "manufactory.ini";
        // The cases share one folder, so the file left by the previous case must go first.
        QFile::remove(exeIni);
        if (c.exeIni) {
            testsupport::WriteAll(exeIni, "[machine]\r\n");
            if (!c.exeIniWritable) {
                // A file that exists but cannot be written must not win: this case expects the
                // user folder.
                QFile::setPermissions(exeIni, QFile::ReadOwner | QFile::ReadUser);
                // The superuser may write any file: there is no read-only file to test with.
                if (QFileInfo(exeIni).isWritable()) continue;
            }
        }
        const QString override = c.overrideSet ? m_dir.filePath("elsewhere") : QString();
        const ProgramFolderResolution r = ResolveProgramFolder(Sources(override));
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_TRUE(r.folder.endsWith(u'/')) << c.name;
        switch (c.kind) {
        case ProgramFolderKind::Override: EXPECT_EQ(r.folder, m_dir.filePath("elsewhere") + "/") << c.name; break;
        case ProgramFolderKind::Executable: EXPECT_EQ(r.folder, m_exe) << c.name; break;
        case ProgramFolderKind::UserData: EXPECT_EQ(r.folder, m_user + "/") << c.name; break;
        }
        // Gives back the write permission taken above. Where the case made no file this fails,
        // which does no harm.
        QFile::setPermissions(exeIni, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(ProgramFolderTest, SeedsTheUserFolderOnceWithoutReplacingFiles)
{
    ProgramFolderResolution r = ResolveProgramFolder(Sources());
    ASSERT_EQ(r.kind, ProgramFolderKind::UserData);
    EXPECT_TRUE(r.seeded) << r.error.toStdString();
    EXPECT_EQ(testsupport::ReadAll(r.folder + "manufactory.ini"), testsupport::ReadAll(m_install + "manufactory.ini"));
    EXPECT_EQ(testsupport::ReadAll(r.folder + "m1.xml"), QByteArray("<factry/>"));
    EXPECT_EQ(testsupport::ReadAll(r.folder + "valve/valveCHS.ini"), QByteArray("[v]\r\n1=a\r\n"));

    // The user's own changes stay: with manufactory.ini present, nothing is seeded again.
    testsupport::WriteAll(r.folder + "manufactory.ini", "[machine]\r\nselected=1\r\n");
    // The deleted file serves as a probe: if seeding ran again, it would come back.
    QFile::remove(r.folder + "m1.xml");
    r = ResolveProgramFolder(Sources());
    EXPECT_FALSE(r.seeded);
    EXPECT_EQ(testsupport::ReadAll(r.folder + "manufactory.ini"), QByteArray("[machine]\r\nselected=1\r\n"));
    EXPECT_FALSE(QFile::exists(r.folder + "m1.xml"));

    // An interrupted first start (no manufactory.ini yet) seeds again, keeping what is there.
    QFile::remove(r.folder + "manufactory.ini");
    // m1.xml is still missing from the step above, so one run shows both sides: the missing file
    // is filled in and the existing one keeps "mine".
    testsupport::WriteAll(r.folder + "valve/valveCHS.ini", "mine");
    r = ResolveProgramFolder(Sources());
    EXPECT_TRUE(r.seeded);
    EXPECT_EQ(testsupport::ReadAll(r.folder + "valve/valveCHS.ini"), QByteArray("mine"));
    EXPECT_TRUE(QFile::exists(r.folder + "m1.xml"));
    EXPECT_TRUE(QFile::exists(r.folder + "manufactory.ini"));
}

TEST_F(ProgramFolderTest, SeedingCopiesNoLinksAndReportsAMissingInstallation)
{
    const QString secret = m_dir.filePath("secret.txt");
    testsupport::WriteAll(secret, "x");
    ASSERT_TRUE(QFile::link(secret, m_install + "link.txt"));
    ProgramFolderResolution r = ResolveProgramFolder(Sources());
    EXPECT_TRUE(r.seeded);
    // exists() follows links and secret.txt is there, so this would catch a copied link as well as
    // a copy of its contents.
    EXPECT_FALSE(QFileInfo::exists(r.folder + "link.txt"));

    ProgramFolderSources none = Sources();
    // A new user folder is needed, since the first one already has its manufactory.ini and would
    // not be seeded.
    none.userDataDir = m_dir.filePath("user2");
    none.installationDir = m_dir.filePath("no-such-installation");
    r = ResolveProgramFolder(none);
    EXPECT_EQ(r.kind, ProgramFolderKind::UserData);
    EXPECT_FALSE(r.seeded);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.folder, none.userDataDir + "/");
    // The folder is made even though there was nothing to copy, so the program still has a place
    // to write.
    EXPECT_TRUE(QFileInfo(none.userDataDir).isDir());
}

TEST_F(ProgramFolderTest, EnvironmentOverrideAndProcessFolder)
{
    // A null value means the variable was not set; the end of the test then unsets it instead of
    // leaving it empty.
    const QByteArray saved = qgetenv(kProgramFolderEnv);
    qputenv(kProgramFolderEnv, m_dir.filePath("from-env").toLocal8Bit());
    const ProgramFolderSources sources = DefaultProgramFolderSources(QStringLiteral("Hosmera"), m_install);
    EXPECT_EQ(sources.overrideDir, m_dir.filePath("from-env"));
    EXPECT_EQ(sources.installationDir, m_install);
    EXPECT_EQ(ResolveProgramFolder(sources).folder, m_dir.filePath("from-env") + "/");

    // With no folder set, ProgramFolder() follows the environment variable.
    SetProgramFolder(QString());
    EXPECT_EQ(ProgramFolder(), m_dir.filePath("from-env") + "/");
    // Passed without its slash, as ".../bin", the folder comes back as ".../bin/".
    SetProgramFolder(m_exe.chopped(1));
    EXPECT_EQ(ProgramFolder(), m_exe);
    // The set folder would otherwise carry over into later tests of the same process.
    SetProgramFolder(QString());
    if (saved.isNull()) qunsetenv(kProgramFolderEnv);
    else qputenv(kProgramFolderEnv, saved);
}
