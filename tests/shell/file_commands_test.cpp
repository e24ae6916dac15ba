// The main window's file commands as a designer reaches them: Save, Save As, Save to USB and the
// chain template import enabled by the document's state, Ctrl+S writing the pattern that the
// views show, the export through the pattern save dialog whose type decides the format, and the
// backup folder commands of the standard toolbar.
#include "chain/ChainValidation.h"
#include "dialogs/widgets/PatFileDialog.h"
#include "document/HosmeraDocManager.h"
#include "document/SockDoc.h"
#include "document/widgets/ChildFrame.h"
#include "document/widgets/DrawView.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "platform/SettingsStore.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraDocShell.h"
#include "shell/widgets/MainFrame.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/shell/ShellTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

// Kept apart from the other test files built into the same translation unit.
namespace file_commands_test {

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 30;

// A PAT file of the client that can be saved again as PAT: its chain fits the width.
QByteArray SaveablePattern(const QString& client)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = kWidth;
    sizes.height = kHeight;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    MainLoopTable table{};
    InitMainLoopTable(&table, kHeight);
    std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
    *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, kWidth);
    data.m_pMainBlock->cylinderDensity[0] = 10;
    UpdateChainChecksum(*data.m_pMainBlock);
    data.m_pCells[3].value[0] = 2;
    data.m_pszClientName = client;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class FileCommandsTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(CurrentStringTable().LoadFile(shelltest::BuiltTablePath(QStringLiteral("CHS"))));
        SetCurrentLanguage(2052);
        MachineDefinition definition;
        definition.ChineseName = QString::fromUtf8("测试机");
        definition.EnglishName = QStringLiteral("Test Machine");
        definition.T1C = 2;
        SetCurrentMachineDefinition(definition);
        SetCurrentMachine(CreateMachine(4));
        SetCurrentFileType(kFileTypePAT);
        RegisterDocHandlers();
        manager.AddDocTemplate(MakeSockDocTemplate());
        SetDocManager(&manager);
        SetDocumentShell(&shell);
        SetPatternFileDialogs(&fileDialogs);
        // The settings open in the test's own folder, which the fixture has just set.
        settings = std::make_unique<CSettingsStore>(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
        SetAppSettings(settings.get());

        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame());
        SetMainWindow(frame.get());
        frame->SetBackupFolderServices(
            [this](const QString& title, const QString&) {
                chooserTitles << title;
                return chosenFolder;
            },
            [this](const QString& folder) {
                opened << folder;
                return true;
            });
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    void TearDown() override
    {
        for (CDocument* doc : manager.Documents())
            doc->SetModifiedFlag(FALSE);
        frame->close();
        frame.reset();
        SetMainWindow(nullptr);
        SetAppSettings(nullptr);
        settings.reset();
        SetPatternFileDialogs(nullptr);
        SetDocumentShell(nullptr);
        SetDocManager(nullptr);
        SetCurrentMachine(nullptr);
        SetCurrentMachineDefinition(MachineDefinition{});
        ShellFixture::TearDown();
    }

    // Opens the file as a drop from a file manager does.
    CSockDoc* Open(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &drop);
        QApplication::processEvents();
        return frame->ActiveSockDoc();
    }
    QString OwnClient() const { return GetClientName(CurrentMachine()->GetClient()->m_nId); }
    CChildFrame* Child() const { return qobject_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow()); }
    bool Enabled(UINT id)
    {
        frame->UpdateCommandUI();
        return frame->Action(id)->isEnabled();
    }
    // Every cell byte of the views' layers of the kinds equals the file's.
    void ExpectFileHoldsTheViews(const QString& path, int fileType, std::initializer_list<int> kinds = {0, 1, 2})
    {
        const std::unique_ptr<CBASEDATA> saved =
            ReadPatternFile(path, FindDocHandler(fileType), GetCurrentMachineType(), nullptr);
        ASSERT_TRUE(saved && saved->m_pCells);
        ASSERT_EQ(saved->m_nWidth, DWORD(kWidth));
        ASSERT_EQ(saved->m_nHeight, DWORD(kHeight));
        const CSockDoc* doc = frame->ActiveSockDoc();
        for (int kind : kinds) {
            const IDocumentView* view = doc->GetView(kind);
            ASSERT_TRUE(view) << kind;
            const CCellLayer& layer = view->Layers().m_bmpWork;
            ASSERT_EQ(layer.Width(), kWidth) << kind;
            for (int row = 0; row < kHeight; ++row)
                for (int col = 0; col < kWidth; ++col)
                    ASSERT_EQ(saved->m_pCells[std::size_t(row) * kWidth + std::size_t(col)].value[PatternCellByteOfViewKind(kind)],
                              layer.Get(col, row))
                        << "kind " << kind << " cell " << col << "," << row;
        }
    }
    // Runs the command while answer handles the modal dialog it opens.
    void RunWithDialog(UINT id, const std::function<void(QWidget*)>& answer)
    {
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (answered || !modal || !modal->isVisible())
                return;
            answered = true;
            answer(modal);
            // A dialog the answer did not close is closed, so that a failing test cannot hang.
            QTimer::singleShot(3000, modal, [modal] {
                if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                    dialog->reject();
            });
        });
        poll.start(20);
        frame->Action(id)->trigger();
        EXPECT_TRUE(answered);
    }

    shelltest::StateScope state;
    CHosmeraDocManager manager;
    CHosmeraDocShell shell{&manager};
    CPatternFileDialogs fileDialogs; // the program's own
    std::unique_ptr<CSettingsStore> settings;
    std::unique_ptr<CMainFrame> frame;
    QString chosenFolder;
    QStringList chooserTitles;
    QStringList opened;
};

TEST_F(FileCommandsTest, TheSaveCommandsFollowTheDocumentAndAreOnMenuToolbarAndKeys)
{
    const std::vector<UINT> documentCommands{ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_SAVE_USB, ID_IMPORT_CHAIN_TEMPLATE};
    for (UINT id : documentCommands)
        EXPECT_FALSE(Enabled(id)) << id << " without a document";
    for (UINT id : {ID_OPEN_BACKUP_FOLDER, ID_RESET_BACKUP_FOLDER})
        EXPECT_TRUE(Enabled(id)) << id;

    CSockDoc* doc = Open(Write(QStringLiteral("SOCK.PAT"), SaveablePattern(OwnClient())));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(Enabled(ID_FILE_SAVE)) << "nothing to save yet";
    for (UINT id : {ID_FILE_SAVE_AS, ID_FILE_SAVE_USB, ID_IMPORT_CHAIN_TEMPLATE})
        EXPECT_TRUE(Enabled(id)) << id;
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));

    // The document's menu holds them, the standard toolbar has Save and Save to USB, and the keys
    // are the accelerators'.
    QList<QAction*> menuActions;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            menuActions += top->menu()->actions();
    for (UINT id : documentCommands)
        EXPECT_TRUE(menuActions.contains(frame->Action(id))) << id;
    const QList<QAction*> toolbar = frame->ToolBar(IDR_MAINFRAME)->actions();
    EXPECT_TRUE(toolbar.contains(frame->Action(ID_FILE_SAVE)));
    EXPECT_TRUE(toolbar.contains(frame->Action(ID_FILE_SAVE_USB)));
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)));
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE_AS)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE_USB)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_U)));
}

TEST_F(FileCommandsTest, CtrlSWritesWhatTheViewsShow)
{
    const QString path = Write(QStringLiteral("SOCK.PAT"), SaveablePattern(OwnClient()));
    CSockDoc* doc = Open(path);
    ASSERT_TRUE(doc && Child());
    CDrawView* view = Child()->GetTabbedView()->View(0);
    ASSERT_TRUE(view);
    // What the designer drew since the file was opened.
    view->Layers().m_bmpWork.Set(7, 4, 5);
    view->Layers().m_bmpWork.Set(kWidth - 1, kHeight - 1, 3);
    ASSERT_TRUE(doc->GetView(1));
    doc->GetView(1)->Layers().m_bmpWork.Set(2, 9, 1);
    doc->SetModifiedFlag(TRUE);

    // Pressed before any idle update has enabled Save: the key itself brings the states up to date.
    view->setFocus();
    m_boxes.shown.clear();
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, QString::fromUtf8("文件保存成功!"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    ExpectFileHoldsTheViews(path, kFileTypePAT);
    EXPECT_EQ(doc->GetPathName(), path);
}

// Export: the pattern save dialog with its preview starts on DAQ; the designer picks PAT and
// types a bare name, and a PAT file is written while the document keeps its own file.
TEST_F(FileCommandsTest, ExportWritesTheTypeChosenInItsDialog)
{
    const QString path = Write(QStringLiteral("SOCK.PAT"), SaveablePattern(OwnClient()));
    CSockDoc* doc = Open(path);
    ASSERT_TRUE(doc && Child());
    Child()->GetTabbedView()->View(0)->Layers().m_bmpWork.Set(1, 1, 4);

    QString shownType;
    RunWithDialog(ID_EXPORT_PATTERN, [&](QWidget* modal) {
        auto* dialog = qobject_cast<CPatFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        shownType = dialog->selectedNameFilter();
        dialog->setDirectory(m_dir.path());
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(types && name);
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Up);
        name->setFocus();
        name->setText(QStringLiteral("EXPORTED"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(shownType.startsWith(QStringLiteral("DAQ")));
    ASSERT_TRUE(QFileInfo::exists(Path(QStringLiteral("EXPORTED.PAT"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("EXPORTED.DAQ"))));
    ExpectFileHoldsTheViews(Path(QStringLiteral("EXPORTED.PAT")), kFileTypePAT);
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(FileCommandsTest, SaveAsTakesTheNewNameAndItsFormat)
{
    CSockDoc* doc = Open(Write(QStringLiteral("SOCK.PAT"), SaveablePattern(OwnClient())));
    ASSERT_TRUE(doc && Child());
    RunWithDialog(ID_FILE_SAVE_AS, [&](QWidget* modal) {
        auto* dialog = qobject_cast<CPatFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(types && name);
        // The name comes as the document's; the DAQ entry renames it.
        EXPECT_EQ(name->text(), QStringLiteral("SOCK.PAT"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(name->text(), QStringLiteral("SOCK.DAQ"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString daq = Path(QStringLiteral("SOCK.DAQ"));
    ASSERT_TRUE(QFileInfo::exists(daq));
    ExpectFileHoldsTheViews(daq, kFileTypeDAQ, {0});
    EXPECT_EQ(doc->GetPathName(), daq);
    EXPECT_EQ(Child()->windowTitle(), QStringLiteral("SOCK.DAQ"));
    EXPECT_EQ(CurrentFileType(), kFileTypeDAQ);
}

TEST_F(FileCommandsTest, TheBackupFolderIsMadeOpenedOrChosen)
{
    frame->Action(ID_OPEN_BACKUP_FOLDER)->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).isDir());
    EXPECT_TRUE(chooserTitles.isEmpty());

    // A chosen folder becomes the backup folder; a path that is no folder is refused and said.
    const QString usb = Path(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(usb));
    chosenFolder = usb;
    frame->Action(ID_RESET_BACKUP_FOLDER)->trigger();
    EXPECT_EQ(chooserTitles, QStringList{LoadResString(802)});
    EXPECT_EQ(settings->GetString(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir")), usb);
    chosenFolder = Path(QStringLiteral("nowhere"));
    m_boxes.shown.clear();
    frame->Action(ID_RESET_BACKUP_FOLDER)->trigger();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith(chosenFolder + QStringLiteral("\n")));
    EXPECT_EQ(settings->GetString(QStringLiteral("Settings"), QStringLiteral("UsbBackupDir")), usb);
    frame->Action(ID_OPEN_BACKUP_FOLDER)->trigger();
    EXPECT_EQ(opened.value(1), usb + u'/');
}

} // namespace

} // namespace file_commands_test
