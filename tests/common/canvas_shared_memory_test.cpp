// The two hand-over blocks: the size block's byte layout, create-or-open keeping a held block's
// size, reads refused for short or missing blocks, and the removal of what this process made.
#include "common/CanvasSharedMemory.h"
#include "platform/NamedMapping.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class CanvasSharedMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv(kCanvasMappingPrefixEnv, QByteArray("hostest") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        RemoveCanvasSharedMemory();
    }
    void TearDown() override
    {
        RemoveCanvasSharedMemory();
        qunsetenv(kCanvasMappingPrefixEnv);
    }
};

TEST_F(CanvasSharedMemoryTest, SizeBlockIsTwoLittleEndianInt32)
{
    BYTE bytes[8];
    EncodeCanvasSize(CanvasSizeBlock{144, -2}, bytes);
    const BYTE expected[8] = {0x90, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(bytes, bytes + 8, expected));
    const CanvasSizeBlock back = DecodeCanvasSize(bytes);
    EXPECT_EQ(back.width, 144);
    EXPECT_EQ(back.height, -2);
    EXPECT_TRUE(CanvasMappingName(kCanvasDibMapping).endsWith(QStringLiteral("_7FCANVASDIB")));
}

TEST_F(CanvasSharedMemoryTest, RoundTripAndChecks)
{
    CanvasSizeBlock size;
    std::vector<BYTE> cells(12, 0);
    // Nothing there yet; missing arguments.
    EXPECT_FALSE(ReadCanvasSizeFromSharedMemory(&size));
    EXPECT_FALSE(ReadCanvasDibFromSharedMemory(12, cells.data()));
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
    std::vector<BYTE> back(13, 0xAA);
    ASSERT_TRUE(ReadCanvasDibFromSharedMemory(12, back.data()));
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), back.begin()));
    // More than the block holds: nothing is copied.
    std::fill(back.begin(), back.end(), BYTE(0xAA));
    EXPECT_FALSE(ReadCanvasDibFromSharedMemory(13, back.data()));
    EXPECT_EQ(back[0], 0xAA);

    // The held block keeps its size: a larger write fails, a smaller one fits.
    std::vector<BYTE> larger(20, 7);
    EXPECT_FALSE(WriteCanvasDibToSharedMemory(larger.data(), 20));
    EXPECT_TRUE(WriteCanvasDibToSharedMemory(larger.data(), 6));
    EXPECT_EQ(CanvasDibMappingSize(), 12);

    // Released: what this process created is gone; the next write creates it with its own size.
    ReleaseCanvasSharedMemory();
    EXPECT_EQ(CanvasDibMappingSize(), -1);
    EXPECT_FALSE(ReadCanvasSizeFromSharedMemory(&size));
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
    EXPECT_FALSE(WriteCanvasDibToSharedMemory(cells, 7));
    EXPECT_TRUE(WriteCanvasDibToSharedMemory(cells, 6));
    const CanvasSizeBlock size{3, 2};
    EXPECT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ReleaseCanvasSharedMemory();
    BYTE back[6] = {};
    ASSERT_TRUE(other.Read(0, back, 6));
    EXPECT_TRUE(std::equal(cells, cells + 6, back));
    EXPECT_EQ(CanvasDibMappingSize(), 6);
}

} // namespace
