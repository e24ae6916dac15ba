// Chain part (TSP) and chain action (TSA) files.
#include "patterndata/ChainFiles.h"

#include "platform/LastError.h"
#include "platform/SafeFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Resetting first gives the fields not set here a defined value, which the byte comparisons need.
// The reserved word is nonzero to show that files carry it through unchanged.
ChainPart SamplePart()
{
    ChainPart part;
    ResetChainPart(part);
    part.partType = kPartHeel;
    part.size = 40;
    part.speed = 120;
    part.heelCentre = 72;
    part.circleControl[0] = CircleControlWord::Make(3, 2);
    part.reserved18 = 0xBEEF;
    return part;
}

tagChainAction SampleAction()
{
    tagChainAction action;
    ResetChainAction(action);
    action.valveCount = 2;
    // The low 7 bits hold one number and the bits above them another: 5 and 100 make 0x3205, and
    // the next row packs 80 and 200 into 0x6450.
    action.valves[0] = static_cast<WORD>(5 | (100 << 7));
    action.valves[1] = static_cast<WORD>(80 | (200 << 7));
    action.valveStates = 0x3;
    action.selectors[1] = {4, 1};
    return action;
}

// Copies the record's memory. The explicit length keeps zero bytes from ending the copy early.
QByteArray RecordBytes(const void* record, std::size_t size)
{
    return QByteArray(static_cast<const char*>(record), static_cast<qsizetype>(size));
}

// Googletest builds a new fixture for each test, so each one gets its own empty folder, which is
// removed when the fixture is destroyed.
class ChainFiles : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(ChainFiles, RoundTripsAreTheRecordsByteForByte)
{
    const ChainPart part = SamplePart();
    const tagChainAction action = SampleAction();
    ASSERT_TRUE(WriteChainPartFile(Path("p.TSP"), part));
    ASSERT_TRUE(WriteChainActionFile(Path("a.TSA"), action));
    // The file is the bare record, with no header or trailer, so any change to the struct layout
    // also changes the file format.
    EXPECT_EQ(testsupport::ReadAll(Path("p.TSP")), RecordBytes(&part, sizeof part));
    EXPECT_EQ(testsupport::ReadAll(Path("a.TSA")), RecordBytes(&action, sizeof action));

    ChainPart partRead;
    tagChainAction actionRead;
    // The targets start out different from the samples, so equality afterwards must come from the
    // files.
    ResetChainPart(partRead);
    ResetChainAction(actionRead);
    ASSERT_TRUE(ReadChainPartFile(partRead, Path("p.TSP")));
    ASSERT_TRUE(ReadChainActionFile(actionRead, Path("a.TSA")));
    EXPECT_EQ(std::memcmp(&partRead, &part, sizeof part), 0);
    EXPECT_EQ(std::memcmp(&actionRead, &action, sizeof action), 0);
}

TEST_F(ChainFiles, ShortLongMissingAndInvalidFiles)
{
    const ChainPart part = SamplePart();
    tagChainAction invalid = SampleAction();
    // The record has its full length and fails only on its content, which is why its error is
    // ERROR_INVALID_DATA and not ERROR_HANDLE_EOF.
    invalid.valveCount = 33;
    const QByteArray partBytes = RecordBytes(&part, sizeof part);
    const tagChainAction action = SampleAction();
    const QByteArray actionBytes = RecordBytes(&action, sizeof action);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool isAction;
        bool accepted;
        DWORD error;
    };
    // A file shorter than the record is refused, while extra bytes after a full record are
    // ignored.
    const Case cases[] = {
        {"short.TSP", partBytes.left(100), false, false, ERROR_HANDLE_EOF},
        {"empty.TSP", QByteArray(), false, false, ERROR_HANDLE_EOF},
        {"long.TSP", partBytes + QByteArray(76, '\x11'), false, true, ERROR_SUCCESS},
        {"short.TSA", actionBytes.left(91), true, false, ERROR_HANDLE_EOF},
        {"long.TSA", actionBytes + QByteArray(8, '\x22'), true, true, ERROR_SUCCESS},
        {"33rows.TSA", RecordBytes(&invalid, sizeof invalid), true, false, ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteAll(Path(c.name), c.bytes));
        // The caller's record is filled with a marker; only an accepted file replaces it.
        BYTE record[sizeof(ChainPart)];
        std::memset(record, 0xC3, sizeof record);
        BYTE before[sizeof record];
        std::memcpy(before, record, sizeof record);
        BOOL ok;
        if (c.isAction) {
            tagChainAction action;
            // The marker goes into the typed record before the read and is copied back afterwards,
            // so both kinds can be compared as plain bytes below.
            std::memcpy(&action, record, sizeof action);
            ok = ReadChainActionFile(action, Path(c.name));
            std::memcpy(record, &action, sizeof action);
        } else {
            ChainPart read;
            std::memcpy(&read, record, sizeof read);
            ok = ReadChainPartFile(read, Path(c.name));
            std::memcpy(record, &read, sizeof read);
        }
        EXPECT_EQ(ok != FALSE, c.accepted) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        // An accepted file is compared over the record size only, which leaves out the surplus of
        // the long files. A refused one must leave the whole buffer as it was.
        const std::size_t size = c.isAction ? sizeof(tagChainAction) : sizeof(ChainPart);
        if (c.accepted)
            EXPECT_EQ(std::memcmp(record, c.bytes.constData(), size), 0) << c.name;
        else
            EXPECT_EQ(std::memcmp(record, before, sizeof record), 0) << c.name;
    }

    ChainPart untouched = part;
    EXPECT_FALSE(ReadChainPartFile(untouched, Path("missing.TSP")));
    // A missing file has its own error code, and the caller's record stays as it was here too.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&untouched, &part, sizeof part), 0);
}

TEST_F(ChainFiles, FailedWritesLeaveNothingNewAndKeepTheOldFile)
{
    // A folder that does not exist: the error is reported and nothing is created.
    const QString missing = Path("no/such/folder/p.TSP");
    QString error;
    EXPECT_FALSE(WriteChainPartFile(missing, SamplePart(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    // A save over an existing file that fails midway (the same safe write the writers use)
    // keeps the file that was there.
    const QString path = Path("old.TSP");
    const ChainPart old = SamplePart();
    ASSERT_TRUE(WriteChainPartFile(path, old));
    ChainPart other = old;
    other.size = 99;
    // The callback writes 50 bytes of the other record and then returns false to report failure.
    // The partial data must not reach the path, so the old record is still there in full.
    EXPECT_FALSE(safefile::WriteFileWith(path, [&](QIODevice& file) {
        file.write(reinterpret_cast<const char*>(&other), 50);
        return false;
    }));
    EXPECT_EQ(testsupport::ReadAll(path), RecordBytes(&old, sizeof old));
}

} // namespace
