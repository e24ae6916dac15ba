// Machine parameter block: defaults, range checks, needle-count change; MAC files through CMacDoc.
#include "patterndata/MacDoc.h"

#include "chain/CommandRules.h"
#include "chain/JacquardRows.h"
#include "machines/ClientNames.h"
#include "platform/SafeFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

// Kept apart from the other test files built into the same translation unit.
namespace MacDoc_test {

namespace {

// Makes saved images repeatable: byte i of the key is seed + 3 * i, cut to eight bits. Seed 5
// gives 5, 8, 11 and so on; seed 200 wraps at i = 19, where 257 becomes 1. The seed is captured by
// value, so the generator may outlive this call.
fileimage::KeyGenerator CountingKeys(BYTE seed)
{
    return [seed](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(seed + 3 * i);
    };
}

// Returns a copy, so the created client may go at the end of the call; an index for which none is
// created gives a default client.
CClient Client(int index)
{
    const std::unique_ptr<CClient> client = CreateClient(index);
    return client ? *client : CClient();
}

// A block with something in every section.
MachineParamBlock SampleBlock()
{
    // Initialised first, because the assignments below set only a few fields and the tests compare
    // whole sections.
    MachineParamBlock block;
    InitMachineParamBlock(block);
    block.m_MachineType[kMtwTotalNeedles] = 200;
    block.m_MachineType[45] = 0x1234;
    block.m_Rubber[3] = 700;
    block.m_Rubber[19] = 0xABCDEF;
    // Needs three bytes, so a value cut to 16 bits on its way through a file would be noticed.
    block.m_Valve[98] = 80;
    block.m_Chain.part.size = 33;
    block.m_Chain.actions[7].valveCount = 1;
    block.m_Chain.needleSelection[19][127] = 0x81;
    block.m_Extension[0] = 1;
    block.m_Extension[451] = 2;
    // These two bytes are followed up in the round trip test: they survive saving, while the rest
    // of the tag field does not.
    block.m_ClientTag[0] = 'x';
    block.m_ClientTag[1] = 'y';
    return block;
}

// The file image of a block as the edition of the client saves it.
QByteArray SavedImage(const MachineParamBlock& block, int client, BYTE seed = 5)
{
    // The block goes through the same steps as a real save: it is laid out as an image, taken over
    // by the document, and then stamped, summed and scrambled by Write. The client decides the
    // tag, and the seed the key, so equal arguments give equal bytes.
    CMacDoc doc(Client(client), CountingKeys(seed));
    const auto image = BuildMacImage(block);
    EXPECT_TRUE(doc.SetData(image));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.Write(&buffer));
    return buffer.data();
}

std::span<const BYTE> Bytes(const QByteArray& bytes)
{
    // The span only borrows the bytes. A temporary array may be passed straight into a call, since
    // it lives to the end of that expression, but its span must not be kept.
    return {reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

bool SameSections(const MachineParamBlock& a, const MachineParamBlock& b)
{
    // Compares everything from the start of the block to the end of the valve table in one run,
    // then the chain and the extension. The client tag, checksum and key are left out because
    // saving sets them anew.
    return std::memcmp(&a, &b, offsetof(MachineParamBlock, m_Valve) + sizeof a.m_Valve) == 0 &&
           std::memcmp(&a.m_Chain, &b.m_Chain, sizeof a.m_Chain) == 0 &&
           std::memcmp(a.m_Extension, b.m_Extension, sizeof a.m_Extension) == 0;
}

// --- Block ------------------------------------------------------------------------------------

TEST(MachineParams, Defaults)
{
    MachineParamBlock block;
    // Filled with a pattern first, so a field that the initialisation forgets does not pass for
    // zero.
    std::memset(&block, 0xAB, sizeof block);
    InitMachineParamBlock(block);
    // Words after the fourteen listed ones are zero by the rules of aggregate initialisation, and
    // the comparison covers them too.
    const WORD expected[kMachineTypeWords] = {1, 144, 0, 0, 0, 0, 0, 1, 0, 0, 1, 140, 100, 120};
    EXPECT_EQ(std::memcmp(block.m_MachineType, expected, sizeof expected), 0);
    EXPECT_EQ(block.m_Chain.part.partType, kPartFastReset);
    EXPECT_EQ(block.m_Chain.part.size, 0);
    // This default is the number of rows and not 0, so clearing the block to zero bytes is no
    // substitute for initialising it.
    EXPECT_EQ(block.m_Chain.actions[7].selectors[0].dataIndex, kSelectionRows);
    EXPECT_EQ(block.m_Chain.needleSelection[19][127], 0);
    EXPECT_EQ(block.m_Extension[451] + block.m_ClientTag[7] + block.m_nChecksum + block.m_Key[51], 0u);
    EXPECT_EQ(block.m_Rubber[19] + block.m_Valve[98], 0u);
}

TEST(MachineParams, CheckMachineTypeParams)
{
    struct Finding
    {
        // Level 1 is a warning and level 2 an error.
        int level, code, detail;
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> words; // (word, value) over the defaults
        std::vector<Finding> expected;
    };
    // For the checked words up to 19 the code is the word's index plus one: word 11, the speed,
    // gives code 12. Later codes do not follow the index: word 24 gives 21, words 32 to 34 give 23
    // to 25, and the actuators and yarn positions have one code per group, 22 and 26. In a group
    // the detail holds the flags of CheckAscendingValues. Findings come in the order of the codes,
    // not of the changes.
    const Case cases[] = {
        {"defaults", {}, {}},
        {"type 3", {{0, 3}}, {}},
        {"type 4 warns", {{0, 4}}, {{1, 1, 2}}},
        {"type 10 warns", {{0, 10}}, {{1, 1, 2}}},
        {"type 11 fails", {{0, 11}}, {{2, 1, 1}}},
        {"needles 29", {{1, 29}}, {{2, 2, 1}}},
        {"needles 30 and 512", {{1, 512}}, {}},
        {"needles 513", {{1, 513}}, {{2, 2, 1}}},
        {"positions at 360", {{2, 360}, {3, 360}, {4, 360}, {5, 360}, {6, 360}, {13, 360}},
         {{2, 3, 1}, {2, 4, 1}, {2, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 14, 1}}},
        {"positions at 359", {{2, 359}, {13, 359}}, {}},
        {"flags at 2", {{7, 2}, {8, 2}, {9, 2}, {10, 2}, {14, 2}, {15, 2}, {18, 2}, {19, 2}, {24, 2}},
         {{2, 8, 1}, {2, 9, 1}, {2, 10, 1}, {2, 11, 1}, {2, 15, 1}, {2, 16, 1}, {2, 19, 1}, {2, 20, 1}, {2, 21, 1}}},
        {"speed 59 and LCD 201", {{11, 59}, {12, 201}}, {{2, 12, 1}, {2, 13, 1}}},
        {"speed 141 and LCD 29", {{11, 141}, {12, 29}}, {{2, 12, 1}, {2, 13, 1}}},
        {"1F enforcement 33", {{16, 33}}, {{2, 17, 1}}},
        {"press pickers and free words unchecked", {{17, 9999}, {20, 9999}, {31, 9999}, {47, 9999}}, {}},
        {"actuators descend", {{25, 10}, {26, 0}, {27, 5}}, {{2, 22, 4}}},
        {"actuators repeat", {{25, 10}, {26, 10}}, {{2, 22, 2}}},
        {"actuators at 400", {{25, 10}, {26, 400}}, {{2, 22, 1}}},
        {"yarn change 201", {{32, 201}, {33, 201}, {34, 201}}, {{2, 23, 1}, {2, 24, 1}, {2, 25, 1}}},
        {"yarn positions descend", {{35, 20}, {39, 10}}, {{2, 26, 4}}},
        {"order of the codes", {{35, 20}, {39, 10}, {0, 99}, {32, 300}, {25, 5}, {26, 5}},
         {{2, 1, 1}, {2, 22, 2}, {2, 23, 1}, {2, 26, 4}}},
    };
    for (const Case& c : cases) {
        WORD section[kMachineTypeWords];
        // Each case starts again from the defaults, so a bad word cannot leak into the next one.
        InitMachineTypeParams(section);
        for (const auto& [word, value] : c.words)
            section[word] = static_cast<WORD>(value);
        std::vector<tag_CHECK_CODE> findings(3); // emptied first
        CheckMachineTypeParams(section, findings);
        // Must be an ASSERT: the loop below indexes the expected list by the number of findings.
        ASSERT_EQ(findings.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].m_nLevel, c.expected[i].level) << c.what << " #" << i;
            EXPECT_EQ(findings[i].m_nCode, c.expected[i].code) << c.what << " #" << i;
            EXPECT_EQ(findings[i].m_nDetail, c.expected[i].detail) << c.what << " #" << i;
        }
    }
}

TEST(MachineParams, CheckAscendingValues)
{
    struct Case
    {
        std::vector<WORD> values;
        int flags;
    };
    // The flags add up: 1 for a value out of range, 2 for a repeat, 4 for a descent. Zeros are
    // skipped, so in {10, 0, 5} the 5 is compared with the 10 and gives 4. In {30, 20, 20} the
    // descent and the repeat give 4 + 2 = 6. In {10, 5, 400} the result stays 4: the 400 after the
    // descent adds no range flag.
    const Case cases[] = {
        {{10, 0, 5}, 4},  {{10, 10}, 2},      {{10, 400}, 1},  {{400, 10}, 5},
        {{0, 0}, 0},      {{0, 0, 400}, 1},   {{10, 5, 400}, 4}, {{5, 0, 10, 0, 20}, 0},
        {{30, 20, 20}, 6}, {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckAscendingValues(c.values.data(), static_cast<int>(c.values.size())), c.flags)
            << ::testing::PrintToString(c.values);
    // A null pointer counts as an empty list, whatever the count says.
    EXPECT_EQ(CheckAscendingValues(nullptr, 5), 0);
}

TEST(MachineParams, RubberAndValveTables)
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    std::vector<tag_CHECK_CODE> findings(2);
    CheckRubberParams(block.m_Rubber, findings);
    EXPECT_TRUE(findings.empty());
    block.m_Rubber[12] = 720; // beyond the checked values
    CheckRubberParams(block.m_Rubber, findings);
    EXPECT_TRUE(findings.empty());
    block.m_Rubber[11] = 720;
    // Two bad values, at 0 and 11, still give a single finding: the code stands for the table, not
    // for an entry.
    block.m_Rubber[0] = 900;
    CheckRubberParams(block.m_Rubber, findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].m_nCode, 36);
    EXPECT_EQ(findings[0].m_nLevel, kCheckError);

    CheckValveParams(block.m_Valve, findings);
    EXPECT_TRUE(findings.empty());
    // Index 98 is checked here, unlike the rubber table, whose check ends after index 11.
    block.m_Valve[98] = 81;
    CheckValveParams(block.m_Valve, findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].m_nCode, 37);
}

TEST(MachineParams, ChangeMacNeedleCount)
{
    MachineParamBlock block = SampleBlock();
    block.m_Chain.part.commandSets[0][0] = BIT_CMD_UNION::Make(1, 100);
    // Sets every twelfth needle in all rows, a repeating unit the resampler can recognise. Needle
    // 12, for example, is bit 4 of byte 1. The OR keeps the bits SampleBlock has already set.
    for (int r = 0; r < kSelectionRows; ++r)
        for (int n = 0; n < 144; n += 12)
            block.m_Chain.needleSelection[r][n / 8] |= static_cast<BYTE>(1 << (n % 8));
    const MachineParamBlock original = block;

    // The new count comes before the old one here, the reverse of ResampleJacquardRows and
    // ScalePartCommands. Equal counts succeed without changing anything; a count outside 30 to 512
    // on either side is refused, also without a change.
    EXPECT_TRUE(ChangeMacNeedleCount(0, block.m_Chain, 200, 200));
    EXPECT_FALSE(ChangeMacNeedleCount(0, block.m_Chain, 29, 200));
    EXPECT_FALSE(ChangeMacNeedleCount(0, block.m_Chain, 200, 513));
    EXPECT_EQ(std::memcmp(&block, &original, sizeof block), 0);

    ASSERT_TRUE(ChangeMacNeedleCount(0, block.m_Chain, 288, 144));
    // The rows follow the resampler, the part the command rules.
    BYTE rows[kSelectionRows][kSelectionRowBytes];
    // The expected rows and part are worked out from the untouched original, since the block
    // itself has been converted by now.
    std::memcpy(rows, original.m_Chain.needleSelection, sizeof rows);
    ASSERT_TRUE(ResampleJacquardRows(144, 288, rows));
    EXPECT_EQ(std::memcmp(block.m_Chain.needleSelection, rows, sizeof rows), 0);
    ChainPart part = original.m_Chain.part;
    ASSERT_TRUE(ScalePartCommands(part, 144, 288, nullptr, 0));
    EXPECT_EQ(std::memcmp(&block.m_Chain.part, &part, sizeof part), 0);
}

// --- MAC files ---------------------------------------------------------------------------------

TEST(MacDoc, GoodFileRoundTrip)
{
    const MachineParamBlock block = SampleBlock();
    const QByteArray file = SavedImage(block, 1);
    ASSERT_EQ(file.size(), 4312);
    // The key is stored as drawn, and the two bytes before the tag come from the block's tag.
    const auto* bytes = Bytes(file).data();
    for (std::size_t i = 0; i < 52; ++i)
        ASSERT_EQ(bytes[kMacKeyOffset + i], static_cast<BYTE>(5 + 3 * i));
    // Stored bytes are XORed with the key, which repeats every 52 bytes. Offset 4246 leaves 34, so
    // the key byte is 5 + 102 = 107 and 'x' (120) is stored as 19.
    EXPECT_EQ(bytes[4246], static_cast<BYTE>('x' ^ static_cast<BYTE>(5 + 3 * (4246 % 52))));

    CMacDoc doc(Client(1));
    // A stale error is planted so that the next check shows a successful read clearing it.
    SetLastError(ERROR_BAD_FORMAT);
    ASSERT_TRUE(doc.Read(Bytes(file)));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(doc.FileClientIndex(), 1);
    MachineParamBlock read;
    ASSERT_TRUE(doc.GetParamBlock(read));
    EXPECT_TRUE(SameSections(read, block));
    // The block's tag field is taken two bytes early: its first two bytes are the block's own.
    EXPECT_EQ(read.m_ClientTag[0], 'x');
    EXPECT_EQ(read.m_ClientTag[1], 'y');
    // The eight bytes of the field are therefore two of the block's own followed by the first six
    // of the tag in the image.
    EXPECT_EQ(std::memcmp(read.m_ClientTag + 2, doc.Image().data() + kMacClientTagOffset, 6), 0);

    // A longer file is read from its first 4,312 bytes; two keys give two files of one block.
    CMacDoc longer(Client(1));
    // 4,312 + 688 makes 5,000 bytes; the extra ones must neither be refused nor enter the
    // checksum.
    ASSERT_TRUE(longer.Read(Bytes(file + QByteArray(688, '\x55'))));
    const QByteArray other = SavedImage(block, 1, 200);
    EXPECT_NE(other, file);
    CMacDoc second(Client(1));
    ASSERT_TRUE(second.Read(Bytes(other)));
    MachineParamBlock again;
    ASSERT_TRUE(second.GetParamBlock(again));
    EXPECT_TRUE(SameSections(again, read));
}

TEST(MacDoc, EachFailureHasItsOwnCode)
{
    const QByteArray good = SavedImage(SampleBlock(), 1);

    QByteArray damaged = good;
    // Flipping one bit of a stored byte flips the same bit after the XOR, so the content no longer
    // fits its checksum.
    damaged[100] = static_cast<char>(damaged[100] ^ 0x01);

    // A file whose tag names no client: stamped by hand, with a correct checksum.
    std::array<BYTE, kMacFileBytes> plain = BuildMacImage(SampleBlock());
    std::memcpy(plain.data() + kMacClientTagOffset, "Nobody", 6);
    // Summed after the new tag is in place, so that the checksum belongs to the image as it will
    // be read.
    const DWORD sum = MachineParamChecksum(plain.data());
    std::memcpy(plain.data() + kMacChecksumOffset, &sum, 4); // key all zero: stored plainly
    std::memset(plain.data() + kMacKeyOffset, 0, 52);
    const QByteArray unknown(reinterpret_cast<const char*>(plain.data()), kMacFileBytes);

    struct Case
    {
        const char* what;
        QByteArray file;
        DWORD code;
    };
    // The cases also fix the order of the checks: length, checksum, known tag, own client. The
    // damaged file of another client shows it, as it reports the checksum and not the client.
    // Callers tell the failures apart by these codes, so the order must hold.
    const Case cases[] = {
        {"good", good, ERROR_SUCCESS},
        {"4,311 bytes", good.left(4311), ERROR_TOO_MANY_OPEN_FILES},
        {"wrong checksum", damaged, ERROR_NOT_SAME_DEVICE},
        {"wrong checksum of another client", SavedImage(SampleBlock(), 0).replace(7, 1, "\x01"), ERROR_NOT_SAME_DEVICE},
        {"unknown client tag", unknown, ERROR_INVALID_HANDLE},
        {"another client's file", SavedImage(SampleBlock(), 0), ERROR_ARENA_TRASHED},
    };
    for (const Case& c : cases) {
        // A new document for each case, so nothing read earlier can influence the result.
        CMacDoc doc(Client(1));
        const BOOL ok = doc.Read(Bytes(c.file));
        EXPECT_EQ(ok != FALSE, c.code == ERROR_SUCCESS) << c.what;
        EXPECT_EQ(GetLastError(), c.code) << c.what;
    }

    // An unknown client leaves the image as it was read.
    CMacDoc doc(Client(1));
    EXPECT_FALSE(doc.Read(Bytes(unknown)));
    EXPECT_EQ(doc.FileClientIndex(), kUnknownClientIndex);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(doc.Image().data()), 4312), unknown);
}

TEST(MacDoc, LoadAndSaveThroughFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine.MAC"));
    CMacDoc doc(Client(2), CountingKeys(9));
    const auto image = BuildMacImage(SampleBlock());
    ASSERT_TRUE(doc.SetData(image));
    ASSERT_TRUE(doc.Save(path));
    // The saved document can be saved again: its image is not left scrambled.
    ASSERT_TRUE(doc.Save(path));

    // Needs no key generator: reading takes the key from the file, and only writing draws a new
    // one.
    CMacDoc loaded(Client(2));
    ASSERT_TRUE(loaded.Load(path));
    MachineParamBlock block;
    ASSERT_TRUE(loaded.GetParamBlock(block));
    EXPECT_TRUE(SameSections(block, SampleBlock()));

    QString error;
    CMacDoc missing(Client(2));
    EXPECT_FALSE(missing.Load(dir.filePath(QStringLiteral("none.MAC")), &error));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(error.isEmpty());

    CMacDoc empty(Client(2));
    EXPECT_FALSE(empty.GetParamBlock(block));
    // An empty document fails with the same code as a file that is too short, and before any file
    // is created.
    EXPECT_FALSE(empty.Save(dir.filePath(QStringLiteral("new.MAC"))));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.MAC"))));
    // One byte short of an image is already refused.
    EXPECT_FALSE(empty.SetData(std::span<const BYTE>(image.data(), 4311)));
}

TEST(MacDoc, AFailedSaveKeepsTheExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("machine.MAC"));
    const QByteArray old = SavedImage(SampleBlock(), 1);
    ASSERT_TRUE(testsupport::WriteAll(path, old));
    MachineParamBlock changed = SampleBlock();
    // Differs from the 200 in the old file, so a replaced file could not be mistaken for the kept
    // one.
    changed.m_MachineType[kMtwTotalNeedles] = 300;
    const auto image = BuildMacImage(changed);

    // An edition client with no name to stamp: refused before the file is touched.
    CClient nameless;
    nameless.m_nId = kEmptyClientIndex;
    CMacDoc refused(nameless, CountingKeys(1));
    // Taking the data succeeds even without a client name, because the tag is only stamped when
    // writing.
    ASSERT_TRUE(refused.SetData(image));
    EXPECT_FALSE(refused.Save(path));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(testsupport::ReadAll(path), old);

    // A write that fails midway, after the new image went out, through the same safe write.
    CMacDoc doc(Client(1), CountingKeys(1));
    ASSERT_TRUE(doc.SetData(image));
    EXPECT_FALSE(safefile::WriteFileWith(path, [&](QIODevice& file) {
        EXPECT_TRUE(doc.Write(&file));
        // Returning false discards the write although every byte went out; the old file is
        // replaced only after the callback reports success.
        return false;
    }));
    EXPECT_EQ(testsupport::ReadAll(path), old);

    // A file that cannot be replaced (the target is a folder) is reported.
    QString error;
    // The document itself is good and was written just above, so the error can only come from the
    // target.
    EXPECT_FALSE(doc.Save(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

} // namespace MacDoc_test
