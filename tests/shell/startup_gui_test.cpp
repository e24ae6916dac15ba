// The editor's start-up and shut-down through its real windows on the offscreen platform: the
// shipped installation in a program folder of its own, a pattern file named on the command line,
// the machine chosen in the machine selection dialog, the main window, a language switch there
// and back, and the settings written at the end.
#include "common/CanvasSharedMemory.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "machines/Machine.h"
#include "machines/widgets/MachineDlg.h"
#include "platform/NamedLock.h"
#include "platform/NamedMapping.h"
#include "platform/PrivateProfile.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/RecentFileList.h"
#include "shell/Startup.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace shelltest;

namespace {

// A click on the radio button's indicator, where a user clicks.
void ClickRadio(QRadioButton* radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

// Waits for the machine selection dialog to show, notes which machine it had checked, clicks
// the radio button of the machine and then OK. A dialog still open after a while is closed, so
// that a fault cannot hang the test.
class MachineDialogClicker
{
public:
    explicit MachineDialogClicker(int radio) : m_radio(radio)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
        m_started.start();
    }

    bool shown = false;
    int checkedOnShow = -2; // -1: none checked

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CMachineDlg*>(widget);
            if (!dlg || !dlg->isVisible()) continue;
            if (m_started.elapsed() > 20000) {
                dlg->reject();
                return;
            }
            if (shown) return;
            shown = true;
            checkedOnShow = -1;
            for (int i = 0; i < kMachineDlgRadioCount; ++i)
                if (dlg->GetRadioButton(i)->isChecked()) checkedOnShow = i;
            ClickRadio(dlg->GetRadioButton(m_radio));
            QTest::mouseClick(dlg->GetOkButton(), Qt::LeftButton);
            return;
        }
    }

    int m_radio;
    QTimer m_timer;
    QElapsedTimer m_started;
};

class StartupGui : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShipped();
    }

    std::vector<CDocument*> Documents(const CHosmeraApp& app) const
    {
        return app.DocManager() ? app.DocManager()->Documents() : std::vector<CDocument*>{};
    }
};

TEST_F(StartupGui, ChoosesTheMachineOpensThePatternSwitchesLanguageAndWritesTheSettings)
{
    // The build client's file: the client makes several machine types, so the dialog asks.
    const QString pattern = Write(QStringLiteral("docs/my pattern.PAT"), PatFileFor(QString::fromUtf8("Corvane机械")));
    // Languages: the English table only; Chinese is the program's own.
    const QString languages = Path(QStringLiteral("Language"));
    ASSERT_TRUE(QDir().mkpath(languages));
    ASSERT_TRUE(QFile::copy(testsupport::BuildBinDir() + QStringLiteral("/Language/HosmeraENU.strings"),
                            languages + QStringLiteral("/HosmeraENU.strings")));
    SetLanguageFolders({languages});
    SetUserLocaleOverride(QLocale(QLocale::Chinese, QLocale::China));

    CHosmeraApp app(&m_boxes);
    MachineDialogClicker clicker(0);
    ASSERT_TRUE(app.InitInstance({pattern}));
    EXPECT_TRUE(clicker.shown);
    EXPECT_EQ(clicker.checkedOnShow, -1); // no machine preselected
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.shown[0].text.toStdString();

    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetMainWindow(), frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->acceptDrops());
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(CurrentLanguage(), 2052u);
    EXPECT_EQ(GetCurrentMachineType(), 4);
    EXPECT_EQ(MachineConfigName(), QStringLiteral("machine\\corvane-6f.xml"));
    EXPECT_EQ(ApplicationName(), QString::fromUtf8("6F标准袜机"));
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromUtf8("6F标准袜机"))) << frame->windowTitle().toStdString();
    EXPECT_TRUE(app.InstanceLock().Owns());
    EXPECT_TRUE(app.InstanceLock().FilePath().startsWith(RuntimeDir()));
    CNamedLock second;
    ASSERT_TRUE(second.Create(QString::fromLatin1(kInstanceLockName)));
    EXPECT_TRUE(second.AlreadyExisted());
    second.Release();

    // The pattern is the one open document and the newest recent file.
    std::vector<CDocument*> docs = Documents(app);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), QFileInfo(pattern).absoluteFilePath());
    // The save-changes question is captioned with the machine's Chinese name.
    docs[0]->SetModifiedFlag(TRUE);
    m_boxes.answers.push_back(IDCANCEL);
    EXPECT_FALSE(docs[0]->SaveModified());
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(m_boxes.shown.back().caption, QString::fromUtf8("6F标准袜机"));
    docs[0]->SetModifiedFlag(FALSE);
    m_boxes.shown.clear();
    ASSERT_TRUE(RecentFileList());
    EXPECT_EQ((*RecentFileList())[0], QFileInfo(pattern).absoluteFilePath());
    EXPECT_EQ(CurrentFileType(), kFileTypePAT);

    // English, then back to the built-in Chinese.
    frame->Action(kLanguageCommandFirst + 1)->trigger();
    EXPECT_EQ(CurrentLanguage(), 1033u);
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("6F Standard"))) << frame->windowTitle().toStdString();
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 1033);
    frame->Action(kLanguageCommandFirst)->trigger();
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QString::fromUtf8("无法完成语言切换!\n"));
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromUtf8("6F标准袜机")));
    // A language without a table: the message is captioned with the window's title.
    frame->Action(kLanguageCommandFirst + 3)->trigger();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("HosmeraRUS.strings")));
    EXPECT_EQ(m_boxes.shown[0].caption, frame->windowTitle());
    EXPECT_EQ(CurrentLanguage(), 2052u);

    // A pattern dropped on the window takes the place of the open one.
    const QString dropped = Write(QStringLiteral("docs/dropped.PAT"), PatFileFor(QString::fromUtf8("Corvane机械")));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint centre = frame->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    docs = Documents(app);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), QFileInfo(dropped).absoluteFilePath());

    const QString backupDir = GetBackupDir(*app.Settings());
    frame->close();
    app.ExitInstance();
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(CurrentMachine(), nullptr);

    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/Language")).toInt(), 2052);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/ApplicationLook")).toInt(), 32828);
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/UsbBackupDir")).toString(), backupDir);
    EXPECT_EQ(backupDir, Home() + QStringLiteral("/Corvane/USB Backup/"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Template/tpl.count")).toInt(), 1);
    EXPECT_EQ(StoredSetting(QStringLiteral("Template/tpl.1")).toString(), Home() + QStringLiteral("/Corvane/Template/"));
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/InstallDir")).toString(), ProgramDir() + u'/');
    EXPECT_EQ(StoredSetting(QStringLiteral("Settings/InstallName")).toString(), QStringLiteral("tests_shell"));
    const QString ini = ProgramDir() + QStringLiteral("/manufactory.ini");
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("TMP"), QStringLiteral("timegap"), -1, ini), 300000);
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("TMP"), QStringLiteral("filename"), QStringLiteral("none"), ini),
              QStringLiteral("none"));
    // The dialog stored the choice for its next showing.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), -1, ini), 0);
}

TEST_F(StartupGui, FileOfAClientWithOneMachineTypeStartsWithoutAsking)
{
    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    CHosmeraApp app(&m_boxes);
    bool asked = false;
    app.SetMachineDialogRunner([&asked](CMachineDlg&) {
        asked = true;
        return IDCANCEL;
    });
    ASSERT_TRUE(app.InitInstance({pattern}));
    EXPECT_FALSE(asked);
    EXPECT_EQ(GetCurrentMachineType(), 52);
    EXPECT_EQ(Documents(app).size(), 1u);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    app.ExitInstance();
}

TEST_F(StartupGui, TheHeelBlocksOfAKilledRunGoAtStartUp)
{
    // The blocks of a hand-over whose Hosmera was killed: its process no longer runs.
    ASSERT_FALSE(qEnvironmentVariableIsSet(kCanvasMappingPrefixEnv));
    qputenv(kCanvasMappingPrefixEnv, QByteArray("hosstart") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString prefix = QString::fromLocal8Bit(qgetenv(kCanvasMappingPrefixEnv));
    const QString stale = QStringLiteral("%1hos%2-12345678a-%3").arg(prefix).arg(gone).arg(QLatin1String(kCanvasDibMapping));
    {
        CNamedMapping block;
        ASSERT_TRUE(block.CreateNew(stale, 16));
        block.LeaveOnClose();
    }
    ASSERT_EQ(CNamedMapping::ExistingSize(stale), 16);

    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    CHosmeraApp app(&m_boxes);
    app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
    const bool started = app.InitInstance({pattern});
    const qint64 left = CNamedMapping::ExistingSize(stale);
    CNamedMapping::Remove(stale);
    qunsetenv(kCanvasMappingPrefixEnv);
    ASSERT_TRUE(started);
    EXPECT_EQ(left, -1);
    app.ExitInstance();
}

TEST_F(StartupGui, FailedStartUpsTellWhyAndWriteNothing)
{
    // A machine file of the dialog's first machine that is broken, and one with a type no
    // machine has.
    const QString broken = ProgramDir() + QStringLiteral("/machine/corvane-6f.xml");
    ASSERT_TRUE(testsupport::WriteAll(broken, "<factry><machine><T1C>Mg==</T1C>"));
    const QString unknown = ProgramDir() + QStringLiteral("/machine/corvane-2f.xml");
    ASSERT_TRUE(testsupport::WriteAll(unknown, MachineXml({3, 3, 3, 3, 3}, 77, QStringLiteral("x"), QStringLiteral("x"))));
    const QString ini = ProgramDir() + QStringLiteral("/manufactory.ini");

    const struct
    {
        const char* name;
        QStringList arguments;
        int result;     // what the dialog answers (0: it must not be shown)
        int radio;      // the machine chosen
        QString says;   // part of the one message; empty: no message
    } cases[] = {
        {"cancelled", {}, IDCANCEL, 0, {}},
        {"missing command-line file", {Path(QStringLiteral("gone.PAT"))}, 0, 0, Path(QStringLiteral("gone.PAT"))},
        {"broken machine file", {}, IDOK, 0, broken},
        {"unknown machine type", {}, IDOK, 1, QStringLiteral("77")},
    };
    for (const auto& c : cases) {
        m_boxes.shown.clear();
        CHosmeraApp app(&m_boxes);
        bool asked = false;
        app.SetMachineDialogRunner([&](CMachineDlg& dlg) {
            asked = true;
            dlg.Create();
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            if (c.result == IDOK) {
                ClickRadio(dlg.GetRadioButton(c.radio));
                QTest::mouseClick(dlg.GetOkButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(dlg.GetExitButton(), Qt::LeftButton);
            }
            return dlg.result();
        });
        EXPECT_FALSE(app.InitInstance(c.arguments)) << c.name;
        EXPECT_EQ(asked, c.result != 0) << c.name;
        EXPECT_EQ(app.MainFrame(), nullptr) << c.name;
        EXPECT_EQ(CurrentMachine(), nullptr) << c.name;
        if (c.says.isEmpty()) {
            EXPECT_TRUE(m_boxes.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(m_boxes.shown.size(), 1u) << c.name;
            EXPECT_TRUE(m_boxes.shown[0].text.contains(c.says)) << c.name << m_boxes.shown[0].text.toStdString();
            EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONERROR) << c.name;
        }
        app.ExitInstance();
        EXPECT_FALSE(QFileInfo::exists(SettingsFile())) << c.name;
        // Only the dialog's own choice is stored.
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("TMP"), QStringLiteral("timegap"), -1, ini), 300000) << c.name;
    }
}

TEST_F(StartupGui, ASettingsFileThatIsAPipeIsNamedAndLeftAsItIs)
{
    // The run starts with the defaults, says which file it cannot use and why (in the interface
    // language), writes nothing into the pipe at the end and never waits on it.
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, SettingsFile()));
    SetUserLocaleOverride(QLocale(QLocale::Chinese, QLocale::China));
    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    EXPECT_TRUE(testsupport::RunFreeingFifo(SettingsFile(), [&] {
        CHosmeraApp app(&m_boxes);
        app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
        ASSERT_TRUE(app.InitInstance({pattern}));
        EXPECT_EQ(CurrentLanguage(), 2052u);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        const QString text = m_boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("无法使用设置文件 ") + SettingsFile())) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("这不是普通文件。"))) << text.toStdString();
        EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
        app.ExitInstance();
    }));
    EXPECT_TRUE(QFileInfo(SettingsFile()).exists());
    EXPECT_FALSE(QFileInfo(SettingsFile()).isFile());
    EXPECT_EQ(QDir(QFileInfo(SettingsFile()).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("Hosmera.ini")});
}

// A settings file that cannot be made where it belongs (a link dangling into a folder that does
// not exist; the settings folder under a regular file) is said at the start, naming the file and
// why; File > Exit says nothing more, makes nothing and leaves the blocking file as it is.
TEST_F(StartupGui, ASettingsFileThatCannotBeMadeIsSaidOnceAtTheStart)
{
    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    const QString missing = ConfigDir() + QStringLiteral("/gone/Hosmera.ini");
    const QString blocker = ConfigDir() + QStringLiteral("/Veltaworks");
    const struct
    {
        const char* name;
        bool link;
        const char* reason;
    } cases[] = {
        {"link into a missing folder", true, "No such file or directory"},
        {"folder under a regular file", false, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(blocker).removeRecursively();
        QFile::remove(blocker);
        if (c.link) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
            ASSERT_TRUE(QFile::link(missing, SettingsFile()));
        } else {
            ASSERT_TRUE(testsupport::WriteAll(blocker, "not a folder"));
        }
        m_boxes.shown.clear();
        {
            CHosmeraApp app(&m_boxes);
            app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
            ASSERT_TRUE(app.InitInstance({pattern}));
            ASSERT_EQ(m_boxes.shown.size(), 1u);
            const QString text = m_boxes.shown[0].text;
            EXPECT_TRUE(text.contains(SettingsFile())) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
            EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
            app.ExitInstance();
        }
        EXPECT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).absolutePath()));
        if (!c.link) {
            EXPECT_EQ(testsupport::ReadAll(blocker), QByteArray("not a folder"));
        }
    }
}

} // namespace
