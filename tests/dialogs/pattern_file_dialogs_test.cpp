// The pattern file dialogs: the preview of the selected file, fed good, truncated and hostile
// files, and the real dialogs with their panel.
#include "dialogs/PatternPreview.h"
#include "dialogs/widgets/PatFileDialog.h"

#include "common/WaitCursor.h"
#include "machines/ClientNames.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatternData.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace {

using namespace dialogtest;

// A 144 × 400 pattern whose corners carry colours 3 (top left) and 5 (bottom right).
QByteArray WriteSample(const QString& path, DWORD width = 144, DWORD height = 400)
{
    CBASEDATA data;
    EXPECT_TRUE(data.Create(PatternSizeRecord{width, height, 6, 0, 8, 8, 20}));
    data.m_pszClientName = GetClientName(0);
    data.m_pCells[0].value[0] = 3;
    data.m_pCells[std::size_t(width) * height - 1].value[0] = 5;
    EXPECT_TRUE(WritePatternFile(path, FindDocHandler(kFileTypePAT), &data, 0));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A click on the entry of the dialog's file list, once the list holds it.
bool ClickEntry(QFileDialog& dialog, const QString& entry)
{
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list)
        return false;
    QModelIndex index;
    for (int wait = 0; wait < 100 && !index.isValid(); ++wait) {
        QTest::qWait(20);
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            if (list->model()->index(row, 0, root).data().toString() == entry)
                index = list->model()->index(row, 0, root);
    }
    if (!index.isValid())
        return false;
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return true;
}

class PatternFileDialogs : public DialogTest
{
protected:
    PatternFileDialogs() { RegisterDocHandlers(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(PatternFileDialogs, PreviewShowsTheMainLayerTopRowFirst)
{
    WriteSample(Path("sample.pat"));
    const PatternPreview preview = LoadPatternPreview(Path("sample.pat"), 0);
    ASSERT_FALSE(preview.picture.isNull());
    EXPECT_EQ(preview.picture.size(), QSize(144, 400));
    EXPECT_EQ(preview.picture.format(), QImage::Format_Indexed8);
    EXPECT_EQ(preview.picture.pixelIndex(0, 0), 3);
    EXPECT_EQ(preview.picture.pixelIndex(143, 399), 5);
    EXPECT_EQ(preview.picture.pixelIndex(1, 0), 0);
    EXPECT_EQ(preview.extension, QStringLiteral("PAT"));
    EXPECT_EQ(PatternPreviewInfo(preview, true), QString::fromUtf8("PAT文件:\n花型针数:\t144\n花型高度:\t400\n"));

    // A translated type text is filled in, never used as a format.
    CurrentStringTable().Set(574, QStringLiteral("%s %d %n file"));
    EXPECT_TRUE(PatternPreviewInfo(preview, true).startsWith(QStringLiteral("PAT %d %n file:\n")));
}

TEST_F(PatternFileDialogs, TruncatedAndHostileFilesGiveNoPicture)
{
    const QByteArray good = WriteSample(Path("good.pat"));
    ASSERT_GT(good.size(), 1000);
    std::vector<std::pair<QString, QByteArray>> files{{"empty.pat", {}}, {"one.pat", good.left(1)}};
    for (qsizetype cut : {qsizetype(16), qsizetype(52), qsizetype(200), good.size() / 2, good.size() - 1})
        files.emplace_back(QStringLiteral("cut%1.pat").arg(cut), good.left(cut));
    // The header kept, the rest replaced by noise; and a header claiming the largest sizes.
    QByteArray noise = good;
    QRandomGenerator random(7);
    for (qsizetype i = 64; i < noise.size(); ++i)
        noise[i] = char(random.bounded(256));
    files.emplace_back(QStringLiteral("noise.pat"), noise);
    QByteArray ones(good.size(), char(0xFF));
    files.emplace_back(QStringLiteral("ones.pat"), ones);
    files.emplace_back(QStringLiteral("ones.dap"), ones);
    files.emplace_back(QStringLiteral("ones.hly"), ones);
    files.emplace_back(QStringLiteral("good.xyz"), good);
    for (const auto& [name, bytes] : files) {
        WriteBytes(name, bytes);
        const PatternPreview preview = LoadPatternPreview(Path(name), 0);
        // The reader takes a tail cut off inside the cells as empty cells: the pattern it
        // claims, nothing else.
        if (!preview.picture.isNull() && name.startsWith(QStringLiteral("cut"))
            && bytes.size() > good.size() / 4) {
            EXPECT_EQ(preview.picture.size(), QSize(144, 400)) << qPrintable(name);
            continue;
        }
        EXPECT_TRUE(preview.picture.isNull()) << qPrintable(name);
        EXPECT_EQ(PatternPreviewInfo(preview, true), QString::fromUtf8("无法识别当前文件所属厂家!")) << qPrintable(name);
        EXPECT_TRUE(PatternPreviewInfo(preview, false).isEmpty());
    }
    // A folder, a missing file and a pipe named like a pattern are never read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.pat")).constData(), 0600), 0);
    for (const QString& path : {m_dir.path(), Path("missing.pat"), Path("pipe.pat"), QString()})
        EXPECT_TRUE(LoadPatternPreview(path, 0).picture.isNull()) << qPrintable(path);
    EXPECT_TRUE(boxes.shown.empty());
}

// The file dialogs name the kinds of the types the program reads and writes as it does, in the
// interface language; any other file keeps the system's name (an empty text here).
TEST_F(PatternFileDialogs, TheProgramsOwnTypesHaveItsOwnKindNames)
{
    const struct
    {
        const char* path;
        const char* chinese;
        const char* english;
    } cases[] = {
        {"/p/SAMPLE.PAT", "PAT文件", "PAT file"},
        {"/p/sample.pat", "PAT文件", "PAT file"},
        {"/p/old.col", "COL文件", "COL file"},
        {"/p/sock.DAQ", "DAQ文件", "DAQ file"},
        {"/p/SOCK-200.CAM", "CAM文件", "CAM file"},
        {"/p/a.hly", "HLY文件", "HLY file"},
        {"/p/motif.png", "", ""},
        {"/p/notes.txt", "", ""},
        {"/p/PAT", "", ""},
        {"/p/a.pat.bak", "", ""},
        {"", "", ""},
    };
    for (const char* language : {"CHS", "ENU"}) {
        UseLanguage(QString::fromLatin1(language));
        for (const auto& c : cases)
            EXPECT_EQ(PatternFileKind(QString::fromUtf8(c.path)),
                      QString::fromUtf8(language[0] == 'C' ? c.chinese : c.english))
                << language << " " << c.path;
    }
    // The type filters name the types the same way.
    UseLanguage(QStringLiteral("CHS"));
    EXPECT_EQ(DialogNameFilters(MakeSeparateFilters({"PAT", "DAQ"})),
              (QStringList{QString::fromUtf8("PAT文件(*.PAT)"), QString::fromUtf8("DAQ文件(*.DAQ)")}));
}

// A file of an unknown maker selected: its long text wraps in the panel, which keeps its width;
// the folder bar, its buttons, the list and the dialog's buttons stay where they were.
TEST_F(PatternFileDialogs, TheUnknownMakerTextWrapsAndTheListStaysInPlace)
{
    WriteSample(Path("sample.PAT"));
    WriteBytes("broken.PAT", "not a pattern");
    for (const char* language : {"ENU", "CHS"}) {
        SCOPED_TRACE(language);
        UseLanguage(QString::fromLatin1(language));
        CPatFileDialog dialog(true, QStringLiteral("PAT(*.PAT)|*.PAT||"));
        dialog.setDirectory(m_dir.path());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const auto places = [&dialog] {
            std::vector<std::string> rects;
            for (const char* name : {"lookInCombo", "backButton", "toParentButton", "newFolderButton", "listModeButton",
                                     "detailModeButton", "sidebar", "treeView", "listView", "fileNameEdit",
                                     "fileTypeCombo", "buttonBox", "PreviewPanel"}) {
                const auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
                const QPoint at = widget ? widget->mapTo(&dialog, QPoint()) : QPoint();
                rects.push_back(std::string(name) + (widget ? QStringLiteral(" %1,%2 %3x%4").arg(at.x()).arg(at.y())
                                                                  .arg(widget->width()).arg(widget->height()).toStdString()
                                                            : std::string(" missing")));
            }
            return rects;
        };
        ASSERT_TRUE(ClickEntry(dialog, QStringLiteral("sample.PAT")));
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        const std::vector<std::string> before = places();
        const int panelWidth = dialog.findChild<QWidget*>(QStringLiteral("PreviewPanel"))->width();

        ASSERT_TRUE(ClickEntry(dialog, QStringLiteral("broken.PAT")));
        QLabel* info = dialog.InfoLabel();
        EXPECT_EQ(info->text(), LoadResString(748));
        // The layout requests the new text posts are worked off.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        EXPECT_EQ(places(), before);
        EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("PreviewPanel"))->width(), panelWidth);
        // The whole text shows: wrapped into the label's width, every line within its height.
        EXPECT_TRUE(info->wordWrap());
        EXPECT_LE(info->fontMetrics().boundingRect(info->contentsRect(), Qt::TextWordWrap, info->text()).width(),
                  info->contentsRect().width());
        EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    }
}

TEST(DialogFilters, EntriesBecomeNameFilters)
{
    EXPECT_EQ(DialogNameFilters(QStringLiteral("PAT files(*.PAT)|*.PAT|All(*.PAT;*.COL)|*.PAT;*.COL||")),
              (QStringList{"PAT files(*.PAT)", "All(*.PAT;*.COL) (*.PAT *.COL)"}));
    // The export's filter reads each type once.
    EXPECT_EQ(DialogNameFilters(QStringLiteral("PAT files(*.PAT)|*.PAT|DAQ files(*.DAQ)|*.DAQ||")),
              (QStringList{"PAT files(*.PAT)", "DAQ files(*.DAQ)"}));
    EXPECT_EQ(DialogNameFilters(QStringLiteral("Pattern|*.PAT||")), QStringList{"Pattern (*.PAT)"});
    EXPECT_TRUE(DialogNameFilters(QString()).isEmpty());
    EXPECT_TRUE(DialogNameFilters(QStringLiteral("name||")).isEmpty());
}

// The open dialog as the document manager asks for it: the all-patterns entry preselected, a
// typed name shown in the panel before the dialog closes with it.
TEST_F(PatternFileDialogs, OpenDialogPreviewsTheFileItCloses)
{
    WriteSample(Path("sample.PAT"));
    WriteBytes("broken.PAT", "not a pattern");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("PAT文件(*.PAT)|*.PAT|COL文件(*.COL)|*.COL|花样文件(*.PAT;*.COL)|*.PAT;*.COL||");
    request.filterIndex = 3;
    request.fileName = Path("broken.PAT");
    std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(request, nullptr);
    auto* patDialog = dynamic_cast<CPatFileDialog*>(dialog.get());
    ASSERT_TRUE(patDialog);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->nameFilters().at(2).startsWith(dialog->selectedNameFilter()));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(patDialog->PreviewLabel()->text(), QString::fromUtf8("点击图象文件进行预览!"));

    // A click on a file that cannot be read, then on a folder.
    ASSERT_TRUE(ClickEntry(*dialog, QStringLiteral("broken.PAT")));
    EXPECT_EQ(patDialog->InfoLabel()->text(), QString::fromUtf8("无法识别当前文件所属厂家!"));
    EXPECT_TRUE(patDialog->PreviewLabel()->pixmap().isNull());
    ASSERT_TRUE(ClickEntry(*dialog, QStringLiteral("sub")));
    EXPECT_TRUE(patDialog->SelectedPath().isEmpty());
    EXPECT_EQ(patDialog->InfoLabel()->text(), QString::fromUtf8("无法识别当前文件所属厂家!"));

    // A typed name shows in the panel as the dialog closes, read under the wait cursor (the
    // largest patterns take a second), which stays until the event loop runs again.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    Type(name, QStringLiteral("sample.PAT"));
    const int waits = CWaitCursor::TimesShown();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_GT(CWaitCursor::TimesShown(), waits) << "the preview was read without the wait cursor";
    // The open that follows at once keeps the same wait: no arrow between the two.
    EXPECT_TRUE(CWaitCursor::IsShown());
    QApplication::processEvents();
    EXPECT_FALSE(CWaitCursor::IsShown());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_EQ(patDialog->InfoLabel()->text(), QString::fromUtf8("PAT文件:\n花型针数:\t144\n花型高度:\t400\n"));
    EXPECT_FALSE(patDialog->PreviewLabel()->pixmap().isNull());
    CPatternFileDialogs::TakeResult(*dialog, request);
    EXPECT_EQ(QFileInfo(request.fileName), QFileInfo(Path("sample.PAT")));
}

// The import's dialog leaves the text empty for a file it cannot read; the save dialog is the
// pattern dialog with its preview, on the type's extension.
TEST_F(PatternFileDialogs, ImportAndSaveDialogs)
{
    WriteBytes("broken.PAT", "not a pattern");
    CSockFileDialog import(QStringLiteral("花样(*.PAT)|*.PAT||"));
    import.setDirectory(m_dir.path());
    import.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
    auto* name = import.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    Type(name, QStringLiteral("broken.PAT"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(import.result(), QDialog::Accepted);
    EXPECT_TRUE(import.InfoLabel()->text().isEmpty());

    FileDialogRequest request;
    request.open = false;
    request.filter = MakeSeparateFilters({"PAT", "DAQ", "DAP", "DAT"});
    request.filterIndex = 2;
    request.defaultExtension = QStringLiteral("DAQ");
    request.fileName = Path("new");
    std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(request, nullptr);
    EXPECT_TRUE(dynamic_cast<CPatFileDialog*>(dialog.get()));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("DAQ"));
    EXPECT_TRUE(dialog->nameFilters().at(1).startsWith(dialog->selectedNameFilter()));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* saveName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(saveName);
    QTest::keyClick(saveName, Qt::Key_Return);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CPatternFileDialogs::TakeResult(*dialog, request);
    EXPECT_EQ(QFileInfo(request.fileName).fileName(), QStringLiteral("new.DAQ"));
}

TEST(DialogFilters, TheSuffixIsTheFirstPatternsExtension)
{
    const struct
    {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"PAT files(*.PAT) (*.PAT)", "PAT"},
        {"DAQ files(*.DAQ)", "DAQ"},
        {"花样文件 (*.dap *.DAP)", "dap"},
        {"All (*)", ""},
        {"All (*.*)", ""},
        {"Some (*.P?T)", ""},
        {"Archives (*.tar.gz)", ""},
        {"no patterns", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFilterSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
    const QStringList filters = DialogNameFilters(MakeSeparateFilters({"PAT", "DAQ", "DAP", "DAT"}));
    EXPECT_EQ(NameFilterIndexOfSuffix(filters, QStringLiteral(".DAQ")), 2);
    EXPECT_EQ(NameFilterIndexOfSuffix(filters, QStringLiteral("dat")), 4);
    EXPECT_EQ(NameFilterIndexOfSuffix(filters, QStringLiteral("HLY")), 0);
    EXPECT_EQ(NameFilterIndexOfSuffix(filters, QString()), 0);
}

// The export asks with a default extension and no entry: the dialog starts on that type, and the
// type the designer then chooses gives the name its extension, typed with or without one.
TEST_F(PatternFileDialogs, TheExtensionFollowsTheTypeChosen)
{
    FileDialogRequest request;
    request.open = false;
    request.filter = MakeSeparateFilters({"PAT", "DAQ", "DAP", "DAT"});
    request.defaultExtension = QStringLiteral(".DAQ");
    request.flags = OFN_OVERWRITEPROMPT;
    std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(request, nullptr);
    dialog->setDirectory(m_dir.path());
    EXPECT_TRUE(dialog->nameFilters().at(1).startsWith(dialog->selectedNameFilter()));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("DAQ"));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(types && name);

    // Up to PAT, as the designer picks it from the list.
    Type(name, QStringLiteral("sock"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Up);
    EXPECT_TRUE(dialog->nameFilters().at(0).startsWith(dialog->selectedNameFilter()));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("PAT"));
    EXPECT_EQ(dialog->selectedFiles().value(0), Path("sock.PAT"));

    // A name typed with the extension of another type takes that of the type chosen.
    Type(name, QStringLiteral("sock.PAT"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_TRUE(dialog->nameFilters().at(2).startsWith(dialog->selectedNameFilter()));
    EXPECT_EQ(name->text(), QStringLiteral("sock.DAP"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    CPatternFileDialogs::TakeResult(*dialog, request);
    EXPECT_EQ(request.fileName, Path("sock.DAP"));
}

// The chain template import asks for its file without the preview.
TEST_F(PatternFileDialogs, ARequestWithoutPreviewGetsThePlainDialog)
{
    FileDialogRequest request;
    request.open = true;
    request.preview = false;
    request.filter = QStringLiteral("链条(*.CAM;*.PAT)|*.CAM;*.PAT||");
    std::unique_ptr<QFileDialog> dialog = CPatternFileDialogs::MakeDialog(request, nullptr);
    EXPECT_FALSE(dynamic_cast<CPatFileDialogBase*>(dialog.get()));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8("链条(*.CAM;*.PAT) (*.CAM *.PAT)")});
    // The designer reads the filter as it was given, its patterns included.
    const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->itemText(0), QString::fromUtf8("链条(*.CAM;*.PAT)"));
}

} // namespace
