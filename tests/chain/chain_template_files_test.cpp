// Chains from files and chain templates: which sections a file gives, the merge of a loaded
// chain, the pattern tables it writes into the document, the template write and its failure,
// and the session's side of loading, of the template save's question, of part files and of rows
// copied from one editor into another.
#include "chain/ChainEditSession.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace chaintest;

// Only the last component's own extension may go. "/t/dir.v2/b.x.pat" loses ".pat" and keeps ".x",
// while "dir.v2/a" has no extension, so one is appended and the dot in the folder name is left
// alone. A leading dot, as in "/t/.hidden", does not start an extension.
TEST(ChainTemplateFiles, ExtensionIsReplacedInTheFileNameOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.TXT", "a.CAM"},
        {"a", "a.CAM"},
        {"a.cam", "a.CAM"},
        {"dir.v2/a", "dir.v2/a.CAM"},
        {"/t/dir.v2/b.x.pat", "/t/dir.v2/b.x.CAM"},
        {"/t/.hidden", "/t/.hidden.CAM"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(WithExtension(QString::fromUtf8(path), QStringLiteral("CAM")), QString::fromUtf8(expected)) << path;
}

// The merge starts from the open chain and takes the file's parts, then each density table only
// where its flag is set. The four tables are filled with 3, 4, 7 and 8, so a single byte tells
// which source a table came from.
TEST(ChainTemplateFiles, LoadedChainKeepsTheDensityTablesNotTaken)
{
    PatternMainBlock chain = MakeChain({0, 12}, 200);
    std::memset(chain.cylinderDensity, 3, 16);
    std::memset(chain.edgeDensity, 4, 16);
    PatternMainBlock file = MakeChain({0, 5, 12}, 200);
    std::memset(file.cylinderDensity, 7, 16);
    std::memset(file.edgeDensity, 8, 16);

    // The file type decides what can be offered: a chain template carries density tables but none
    // of the pattern's heel and tuck tables, while type 1 offers those three as well.
    const LoadedChainSections cam = OfferedSections(kChainTemplateFileType);
    EXPECT_TRUE(cam.cylinderDensity && cam.edgeDensity);
    EXPECT_FALSE(cam.heelColorChange || cam.tuckPressLoops || cam.heelTerry);
    const LoadedChainSections pat = OfferedSections(1);
    EXPECT_TRUE(pat.heelColorChange && pat.tuckPressLoops && pat.heelTerry);

    // Both chains have 200 needles here, so there is nothing to choose and the answer is -1. Once
    // the file says 100, the same call returns 0.
    EXPECT_EQ(LoadedNeedleChoice(file, chain), -1);
    PatternMainBlock merged = chain;
    ASSERT_TRUE(MergeLoadedChain(merged, file, LoadedChainSections{}, false, 0, 0));
    EXPECT_EQ(merged.parts[1].partType, 5) << "every part from the file";
    EXPECT_EQ(merged.cylinderDensity[0], 3);
    EXPECT_EQ(merged.edgeDensity[15], 4);
    // The merged block mixes two sources, so neither source's checksum can be carried over; it has
    // to agree with the block as it now stands.
    EXPECT_EQ(merged.checksum, ChainChecksum(merged));

    // Each density flag works on its own: with just the edge table taken, the cylinder table keeps
    // the chain's 3 while the edge table turns to the file's 8.
    LoadedChainSections taken;
    taken.edgeDensity = true;
    merged = chain;
    ASSERT_TRUE(MergeLoadedChain(merged, file, taken, false, 0, 0));
    EXPECT_EQ(merged.cylinderDensity[0], 3);
    EXPECT_EQ(merged.edgeDensity[0], 8);

    file.totalNeedles = 100;
    EXPECT_EQ(LoadedNeedleChoice(file, chain), 0);
    merged = chain;
    // With the flag set, the count passed in replaces the file's: 100 in the file, 200 passed, 200
    // in the result.
    ASSERT_TRUE(MergeLoadedChain(merged, file, taken, true, 200, 0));
    EXPECT_EQ(merged.totalNeedles, 200u);
    merged = chain;
    // A count of 0 makes the call return false, but the block has by then received the file's 100
    // needles. A caller must therefore not take false to mean that the block is unchanged.
    EXPECT_FALSE(MergeLoadedChain(merged, file, taken, true, 0, 0)) << "a pattern without data gives no count";
    EXPECT_EQ(merged.totalNeedles, 100u);
}

// The return value tells the caller whether the document was touched: no section taken gives false
// and leaves the tables alone, while taken sections are copied and give true.
TEST(ChainTemplateFiles, PatternSectionsTellWhetherTheDocumentChanged)
{
    CBASEDATA document, file;
    std::memset(file.m_tuckLoop, 1, sizeof file.m_tuckLoop);
    // Both 16-bit halves are non-zero and differ, so an entry that was cut short or had its halves
    // swapped would fail the comparison below.
    file.m_heelTerry[2] = 0x00050006;
    EXPECT_FALSE(ApplyPatternSections(document, file, LoadedChainSections{}));
    EXPECT_EQ(document.m_heelTerry[2], 0u);

    LoadedChainSections taken;
    taken.tuckPressLoops = true;
    taken.heelTerry = true;
    EXPECT_TRUE(ApplyPatternSections(document, file, taken));
    EXPECT_EQ(document.m_heelTerry[2], 0x00050006u);
    // The whole table is compared, so a copy that stops before the last entry is noticed.
    EXPECT_EQ(std::memcmp(document.m_tuckLoop, file.m_tuckLoop, sizeof file.m_tuckLoop), 0);
}

TEST(ChainTemplateFiles, TemplateIsWrittenAndAFailedWriteIsReported)
{
    // The handlers must be registered before FindDocHandler looks one up for the read-back below.
    RegisterDocHandlers();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PatternMainBlock chain = MakeChain({0, 5, 12}, 120);
    UpdateChainChecksum(chain);
    const QString path = dir.filePath(QStringLiteral("T.CAM"));
    QString error;
    ASSERT_TRUE(SaveChainTemplate(path, chain, QStringLiteral("Corvane"), -1, &error)) << error.toStdString();
    // The template is read back through the general pattern reader rather than a template-specific
    // one, so the test also proves that a saved template is a file the ordinary reader
    // understands, client name included.
    const auto read = ReadPatternFile(path, FindDocHandler(kChainTemplateFileType), -1, &error);
    ASSERT_TRUE(read && read->m_pMainBlock) << error.toStdString();
    EXPECT_EQ(read->m_pMainBlock->parts[1].partType, 5);
    EXPECT_EQ(read->m_pMainBlock->totalNeedles, 120u);
    EXPECT_EQ(read->m_pszClientName.value_or(QString()), QStringLiteral("Corvane"));

    // A folder in the file's place: refused with a reason, the folder left as it was.
    const QString taken = dir.filePath(QStringLiteral("taken.CAM"));
    ASSERT_TRUE(QDir().mkdir(taken));
    error.clear();
    EXPECT_FALSE(SaveChainTemplate(taken, chain, {}, -1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // Folders missing from the path are not created on the way; the save fails instead.
    EXPECT_FALSE(SaveChainTemplate(dir.filePath(QStringLiteral("no/such/folder/T.CAM")), chain, {}, -1, &error));

    // A read-only folder: the template that was there stays byte for byte.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString old = locked + QStringLiteral("/OLD.CAM");
    // The old template has two parts and the chain saved over it has three, so a write that got
    // through would change the bytes compared at the end.
    ASSERT_TRUE(SaveChainTemplate(old, MakeChain({0, 12}, 120), {}, -1, &error));
    const QByteArray before = testsupport::ReadAll(old);
    const QFile::Permissions mode = QFile::permissions(locked);
    // Without the write right on the folder no entry can be created, renamed or removed in it,
    // while the execute right still lets the files inside be reached.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(locked).isWritable()) { // the super-user may write any folder
        // The skip leaves the test at once, so the old permissions have to be put back first;
        // otherwise the temporary folder would be left behind with a locked folder inside it.
        QFile::setPermissions(locked, mode);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    error.clear();
    EXPECT_FALSE(SaveChainTemplate(old, chain, {}, -1, &error));
    EXPECT_FALSE(error.isEmpty());
    // The permissions are restored before the checks, which also lets QTemporaryDir delete the
    // folder when the test ends.
    QFile::setPermissions(locked, mode);
    EXPECT_EQ(testsupport::ReadAll(old), before);
    // Hidden files are listed too, so a temporary file left by the failed save would show up even
    // under a name that starts with a dot.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("OLD.CAM")});
}

namespace {

// Gives each session test a loaded string table and message boxes that are answered from a script.
// A test puts its replies in m_boxes.answers in the order the questions come, and finds what was
// displayed in m_boxes.shown, so no real dialog waits for a user.
class ChainTemplateSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table is shared by the whole process, so its content is copied before the
        // load replaces it and put back in TearDown; otherwise later tests would depend on which
        // tests ran before them.
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadFile(CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                             QStringLiteral("Hosmera"), QStringLiteral("CHS")));
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    CStringTable m_saved;
    CScriptedMessageBoxes m_boxes;
    // Declared after m_boxes because it holds that object's address. Members are destroyed in
    // reverse order, so the scope ends while the boxes still exist.
    CMessageBoxServiceScope m_scope{&m_boxes};
};

} // namespace

TEST_F(ChainTemplateSessionTest, LoadedChainIsNoEditOfTheUser)
{
    CChainEditSession session(13);
    session.Load(MakeChain({0, 12}), 20, true);
    // A chain from a file becomes the new starting point: the backup is replaced along with the
    // chain, the selection goes back to the first item and the session counts as unmodified.
    session.LoadChain(MakeChain({0, 5, 12}));
    EXPECT_FALSE(session.IsModified());
    EXPECT_EQ(session.ItemCount(), 3);
    EXPECT_EQ(session.CurrentItem(), 0);
    EXPECT_EQ(session.Backup().parts[1].partType, 5);
}

TEST_F(ChainTemplateSessionTest, TemplateSaveQuestionKeepsTheEditsEitherWay)
{
    struct Case
    {
        // The reply to the question about unsaved edits. Yes puts the edited speed 77 into the
        // template, No writes the chain without the edit, with its speed of 100.
        int answer;
        int savedSpeed;
    };
    for (const Case c : {Case{IDYES, 77}, Case{IDNO, 100}}) {
        CChainEditSession session(13);
        session.Load(MakeChain({0, 5, 12}), 20, true);
        ASSERT_TRUE(session.SelectItem(1));
        ASSERT_TRUE(session.SetField(PartField::Speed, 77));
        // The first reply is the one under test; the two Yes replies after it serve any further
        // question the save may ask.
        m_boxes.answers = {c.answer, IDYES, IDYES};
        PatternMainBlock out{};
        ASSERT_TRUE(session.PrepareTemplateSave(out)) << c.answer;
        EXPECT_EQ(out.parts[1].speed, c.savedSpeed) << c.answer;
        // The block handed out may differ from the one in the editor, so its checksum has to fit
        // its own content.
        EXPECT_EQ(out.checksum, ChainChecksum(out));
        // The editor still shows the edit.
        EXPECT_EQ(session.Field(PartField::Speed), 77) << c.answer;
        // Writing a template does not save the document, so the session stays modified whichever
        // answer was given.
        EXPECT_TRUE(session.IsModified()) << c.answer;
    }
}

// A No to the start-part question ends the save, and the designer is told that nothing was
// written and why; the editor keeps the chain as it was.
TEST_F(ChainTemplateSessionTest, ATemplateSaveEndedByTheStartPartQuestionSaysWhy)
{
    // A freshly initialised block has no parts, so the save has to ask about the missing start
    // part.
    PatternMainBlock empty;
    InitChainBlock(empty);
    SetChainTotalNeedles(empty, 200);
    SetChainName(QStringLiteral("T"), empty);
    CChainEditSession session(13);
    session.Load(empty, 20, true);
    // The changed name is an edit, which brings up the question about edits first; that is why the
    // script holds a Yes ahead of the No.
    session.SetChainNameText(QStringLiteral("T2"));
    m_boxes.answers = {IDYES, IDNO};
    PatternMainBlock out{};
    EXPECT_FALSE(session.PrepareTemplateSave(out));
    // Two questions and then the notice. The notice needs no scripted reply.
    ASSERT_EQ(m_boxes.shown.size(), 3u);
    EXPECT_EQ(m_boxes.shown.back().text, CurrentStringTable().Get(46396));
    // Needed beside the comparison above: if the string table lacked this entry, two empty texts
    // would compare equal and the notice could be blank.
    EXPECT_FALSE(m_boxes.shown.back().text.isEmpty());
    // The start part must not slip into the editor's chain when the user has declined it.
    EXPECT_EQ(session.Chain().parts[0].partType, empty.parts[0].partType);
    EXPECT_TRUE(session.IsModified());
}

TEST_F(ChainTemplateSessionTest, PartFilesRoundTripAndRefuseShortFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CChainEditSession source(13);
    PatternMainBlock chain = MakeChain({0, 5, 12});
    // MakeChain gives parts a speed of 100, so 123 marks the exported part and shows later whether
    // an import really happened.
    chain.parts[1].speed = 123;
    source.Load(chain, 20, true);
    ASSERT_TRUE(source.SelectItem(1));
    // A name chosen with another extension is written and read as the TSP file of that name.
    ASSERT_TRUE(ExportChainPart(source, dir.filePath(QStringLiteral("welt.txt"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("welt.TSP"))));

    struct Case
    {
        const char* what;
        const char* chosen;
        int answer;
        bool imported;
        // Whether an error box naming the .TSP file is expected. A cancelled question is no error,
        // so that row expects none.
        bool told147;
    };
    QFile shortFile(dir.filePath(QStringLiteral("short.TSP")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // Filled with ones rather than zeros, so bytes copied from the short file before the refusal
    // would show in the target part.
    shortFile.write(QByteArray(100, '\1'));
    shortFile.close();
    // "welt.pat" does not exist; it is read because the extension is replaced, which leads to
    // welt.TSP. The cancelled row names that same good file, so nothing but the answer can stop
    // the import.
    const Case cases[] = {
        {"read", "welt.pat", IDOK, true, false},
        {"question cancelled", "welt.TSP", IDCANCEL, false, false},
        {"missing", "none.TSP", IDOK, false, true},
        {"100 bytes", "short.TSP", IDOK, false, true},
    };
    for (const Case& c : cases) {
        CChainEditSession target(13);
        // Each row gets a fresh session whose part has type 7 and speed 100, against type 5 and
        // speed 123 in the file. A refused import must leave both values as they were.
        target.Load(MakeChain({0, 7, 12}), 20, true);
        ASSERT_TRUE(target.SelectItem(1));
        m_boxes.shown.clear();
        m_boxes.answers = {c.answer};
        EXPECT_EQ(ImportChainPart(target, dir.filePath(QString::fromUtf8(c.chosen))), c.imported) << c.what;
        EXPECT_EQ(target.Chain().parts[1].speed, c.imported ? 123 : 100) << c.what;
        EXPECT_EQ(target.Chain().parts[1].partType, c.imported ? 5 : 7) << c.what;
        // Unlike a loaded chain, an imported part counts as an edit by the user.
        EXPECT_EQ(target.IsModified(), c.imported) << c.what;
        // The question before the import is a message box too, so a box alone proves nothing; the
        // last one must carry the error caption and name the file.
        const bool told = !m_boxes.shown.empty() && m_boxes.shown.back().caption == QStringLiteral("Error") &&
                          m_boxes.shown.back().text.contains(QStringLiteral(".TSP"));
        EXPECT_EQ(told, c.told147) << c.what;
    }

    // A folder in the file's place: the failure is told.
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("taken.TSP"))));
    m_boxes.shown.clear();
    EXPECT_FALSE(ExportChainPart(source, dir.filePath(QStringLiteral("taken"))));
    EXPECT_FALSE(m_boxes.shown.empty());
}

namespace {

// Start, a heel running on, a closing heel, foot and end: action 4 is a heel action, 6 is not.
PatternMainBlock HeelChain()
{
    PatternMainBlock block = MakeChain({0, 6, 6, 7, 12});
    SetRows(block.parts[0], {Row(1)});
    // The feature on the last row makes the heel run on into the next part. That is why action 4,
    // the first row of the second heel, is a heel action.
    SetRows(block.parts[1], {Row(2), Row(3, 0, kFeatureHeelContinuous)});
    SetRows(block.parts[2], {Row(4), Row(5)});
    SetRows(block.parts[3], {Row(6)});
    block.parts[1].heelCentre = 100;
    block.parts[2].heelCentre = 150;
    for (int a : {4, 6}) {
        // Actions are numbered from 1 and stored from 0, so action 4 lies at index 3.
        tagChainAction& action = block.actions[a - 1];
        action.valveCount = 2;
        action.valves[0] = 5;
        action.valves[1] = 6;
        // In a heel action bit 9 is the sign, so 512 | 12 means -12. In an ordinary action the
        // same ten bits are a plain number, here 600.
        SetValvePosition(a == 4 ? (512 | 12) : 600, action, 1, a == 4);
        action.valveStates = 1;
    }
    return block;
}

} // namespace

TEST_F(ChainTemplateSessionTest, RowsCopiedInOneEditorPasteInAnother)
{
    CChainEditSession from(13), to(13);
    from.Load(HeelChain(), 20, true);
    to.Load(HeelChain(), 20, true);

    // A heel row of -12 goes through the clipboard blocks into an ordinary action: refused, since
    // it has no ordinary form; a heel row of 7 keeps its value.
    ASSERT_TRUE(from.SelectAction(4));
    ASSERT_TRUE(to.SelectAction(6));
    ASSERT_TRUE(from.IsHeelAction(4));
    const auto rows = from.ValveClipRows({0});
    ASSERT_TRUE(rows);
    // The rows pass through their encoded form, as they would between two editors, so the paste
    // works on decoded data rather than on the first session's objects.
    const auto back = DecodeValveRows(EncodeValveRows(*rows));
    // The kind travels in a block of its own. Without it the receiving editor could not tell
    // whether 524 stands for -12 from a heel action or for an ordinary position.
    const auto kind = DecodeValveRowsKind(EncodeValveRowsKind(true));
    ASSERT_TRUE(back);
    m_boxes.shown.clear();
    // The refusal covers the whole paste: the target keeps its two rows and a message is shown.
    EXPECT_FALSE(to.PasteValveRows(0, *back, kind));
    EXPECT_EQ(to.ValveRows().size(), 2u);
    EXPECT_FALSE(m_boxes.shown.empty());
    ASSERT_TRUE(from.SetValveCell(1, 2, 7));
    // Row index 2 is just past the two existing rows, so the pasted row is added at the end.
    ASSERT_TRUE(to.PasteValveRows(2, *DecodeValveRows(EncodeValveRows(*from.ValveClipRows({1}))), kind));
    ASSERT_EQ(to.ValveRows().size(), 3u);
    EXPECT_EQ(to.ValveRows()[2].position, 7);
    EXPECT_EQ(to.ValveRows()[0].position, 600) << "the old rows stay";
    EXPECT_TRUE(to.IsModified());

    // Without the advanced right the valve grid takes no paste.
    CChainEditSession plain(13);
    plain.Load(HeelChain(), 20, false);
    ASSERT_TRUE(plain.SelectAction(6));
    EXPECT_FALSE(plain.PasteValveRows(0, *back, kind));

    // Command rows: appended while the set has room, refused whole past eight rows.
    ASSERT_TRUE(to.SelectItem(1));
    const std::vector<BIT_CMD_UNION> words{BIT_CMD_UNION::Make(1, 5), BIT_CMD_UNION::Make(2, 6, 1)};
    ASSERT_TRUE(to.PasteCommandRows(0, 0, words));
    ASSERT_EQ(to.CommandRows(0).size(), 2u);
    EXPECT_EQ(to.CommandRows(0)[1].state, 1);
    const auto copied = to.CommandClipRows(0, {0, 1});
    ASSERT_TRUE(copied);
    // The raw words are compared, so code, value and state must all survive the copy.
    EXPECT_EQ((*copied)[1].raw, words[1].raw);
    // The set holds two rows already, and three pastes of two bring it to eight. The next paste
    // finds no room, and not even part of it is added.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(to.PasteCommandRows(0, 1, words));
    EXPECT_FALSE(to.PasteCommandRows(0, 1, words));
    EXPECT_EQ(to.CommandRows(0).size(), 8u);
    EXPECT_FALSE(to.CommandClipRows(0, {})) << "nothing selected, nothing copied";
}

TEST_F(ChainTemplateSessionTest, ActionFilesNeedTheRightAndRefuseShortOrInvalidFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tagChainAction action{};
    action.valveCount = 1;
    // The low seven bits hold the valve number and the bits above them the position: valve 5 at
    // position 100 is 5 + 100 * 128 = 12805.
    action.valves[0] = 5 | (100 << 7);
    action.valveStates = 1;
    // Without the right nothing is written; with it the chosen name is written as its TSA file.
    m_boxes.shown.clear();
    EXPECT_FALSE(ExportChainActionFile(action, dir.filePath(QStringLiteral("a")), false, QStringLiteral("T")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.TSA"))));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, CurrentStringTable().Get(500));
    ASSERT_TRUE(ExportChainActionFile(action, dir.filePath(QStringLiteral("a.txt")), true, QStringLiteral("T")));
    // The file is the bare structure with no header, so a change to the size of tagChainAction
    // also changes which files can be read.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("a.TSA"))).size(), qint64(sizeof(tagChainAction)));

    tagChainAction invalid = action;
    // This file has the right length but an impossible valve count, so the check of the content
    // has to refuse it, not the check of the size.
    invalid.valveCount = 200;
    QByteArray bad(reinterpret_cast<const char*>(&invalid), sizeof invalid);
    ASSERT_TRUE(testsupport::WriteAll(dir.filePath(QStringLiteral("bad.TSA")), bad));
    ASSERT_TRUE(testsupport::WriteAll(dir.filePath(QStringLiteral("short.TSA")), QByteArray(50, '\0')));
    struct Case
    {
        const char* what;
        const char* chosen;
        bool advanced;
        bool read;
        UINT message; // 0 none
    };
    // The row without the right names a file that is present and valid, so the refusal can come
    // from the missing right alone.
    const Case cases[] = {
        {"read, another extension", "a.pat", true, true, 0},
        {"no right", "a.TSA", false, false, 500},
        {"missing", "none", true, false, 147},
        {"50 bytes", "short", true, false, 147},
        {"invalid action", "bad", true, false, 147},
    };
    for (const Case& c : cases) {
        tagChainAction target{};
        // A count of 2 marks the target as untouched: a successful read turns it into the file's
        // 1, and a refused one must leave it at 2.
        target.valveCount = 2;
        m_boxes.shown.clear();
        EXPECT_EQ(ImportChainActionFile(target, dir.filePath(QString::fromUtf8(c.chosen)), c.advanced, QStringLiteral("T")), c.read)
            << c.what;
        EXPECT_EQ(target.valveCount, c.read ? 1u : 2u) << c.what;
        if (c.message == 0) {
            EXPECT_TRUE(m_boxes.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(m_boxes.shown.size(), 1u) << c.what;
            const QString expected = CurrentStringTable().Get(c.message);
            // Message 147 has the file name put into it, so it cannot equal the raw table text and
            // is recognised by the extension; message 500 is shown as it stands.
            EXPECT_TRUE(c.message == 147 ? m_boxes.shown[0].text.contains(QStringLiteral(".TSA")) : m_boxes.shown[0].text == expected)
                << c.what;
        }
    }

    // A folder in the file's place: the failure is told and the folder stays.
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("taken.TSA"))));
    m_boxes.shown.clear();
    EXPECT_FALSE(ExportChainActionFile(action, dir.filePath(QStringLiteral("taken")), true, QStringLiteral("T")));
    EXPECT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.TSA"))).isDir());
}

// A part or action file in place whose folder could not be flushed is exported: the warning says
// so instead of a failure.
TEST_F(ChainTemplateSessionTest, PartAndActionFilesWhoseFolderIsNotFlushedAreExportedAndTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CChainEditSession session(13);
    PatternMainBlock chain = MakeChain({0, 5, 12});
    chain.parts[1].speed = 123;
    session.Load(chain, 20, true);
    ASSERT_TRUE(session.SelectItem(1));
    tagChainAction action{};
    action.valveCount = 1;
    action.valves[0] = 5 | (100 << 7);
    action.valveStates = 1;
    struct Case
    {
        const char* chosen;
        const char* written;
        // Wraps the two export functions, whose parameters differ, so that parts and actions go
        // through the same loop and the same checks.
        std::function<bool(const QString&)> exportTo;
    };
    const Case cases[] = {
        {"leg.txt", "leg.TSP", [&](const QString& chosen) { return ExportChainPart(session, chosen); }},
        {"act", "act.TSA", [&](const QString& chosen) { return ExportChainActionFile(action, chosen, true, QStringLiteral("T")); }},
    };
    // Starts from the working file operations and replaces the folder flush alone, so the data is
    // really written and just that last step fails, with errno set as a system call would set it.
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_boxes.shown.clear();
        bool exported = false;
        {
            // The replacement lasts for the export only; the inner block ends it before the
            // results are checked.
            safefile::ScopedFileOps scoped(ops);
            exported = c.exportTo(dir.filePath(QString::fromLatin1(c.chosen)));
        }
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        EXPECT_TRUE(exported);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        // The warning names the file as written, with the replaced extension, and not the name
        // that was chosen.
        EXPECT_EQ(m_boxes.shown[0].text, FolderNotFlushedText(written));
        EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    }
    // Reading both files back shows that the warning is about the folder flush and that the
    // exported data itself is complete.
    ChainPart part;
    ASSERT_TRUE(ReadChainPartFile(part, dir.filePath(QStringLiteral("leg.TSP"))));
    EXPECT_EQ(part.speed, 123);
    tagChainAction read{};
    ASSERT_TRUE(ReadChainActionFile(read, dir.filePath(QStringLiteral("act.TSA"))));
    EXPECT_EQ(read.valves[0], action.valves[0]);
}
