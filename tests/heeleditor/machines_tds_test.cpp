// The heel editor's machine descriptions and the TDS reader.
#include "heeleditor/HeelMachines.h"
#include "heeleditor/TdsFile.h"
#include "platform/LastError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace kelvary;

namespace {

// Column flags 1..15 with the given columns off.
std::array<int, 15> ColumnsOff(std::initializer_list<int> off)
{
    std::array<int, 15> flags;
    flags.fill(1);
    // Columns count from 1, so column c sits at index c - 1: {3, 6} clears indexes 2 and 5. A
    // number outside 1..15 would write outside the array.
    for (int c : off) flags[size_t(c - 1)] = 0;
    return flags;
}

} // namespace

// Builds each machine type from 0 to 5 and compares it with a table row, then covers refused
// types, the default description and the search from column flags back to a type.
TEST(HeelMachines, DescriptionsAndTypeSearch)
{
    struct Row
    {
        int type;
        const char* className;
        const char* code;
        int client, first, last, count;
        // Column numbers as IsColumnUnused takes them. They match the numbers given to ColumnsOff,
        // so type 0 with {3, 6} here is found again by ColumnsOff({3, 6}).
        std::vector<int> unused;
        // True when the features from index 18 up are off; lower ones are expected on for every
        // type.
        bool featuresOff;
    };
    const std::vector<Row> rows = {
        {0, "CLombergNormal", "L001", 0, 0, 1, 4, {3, 6}, false},
        {1, "CLomberg2lu", "L002", 0, 0, 1, 4, {3, 6}, false},
        {2, "CPravikNormal", "R001", 1, 2, 3, 4, {3, 6}, true},
        {3, "CPravik2lu", "R002", 1, 2, 3, 4, {}, true},
        {4, "CCorvaneNormal", "C001", 2, 4, 5, 4, {3, 6}, false},
        {5, "CCorvane2lu", "C002", 2, 4, 5, 5, {3, 7, 8, 9}, false},
    };
    for (const Row& r : rows) {
        CMachine m;
        ASSERT_TRUE(BuildMachine(r.type, m));
        EXPECT_STREQ(MachineClassName(r.type), r.className);
        EXPECT_EQ(m.m_strModelCode, r.code);
        EXPECT_EQ(m.m_nType, r.type);
        EXPECT_EQ(m.m_client.m_nId, r.client);
        EXPECT_EQ(m.m_client.m_nTypeCount, 2);
        EXPECT_EQ(m.m_client.m_nFirstType, r.first);
        EXPECT_EQ(m.m_client.m_nLastType, r.last);
        EXPECT_EQ(m.m_nCount, r.count);
        for (int c = 0; c < CMachine::kColumnCount; ++c) {
            const bool unused = std::find(r.unused.begin(), r.unused.end(), c) != r.unused.end();
            EXPECT_EQ(m.IsColumnUnused(c) != FALSE, unused) << r.type << " column " << c;
        }
        for (int i = 0; i < CMachine::kFeatureCount; ++i)
            EXPECT_EQ(m.IsFeatureOff(i) != FALSE, r.featuresOff && i >= 18) << r.type << " feature " << i;
    }

    CMachine untouched;
    // 77 is a marker: a refused type must leave the caller's machine as it was.
    untouched.m_nCount = 77;
    EXPECT_FALSE(BuildMachine(6, untouched));
    EXPECT_FALSE(BuildMachine(-1, untouched));
    EXPECT_EQ(untouched.m_nCount, 77);

    // The default description.
    const CMachine def;
    EXPECT_TRUE(def.m_strModelCode.isEmpty());
    EXPECT_EQ(def.m_client.m_nId, 3);
    EXPECT_EQ(def.m_client.m_nFirstType, -1);
    EXPECT_TRUE(def.IsColumnUnused(5));
    EXPECT_FALSE(def.IsFeatureOff(20));
    EXPECT_EQ(def.m_client.FindType(ColumnsOff({})), -1);

    CMachine lomberg, pravik, corvane;
    BuildMachine(0, lomberg);
    BuildMachine(2, pravik);
    BuildMachine(4, corvane);
    EXPECT_EQ(lomberg.m_client.FindType(ColumnsOff({3, 6})), 0); // both types match: the first wins
    // The result is the machine type itself, not a position within the client: 5 is the second of
    // this client's types 4 and 5.
    EXPECT_EQ(corvane.m_client.FindType(ColumnsOff({3, 7, 8, 9})), 5);
    EXPECT_EQ(pravik.m_client.FindType(ColumnsOff({})), 3);
    // The whole set must match. Type 2 has columns 3 and 6 off and type 3 has none off, so column
    // 3 alone fits neither.
    EXPECT_EQ(pravik.m_client.FindType(ColumnsOff({3})), -1);
    std::array<int, 15> anyNonZero = ColumnsOff({3, 6});
    // Any non-zero flag counts as on, negative ones too.
    anyNonZero[0] = -5;
    EXPECT_EQ(lomberg.m_client.FindType(anyNonZero), 0);
}

namespace {

std::string Int(qint32 v)
{
    std::string s(4, '\0');
    qToLittleEndian<qint32>(v, s.data());
    return s;
}

std::string Header(qint32 width, qint32 rows)
{
    // Ten integers make 40 bytes: 0, width, rows, then 100 to 106, which is why m_header[9] reads
    // 106.
    std::string s = Int(0) + Int(width) + Int(rows);
    for (int i = 0; i < 7; ++i) s += Int(100 + i);
    return s;
}

class TdsTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const std::string& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are flushed when f closes on return, so the caller can read the path at once.
        // Reusing a name replaces the earlier file.
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TdsTest, EmptyPictureIsRead)
{
    CTdsFile tds;
    EXPECT_EQ(tds.m_header[0], -1);
    ASSERT_EQ(tds.Read(Write("empty.tds", Header(0, 0))), 1);
    EXPECT_EQ(tds.LastStatus(), CTdsFile::Status::Read);
    EXPECT_EQ(tds.Width(), 0u);
    EXPECT_EQ(tds.Rows(), 0);
    EXPECT_EQ(tds.m_header[9], 106);
    EXPECT_TRUE(tds.m_rows.empty());
    EXPECT_TRUE(tds.m_rowValues.empty());
}

TEST_F(TdsTest, RowsOfTwentyPixelsTakeFourBytes)
{
    // The expected sizes fit width / 8 rounded down, then padded to a multiple of 4: 20 gives 2,
    // then 4; 40 gives 5, then 8. The largest width must not wrap to a small size.
    EXPECT_EQ(CTdsFile::RowBytes(20), 4);
    EXPECT_EQ(CTdsFile::RowBytes(7), 0);
    EXPECT_EQ(CTdsFile::RowBytes(40), 8);
    EXPECT_EQ(CTdsFile::RowBytes(0xFFFFFFFFu), 536870912);
    CTdsFile tds;
    const std::string rows = "\x01\x02\x03\x04\x05\x06\x07\x08";
    // Two rows of 4 bytes come first, then one 32-bit integer per row.
    ASSERT_EQ(tds.Read(Write("p.tds", Header(20, 2) + rows + Int(-7) + Int(9))), 1);
    EXPECT_EQ(tds.m_rows, std::vector<BYTE>(rows.begin(), rows.end()));
    EXPECT_EQ(tds.m_rowValues, (std::vector<std::int32_t>{-7, 9}));
}

TEST_F(TdsTest, TheChosenFileIsReadUnderItsOwnName)
{
    // A decoy with an added extension and no rows. Reading it instead of the chosen file would
    // give 0 rows, not 1.
    Write("picture.tds.TDS", Header(0, 0));
    const QString chosen = Write("picture.tds.bak", Header(8, 1) + Int(0x11223344) + Int(5));
    CTdsFile tds;
    ASSERT_EQ(tds.Read(chosen), 1);
    EXPECT_EQ(tds.Rows(), 1);
    EXPECT_EQ(tds.m_rowValues, std::vector<std::int32_t>{5});
}

TEST_F(TdsTest, BadFilesAreRefusedBeforeAnyAllocation)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        CTdsFile::Status status;
        DWORD error;
    };
    // Sizes sit just under what is needed: 39 of 40 header bytes, and 23 of the 24 bytes that
    // three rows of 4 plus three integers take. The huge cases need a size sum that doesn't
    // overflow; even at width 0, each row still needs its 4-byte integer.
    const std::vector<Case> cases = {
        {"shorter than the header", Header(8, 1).substr(0, 39), CTdsFile::Status::TooShort, ERROR_TOO_MANY_OPEN_FILES},
        {"negative row count", Header(8, -1) + std::string(64, '\0'), CTdsFile::Status::BadHeader, ERROR_BAD_FORMAT},
        {"row data cut short", Header(32, 3) + std::string(4 * 3 + 4 * 3 - 1, '\0'), CTdsFile::Status::BadHeader,
         ERROR_BAD_FORMAT},
        {"per-row integers missing", Header(32, 3) + std::string(12, '\0'), CTdsFile::Status::BadHeader,
         ERROR_BAD_FORMAT},
        {"huge rows and width", Header(-1, INT_MAX) + std::string(64, '\0'), CTdsFile::Status::BadHeader,
         ERROR_BAD_FORMAT},
        {"huge row count with width 0", Header(0, INT_MAX), CTdsFile::Status::BadHeader, ERROR_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        CTdsFile tds;
        // Cleared so that an error left by the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(tds.Read(Write("bad.tds", c.bytes)), 0) << c.name;
        EXPECT_EQ(tds.LastStatus(), c.status) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        // A refused read leaves the row count at its unread value of -1 and both vectors empty.
        EXPECT_EQ(tds.m_header[2], -1) << c.name;
        EXPECT_TRUE(tds.m_rows.empty() && tds.m_rowValues.empty()) << c.name;
    }
    CTdsFile tds;
    EXPECT_EQ(tds.Read(m_dir.filePath("missing.tds")), 0);
    EXPECT_EQ(tds.LastStatus(), CTdsFile::Status::OpenFailed);
    // The last case left ERROR_BAD_FORMAT behind, so this value has to come from the failed open.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
