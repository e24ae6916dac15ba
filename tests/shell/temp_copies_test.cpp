// The periodic temporary copy: the day's file written at once and on every tick, read back by
// the TMP reader as the open pattern; a failed write keeping the day's previous copy; no copy
// without a document and none inside another; the settings command through its real dialog.
#include "ShellTestSupport.h"

#include "dialogs/widgets/SmallValueDialogs.h"
#include "document/DocumentDoubles.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "patterndata/DocHandler.h"
#include "platform/SafeFileSeam.h"
#include "shell/Startup.h"
#include "shell/TempCopies.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace shelltest;
using testsupport::ReadAll;

namespace {

const QDateTime kMay1(QDate(2024, 5, 1), QTime(23, 59, 30));

class TempCopies : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        RegisterDocHandlers();
        shell.machineType = 0;
        SetDocumentShell(&shell);
        SetDocumentDialogs(&dialogs);
        SetDocManager(&manager);
        manager.AddDocTemplate(MakeSockDocTemplate());
        dialogs.fileNew = FileNewRequest{40, 20};
        doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
        ASSERT_TRUE(doc && doc->m_pData);
        for (DWORD i = 0; i < 40 * 20; ++i)
            doc->m_pData->m_pCells[i].value[0] = BYTE(i % 7);
        copies.SetDocumentSource([this] { return doc; });
        copies.SetClock([this] { return now; });
        copies.SetFolders(ProgramDir(), Path("user"));
    }
    void TearDown() override
    {
        SetDocManager(nullptr);
        SetDocumentDialogs(nullptr);
        SetDocumentShell(nullptr);
        ShellFixture::TearDown();
    }

    QString CopyIn(const QString& folder, const QString& date) const
    {
        return QDir(folder).filePath(QStringLiteral("TMP_%1.TMP").arg(date));
    }

    CFakeDocumentShell shell;
    CScriptedDocumentDialogs dialogs;
    CHosmeraDocManager manager;
    CSockDoc* doc = nullptr;
    QDateTime now = kMay1;
    CTempCopies copies;
};

TEST(TempCopyNames, DayTextAndFileName)
{
    EXPECT_EQ(GetTimeString(QStringLiteral("%Y-%m-%d"), kMay1), QStringLiteral("2024-05-01"));
    EXPECT_EQ(TempCopyFileName(QStringLiteral("2024-05-01")), QStringLiteral("TMP_2024-05-01.TMP"));
    EXPECT_EQ(GetTimeString(QStringLiteral("%H:%M"), kMay1), QStringLiteral("23:59"));
    // Longer than 80 characters: nothing.
    EXPECT_EQ(GetTimeString(QString(81, u'x'), kMay1), QString());
}

TEST_F(TempCopies, SwitchedOnItWritesTheDaysCopyAtOnceAndOnEveryTickAsTheOpenPattern)
{
    const BOOL modified = doc->IsModified();
    const QString own = doc->GetPathName();
    copies.SetInterval(40);
    const QString path = CopyIn(ProgramDir(), QStringLiteral("2024-05-01"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(copies.IsTimerActive());
    EXPECT_EQ(copies.TimerPeriod(), 40);
    EXPECT_TRUE(copies.IsSettingsChecked());
    EXPECT_EQ(CurrentAutoSave().interval, 40);
    EXPECT_EQ(CurrentAutoSave().fileName, QStringLiteral("TMP_2024-05-01.TMP"));
    EXPECT_EQ(CurrentAutoSave().createTime, QStringLiteral("2024-05-01"));
    // The document's own name and modified flag stay.
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_EQ(doc->GetPathName(), own);

    // The timer writes it again.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 5000));

    QString error;
    std::unique_ptr<CBASEDATA> back = ReadPatternFile(path, FindDocHandler(kFileTypeTMP), 0, &error);
    ASSERT_TRUE(back) << qPrintable(error);
    EXPECT_EQ(back->m_nWidth, 40u);
    EXPECT_EQ(back->m_nHeight, 20u);
    for (DWORD i = 0; i < 40 * 20; ++i)
        ASSERT_EQ(back->m_pCells[i].value[0], doc->m_pData->m_pCells[i].value[0]) << i;

    // After midnight the copies go to the next day's file; the day before stays.
    copies.SetInterval(0);
    EXPECT_FALSE(copies.IsTimerActive());
    EXPECT_FALSE(copies.IsSettingsChecked());
    now = kMay1.addSecs(60);
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_TRUE(QFileInfo::exists(CopyIn(ProgramDir(), QStringLiteral("2024-05-02"))));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(CurrentAutoSave().fileName, QStringLiteral("TMP_2024-05-02.TMP"));
}

TEST_F(TempCopies, AFailedWriteKeepsTheDaysCopyAndTheKeptNamesAndShowsNothing)
{
    ASSERT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    const QString path = CopyIn(ProgramDir(), QStringLiteral("2024-05-01"));
    const QByteArray good = ReadAll(path);
    ASSERT_FALSE(good.isEmpty());
    AutoSaveSettings kept = CurrentAutoSave();
    kept.fileName = QStringLiteral("TMP_2024-04-30.TMP");
    kept.createTime = QStringLiteral("2024-04-30");
    SetCurrentAutoSave(kept);

    doc->m_pData->m_pCells[0].value[0] = 9;
    {
        safefile::SafeFileOps failing = safefile::SystemFileOps();
        failing.write = [](int, const void*, long long) -> long long {
            errno = ENOSPC;
            return -1;
        };
        safefile::ScopedFileOps scope(failing);
        EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Failed);
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(CurrentAutoSave().fileName, kept.fileName);
    EXPECT_EQ(CurrentAutoSave().createTime, kept.createTime);
    EXPECT_TRUE(m_boxes.shown.empty());

    // The next tick tries again.
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_NE(ReadAll(path), good);
    EXPECT_EQ(CurrentAutoSave().fileName, QStringLiteral("TMP_2024-05-01.TMP"));
}

// Two programs running at the same time, each with its own pattern: each keeps its own copy of
// the day, held for its run, so that neither overwrites the other's; a name given up is taken
// again by the next program.
TEST_F(TempCopies, TwoRunningProgramsKeepTheirOwnCopies)
{
    dialogs.fileNew = FileNewRequest{30, 10};
    CSockDoc* other = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(other && other->m_pData);
    for (DWORD i = 0; i < 30 * 10; ++i)
        other->m_pData->m_pCells[i].value[0] = BYTE(5);
    const auto widthOf = [](const QString& path) {
        QString error;
        std::unique_ptr<CBASEDATA> back = ReadPatternFile(path, FindDocHandler(kFileTypeTMP), 0, &error);
        return back ? int(back->m_nWidth) : -1;
    };
    const QString first = CopyIn(ProgramDir(), QStringLiteral("2024-05-01"));
    const QString second = QDir(ProgramDir()).filePath(QStringLiteral("TMP_2024-05-01_2.TMP"));
    EXPECT_EQ(TempCopyFileName(QStringLiteral("2024-05-01"), 2), QStringLiteral("TMP_2024-05-01_2.TMP"));

    auto otherCopies = std::make_unique<CTempCopies>();
    otherCopies->SetDocumentSource([other] { return other; });
    otherCopies->SetClock([this] { return now; });
    otherCopies->SetFolders(ProgramDir(), Path("user"));
    // Tick after tick, in either order, each writes its own file.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
        EXPECT_EQ(otherCopies->WriteCopy(), CTempCopies::CopyResult::Written);
        EXPECT_EQ(copies.LastCopyPath(), first);
        EXPECT_EQ(otherCopies->LastCopyPath(), second);
        EXPECT_EQ(widthOf(first), 40);
        EXPECT_EQ(widthOf(second), 30);
    }
    EXPECT_EQ(CurrentAutoSave().fileName, QStringLiteral("TMP_2024-05-01_2.TMP"));

    // The second program ends; the next one started takes the name it gave up, not the first's.
    otherCopies.reset();
    CTempCopies third;
    third.SetDocumentSource([other] { return other; });
    third.SetClock([this] { return now; });
    third.SetFolders(ProgramDir(), Path("user"));
    EXPECT_EQ(third.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(third.LastCopyPath(), second);
    EXPECT_EQ(widthOf(first), 40);

    // The next day the first program takes the day's first name again.
    now = kMay1.addSecs(60);
    EXPECT_EQ(third.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(third.LastCopyPath(), CopyIn(ProgramDir(), QStringLiteral("2024-05-02")));
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(copies.LastCopyPath(), QDir(ProgramDir()).filePath(QStringLiteral("TMP_2024-05-02_2.TMP")));
}

// A copy in place whose folder could not be flushed is a written copy.
TEST_F(TempCopies, ACopyWhoseFolderIsNotFlushedIsWritten)
{
    safefile::SafeFileOps unflushed = safefile::SystemFileOps();
    unflushed.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    safefile::ScopedFileOps scope(unflushed);
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(CurrentAutoSave().fileName, QStringLiteral("TMP_2024-05-01.TMP"));
    EXPECT_TRUE(QFileInfo::exists(CopyIn(ProgramDir(), QStringLiteral("2024-05-01"))));
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(TempCopies, NoCopyWithoutADocumentAndNoneInsideAnother)
{
    AutoSaveSettings kept;
    kept.fileName = QStringLiteral("TMP_2024-04-30.TMP");
    SetCurrentAutoSave(kept);
    copies.SetDocumentSource([] { return nullptr; });
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::NoDocument);
    EXPECT_EQ(CurrentAutoSave().fileName, kept.fileName);
    EXPECT_TRUE(QDir(ProgramDir()).entryList(QDir::Files).isEmpty());

    // A tick that arrives while a copy is being written does not write one of its own.
    std::vector<CTempCopies::CopyResult> inner;
    copies.SetDocumentSource([&] {
        inner.push_back(copies.WriteCopy());
        return doc;
    });
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(inner, std::vector<CTempCopies::CopyResult>{CTempCopies::CopyResult::Busy});
}

// Runs drive on the temporary-copy settings once they are open and modal.
void WhenSettingsOpen(const std::function<void(CTmpCfgDlg&)>& drive)
{
    QTimer::singleShot(0, [drive] {
        auto* dlg = qobject_cast<CTmpCfgDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no settings dialog";
            return;
        }
        drive(*dlg);
        if (dlg->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dlg->reject();
        }
    });
}

void TypeMinutes(CTmpCfgDlg& dlg, const QString& minutes)
{
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("edit2072"));
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, minutes);
    QTest::keyClick(edit, Qt::Key_Return);
}

void ClickEnable(CTmpCfgDlg& dlg)
{
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("check2071"));
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

TEST_F(TempCopies, TheSettingsCommandStartsAndStopsTheCopiesThroughItsDialog)
{
    const auto run = [](int& interval) { return RunTempCopySettings(nullptr, interval); };
    WhenSettingsOpen([](CTmpCfgDlg& dlg) {
        ClickEnable(dlg);
        TypeMinutes(dlg, QStringLiteral("5"));
    });
    copies.OnSettingsCommand(run);
    EXPECT_EQ(copies.Interval(), 300000);
    EXPECT_TRUE(copies.IsTimerActive());
    EXPECT_EQ(copies.TimerPeriod(), 300000);
    EXPECT_TRUE(QFileInfo::exists(CopyIn(ProgramDir(), QStringLiteral("2024-05-01"))));
    EXPECT_TRUE(m_boxes.shown.empty());

    // Cancel changes nothing; the dialog opens on the interval in force.
    WhenSettingsOpen([](CTmpCfgDlg& dlg) {
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edit2072"))->text(), QStringLiteral("5"));
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    copies.OnSettingsCommand(run);
    EXPECT_EQ(copies.Interval(), 300000);
    EXPECT_TRUE(copies.IsTimerActive());

    WhenSettingsOpen([](CTmpCfgDlg& dlg) {
        ClickEnable(dlg);
        QTest::keyClick(&dlg, Qt::Key_Return);
    });
    copies.OnSettingsCommand(run);
    EXPECT_EQ(copies.Interval(), 0);
    EXPECT_FALSE(copies.IsTimerActive());
    EXPECT_FALSE(copies.IsSettingsChecked());
}

TEST_F(TempCopies, AProgramFolderThatCannotBeWrittenSendsTheCopiesToTheUserFolderAndSaysSo)
{
    const QString notAFolder = Write(QStringLiteral("plain-file"), "x");
    copies.SetFolders(notAFolder, Path("user"));
    EXPECT_TRUE(copies.Folder().fallback);
    copies.OnSettingsCommand([](int& interval) {
        interval = 60000;
        return true;
    });
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QDir::toNativeSeparators(Path("user"))));
    EXPECT_TRUE(QFileInfo::exists(CopyIn(Path("user"), QStringLiteral("2024-05-01"))));
    // The timer itself never opens a box.
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Written);
    EXPECT_EQ(m_boxes.shown.size(), 1u);

    // Nowhere to write: the copy fails quietly.
    copies.SetFolders(notAFolder, notAFolder);
    EXPECT_EQ(copies.WriteCopy(), CTempCopies::CopyResult::Failed);
    EXPECT_EQ(m_boxes.shown.size(), 1u);
}

TEST_F(TempCopies, TheIntervalOfAnEarlierRunStartsTheTimerWithoutACopy)
{
    const QString ini = QDir(ProgramDir()).filePath(QStringLiteral("manufactory.ini"));
    // A gap below a minute (written by hand) counts as a minute; 0 and below stay off.
    struct Case
    {
        const char* gap;
        int period; // 0: no timer
    };
    for (const Case& c : {Case{"120000", 120000}, Case{"60000", 60000}, Case{"59999", 60000}, Case{"1", 60000},
                          Case{"0", 0}, Case{"-60000", 0}}) {
        ASSERT_TRUE(testsupport::WriteAll(ini, QByteArray("[TMP]\r\ntimegap=") + c.gap + "\r\n"));
        ReadAutoSaveSettings(ini);
        EXPECT_EQ(CurrentAutoSave().interval, c.period) << c.gap;
        CTempCopies started;
        started.SetDocumentSource([this] { return doc; });
        started.StartFromSettings();
        EXPECT_EQ(started.IsTimerActive(), c.period != 0) << c.gap;
        if (c.period != 0) {
            EXPECT_EQ(started.TimerPeriod(), c.period) << c.gap;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(CopyIn(ProgramDir(), QStringLiteral("2024-05-01"))));
}

} // namespace
