// The two hand-over blocks: the size block's byte layout, create-or-open keeping a held block's
// size, reads refused for short or missing blocks, and the removal of what this process made.
#include "common/CanvasSharedMemory.h"
#include "platform/NamedMapping.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each test block names that carry this process's id, so that runs side by side do not meet
// in the same system-wide blocks.
class CanvasSharedMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the removal below, since the prefix is part of the names under which blocks
        // are looked up.
        qputenv(kCanvasMappingPrefixEnv, QByteArray("hostest") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        RemoveCanvasSharedMemory();
    }
    void TearDown() override
    {
        // Removal comes before the prefix is unset; afterwards the names would no longer be those
        // the test used.
        RemoveCanvasSharedMemory();
        qunsetenv(kCanvasMappingPrefixEnv);
    }
};

TEST_F(CanvasSharedMemoryTest, SizeBlockIsTwoLittleEndianInt32)
{
    BYTE bytes[8];
    EncodeCanvasSize(CanvasSizeBlock{144, -2}, bytes);
    // 144 is 0x90, and -2 in two's complement is 0xFFFFFFFE, stored with its lowest byte first.
    // The sign has to survive the way back.
    const BYTE expected[8] = {0x90, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(bytes, bytes + 8, expected));
    const CanvasSizeBlock back = DecodeCanvasSize(bytes);
    EXPECT_EQ(back.width, 144);
    EXPECT_EQ(back.height, -2);
    EXPECT_TRUE(CanvasMappingName(kCanvasDibMapping).endsWith(QStringLiteral("_7FCANVASDIB")));
}

// A heel layer holds the heel view's colours 0..9 (8 and 9 the overlap marks) and nothing else,
// wherever the stray value lies.
TEST(HeelLayerCells, OnlyTheHeelColoursAreALayer)
{
    std::vector<BYTE> cells(1000);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = BYTE(i % 10);
    EXPECT_TRUE(AreHeelLayerCells(cells.data(), qint64(cells.size())));
    EXPECT_TRUE(AreHeelLayerCells(nullptr, 0));
    // A null pointer is accepted only with a count of zero; with cells to look at it is refused.
    EXPECT_FALSE(AreHeelLayerCells(nullptr, 4));
    // The first, an inner and the last cell, each with values from 10, the first one above the
    // heel colours, up to 0xFF. A check that left out either end would fail here.
    for (const std::size_t at : {std::size_t(0), std::size_t(517), cells.size() - 1})
        for (const BYTE stray : {BYTE(10), BYTE(16), BYTE(32), BYTE(0xFF)}) {
            std::vector<BYTE> bad = cells;
            bad[at] = stray;
            EXPECT_FALSE(AreHeelLayerCells(bad.data(), qint64(bad.size()))) << at << " " << int(stray);
            // Only the cells counted are looked at.
            EXPECT_EQ(AreHeelLayerCells(bad.data(), qint64(at)), true) << at;
        }
}

TEST_F(CanvasSharedMemoryTest, RoundTripAndChecks)
{
    CanvasSizeBlock size;
    std::vector<BYTE> cells(12, 0);
    // Nothing there yet; missing arguments.
    EXPECT_FALSE(ReadCanvasSizeFromSharedMemory(&size));
    EXPECT_FALSE(ReadCanvasDibFromSharedMemory(12, cells.data()));
    // -1 means that there is no block, as opposed to a size.
    EXPECT_EQ(CanvasDibMappingSize(), -1);
    EXPECT_FALSE(WriteCanvasSizeToSharedMemory(nullptr));
    EXPECT_FALSE(ReadCanvasSizeFromSharedMemory(nullptr));
    EXPECT_FALSE(WriteCanvasDibToSharedMemory(cells.data(), 0));

    const CanvasSizeBlock written{4, 3};
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&written));
    for (int i = 0; i < 12; ++i) cells[std::size_t(i)] = BYTE(i + 1);
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 12));
    EXPECT_EQ(CanvasDibMappingSize(), 12);

    ASSERT_TRUE(ReadCanvasSizeFromSharedMemory(&size));
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 3);
    // One byte longer than the block, so that the refused read of 13 below has room in the buffer
    // and fails only because of the block's size.
    std::vector<BYTE> back(13, 0xAA);
    ASSERT_TRUE(ReadCanvasDibFromSharedMemory(12, back.data()));
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), back.begin()));
    // More than the block holds: nothing is copied.
    std::fill(back.begin(), back.end(), BYTE(0xAA));
    EXPECT_FALSE(ReadCanvasDibFromSharedMemory(13, back.data()));
    // The first cell of the block is 1, so a 0xAA still here shows that not even a part was
    // copied.
    EXPECT_EQ(back[0], 0xAA);

    // The held block keeps its size: a larger write fails, a smaller one fits.
    std::vector<BYTE> larger(20, 7);
    EXPECT_FALSE(WriteCanvasDibToSharedMemory(larger.data(), 20));
    // Only 6 bytes are written, yet the block still reports 12: the size comes from its creation,
    // not from the last write.
    EXPECT_TRUE(WriteCanvasDibToSharedMemory(larger.data(), 6));
    EXPECT_EQ(CanvasDibMappingSize(), 12);

    // Released: what this process created is gone; the next write creates it with its own size.
    ReleaseCanvasSharedMemory();
    EXPECT_EQ(CanvasDibMappingSize(), -1);
    EXPECT_FALSE(ReadCanvasSizeFromSharedMemory(&size));
    // The same 20 bytes were refused while the 12-byte block was held.
    EXPECT_TRUE(WriteCanvasDibToSharedMemory(larger.data(), 20));
    EXPECT_EQ(CanvasDibMappingSize(), 20);
}

TEST_F(CanvasSharedMemoryTest, ABlockOfAnotherHolderIsUsedWithItsSizeAndNotRemoved)
{
    // Another process's blocks (kept open there): this process opens them and leaves them.
    CNamedMapping other;
    ASSERT_TRUE(other.CreateNew(CanvasMappingName(kCanvasDibMapping), 6));
    CNamedMapping otherSize;
    ASSERT_TRUE(otherSize.CreateNew(CanvasMappingName(kCanvasSizeMapping), 8));
    const BYTE cells[6] = {9, 8, 7, 6, 5, 4};
    // The size of the block found counts, not the size asked for: 7 bytes do not fit into 6.
    EXPECT_FALSE(WriteCanvasDibToSharedMemory(cells, 7));
    EXPECT_TRUE(WriteCanvasDibToSharedMemory(cells, 6));
    const CanvasSizeBlock size{3, 2};
    EXPECT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ReleaseCanvasSharedMemory();
    BYTE back[6] = {};
    // Read through the other holder's own mapping, which proves that the cells went into its block
    // and not into a second one of the same name.
    ASSERT_TRUE(other.Read(0, back, 6));
    EXPECT_TRUE(std::equal(cells, cells + 6, back));
    // The release above let go of the block without removing it, because this process had opened
    // it and not created it.
    EXPECT_EQ(CanvasDibMappingSize(), 6);
}

TEST_F(CanvasSharedMemoryTest, EveryHandOverHasBlocksOfItsOwnReadableByTheUserAlone)
{
    const std::optional<CanvasBlockNames> first = CreateHandOverBlocks(12);
    ASSERT_TRUE(first);
    // After the creation the general name lookup gives the names of this hand-over, so the read
    // and write functions reach its blocks without being passed a name.
    EXPECT_EQ(CanvasMappingName(kCanvasSizeMapping), first->size);
    EXPECT_EQ(CanvasMappingName(kCanvasDibMapping), first->cells);
    // The process id is part of the block name; the removal of left-overs depends on reading it
    // back.
    EXPECT_EQ(HandOverBlockOwner(first->size), QCoreApplication::applicationPid());
    EXPECT_EQ(CNamedMapping::ExistingSize(first->cells), 12);
    // Mode 0600: another user can neither read nor write them.
    const QString file = QStringLiteral("/dev/shm") + CNamedMapping::SystemName(first->cells);
    // Only the group and other bits are kept by the mask; the result must be empty whatever the
    // owner may do.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                           | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const std::optional<CanvasBlockNames> second = CreateHandOverBlocks(12);
    ASSERT_TRUE(second);
    EXPECT_NE(second->size, first->size);
    EXPECT_NE(second->cells, first->cells);
    // Two hand-overs with a size block and a cell block each.
    EXPECT_EQ(ExistingHandOverBlocks().size(), 4);
    // The end of a hand-over removes its own blocks, not another one's.
    RemoveCanvasSharedMemory();
    EXPECT_FALSE(HasCanvasBlockNames());
    EXPECT_EQ(CNamedMapping::ExistingSize(second->cells), -1);
    EXPECT_EQ(CNamedMapping::ExistingSize(first->cells), -1) << "held by this process, released with it";
    // A hand-over without any cell bytes is refused.
    EXPECT_FALSE(CreateHandOverBlocks(0));
}

TEST_F(CanvasSharedMemoryTest, KelvaryTakesOnlyTheNamesOfOneHandOverFromItsCommandLine)
{
    const std::optional<CanvasBlockNames> names = CreateHandOverBlocks(4);
    ASSERT_TRUE(names);
    const QString program = QStringLiteral("kelvary");
    QStringList good{program};
    good += CanvasBlockArguments(*names);
    EXPECT_EQ(CanvasBlockNamesFromArguments(good).size, names->size);
    EXPECT_EQ(CanvasBlockNamesFromArguments(good).cells, names->cells);
    const QString size = QLatin1String(kSizeBlockOption), cells = QLatin1String(kCellBlockOption);
    // Puts one more digit before the last part of the name: still shaped like a cell block's name,
    // but of a different hand-over than names->size.
    const QString other = QString(names->cells).replace(QStringLiteral("-7FCANVASDIB"), QStringLiteral("1-7FCANVASDIB"));
    struct Case
    {
        const char* name;
        QStringList arguments;
    };
    // The names are taken as a pair or not at all. A missing, repeated, swapped or foreign name
    // must leave the result empty, so that a size is never combined with the cells of another
    // hand-over.
    for (const Case& c : {Case{"none", {program}},
                          Case{"size only", {program, size, names->size}},
                          Case{"the plain names", {program, size, CanvasMappingName(kCanvasSizeMapping), cells,
                                                   QString::fromLocal8Bit(qgetenv(kCanvasMappingPrefixEnv)) + QStringLiteral("7FCANVASDIB")}},
                          Case{"kinds swapped", {program, size, names->cells, cells, names->size}},
                          Case{"two hand-overs", {program, size, names->size, cells, other}},
                          Case{"given twice", {program, size, names->size, cells, names->cells, size, names->size}},
                          Case{"a name missing", {program, size, names->size, cells}}}) {
        EXPECT_TRUE(CanvasBlockNamesFromArguments(c.arguments).IsEmpty()) << c.name;
    }
}

TEST_F(CanvasSharedMemoryTest, TheLeftOversOfAnEndedRunGoAndThoseOfARunningOneStay)
{
    // A process that has ended, and one that runs.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the QProcess still counts as running; after waitForFinished processId() gives 0.
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QProcess running;
    // Long enough to outlive the checks; it is killed further down.
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    const QString prefix = QString::fromLocal8Bit(qgetenv(kCanvasMappingPrefixEnv));
    // Builds a name in the form of a hand-over block: prefix, "hos", process id, a distinguishing
    // part and the kind of block. This lets the test make blocks that seem to belong to other
    // processes.
    const auto name = [&](qint64 pid, const char* base) {
        return QStringLiteral("%1hos%2-1abcdef01-%3").arg(prefix).arg(pid).arg(QLatin1String(base));
    };
    CNamedMapping a, b, c, plain;
    ASSERT_TRUE(a.CreateNew(name(gone, kCanvasSizeMapping), 8));
    ASSERT_TRUE(b.CreateNew(name(gone, kCanvasDibMapping), 8));
    ASSERT_TRUE(c.CreateNew(name(running.processId(), kCanvasDibMapping), 8));
    // No number follows "hos", so no owner can be read from this name and the clean-up has to
    // leave it alone.
    ASSERT_TRUE(plain.CreateNew(prefix + QStringLiteral("hosnot-a-pid-7FCANVASDIB"), 8));
    // Keeps the blocks in existence after Close, like those of a run that ended without tidying
    // up.
    for (CNamedMapping* m : {&a, &b, &c, &plain}) m->LeaveOnClose();
    EXPECT_EQ(HandOverBlockOwner(name(gone, kCanvasSizeMapping)), gone);
    EXPECT_EQ(HandOverBlockOwner(plain.Name()), 0);
    const QString cName = c.Name(), plainName = plain.Name();
    for (CNamedMapping* m : {&a, &b, &c, &plain}) m->Close();

    // The two blocks of the ended process. The one of the running process and the one without an
    // owner stay.
    EXPECT_EQ(RemoveStaleHandOverBlocks(), 2);
    EXPECT_EQ(CNamedMapping::ExistingSize(name(gone, kCanvasSizeMapping)), -1);
    EXPECT_EQ(CNamedMapping::ExistingSize(name(gone, kCanvasDibMapping)), -1);
    EXPECT_EQ(CNamedMapping::ExistingSize(cName), 8);
    EXPECT_EQ(CNamedMapping::ExistingSize(plainName), 8);
    running.kill();
    // Waiting also collects the ended child; until then its process id would still exist and its
    // block would count as in use.
    running.waitForFinished();
    EXPECT_EQ(RemoveStaleHandOverBlocks(), 1);
    // Without an owner the block is never stale, so the test removes it by name.
    EXPECT_TRUE(CNamedMapping::Remove(plainName));
}

} // namespace
