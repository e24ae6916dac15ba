// The installation: `cmake --install` of this build into a staging folder (DESTDIR) for a prefix,
// what lands where, and, once the staged tree is moved to its prefix, the installed Dorvin sending
// a pattern file of the build's client to the installed Hosmera with no set-up by hand.
#include "launcher/LauncherConfig.h" // its names only: the installed launcher itself runs below
#include "machines/ClientNames.h"
#include "platform/PrivateProfile.h"
#include "shell/AppContext.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace shelltest;

namespace {

TEST(Installation, InstallsHosmeraBesideDorvinAndRegistersIt)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty()) << "no cmake to install with";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("opt/hosmera"));
    const QString stage = dir.filePath(QStringLiteral("stage"));

    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), stage);
    install.setProcessEnvironment(env);
    install.start(cmake, {QStringLiteral("--install"), testsupport::BinaryDir(), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString staged = stage + prefix;
    for (const char* file : {"bin/hosmera", "bin/dorvin", "bin/Dorvin.ini", "share/hosmera/installation/manufactory.ini",
                             "share/hosmera/installation/machine/corvane-6f.xml", "share/hosmera/Language/HosmeraCHS.strings",
                             "share/hosmera/Language/HosmeraENU.strings", "bin/kelvary",
                             "share/hosmera/cotton/Language/KelvaryCHS.strings",
                             "share/hosmera/cotton/Language/KelvaryENU.strings", "share/applications/hosmera.desktop",
                             "share/applications/dorvin.desktop", "share/icons/hicolor/48x48/apps/hosmera.png",
                             "share/icons/hicolor/256x256/apps/hosmera.png", "etc/xdg/Velta/AppPaths.ini"}) {
        EXPECT_TRUE(QFileInfo(staged + u'/' + QString::fromLatin1(file)).isFile()) << file;
    }
    EXPECT_TRUE(QFileInfo(staged + QStringLiteral("/bin/hosmera")).isExecutable());
    const QByteArray desktop = testsupport::ReadAll(staged + QStringLiteral("/share/applications/hosmera.desktop"));
    EXPECT_TRUE(desktop.contains("\nExec=hosmera %f\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=hosmera\n"));

    // The App Paths key of the build client's maker names Hosmera where it will run, not where it
    // was staged; Dorvin.ini sends both letter cases of PAT and COL to it.
    const QString appPaths = staged + QStringLiteral("/etc/xdg/Velta/AppPaths.ini");
    const QString key = QString::fromLatin1(kAppPathsKey) + QStringLiteral("\\Hosmera\\") +
                        dorvin::GetClientFolder(kBuildClientIndex);
    EXPECT_EQ(GetPrivateProfileString(key, QStringLiteral("@"), QString(), appPaths), prefix + QStringLiteral("/bin/hosmera"));
    const QString dorvinIni = staged + QStringLiteral("/bin/Dorvin.ini");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("DesignSystem"), QStringLiteral("key"), QString(), dorvinIni),
              QStringLiteral("Velta.Hosmera"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Velta.Hosmera"), QStringLiteral("FileType"), QString(), dorvinIni)
                  .split(u'|'),
              (QStringList{QStringLiteral("PAT"), QStringLiteral("COL"), QStringLiteral("pat"), QStringLiteral("col")}));
    // The program folder of a user is seeded from the installation beside the executable.
    EXPECT_TRUE(QFileInfo(QDir(staged + QStringLiteral("/bin")).filePath(QStringLiteral("../share/hosmera/installation"))).isDir());

    // In place at its prefix, the installed Dorvin finds the App Paths file of its installation.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(prefix).path()));
    ASSERT_TRUE(QDir().rename(staged, prefix));
    // The installed Kelvary finds its Chinese table: its window has the Chinese title.
    {
        const QString script = dir.filePath(QStringLiteral("title.txt"));
        ASSERT_TRUE(testsupport::WriteAll(script, QString::fromUtf8("title 袜跟提花\ncommand 57665\n").toUtf8()));
        QProcess kelvary;
        QProcessEnvironment kelvaryEnv = QProcessEnvironment::systemEnvironment();
        kelvaryEnv.insert(QStringLiteral("HOS_KELVARY_SCRIPT"), script);
        kelvaryEnv.insert(QStringLiteral("HOS_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
        kelvaryEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        kelvaryEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        kelvary.setProcessEnvironment(kelvaryEnv);
        kelvary.start(prefix + QStringLiteral("/bin/kelvary"), {});
        if (!kelvary.waitForFinished(60000)) {
            kelvary.kill();
            kelvary.waitForFinished();
            FAIL() << "Kelvary did not end";
        }
        const QByteArray errors = kelvary.readAllStandardError();
        EXPECT_EQ(kelvary.exitCode(), 0) << errors.toStdString();
        EXPECT_FALSE(errors.contains("could not be loaded")) << errors.toStdString();
    }

    // A small program that records its arguments stands in for the installed Hosmera.
    const QString hosmera = prefix + QStringLiteral("/bin/hosmera");
    ASSERT_TRUE(QFile::remove(hosmera));
    ASSERT_TRUE(QFile::copy(testsupport::BinaryDir() + QStringLiteral("/bin/dorvin_record_args"), hosmera));
    ASSERT_TRUE(QFile::setPermissions(hosmera, QFile::permissions(hosmera) | QFileDevice::ExeOwner));
    const QString pattern = dir.filePath(QStringLiteral("docs/花型 one.PAT"));
    ASSERT_TRUE(testsupport::WriteAll(pattern, PatFileFor(QString::fromUtf8("Corvane机械"))));
    const QString record = dir.filePath(QStringLiteral("record"));

    QProcess dorvin;
    QProcessEnvironment dorvinEnv = QProcessEnvironment::systemEnvironment();
    dorvinEnv.remove(QString::fromLatin1(kAppPathsFileEnv));
    dorvinEnv.insert(QStringLiteral("DORVIN_RECORD_FILE"), record);
    dorvinEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    dorvin.setProcessEnvironment(dorvinEnv);
    dorvin.start(prefix + QStringLiteral("/bin/dorvin"), {QStringLiteral("--"), pattern});
    // An error box would keep Dorvin open: it must end at once.
    if (!dorvin.waitForFinished(60000)) {
        dorvin.kill();
        dorvin.waitForFinished();
        FAIL() << "Dorvin did not end";
    }
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(record) && timer.elapsed() < 20000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(record)) << dorvin.readAllStandardError().toStdString();
    EXPECT_EQ(testsupport::ReadAll(record), QFileInfo(pattern).absoluteFilePath().toUtf8() + '\0');
}

} // namespace
