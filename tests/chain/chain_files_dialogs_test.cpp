// The chain editor's file commands on the offscreen platform: a chain loaded through the opener's
// loader refills the editor and names the template saved next; the template save asks for a
// name in its file dialog and answers the replace and keep-the-changes questions both ways; a
// failed write is told and the old file stays.
#include "chain/widgets/ChainEditorDlg.h"
#include "chain/widgets/ChainTemplateFiles.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/PatternData.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileSeam.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <optional>

using namespace chaintest;

namespace {

// Answers the windows that open while a command runs, one answer per window, in order: the
// popup menu or modal dialog in front is handed to the next answer.
class CWindowAnswers
{
public:
    using Answer = std::function<void(QWidget*)>;
    explicit CWindowAnswers(std::deque<Answer> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* front = QApplication::activePopupWidget();
            if (!front)
                front = QApplication::activeModalWidget();
            if (!front || !front->isVisible() || front == m_last || m_answers.empty())
                return;
            m_last = front;
            Answer answer = std::move(m_answers.front());
            m_answers.pop_front();
            answer(front);
            // A dialog the answer left open is closed, so that a failing test cannot hang.
            QPointer<QWidget> left = front;
            QTimer::singleShot(3000, [left] {
                if (auto* dialog = qobject_cast<QDialog*>(left.data()); dialog && dialog->isVisible())
                    dialog->reject();
            });
        });
        m_poll.start(10);
    }
    bool AllAnswered() const { return m_answers.empty(); }

private:
    std::deque<Answer> m_answers;
    QTimer m_poll;
    QPointer<QWidget> m_last;
};

// Types the name into the file dialog and confirms it with Return.
CWindowAnswers::Answer ChooseFile(const QString& path, QString* proposed = nullptr)
{
    return [path, proposed](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_TRUE(dialog);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        if (proposed)
            *proposed = name->text();
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

CWindowAnswers::Answer CancelDialog()
{
    return [](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_TRUE(dialog);
        dialog->reject();
    };
}

class ChainFilesDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDocHandlers();
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // An editor with the advanced right whose loader gives the chain of "SOCKS.CAM".
    std::unique_ptr<CControlData> Editor(const PatternMainBlock& chain)
    {
        ChainEditorSetup setup;
        setup.machineType = 13;
        setup.advanced = true;
        setup.templateDir = Path("templates/client");
        setup.clientName = QStringLiteral("Corvane");
        setup.loadChainFile = [this](PatternMainBlock& loaded, QString& title) {
            ++m_loads;
            if (!m_offered)
                return false;
            loaded = *m_offered;
            title = QStringLiteral("SOCKS");
            return true;
        };
        auto dlg = std::make_unique<CControlData>(chain, setup);
        dlg->show();
        return dlg;
    }
    // Runs the command of the button, answering the windows that open.
    void Run(QPushButton* button, std::deque<CWindowAnswers::Answer> answers)
    {
        CWindowAnswers windows(std::move(answers));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(windows.AllAnswered());
    }
    // Edits the speed of the second part through its edit.
    static void EditSpeed(CControlData& dlg, const char* speed)
    {
        dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(1));
        QLineEdit* edit = dlg.FieldEdit(PartField::Speed);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(speed));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static std::unique_ptr<CBASEDATA> ReadTemplate(const QString& path)
    {
        return ReadPatternFile(path, FindDocHandler(kChainTemplateFileType), -1, nullptr);
    }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
    QTemporaryDir m_dir;
    std::optional<PatternMainBlock> m_offered;
    int m_loads = 0;
};

TEST_F(ChainFilesDialogsTest, ALoadedTemplateIsShownAndNamesTheNextSave)
{
    auto dlg = Editor(MakeChain({0, 12}));
    PatternMainBlock file = MakeChain({0, 5, 7, 12}, 160);
    SetChainName(QStringLiteral("SOCKS"), file);
    UpdateChainChecksum(file);

    // The loader refusing (a cancelled dialog, another maker's file) leaves the editor alone.
    QTest::mouseClick(dlg->LoadChainButton(), Qt::LeftButton);
    EXPECT_EQ(m_loads, 1);
    EXPECT_EQ(dlg->Tree()->topLevelItemCount(), 2);

    m_offered = file;
    QTest::mouseClick(dlg->LoadChainButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->Tree()->topLevelItemCount(), 4);
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("edit32689"))->text(), QStringLiteral("SOCKS"));
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("edit1748"))->text(), QStringLiteral("160"));
    EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("SOCKS")));
    EXPECT_FALSE(dlg->Session().IsModified()) << "a load is no edit of the designer's";

    // The save proposes the loaded file's name and writes it with the CAM extension and the
    // maker's name; the template folder is made on the way.
    QString proposed;
    const QString path = Path("SOCKS.CAM");
    m_boxes.answers = {IDYES}; // should the chain checks ask
    Run(dlg->SaveTemplateButton(), {ChooseFile(Path("SOCKS.TXT"), &proposed)});
    EXPECT_EQ(proposed, QStringLiteral("SOCKS"));
    EXPECT_TRUE(QFileInfo(Path("templates/client")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("SOCKS.TXT")));
    const auto saved = ReadTemplate(path);
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_EQ(saved->m_pMainBlock->parts[2].partType, 7);
    EXPECT_EQ(saved->m_pszClientName.value_or(QString()), QStringLiteral("Corvane"));
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(m_boxes.shown.back().text, CurrentStringTable().Get(188));
}

// Each row edits the speed of part 2, saves over an existing template and answers the replace
// question and the keep-the-changes question.
TEST_F(ChainFilesDialogsTest, TheTemplateSaveAnswersEachQuestionBothWays)
{
    struct Case
    {
        const char* what;
        std::deque<int> answers; // replace, keep the changes
        int savedSpeed;          // 0: the old file stays
    };
    const Case cases[] = {
        {"replaced, changes kept", {IDYES, IDYES, IDYES}, 77},
        {"replaced, changes not kept: the chain before them", {IDYES, IDNO, IDYES}, 100},
        {"not replaced", {IDNO}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path("OLD.CAM");
        PatternMainBlock old = MakeChain({0, 5, 12});
        old.parts[1].speed = 11;
        UpdateChainChecksum(old);
        QString error;
        ASSERT_TRUE(SaveChainTemplate(path, old, QStringLiteral("Corvane"), -1, &error));

        auto dlg = Editor(MakeChain({0, 5, 12}));
        EditSpeed(*dlg, "77");
        ASSERT_TRUE(dlg->Session().IsModified());
        m_boxes.shown.clear();
        m_boxes.answers = c.answers;
        Run(dlg->SaveTemplateButton(), {ChooseFile(Path("OLD"))});
        const auto saved = ReadTemplate(path);
        ASSERT_TRUE(saved && saved->m_pMainBlock);
        EXPECT_EQ(saved->m_pMainBlock->parts[1].speed, c.savedSpeed ? c.savedSpeed : 11);
        // The editor keeps the edit whatever was answered.
        EXPECT_EQ(dlg->FieldEdit(PartField::Speed)->text(), QStringLiteral("77"));
        EXPECT_EQ(dlg->Session().Field(PartField::Speed), 77);
    }

    // A cancelled dialog writes nothing.
    auto dlg = Editor(MakeChain({0, 5, 12}));
    m_boxes.shown.clear();
    Run(dlg->SaveTemplateButton(), {CancelDialog()});
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(Path("SOCKS.CAM")));
}

int UnflushedFolder(int)
{
    errno = EIO;
    return -1;
}

// A template in place whose folder could not be flushed is saved: the warning says so instead of
// a failure.
TEST_F(ChainFilesDialogsTest, ATemplateWhoseFolderIsNotFlushedIsToldAsWritten)
{
    auto dlg = Editor(MakeChain({0, 5, 12}));
    EditSpeed(*dlg, "77");
    m_boxes.shown.clear();
    m_boxes.answers = {IDYES};
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = &UnflushedFolder;
    {
        safefile::ScopedFileOps scoped(ops);
        Run(dlg->SaveTemplateButton(), {ChooseFile(Path("FLUSH.TXT"))});
    }
    const auto saved = ReadTemplate(Path("FLUSH.CAM"));
    ASSERT_TRUE(saved && saved->m_pMainBlock);
    EXPECT_EQ(saved->m_pMainBlock->parts[1].speed, 77);
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_EQ(m_boxes.shown.back().text, FolderNotFlushedText(Path("FLUSH.CAM")));
    EXPECT_EQ(m_boxes.shown.back().flags & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(ChainFilesDialogsTest, AFailedTemplateWriteIsToldAndTheFolderStays)
{
    auto dlg = Editor(MakeChain({0, 5, 12}));
    ASSERT_TRUE(QDir().mkdir(Path("taken.CAM")));
    m_boxes.shown.clear();
    m_boxes.answers = {IDYES, IDYES}; // replace what is there
    Run(dlg->SaveTemplateButton(), {ChooseFile(Path("taken.TXT"))});
    EXPECT_TRUE(QFileInfo(Path("taken.CAM")).isDir());
    ASSERT_FALSE(m_boxes.shown.empty());
    EXPECT_TRUE(m_boxes.shown.back().text.contains(QStringLiteral("taken.CAM")));
    EXPECT_NE(m_boxes.shown.back().text, CurrentStringTable().Get(188));
    EXPECT_TRUE(m_boxes.shown.back().flags & MB_ICONERROR);

    // Without the advanced right there is no template save.
    ChainEditorSetup plain;
    CControlData reader(MakeChain({0, 5, 12}), plain);
    reader.show();
    EXPECT_FALSE(reader.SaveTemplateButton()->isEnabled());
    EXPECT_FALSE(reader.LoadChainButton()->isEnabled()) << "no loader given";
}

} // namespace

namespace {

// Chooses the entry with the text in the popup menu in front.
CWindowAnswers::Answer ChooseMenuEntry(const QString& text)
{
    return [text](QWidget* window) {
        auto* menu = qobject_cast<QMenu*>(window);
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
        FAIL() << "no menu entry " << text.toStdString();
    };
}

// A part exported from one editor's tree menu is imported over the current part of another,
// both through their file dialogs.
TEST_F(ChainFilesDialogsTest, APartExportedFromTheTreeIsImportedIntoAnotherEditor)
{
    auto from = Editor(MakeChain({0, 5, 12}));
    EditSpeed(*from, "77");
    const QString path = Path("templates/client/LEG.TSP");
    const auto runTreeMenu = [](CControlData& dlg, int item, std::deque<CWindowAnswers::Answer> answers) {
        dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(item));
        CWindowAnswers windows(std::move(answers));
        QTreeWidgetItem* it = dlg.Tree()->topLevelItem(item);
        emit dlg.Tree()->customContextMenuRequested(dlg.Tree()->visualItemRect(it).center());
        EXPECT_TRUE(windows.AllAnswered());
    };
    runTreeMenu(*from, 1, {ChooseMenuEntry(CurrentStringTable().Get(33037)), ChooseFile(Path("templates/client/LEG"))});
    ASSERT_TRUE(QFileInfo::exists(path)) << "the part file was not written with its extension";

    auto into = Editor(MakeChain({0, 5, 12}));
    ASSERT_EQ(into->Chain().parts[1].speed, 100);
    {
        ChainPart written;
        ASSERT_TRUE(ReadChainPartFile(written, path));
        EXPECT_EQ(written.speed, 77) << "the part file does not hold the edited speed";
    }
    // Cancel in the "change it?" question keeps the part; OK takes the file's.
    m_boxes.answers = {IDCANCEL};
    runTreeMenu(*into, 1, {ChooseMenuEntry(CurrentStringTable().Get(33036)), ChooseFile(path)});
    EXPECT_EQ(into->Session().CurrentPart().speed, 100);
    m_boxes.answers = {IDOK};
    runTreeMenu(*into, 1, {ChooseMenuEntry(CurrentStringTable().Get(33036)), ChooseFile(path)});
    EXPECT_EQ(into->Session().CurrentPart().speed, 77);
    EXPECT_EQ(into->Session().CurrentPart().partType, 5);
    EXPECT_EQ(into->FieldEdit(PartField::Speed)->text(), QStringLiteral("77")) << "the editor does not show the imported part";
    // The part goes into the chain with the editor's other edits.
    ASSERT_TRUE(into->Session().CommitCurrentEdits());
    EXPECT_EQ(into->Chain().parts[1].speed, 77);
    EXPECT_EQ(into->Chain().parts[0].speed, from->Chain().parts[0].speed) << "another part was changed";
}

} // namespace
