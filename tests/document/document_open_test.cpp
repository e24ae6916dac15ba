// Opening pattern files: another client's file, the checksum warning, refused files, and the
// document manager's one-document rule and file dialogs.
#include "DocTestSupport.h"

#include "platform/ReasonTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace doctest;

namespace {

// Opens files through the document manager and checks the returned document, the boxes shown and
// the state left behind. Message boxes and file dialogs take their answers from lists filled
// beforehand and record each request, so a test sets the answers, makes the call and then reads
// the records. Patterns are mostly written by the fixture's own PAT format, which lets a test
// plant a foreign client, a bad checksum or an absent chain. A refused open must return null and
// leave no document in the manager.
class DocumentOpen : public DocumentTest
{
};

TEST_F(DocumentOpen, AnotherClientsPatternAnsweringNoOpensNothing)
{
    auto data = MakeGoodPattern();
    data->m_pszClientName = GetClientName(3);
    WritePattern(pat, Path("other.pat"), *data);
    // Set to another type than the file's, so the last check can tell that a declined open leaves
    // the shell's type alone.
    shell.fileType = kFileTypeDAP;
    boxes.answers = {IDNO};
    EXPECT_EQ(manager.OpenDocumentFile(Path("other.pat")), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, CurrentStringTable().Get(762));
    EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("提示"));
    EXPECT_EQ(boxes.shown[0].flags, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_TRUE(manager.Documents().empty());
    EXPECT_EQ(shell.fileType, kFileTypeDAP);
}

TEST_F(DocumentOpen, AnotherClientsPatternAnsweringYesLoadsWithoutItsChain)
{
    auto data = MakeGoodPattern();
    data->m_pszClientName = GetClientName(3);
    WritePattern(pat, Path("other.pat"), *data);
    const QByteArray original = ReadAll(Path("other.pat"));
    boxes.answers = {IDYES};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path("other.pat")));
    ASSERT_TRUE(doc && doc->m_pData);
    // A fresh chain, not the file's.
    EXPECT_EQ(ChainPartCount(*doc->GetChainBlock()), 0);
    EXPECT_NE(GetChainTotalNeedles(*doc->GetChainBlock()), 144);
    // Modified without any edit, since the chain in memory is no longer the one in the file.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_bWarnOverwrite, 1);
    EXPECT_EQ(shell.fileType, kFileTypePAT);

    // Save warns, then asks for a new name; answering the same file, the refused check keeps it.
    boxes.shown.clear();
    files.answers = {Path("other.pat")};
    EXPECT_FALSE(doc->DoFileSave());
    // At least two boxes: the overwrite warning, then the refusal by the save checks, which may be
    // followed by more.
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, CurrentStringTable().Get(784));
    EXPECT_TRUE(boxes.shown[1].text.startsWith(CurrentStringTable().Get(723)));
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(files.requests[0].open);
    EXPECT_EQ(ReadAll(Path("other.pat")), original);
    // The refused save must not use up the warning, or the next Save could go over the other
    // client's file unannounced.
    EXPECT_EQ(doc->m_bWarnOverwrite, 1);
}

TEST_F(DocumentOpen, ChecksumMismatchWarnsAndStillLoads)
{
    auto data = MakeGoodPattern();
    // Set before writing, so the pattern comes back from the file marked as failing its checksum.
    data->m_bInfoChecksumOk = 0;
    WritePattern(pat, Path("sum.pat"), *data);
    auto* doc = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path("sum.pat")));
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(Shown(), QStringList{CurrentStringTable().Get(746)});
    // Unlike a foreign client's file, this one is loaded as it is, so the warning alone does not
    // make it modified.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), Path("sum.pat"));
}

TEST_F(DocumentOpen, AFileTheReaderRefusesFailsWithAMessage)
{
    ASSERT_TRUE(WriteAll(Path("bad.pat"), "not a pattern"));
    EXPECT_EQ(manager.OpenDocumentFile(Path("bad.pat")), nullptr);
    EXPECT_TRUE(manager.Documents().empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box names the file and what is wrong with it.
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("bad.pat"))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(LoadResString(kIdsOpenBadFile, QString()))) << boxes.shown[0].text.toStdString();
    ASSERT_TRUE(WriteAll(Path("empty.pat"), ""));
    EXPECT_EQ(manager.OpenDocumentFile(Path("empty.pat")), nullptr);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("empty.pat"))) << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(boxes.shown[1].text.contains(LoadResString(kIdsOpenEmptyFile, QString()))) << boxes.shown[1].text.toStdString();
    // Drops the first box to keep the count simple: one is left, and the next refusal brings it
    // back to 2.
    boxes.shown.erase(boxes.shown.begin());
    // A type without a reader fails the same way.
    ASSERT_TRUE(WriteAll(Path("bad.dap"), "FAKE"));
    EXPECT_EQ(manager.OpenDocumentFile(Path("bad.dap")), nullptr);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(DocumentOpen, AFileThatDoesNotOpenIsNamedWithWhatIsWrongWithIt)
{
    const QString notRegular = reasontext::Text(reasontext::IDS_NOT_REGULAR_FILE, QStringLiteral("This is not a regular file."));
    const QString tooLarge = reasontext::Text(reasontext::IDS_FILE_TOO_LARGE, QStringLiteral("The file is too large."));
    const QString damaged = LoadResString(kIdsOpenBadFile, QString());
    // An empty reason would be found in every text, so the checks below would prove nothing if a
    // string were absent.
    ASSERT_FALSE(notRegular.isEmpty() || tooLarge.isEmpty() || damaged.isEmpty());
    // Larger than any pattern file, without writing it: a file with a hole.
    QFile big(Path("big.pat"));
    // One byte over the limit, the smallest size that has to be refused for its length.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxPatternFileBytes + 1));
    big.close();
    ASSERT_TRUE(WriteAll(Path("short.pat"), "not a pattern"));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, Path("pipe.pat")));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Folder, Path("folder.pat")));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::CharDevice, Path("zero.pat")));
    // The same kind of file without an extension: the reason must still be the kind of file, not
    // an unknown pattern type.
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::CharDevice, Path("zero")));
    const struct
    {
        const char* name;
        QString reason;
    } cases[] = {{"big.pat", tooLarge},     {"short.pat", damaged},    {"pipe.pat", notRegular},
                 {"folder.pat", notRegular}, {"zero.pat", notRegular}, {"zero", notRegular}};
    for (const auto& c : cases) {
        boxes.shown.clear();
        const QString path = Path(QString::fromLatin1(c.name));
        // Opening a FIFO for reading normally waits for a writer, so a manager that tried it would
        // hang the test; run this way, it shows up as a failed check on the result instead.
        const bool ended = testsupport::RunFreeingFifo(Path("pipe.pat"), [&] {
            EXPECT_EQ(manager.OpenDocumentFile(path), nullptr) << c.name;
        });
        EXPECT_TRUE(ended) << c.name;
        EXPECT_TRUE(manager.Documents().empty()) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        const QString& text = boxes.shown[0].text;
        // A link is named by where it leads (the manager opens files by their real path).
        const QString named = QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
        EXPECT_TRUE(text.contains(named + QLatin1Char('\n') + c.reason)) << text.toStdString();
        // One reason, the right one.
        for (const QString& other : {notRegular, tooLarge, damaged}) {
            if (other != c.reason) {
                EXPECT_FALSE(text.contains(other)) << text.toStdString();
            }
        }
    }
}

TEST_F(DocumentOpen, DefaultChainSetsTheNeedleState)
{
    auto data = MakeGoodPattern();
    data->m_pMainBlock.reset(); // the fake format then gives a default chain
    WritePattern(pat, Path("nochain.pat"), *data);
    auto* doc = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path("nochain.pat")));
    ASSERT_TRUE(doc);
    // State 1 marks a chain that has not been set up; the save checks refuse a pattern in this
    // state.
    EXPECT_EQ(doc->m_nNeedleState, 1);
}

TEST_F(DocumentOpen, QuotedPathWithBlanksOpens)
{
    auto data = MakeGoodPattern();
    WritePattern(pat, Path("with blanks.pat"), *data);
    // The quotes are stripped before the file is looked up, and the document's path holds none.
    CDocument* doc = manager.OpenDocumentFile(QLatin1Char('"') + Path("with blanks.pat") + QLatin1Char('"'));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), Path("with blanks.pat"));
}

TEST_F(DocumentOpen, AnOpenDocumentWithChangesIsAskedFirst)
{
    CSockDoc* first = OpenGood("one.pat");
    ASSERT_TRUE(first);
    first->SetModifiedFlag(TRUE);
    // Makes the changed document the one in the active view, as it would be when the user opens
    // another file.
    shell.activeViewDocument = first;
    WritePattern(pat, Path("two.pat"), *MakeGoodPattern());

    // Another file, Cancel: the old one stays, nothing opens.
    boxes.shown.clear();
    boxes.answers = {IDCANCEL};
    EXPECT_EQ(manager.OpenDocumentFile(Path("two.pat")), nullptr);
    ASSERT_EQ(manager.Documents().size(), 1u);
    EXPECT_EQ(manager.Documents()[0], first);

    // The same file, Cancel: the open document is kept and activated.
    boxes.answers = {IDCANCEL};
    // Cancel gives null for another file but the open document for the same one, so a result that
    // is not null does not mean that the file was read again.
    EXPECT_EQ(manager.OpenDocumentFile(Path("one.pat")), first);
    EXPECT_TRUE(first->IsModified());

    // The same file, No: reloaded from disk.
    boxes.answers = {IDNO};
    // The reload may replace the first document, so the shell must stop pointing at it and the
    // test goes on with the returned one only.
    shell.activeViewDocument = nullptr;
    auto* again = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path("one.pat")));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(manager.Documents().size(), 1u);
}

TEST_F(DocumentOpen, FileDialogFilters)
{
    // Goes in as the suggestion, whose folder and extension are cut off for the title, and comes
    // back as the chosen path.
    QString name = Path("abc.pat");
    files.answers = {Path("chosen.pat")};
    ASSERT_TRUE(manager.DoPromptFileName(name, kIdsOpenTitle, OFN_FILEMUSTEXIST, TRUE, nullptr));
    EXPECT_EQ(name, Path("chosen.pat"));
    const FileDialogRequest& open = files.requests.back();
    EXPECT_EQ(open.filter, QStringLiteral("PAT files(*.PAT)|*.PAT|COL files(*.COL)|*.COL|DAQ files(*.DAQ)|*.DAQ|"
                                          "DAP files(*.DAP)|*.DAP|DAT files(*.DAT)|*.DAT|HLY files(*.HLY)|*.HLY|"
                                          "所有花型文件(*.PAT;*.COL;*.DAQ;*.DAP;*.DAT;*.HLY)|"
                                          "*.PAT;*.COL;*.DAQ;*.DAP;*.DAT;*.HLY||"));
    // Filters are counted from 1, so 7 is the last entry, the one that takes all six types
    // together.
    EXPECT_EQ(open.filterIndex, 7);
    EXPECT_EQ(open.fileTitle, QStringLiteral("abc"));
    EXPECT_TRUE(open.flags & OFN_FILEMUSTEXIST);

    struct Row
    {
        int fileType;
        const char* extension;
        // Position in the save filter, counted from 1: PAT 1, DAQ 2, DAP 3, DAT 4. It is 0 for a
        // type the list does not offer; HLY still keeps its own default extension, while an
        // unknown type falls back to PAT.
        int index;
    };
    for (const Row& row : {Row{kFileTypeDAQ, "DAQ", 2}, Row{kFileTypePAT, "PAT", 1}, Row{kFileTypeUnknown, "PAT", 0},
                           Row{kFileTypeHLY, "HLY", 0}}) {
        SCOPED_TRACE(row.fileType);
        shell.fileType = row.fileType;
        // An empty name stands for a cancelled dialog, so the call returns false, but the request
        // is recorded and can be checked.
        files.answers = {QString()};
        EXPECT_FALSE(manager.DoPromptFileName(name, kIdsSaveAsTitle, 0, FALSE, nullptr));
        const FileDialogRequest& save = files.requests.back();
        EXPECT_EQ(save.defaultExtension, QString::fromLatin1(row.extension));
        EXPECT_EQ(save.filterIndex, row.index);
        EXPECT_EQ(save.filter, QStringLiteral("PAT files(*.PAT)|*.PAT|DAQ files(*.DAQ)|*.DAQ|DAP files(*.DAP)|*.DAP|"
                                              "DAT files(*.DAT)|*.DAT||"));
        // The caller passed 0, so the prompt adds all of these flags for a save by itself.
        EXPECT_EQ(save.flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT);
    }
}

} // namespace
