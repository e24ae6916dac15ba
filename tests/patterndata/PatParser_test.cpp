/*
 * Checks the PAT and COL header reader with images built by the fixture. ReadBytes puts a
 * scrambled image into a temporary file for ReadFile, while the Parse tests hand over unscrambled
 * bytes and a length. ReadFile refuses input shorter than the full header, whereas Parse takes
 * what is there and tells by its progress value how far it came, so the two expect different
 * results for short input. The last two tests need no image: they check the lookup in the column
 * map and the choice of the machines that fit a pattern best.
 */
#include "patterndata/PatParser.h"

#include "machines/ClientNames.h"
#include "patterndata/FileTypes.h"
#include "tests/patterndata/PatHeaderFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pathfixture::HeaderFields;

namespace {

constexpr qint64 kMainBytes = static_cast<qint64>(kPatInfoOffset);
constexpr qint64 kHeaderBytes = static_cast<qint64>(kPatHeaderBytes);

struct ReadOutcome
{
    BOOL ok = 0;
    std::uint32_t progress = 0;
};

// Reads the bytes as a file through the parser.
ReadOutcome ReadBytes(CPatParser& parser, int type, const QByteArray& bytes)
{
    // The folder is deleted when this function returns, so the parser must have taken all it needs
    // by then. The file is named .PAT for COL images too; the type argument tells the parser the
    // format.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pattern.PAT"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closed before the parser opens it, as written bytes may sit in QFile's buffer until then.
    file.close();
    const BOOL ok = parser.ReadFile(type, path);
    return {ok, parser.Progress()};
}

} // namespace

TEST(PatParserReadFile, WholePatAndColImages)
{
    HeaderFields fields;
    fields.width = 20;
    fields.height = 30;
    // Code page 936 needs two bytes for each of the last two characters. After seven letters one
    // of the eight bytes is left, so the tag is cut to the letters and the client must be found by
    // them.
    fields.client = QStringLiteral("Lomberg机械");
    // Read in groups of three: 1, 2, 0xFFFF count as 2; 4, 0, 0 as 1; 16, 0xFFFF, 3 as 1; 0, 0, 0
    // as 0; 15, 15, 15 as 3, so repeated columns are counted separately.
    fields.columns = {1, 2, 0xFFFF, 4, 0, 0, 16, 0xFFFF, 3, 0, 0, 0, 15, 15, 15};
    // A byte count: 60 for the 30 row words and 1,200 for the 600 cell words.
    const qint64 words = 2 * 30 + 2 * 20 * 30;
    const QByteArray plain = pathfixture::BuildImage(fields, words);
    const QByteArray pat = pathfixture::Scramble(plain);

    struct Case
    {
        const char* name;
        int type;
        QByteArray bytes;
        std::size_t cellWords;
    };
    const Case cases[] = {
        {"PAT", kFileTypePAT, pat, 600},
        {"COL", kFileTypeCOL, pathfixture::ColFile(pat, static_cast<DWORD>(pat.size())), 600},
        // The length field only narrows what is read; a huge one costs nothing.
        {"COL huge length", kFileTypeCOL, pathfixture::ColFile(pat, 0xFFFFFFFFu), 600},
        // Bytes after the image's length are not part of it.
        {"COL shorter length", kFileTypeCOL, pathfixture::ColFile(pat + "trailing", static_cast<DWORD>(pat.size() - 2)),
         599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPatParser parser;
        const ReadOutcome out = ReadBytes(parser, c.type, c.bytes);
        EXPECT_EQ(out.ok, 1);
        EXPECT_EQ(out.progress, CPatParser::kProgressCellWords);
        EXPECT_EQ(parser.Width(), 20);
        EXPECT_EQ(parser.Height(), 30);
        EXPECT_EQ(parser.ClientIndex(), 0);
        EXPECT_EQ(parser.MainChecksumOk(), 1);
        EXPECT_EQ(parser.InfoChecksumOk(), 1);
        EXPECT_EQ(parser.ColumnCounts(), (ColumnCountRecord{2, 1, 1, 0, 3}));
        ASSERT_NE(parser.MainBlock(), nullptr);
        EXPECT_EQ(GetChainTotalNeedles(*parser.MainBlock()), kMinChainNeedles);
        // The row and cell words come unscrambled, as the image holds them.
        ASSERT_EQ(parser.RowWords().size(), 30u);
        ASSERT_EQ(parser.CellWords().size(), c.cellWords);
        const auto plainWord = [&](qint64 at) {
            return static_cast<WORD>(static_cast<BYTE>(plain[at]) | (static_cast<BYTE>(plain[at + 1]) << 8));
        };
        EXPECT_EQ(parser.RowWord(29), plainWord(kHeaderBytes + 58));
        EXPECT_EQ(parser.CellWord(0), plainWord(kHeaderBytes + 60));
        // 598 is the last cell word when the length field cuts off two bytes, so the index is
        // valid in all four cases.
        EXPECT_EQ(parser.CellWord(598), plainWord(kHeaderBytes + 60 + 2 * 598));
    }

    // A header-only file stops after the info block.
    CPatParser parser;
    EXPECT_EQ(ReadBytes(parser, kFileTypePAT, pathfixture::PatFile(fields)).progress, CPatParser::kProgressInfoBlock);
    EXPECT_TRUE(parser.RowWords().empty());
}

TEST(PatParserReadFile, RefusesShortOrForeignInput)
{
    const QByteArray pat = pathfixture::PatFile(HeaderFields{});
    const QByteArray shortPat = pat.left(kHeaderBytes - 1);
    struct Case
    {
        const char* name;
        int type;
        QByteArray bytes;
    };
    // In the second case 0x10000 exceeds the image, so the container's end is the limit; in the
    // third the image is complete and the length field cuts it short.
    const Case cases[] = {
        {"PAT one byte short", kFileTypePAT, shortPat},
        {"COL image one byte short", kFileTypeCOL, pathfixture::ColFile(shortPat, 0x10000)},
        {"COL length field one byte short of the header", kFileTypeCOL,
         pathfixture::ColFile(pat, static_cast<DWORD>(kHeaderBytes - 1))},
        {"COL without length field", kFileTypeCOL, QByteArray(7, '\0')},
        {"empty file", kFileTypePAT, QByteArray()},
        {"another type", 15, pat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPatParser parser;
        const ReadOutcome out = ReadBytes(parser, c.type, c.bytes);
        EXPECT_EQ(out.ok, 0);
        // Parse alone would reach the info block with one byte missing, so it is ReadFile that
        // must check the length first and leave no partial result.
        EXPECT_EQ(out.progress, CPatParser::kProgressNothing);
        EXPECT_EQ(parser.ClientIndex(), kUnknownClientIndex);
    }

    CPatParser parser;
    EXPECT_EQ(parser.ReadFile(kFileTypePAT, QString()), 0);
    QTemporaryDir dir;
    EXPECT_EQ(parser.ReadFile(kFileTypePAT, dir.filePath(QStringLiteral("missing.PAT"))), 0);
    EXPECT_EQ(parser.ReadFile(kFileTypePAT, dir.path()), 0) << "a folder";
}

TEST(PatParserReadFile, ClientTagsOfBothTables)
{
    struct Case
    {
        QString tag;
        int editor;
        int launcher;
    };
    // The editor's table has its own index for an empty tag; the launcher's gives the same one as
    // for an unknown name.
    const Case cases[] = {
        {QStringLiteral("Lomberg机械"), 0, 0},
        {QStringLiteral("Pravik毛圈"), 7, 7}, // the older name of client 7
        {QStringLiteral("Nobody"), kUnknownClientIndex, dorvin::kLauncherUnknownClientIndex},
        {QString(), kEmptyClientIndex, dorvin::kLauncherUnknownClientIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        HeaderFields fields;
        fields.client = c.tag;
        const QByteArray pat = pathfixture::PatFile(fields);
        CPatParser editor;
        CPatParser launcher(CPatParser::ClientTable::Launcher);
        // Before a read the index already means unknown, because 0 would be a valid client.
        EXPECT_EQ(launcher.ClientIndex(), dorvin::kLauncherUnknownClientIndex);
        EXPECT_EQ(ReadBytes(editor, kFileTypePAT, pat).ok, 1);
        EXPECT_EQ(ReadBytes(launcher, kFileTypePAT, pat).ok, 1);
        EXPECT_EQ(editor.ClientIndex(), c.editor);
        EXPECT_EQ(launcher.ClientIndex(), c.launcher);
    }
}

TEST(PatParserParse, ProgressByImageLength)
{
    HeaderFields fields;
    fields.width = 3;
    fields.height = 5;
    const QByteArray full = pathfixture::BuildImage(fields, 2 * 5 + 2 * 15);
    const qint64 rows = kHeaderBytes + 10;
    struct Case
    {
        qint64 length;
        std::uint32_t progress;
        std::size_t rowWords;
        std::size_t cellWords;
    };
    // One byte past the main block is enough to reach the info block, and a single byte of a row
    // or cell word counts as a word. The main block itself must be complete.
    const Case cases[] = {
        {0, CPatParser::kProgressNothing, 0, 0},
        {kMainBytes - 1, CPatParser::kProgressNothing, 0, 0},
        {kMainBytes, CPatParser::kProgressMainBlock, 0, 0},
        {kMainBytes + 1, CPatParser::kProgressInfoBlock, 0, 0},
        {kHeaderBytes, CPatParser::kProgressInfoBlock, 0, 0},
        {kHeaderBytes + 1, CPatParser::kProgressRowWords, 1, 0},
        {rows, CPatParser::kProgressRowWords, 5, 0},
        {rows + 1, CPatParser::kProgressCellWords, 5, 1},
        {full.size(), CPatParser::kProgressCellWords, 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CPatParser parser;
        EXPECT_EQ(parser.Parse(reinterpret_cast<const BYTE*>(full.constData()), c.length), c.progress);
        EXPECT_EQ(parser.Progress(), c.progress);
        EXPECT_EQ(parser.RowWords().size(), c.rowWords);
        EXPECT_EQ(parser.CellWords().size(), c.cellWords);
    }

    CPatParser parser;
    parser.Parse(reinterpret_cast<const BYTE*>(full.constData()), full.size());
    // The fixture fills byte i after the header with 0x5A ^ i, so row word 0 is 0x5B5A; cell word
    // 0 starts at byte 10 and is 0x5150.
    EXPECT_EQ(parser.RowWord(0), 0x5A | (0x5B << 8));
    EXPECT_EQ(parser.RowWord(5), 0); // beyond the pattern
    EXPECT_EQ(parser.CellWord(0), (0x5A ^ 10) | ((0x5A ^ 11) << 8));
}

TEST(PatParserParse, HostileSizesAndChecksums)
{
    // Sizes far beyond the image allocate only what the image holds.
    HeaderFields fields;
    fields.width = 0xFFFFFFFFu;
    fields.height = 0x80000001u;
    QByteArray image = pathfixture::BuildImage(fields, 64);
    CPatParser parser;
    EXPECT_EQ(parser.Parse(reinterpret_cast<const BYTE*>(image.constData()), image.size()),
              CPatParser::kProgressRowWords);
    // The 64 bytes after the header hold 32 words. The rows claim them all, so parsing stops
    // before the cells.
    EXPECT_EQ(parser.RowWords().size(), 32u);
    // The height is handed out signed, here as -2147483647, so a caller must check it before using
    // it as a count.
    EXPECT_EQ(parser.Height(), static_cast<std::int32_t>(0x80000001u));

    fields.height = 1;
    image = pathfixture::BuildImage(fields, 64);
    EXPECT_EQ(parser.Parse(reinterpret_cast<const BYTE*>(image.constData()), image.size()),
              CPatParser::kProgressCellWords);
    // The one row word takes 2 of the 64 bytes; the other 62 make 31 cell words.
    EXPECT_EQ(parser.CellWords().size(), 31u);

    // A flipped byte in either block clears only that block's flag; parsing goes on.
    image = pathfixture::BuildImage(HeaderFields{});
    image[100] = static_cast<char>(image[100] ^ 1);
    image[kMainBytes + 300] = static_cast<char>(image[kMainBytes + 300] ^ 1);
    EXPECT_EQ(parser.Parse(reinterpret_cast<const BYTE*>(image.constData()), image.size()),
              CPatParser::kProgressInfoBlock);
    EXPECT_EQ(parser.MainChecksumOk(), 0);
    EXPECT_EQ(parser.InfoChecksumOk(), 0);
    EXPECT_EQ(parser.Width(), 8);

    parser.Destroy();
    EXPECT_EQ(parser.Progress(), CPatParser::kProgressNothing);
    EXPECT_EQ(parser.InfoBlock(), nullptr);
    EXPECT_EQ(parser.ClientIndex(), kUnknownClientIndex);
}

TEST(PatParserHelpers, LocateColumnMapEntry)
{
    struct Case
    {
        int groups;
        int index;
        int group;
        int position;
    };
    // Six groups have 15 column entries, so index 4 lies in group 4 / 3 + 1 = 2 at position 4 % 3
    // = 1. The entry after the columns gives group 0, the last entry and indexes outside give -1,
    // and fewer than two groups give -4.
    const Case cases[] = {
        {6, 0, 1, 0}, {6, 4, 2, 1}, {6, 14, 5, 2}, {6, 15, 0, 0}, {6, 16, -1, 0}, {6, 17, -1, 0},
        {6, -1, -1, 0}, {2, 2, 1, 2}, {2, 3, 0, 0}, {1, 0, -4, 0}, {0, 0, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << "/" << c.index);
        const ColumnMapLocation at = LocateColumnMapEntry(c.groups, c.index);
        EXPECT_EQ(at.group, c.group);
        if (c.group > 0) {
            EXPECT_EQ(at.position, c.position);
        }
    }
}

TEST(PatParserFit, FindBestMachines)
{
    struct Case
    {
        const char* name;
        ColumnCountRecord pattern;
        std::vector<ColumnCountRecord> machines;
        std::vector<int> scores;
        std::vector<int> best;
    };
    // The scores here are 1 plus the machine's extra columns in the groups the pattern uses: for a
    // pattern of 2, 2 a machine of 3, 2, 1 gets 1 + 1 = 2. Too few columns in a used group give 0.
    // The lowest score above 0 wins, and equal machines are all listed.
    const Case cases[] = {
        {"larger and exact", {2, 2, 0, 0, 0}, {{3, 3, 3, 3, 3}, {2, 2, 0, 0, 0}}, {3, 1}, {1}},
        // A machine that does not fit must not hide the exact fit.
        {"exact beside a misfit", {2, 2, 0, 0, 0}, {{2, 2, 0, 0, 0}, {1, 3, 3, 3, 3}}, {1, 0}, {0}},
        {"misfit first", {2, 2, 0, 0, 0}, {{1, 3, 3, 3, 3}, {3, 2, 1, 0, 0}, {3, 3, 0, 0, 0}}, {0, 2, 3}, {1}},
        {"unused groups do not count", {0, 2, 0, 0, 1}, {{9, 2, 9, 9, 1}, {0, 3, 0, 0, 1}}, {1, 2}, {0}},
        {"equal machines both", {1, 0, 0, 0, 0}, {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, {1, 1}, {0, 1}},
        {"nothing fits", {3, 3, 3, 3, 3}, {{2, 3, 3, 3, 3}, {3, 3, 3, 3, 2}}, {0, 0}, {}},
        {"no machines", {0, 0, 0, 0, 0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.machines.size(); ++i)
            EXPECT_EQ(MachineFitScore(c.machines[i], c.pattern), c.scores[i]);
        // Starts with a stray 99, so the call has to replace the contents, also when nothing fits.
        std::vector<int> result = {99};
        FindBestMachines(c.pattern, result, c.machines.data(), static_cast<int>(c.machines.size()));
        EXPECT_EQ(result, c.best);
    }
}
