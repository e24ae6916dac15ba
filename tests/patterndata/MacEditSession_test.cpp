// The machine parameter file editor's session: page fields, fix-ups, load, save and close rules,
// on MAC files written by our own writer.
#include "patterndata/MacEditSession.h"

#include "common/StringTable.h"
#include "patterndata/MacDoc.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileSeam.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

// Kept apart from the other test files built into the same translation unit.
namespace MacEditSession_test {

namespace {

// Drives CMacEditSession end to end against real MAC files in a temporary folder. WriteMac builds
// the input files through CMacDoc, past the session's own checks, so a test can start from values
// the editor would refuse to save. A typical test then makes a session with NewSession, loads a
// file, edits fields and compares the block, the path, the message ids and the bytes on disk.
// Message checks rely on the string table that the fixture swaps in and restores afterwards. The
// disk-fault tests replace single file operations for the length of a scope, so the assertions
// after it run with the real ones.
constexpr int kEditionClient = 0;
constexpr int kOtherClient = 1;
constexpr int kMachineType = 1;

// Gives a repeatable key in place of a random one: the bytes run 7, 12, 17 and so on, and the cast
// wraps them at 256, so index 50 (257) becomes 1.
fileimage::KeyGenerator CountingKeys()
{
    return [](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(7 + 5 * i);
    };
}

// Copies the client out by value because the owning pointer dies on return. An index for which
// CreateClient gives null falls back to a default CClient.
CClient Client(int index)
{
    const std::unique_ptr<CClient> client = CreateClient(index);
    return client ? *client : CClient();
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that depends
// on real content has to check the size as well.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a block as the edition of a client saves it, whatever its checks say.
void WriteMac(const QString& path, const MachineParamBlock& block, int client = kEditionClient)
{
    // The client chosen here decides whose edition the file is; a session made by NewSession opens
    // only that of kEditionClient. The assertions below leave just this helper, so after a failure
    // the calling test still runs on.
    CMacDoc doc(Client(client), CountingKeys());
    ASSERT_TRUE(doc.SetData(BuildMacImage(block)));
    ASSERT_TRUE(doc.Save(path, nullptr));
}

// The common starting point of the file tests. They count on its 144 needles and on its passing
// the save check, so that a refusal comes from the one value a test has changed.
MachineParamBlock DefaultBlock()
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    return block;
}

class MacEditSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The string table is shared by the whole process, so the old one is copied here and put
        // back in TearDown; otherwise later tests would see these texts.
        m_saved = CurrentStringTable();
        QByteArray text;
        // The line feed added after each part keeps the last entry of one file from running into
        // the first entry of the next when a file does not end in one.
        for (const char* part : {"machine-file", "document", "chain", "patfile-dialogs", "document-views", "grids"})
            text += testsupport::ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/%1.txt")
                                             .arg(QLatin1String(part))) + "\n";
        CurrentStringTable().LoadText(text);
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The first argument, the edition, stays fixed while clientIndex varies. That is why a test
    // can open a file written for client 0 in a session that behaves as client 2.
    CMacEditSession NewSession(int clientIndex = kEditionClient, int machineType = kMachineType) const
    {
        return CMacEditSession(Client(kEditionClient), clientIndex, machineType, CountingKeys());
    }

    // Each test gets its own fixture object and so its own folder, which is deleted with it. File
    // names can therefore repeat between tests.
    QTemporaryDir dir;

private:
    CStringTable m_saved;
};

// --- Page fields ------------------------------------------------------------------------------

TEST_F(MacEditSessionTest, FieldEditsTakeWhatThePageTakes)
{
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer; they work on the session passed in.
        bool (*edit)(CMacEditSession&);
        bool accepted;
    };
    // The page is looser than the save check: rubber value 720 is accepted here, yet
    // RefusedFileIsNeverWritten shows the save refusing it. 65536 is the first value that does not
    // fit a 16-bit word. The seventh actuator row is refused because type 1 has six rows, the last
    // being 1F at offset 5.
    const Case cases[] = {
        {"machine kind 3", [](CMacEditSession& s) { return s.SetMachineWord(kMtwMachineType, 3); }, true},
        {"machine kind 4 has no combo item", [](CMacEditSession& s) { return s.SetMachineWord(kMtwMachineType, 4); }, false},
        {"off/on 2", [](CMacEditSession& s) { return s.SetMachineWord(kMtwBtsr, 2); }, false},
        {"angle edit takes 400", [](CMacEditSession& s) { return s.SetMachineWord(kMtwCutPosition, 400); }, true},
        {"edit refuses 65536", [](CMacEditSession& s) { return s.SetMachineWord(kMtwLcdTime, 65536); }, false},
        {"needles only through the needle check", [](CMacEditSession& s) { return s.SetMachineWord(kMtwTotalNeedles, 200); }, false},
        {"hidden word 20", [](CMacEditSession& s) { return s.SetMachineWord(20, 1); }, false},
        {"sixth actuator row", [](CMacEditSession& s) { return s.SetMachineWord(kMtwActuatorPositions + 5, 300); }, true},
        {"seventh actuator row missing on type 1", [](CMacEditSession& s) { return s.SetMachineWord(kMtwActuatorPositions + 6, 300); }, false},
        {"plating row 5", [](CMacEditSession& s) { return s.SetMachineWord(kMtwYarnChangePositions + 4, 10); }, true},
        {"rubber 11", [](CMacEditSession& s) { return s.SetRubber(11, 720); }, true},
        {"rubber 12 is not shown", [](CMacEditSession& s) { return s.SetRubber(12, 1); }, false},
        {"valve word 18 is not shown", [](CMacEditSession& s) { return s.SetValve(18, 1); }, false},
        {"valve word 98", [](CMacEditSession& s) { return s.SetValve(98, 12); }, true},
        {"valve word 99", [](CMacEditSession& s) { return s.SetValve(99, 12); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each row, so that an edit accepted earlier cannot make a refused one
        // look modified.
        CMacEditSession session = NewSession();
        const MachineParamBlock before = session.Block();
        EXPECT_EQ(c.edit(session), c.accepted);
        // Acceptance can stand for the modified state only because the accepted values differ from
        // those of a new block. A new row that sets a value already held would break this.
        EXPECT_EQ(session.IsModified(), c.accepted);
        if (!c.accepted) {
            // Comparing the whole block also catches a refused edit that wrote to some other
            // field.
            EXPECT_EQ(std::memcmp(&before, &session.Block(), sizeof before), 0);
        }
    }
}

TEST_F(MacEditSessionTest, ValveNumbersAboveTheListLimitAreCapped)
{
    // The edit succeeds but stores 127 instead of 500. The cap is not the limit of the check
    // report, which still calls 127 in this valve word invalid.
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.SetValve(0, 500));
    EXPECT_EQ(session.Block().m_Valve[0], 127);
}

// Valve numbers count from 1 into the name list, and a listed entry is shown as it stands, even
// "2" without a name. Any other number is shown with a fallback: with three names, 4 becomes "4:"
// plus the word for invalid, or for empty when emptyFallback is set.
TEST_F(MacEditSessionTest, ValveCellTexts)
{
    const QStringList names = {QStringLiteral("1:A"), QStringLiteral("2"), QStringLiteral("3:C")};
    struct Case
    {
        int valve;
        bool emptyFallback;
        const char* text;
    };
    const Case cases[] = {
        {1, false, "1:A"},      {2, true, "2"},          {3, true, "3:C"},
        {0, false, "0:无效"},   {0, true, "0:(空)"},     {4, false, "4:无效"},
        {127, true, "127:(空)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacValveCellText(c.valve, names, c.emptyFallback), QString::fromUtf8(c.text)) << c.valve;
    EXPECT_EQ(MacValveCellText(1, {}, false), QString::fromUtf8("1:无效"));
}

// Counts how often the four grids touch each valve word. A gap would leave an editable word at 0
// and an overlap would raise it to 2. A hidden word such as 18 has to stay at 0.
TEST_F(MacEditSessionTest, ValveGridsCoverEveryEditableWordOnce)
{
    std::vector<int> seen(kValveValues, 0);
    for (int g = 0; g < 4; ++g) {
        const MacValveGrid grid = GetMacValveGrid(g);
        EXPECT_EQ(grid.emptyFallback, g >= 2) << g;
        // A grid is one unbroken run of words: its cells take rows times columns words, starting
        // at firstWord.
        for (int w = grid.firstWord; w < grid.firstWord + grid.rows * grid.columns; ++w)
            ++seen[std::size_t(w)];
    }
    for (int w = 0; w < kValveValues; ++w)
        EXPECT_EQ(seen[std::size_t(w)], CMacEditSession::IsEditableValveWord(w) ? 1 : 0) << w;
}

TEST_F(MacEditSessionTest, ActuatorRowsPerMachineType)
{
    struct Case
    {
        int type;
        QStringList labels;
    };
    const Case cases[] = {
        {1, {"1C", "2C", "3C", "4C", "5C", "1F"}},
        {8, {"1C", "2C", "3C", "4C", "5C", "1F", "7F"}},
        {7, {"1C", "2C", "3C", "4C", "5C", "1F", "T1"}},
        {48, {"1C", "2C", "3C", "4C", "5C", "6C", "1F", "T1"}},
    };
    for (const Case& c : cases) {
        QStringList labels;
        // Rows use consecutive words whatever their labels, so one word means different things by
        // machine type. At offset 5 type 1 has 1F but type 48 has 6C, which moves 1F to offset 6
        // and T1 to offset 7.
        int word = kMtwActuatorPositions;
        for (const MacGridRow& row : NewSession(kEditionClient, c.type).ActuatorRows()) {
            labels << row.label;
            EXPECT_EQ(row.word, word++);
        }
        EXPECT_EQ(labels, c.labels) << c.type;
    }
}

// For client 2 the word is a two-way choice, so 5 is refused; for client 0 it is a plain number
// and 5 is taken.
TEST_F(MacEditSessionTest, Field17IsADirectionOnAirDoorMachines)
{
    for (const int client : {0, 2}) {
        CMacEditSession session = NewSession(client);
        EXPECT_EQ(session.SetMachineWord(kMtw1FEnforcement, 5), client != 2) << client;
    }
}

// --- Total needle count -----------------------------------------------------------------------

TEST_F(MacEditSessionTest, NeedleCountCheck)
{
    // The check only classifies a count and changes nothing: 144 is what the new block holds, and
    // another count in range asks first. 29 and 513 both fall outside the range.
    CMacEditSession session = NewSession();
    EXPECT_EQ(session.CheckNeedleCount(144), MacNeedleCheck::Unchanged);
    EXPECT_EQ(session.CheckNeedleCount(200), MacNeedleCheck::NeedsConfirmation);
    for (const int count : {0, 29, 513, 70000})
        EXPECT_EQ(session.CheckNeedleCount(count), MacNeedleCheck::OutOfRange) << count;
    // The change repeats the range check itself, so a caller that skips CheckNeedleCount still
    // cannot store 600.
    EXPECT_FALSE(session.ChangeNeedleCount(600));
    EXPECT_FALSE(session.IsModified());
}

// A file whose count is outside the range is no change on its own: leaving the field asks and
// refuses nothing, and the save's report names the count instead.
TEST_F(MacEditSessionTest, AStoredCountOutsideTheRangeIsUnchangedAndStopsOnlyTheSave)
{
    MachineParamBlock block = DefaultBlock();
    block.m_MachineType[kMtwTotalNeedles] = 600;
    WriteMac(PathOf("wide.MAC"), block);
    const QByteArray before = ReadBytes(PathOf("wide.MAC"));
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("wide.MAC")).ok);
    // Equality with the stored count is tested before the range; in the other order, merely
    // leaving the field of this file would report an error for 600.
    EXPECT_EQ(session.CheckNeedleCount(600), MacNeedleCheck::Unchanged);
    EXPECT_EQ(session.CheckNeedleCount(700), MacNeedleCheck::OutOfRange);
    EXPECT_EQ(session.CheckNeedleCount(200), MacNeedleCheck::NeedsConfirmation);
    EXPECT_FALSE(session.IsModified());

    const MacFileResult saved = session.Save(session.Path());
    EXPECT_FALSE(saved.ok);
    // Id 0 marks a message put together at run time, here the check report, rather than a single
    // entry of the string table. Callers have to show the text and not look up the id.
    EXPECT_EQ(saved.messageId, 0u);
    EXPECT_TRUE(saved.message.contains(LoadResString(827))) << qPrintable(saved.message);
    EXPECT_EQ(ReadBytes(PathOf("wide.MAC")), before);
    // The refused save leaves no mark of its own: nothing was edited, so closing has nothing to
    // ask.
    EXPECT_FALSE(session.CloseNeedsQuestion());

    // A count in range mends it, and the file then saves.
    ASSERT_TRUE(session.ChangeNeedleCount(200));
    ASSERT_TRUE(session.Save(session.Path()).ok);
    EXPECT_EQ(session.TotalNeedles(), 200);
}

// 18 bytes of 8 needles select all 144. Halving the count to 72 leaves 9 full bytes, so byte 8 is
// still 0xFF, and byte 9, which starts at needle 72, has to be cleared rather than keep its old
// bits.
TEST_F(MacEditSessionTest, NeedleCountChangeResamplesTheChainRows)
{
    MachineParamBlock block = DefaultBlock();
    std::memset(block.m_Chain.needleSelection[0], 0xFF, 18); // needles 0..143 of row 1
    WriteMac(PathOf("n.MAC"), block);
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("n.MAC")).ok);
    ASSERT_TRUE(session.ChangeNeedleCount(72));
    EXPECT_EQ(session.TotalNeedles(), 72);
    EXPECT_EQ(session.ChainSection().needleSelection[0][8], 0xFF);
    EXPECT_EQ(session.ChainSection().needleSelection[0][9], 0);
    EXPECT_TRUE(session.IsModified());
}

// --- Load -------------------------------------------------------------------------------------

TEST_F(MacEditSessionTest, LoadRoundTripAndTitle)
{
    MachineParamBlock block = DefaultBlock();
    block.m_MachineType[kMtwTotalNeedles] = 200;
    block.m_Rubber[19] = 0xABCDEF; // not shown, kept
    block.m_Valve[18] = 80;        // not shown, kept
    block.m_Extension[10] = 9;
    WriteMac(PathOf("a.MAC"), block);

    CMacEditSession session = NewSession();
    EXPECT_EQ(session.Title(), QStringLiteral("[无文件打开] - 机器文件"));
    const MacFileResult result = session.Load(PathOf("a")); // the extension is made MAC
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_FALSE(session.IsModified());
    EXPECT_EQ(session.Path(), PathOf("a.MAC"));
    EXPECT_EQ(session.Title(), QStringLiteral("[%1] - 机器文件").arg(PathOf("a.MAC")));
    EXPECT_EQ(session.TotalNeedles(), 200);
    // Values without a field on the pages have to come through a load untouched, since the next
    // save writes the whole block back.
    EXPECT_EQ(session.Block().m_Rubber[19], 0xABCDEFu);
    EXPECT_EQ(session.Block().m_Valve[18], 80);
    EXPECT_EQ(session.Block().m_Extension[10], 9);

    // A lower-case extension is the file's own name, kept on a case-sensitive file system.
    ASSERT_TRUE(QFile::rename(PathOf("a.MAC"), PathOf("b.mac")));
    ASSERT_TRUE(session.Load(PathOf("b.mac")).ok);
    EXPECT_EQ(session.Path(), PathOf("b.mac"));
}

TEST_F(MacEditSessionTest, LoadFixUps)
{
    struct Case
    {
        const char* name;
        int client;
        int word;     // machine word edited, or -1 for valve word 18
        WORD stored;
        WORD loaded;
    };
    // The limits are traced from both sides: valve word 18 keeps 80 but 81 becomes 0, and polarity
    // keeps 1 but 2 becomes 0. For client 2 a direction of 5 becomes 1, while a stored 0 stays,
    // although a new block for that client starts at 1.
    const Case cases[] = {
        {"valve 18 above 80", 0, -1, 81, 0},
        {"valve 18 at 80", 0, -1, 80, 80},
        {"actuator polarity 2", 0, kMtwActuatorPolarity, 2, 0},
        {"actuator polarity 1", 0, kMtwActuatorPolarity, 1, 1},
        {"air door 5", 2, kMtw1FEnforcement, 5, 1},
        {"air door 0 stays in a file", 2, kMtw1FEnforcement, 0, 0},
        {"field 17 of other clients", 0, kMtw1FEnforcement, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conditional below yields a reference to one of the two words, so the same expression
        // form serves for storing the value here and for reading it back after the load.
        MachineParamBlock block = DefaultBlock();
        (c.word < 0 ? block.m_Valve[18] : block.m_MachineType[c.word]) = c.stored;
        WriteMac(PathOf("f.MAC"), block);
        CMacEditSession session = NewSession(c.client);
        ASSERT_TRUE(session.Load(PathOf("f.MAC")).ok);
        EXPECT_EQ(c.word < 0 ? session.Block().m_Valve[18] : session.Block().m_MachineType[c.word], c.loaded);
        // A fix-up is part of loading and does not count as an edit, so merely opening such a file
        // does not lead to a question on closing.
        EXPECT_FALSE(session.IsModified());
    }
}

// The start value 1 is set when the session is made and is part of its unmodified state. It is not
// applied again after an edit, or the user could not choose 0.
TEST_F(MacEditSessionTest, NewAirDoorBlockStartsReversedOnce)
{
    CMacEditSession session = NewSession(2);
    EXPECT_EQ(session.Block().m_MachineType[kMtw1FEnforcement], 1);
    EXPECT_FALSE(session.IsModified());
    ASSERT_TRUE(session.SetMachineWord(kMtw1FEnforcement, 0));
    EXPECT_EQ(session.Block().m_MachineType[kMtw1FEnforcement], 0);
    EXPECT_TRUE(session.IsModified());
}

TEST_F(MacEditSessionTest, BadFilesAreRefusedAndChangeNothing)
{
    MachineParamBlock good = DefaultBlock();
    WriteMac(PathOf("good.MAC"), good);
    const QByteArray image = ReadBytes(PathOf("good.MAC"));
    // The cuts below are taken from this image, so its full size is checked first; a shorter image
    // would make them test something else.
    ASSERT_EQ(image.size(), static_cast<qsizetype>(kMacFileBytes));

    auto hostile = [&](auto edit) {
        MachineParamBlock block = DefaultBlock();
        edit(block);
        return block;
    };
    struct Case
    {
        const char* name;
        QByteArray bytes; // written as is, or empty to write the block
        MachineParamBlock block;
        // This field alone picks how the file is made: -1 writes the bytes as they are, which is
        // how the empty file comes about, and 0 or more has WriteMac write the block as that
        // client's edition.
        int client;
        UINT messageId;
    };
    // Turning over a single bit keeps the length right, so the file passes the size check and is
    // caught by its checksum.
    QByteArray flipped = image;
    flipped[100] = static_cast<char>(flipped[100] ^ 0x40);
    // The last two rows go through the real writer, so their size, checksum and edition are in
    // order. Only the check of the counts and indexes inside the chain section can refuse them,
    // before they are used to reach past their arrays.
    const Case cases[] = {
        {"empty file", QByteArray(), good, -1, 686},
        {"cut before the chain section", image.left(300), good, -1, 686},
        {"cut inside the chain section", image.left(2000), good, -1, 686},
        {"one byte short", image.left(static_cast<qsizetype>(kMacFileBytes) - 1), good, -1, 686},
        {"checksum mismatch", flipped, good, -1, 745},
        {"another client's edition", {}, good, kOtherClient, 730},
        {"valve row count beyond its rows", {}, hostile([](MachineParamBlock& b) { b.m_Chain.actions[3].valveCount = 1000; }),
         kEditionClient, 686},
        {"selector row beyond the rows", {}, hostile([](MachineParamBlock& b) { b.m_Chain.actions[0].selectors[2].dataIndex = 21; }),
         kEditionClient, 686},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf("bad.MAC");
        QFile::remove(path);
        if (c.client >= 0) {
            WriteMac(path, c.block, c.client);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        CMacEditSession session = NewSession();
        ASSERT_TRUE(session.Load(PathOf("good.MAC")).ok);
        // The edit makes the block differ both from good.MAC and from a new block. A failed load
        // that reset or reread anything would therefore show in the comparison below.
        ASSERT_TRUE(session.SetValve(1, 7));
        const MachineParamBlock before = session.Block();
        const MacFileResult result = session.Load(path);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.messageId, c.messageId);
        EXPECT_EQ(result.message, LoadResString(c.messageId));
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_EQ(session.Path(), PathOf("good.MAC"));
        EXPECT_EQ(std::memcmp(&before, &session.Block(), sizeof before), 0);
        EXPECT_TRUE(session.IsModified());
    }
}

// The message is composed with the file's name and has id 0, although LoadErrorMessageId also has
// an entry, 728, for a file that is not found.
TEST_F(MacEditSessionTest, MissingFileGivesOnlyTheFileMessage)
{
    CMacEditSession session = NewSession();
    const MacFileResult result = session.Load(PathOf("none.MAC"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messageId, 0u);
    EXPECT_TRUE(result.message.contains(QStringLiteral("none.MAC")));
    EXPECT_FALSE(session.HasFile());
}

TEST_F(MacEditSessionTest, LoadErrorTable)
{
    // The system error names serve only as carriers for the file's own faults: 730 is what a file
    // of another client's edition gives, and 745 a wrong checksum. A code that is not in the table
    // falls back to 686.
    const std::pair<DWORD, UINT> cases[] = {
        {ERROR_FILE_NOT_FOUND, 728}, {ERROR_PATH_NOT_FOUND, 729}, {ERROR_TOO_MANY_OPEN_FILES, 686},
        {ERROR_INVALID_HANDLE, 748}, {ERROR_ARENA_TRASHED, 730},  {9, 744},
        {ERROR_BAD_FORMAT, 746},     {ERROR_NOT_SAME_DEVICE, 745}, {18, 777},
        {ERROR_READ_FAULT, 686}, // not listed: still a message
    };
    for (const auto& [code, id] : cases) {
        EXPECT_EQ(CMacEditSession::LoadErrorMessageId(code), id) << code;
        EXPECT_FALSE(LoadResString(id).isEmpty()) << id;
    }
}

TEST_F(MacEditSessionTest, ExtensionIsMadeMac)
{
    // Only the last suffix of the file name is replaced, so x.y.txt becomes x.y.MAC, and the dot
    // in the folder a.b is left alone. An extension that already reads mac in any case is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/x", "/d/x.MAC"},         {"/d/x.mac", "/d/x.mac"}, {"/d/x.Mac", "/d/x.Mac"},
        {"/d/x.bak", "/d/x.MAC"},     {"/d/a.b/x", "/d/a.b/x.MAC"}, {"/d/x.y.txt", "/d/x.y.MAC"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WithMacExtension(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// --- Save and close ---------------------------------------------------------------------------

TEST_F(MacEditSessionTest, SaveWritesWhatWasEdited)
{
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.SetRubber(2, 300));
    ASSERT_TRUE(session.SetValve(98, 12));
    // Without a path the session writes nothing and asks the caller for one. The caller then has
    // to call Save again with the chosen path.
    EXPECT_TRUE(session.Save(QString()).needsPath);
    const MacFileResult saved = session.Save(PathOf("s.bak"));
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.messageId, 188u);
    // The session takes on the path that was really written, with the extension replaced, so a
    // later save goes to the same file.
    EXPECT_EQ(session.Path(), PathOf("s.MAC"));
    EXPECT_FALSE(session.IsModified());
    EXPECT_FALSE(QFile::exists(PathOf("s.bak")));

    CMacEditSession reread = NewSession();
    ASSERT_TRUE(reread.Load(PathOf("s.MAC")).ok);
    EXPECT_EQ(reread.Block().m_Rubber[2], 300u);
    EXPECT_EQ(reread.Block().m_Valve[98], 12);
}

TEST_F(MacEditSessionTest, RefusedFileIsNeverWritten)
{
    MachineParamBlock block = DefaultBlock();
    block.m_MachineType[kMtwTotalNeedles] = 600;
    block.m_MachineType[kMtwSpeedEnhance] = 50;
    block.m_MachineType[45] = 0x1234; // words and values no page shows
    block.m_Rubber[15] = 5;
    block.m_Valve[18] = 44;
    WriteMac(PathOf("r.MAC"), block);
    const QByteArray before = ReadBytes(PathOf("r.MAC"));

    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("r.MAC")).ok);
    // The page takes 720 but the report refuses it, which adds a third fault to the two stored in
    // the file. The highest value that passes is 719, used further down.
    ASSERT_TRUE(session.SetRubber(0, 720));
    const MacFileResult result = session.Save(session.Path());
    EXPECT_FALSE(result.ok);
    // The lines follow the order of the sections: needle count, speed gain, then rubber. The odd
    // values in word 45, rubber 15 and valve word 18 add no line.
    EXPECT_EQ(result.message, QStringLiteral("错误  :  总针数\t无效\n错误  :  速度增益\t无效\n错误  :  橡筋设置\t无效"));
    EXPECT_EQ(ReadBytes(PathOf("r.MAC")), before);
    EXPECT_TRUE(session.IsModified());

    // Closing with Yes does not close on a refused save: the edits stay.
    EXPECT_FALSE(session.AnswerClose(MacCloseAnswer::Yes).close);
    EXPECT_TRUE(session.IsModified());
    ASSERT_TRUE(session.SetRubber(0, 719));
    ASSERT_TRUE(session.ChangeNeedleCount(200));
    ASSERT_TRUE(session.SetMachineWord(kMtwSpeedEnhance, 60));
    const MacCloseOutcome closed = session.AnswerClose(MacCloseAnswer::Yes);
    EXPECT_TRUE(closed.close);
    EXPECT_TRUE(closed.save.ok);
    EXPECT_NE(ReadBytes(PathOf("r.MAC")), before);
    CMacEditSession reread = NewSession();
    ASSERT_TRUE(reread.Load(PathOf("r.MAC")).ok);
    EXPECT_EQ(reread.TotalNeedles(), 200);
    // The values that no page shows have now been through a load, an edit and a save, and still
    // hold what the file first had.
    EXPECT_EQ(reread.Block().m_MachineType[45], 0x1234);
    EXPECT_EQ(reread.Block().m_Rubber[15], 5u);
    EXPECT_EQ(reread.Block().m_Valve[18], 44);
}

// The calls of a save into a folder that may not be changed, for a run as root (which may).
int RefusedRename(const char*, const char*)
{
    // Follows the rename call it stands in for: -1 reports the failure and errno gives the reason.
    errno = EACCES;
    return -1;
}

TEST_F(MacEditSessionTest, FailedSaveKeepsTheOldFileAndTheEdits)
{
    WriteMac(PathOf("k.MAC"), DefaultBlock());
    const QByteArray before = ReadBytes(PathOf("k.MAC"));
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("k.MAC")).ok);
    ASSERT_TRUE(session.SetValve(3, 9));

    const QString folder = dir.path();
    // Without write permission on the folder no file can be created or renamed in it. Root is not
    // held by permission bits, so for that user the rename itself is made to fail.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Starts from a copy of the current operations, so everything except the replaced call still
    // works on the real disk.
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    if (geteuid() == 0)
        ops.rename = &RefusedRename;
    MacFileResult result;
    MacCloseOutcome closing;
    {
        safefile::ScopedFileOps scoped(ops);
        result = session.Save(session.Path());
        closing = session.AnswerClose(MacCloseAnswer::Yes);
    }
    // Write permission is given back before any check runs, because the temporary folder could not
    // be emptied and removed without it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messageId, 187u);
    EXPECT_TRUE(result.message.startsWith(PathOf("k.MAC") + QStringLiteral("文件保存失败!")));
    EXPECT_FALSE(closing.close);
    EXPECT_EQ(ReadBytes(PathOf("k.MAC")), before);
    // A failed save also has to clear up after itself: no half-written or temporary file may stay
    // beside the old one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("k.MAC")});
    EXPECT_TRUE(session.IsModified());
    EXPECT_EQ(session.Path(), PathOf("k.MAC"));
}

int UnflushedFolder(int)
{
    errno = EIO;
    return -1;
}

// A write whose only failure is the flush of the folder has put the complete file in place: it
// is a save, told with 48350, and closing still asks so that it can be saved once more.
TEST_F(MacEditSessionTest, ASaveWhoseFolderIsNotFlushedIsASaveThatIsTold)
{
    WriteMac(PathOf("u.MAC"), DefaultBlock());
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("u.MAC")).ok);
    ASSERT_TRUE(session.SetValve(3, 9));
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.syncFolder = &UnflushedFolder;
    // The first round saves over the session's own file, the second under a new name. In the
    // second the session is already unmodified, yet the save still has to write the file and move
    // the path.
    for (const char* name : {"u.MAC", "other.MAC"}) {
        SCOPED_TRACE(name);
        MacFileResult result;
        {
            safefile::ScopedFileOps scoped(ops);
            result = session.Save(PathOf(name));
        }
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.messageId, 48350u);
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8("文件") + PathOf(name) + QString::fromUtf8("已写入")))
            << qPrintable(result.message);
        EXPECT_EQ(session.Path(), PathOf(name));
        EXPECT_FALSE(session.IsModified()) << "the editor holds what the file holds";
        // Modified and needing a question are separate states: the contents match the file, but
        // the unfinished flush alone keeps the question open until a later save completes.
        EXPECT_TRUE(session.CloseNeedsQuestion());
        CMacEditSession reread = NewSession();
        ASSERT_TRUE(reread.Load(PathOf(name)).ok);
        EXPECT_EQ(reread.Block().m_Valve[3], 9);
    }
    // Saved again with the folder flushed, closing asks nothing.
    const MacCloseOutcome closing = session.AnswerClose(MacCloseAnswer::Yes);
    EXPECT_TRUE(closing.close);
    EXPECT_EQ(closing.save.messageId, 188u);
    EXPECT_FALSE(session.CloseNeedsQuestion());
}

// Only reading fails; the file still exists and opens as usual. The error therefore appears after
// the point where a missing file would be noticed.
long long FailedRead(int, void*, long long)
{
    errno = EIO;
    return -1;
}

// A file that cannot be read for a reason of the system is told with that reason, not as a
// damaged file; nothing of the session changes.
TEST_F(MacEditSessionTest, AReadFaultIsToldWithTheSystemsReason)
{
    WriteMac(PathOf("good.MAC"), DefaultBlock());
    MachineParamBlock other = DefaultBlock();
    // The needle count tells the two files apart: 200 instead of 144 at the end would mean that
    // the failed load had got into the session.
    other.m_MachineType[kMtwTotalNeedles] = 200;
    WriteMac(PathOf("eio.MAC"), other);
    CMacEditSession session = NewSession();
    ASSERT_TRUE(session.Load(PathOf("good.MAC")).ok);
    safefile::SafeFileOps ops = safefile::CurrentFileOps();
    ops.read = &FailedRead;
    MacFileResult result;
    {
        safefile::ScopedFileOps scoped(ops);
        result = session.Load(PathOf("eio.MAC"));
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.messageId, 0u);
    EXPECT_NE(result.message, LoadResString(686));
    EXPECT_TRUE(result.message.contains(PathOf("eio.MAC")));
    // The expected text is asked from Qt and not written out, since the wording of a system error
    // depends on the platform and its language.
    EXPECT_TRUE(result.message.contains(qt_error_string(EIO))) << qPrintable(result.message);
    EXPECT_EQ(session.Path(), PathOf("good.MAC"));
    EXPECT_EQ(session.TotalNeedles(), 144);
}

TEST_F(MacEditSessionTest, CloseRules)
{
    WriteMac(PathOf("c.MAC"), DefaultBlock());
    CMacEditSession session = NewSession();
    EXPECT_FALSE(session.CloseNeedsQuestion());
    ASSERT_TRUE(session.Load(PathOf("c.MAC")).ok);
    EXPECT_FALSE(session.CloseNeedsQuestion());
    ASSERT_TRUE(session.SetMachineWord(kMtwStopPosition, 121));
    EXPECT_TRUE(session.CloseNeedsQuestion());
    EXPECT_FALSE(session.AnswerClose(MacCloseAnswer::Cancel).close);
    // Answering No allows the close without saving or undoing anything, so the session can still
    // be edited below.
    EXPECT_TRUE(session.AnswerClose(MacCloseAnswer::No).close);
    // The question depends on comparing the contents with the file, not on whether an edit was
    // made: 121 differs from the stored 120, and setting 120 again removes the question.
    ASSERT_TRUE(session.SetMachineWord(kMtwStopPosition, 120));
    EXPECT_FALSE(session.CloseNeedsQuestion()); // back to what the file holds

    CMacEditSession fresh = NewSession();
    ASSERT_TRUE(fresh.SetRubber(0, 1));
    // Yes on a session without a file cannot save yet, so it stays open and needsPath is passed on
    // through the outcome. Once Save has been given a path, closing asks nothing more.
    const MacCloseOutcome outcome = fresh.AnswerClose(MacCloseAnswer::Yes);
    EXPECT_FALSE(outcome.close);
    EXPECT_TRUE(outcome.save.needsPath);
    ASSERT_TRUE(fresh.Save(PathOf("fresh")).ok);
    EXPECT_FALSE(fresh.CloseNeedsQuestion());
}

} // namespace

} // namespace MacEditSession_test
