// The clipboard blocks of command and valve rows: exact layouts, blocks from other programs
// that lie about their count or size, and the two paste algorithms.
#include "chain/ChainClipboard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The count and the number of zero bytes behind it are independent, so a test can build a block
// whose count lies. The count is copied in the machine's own byte order.
QByteArray Block(std::int32_t count, qsizetype itemBytes)
{
    QByteArray b(reinterpret_cast<const char*>(&count), 4);
    b.append(itemBytes, '\0');
    return b;
}

tagValveRowData V(int valve, int position, int state) { return tagValveRowData{valve, position, state}; }

tagChainAction ActionWithRows(int rows)
{
    // Row i gets valve number i + 1 in its low seven bits and position 0, so a moved row can be
    // recognised by its valve number. rows must not exceed the 32 rows of an action, as the loop
    // has no check.
    tagChainAction a;
    ResetChainAction(a);
    a.valveCount = DWORD(rows);
    for (int i = 0; i < rows; ++i)
        a.valves[i] = WORD(i + 1);
    return a;
}

} // namespace

TEST(ChainClipboard, BlocksRoundTripWithTheirExactSizes)
{
    // 31, 511 and 3 are the all-ones values of five, nine and two bits, which together fill the
    // 16-bit command word.
    const std::vector<BIT_CMD_UNION> cmds{BIT_CMD_UNION::Make(2, 15, 1), BIT_CMD_UNION::Make(31, 511, 3)};
    const QByteArray c = EncodeCommandRows(cmds);
    // Two words of 2 bytes, the 4-byte count and 2 bytes of padding at the end: 10 bytes.
    EXPECT_EQ(c.size(), 2 * 2 + 6);
    const auto back = DecodeCommandRows(c);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].raw, cmds[1].raw);

    const std::vector<tagValveRowData> valves{V(3, 100, 1), V(80, 512 | 12, 0)};
    const QByteArray v = EncodeValveRows(valves);
    // Two rows of 12 bytes behind the 4-byte count: 28 bytes, here without padding.
    EXPECT_EQ(v.size(), 12 * 2 + 4);
    const auto vback = DecodeValveRows(v);
    ASSERT_TRUE(vback);
    EXPECT_EQ((*vback)[1].position, 512 | 12);

    EXPECT_EQ(DecodeCommandRows(EncodeCommandRows({}))->size(), 0u); // nothing to paste
    EXPECT_EQ(DecodeValveRowsKind(EncodeValveRowsKind(true)), std::optional<bool>(true));
    EXPECT_EQ(DecodeValveRowsKind(EncodeValveRowsKind(false)), std::optional<bool>(false));
}

TEST(ChainClipboard, HostileBlocksAreRefused)
{
    struct Case
    {
        const char* what;
        QByteArray block;
        bool valves;
    };
    QByteArray bigValve = EncodeValveRows({V(1, 0, 0)});
    const std::int32_t huge = 200;
    // Offset 4 skips the count and hits the first int of the first row, its valve number.
    std::memcpy(bigValve.data() + 4, &huge, 4); // valve number beyond seven bits
    // 0x400 is 1024 and needs eleven bits; the signed form 512 | 12 gets by with ten.
    QByteArray badPosition = EncodeValveRows({V(1, 0x400, 0)});
    QByteArray badState = EncodeValveRows({V(1, 0, -1)});
    // Most blocks break one rule and keep the others: Block(2, 23) is one byte short of two valve
    // rows, while Block(33, 33 * 12) covers its count exactly and fails on the row limit of 32.
    // The count 0x7FFFFFFF would overflow a 32-bit size calculation.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"three bytes", QByteArray(3, '\0'), true},
        {"negative count", Block(-1, 20), false},
        {"huge count", Block(0x7FFFFFFF, 20), true},
        {"count beyond the block", Block(3, 4), false},
        {"count beyond the block", Block(2, 23), true},
        {"more command rows than a set", Block(11, 22 + 2), false},
        {"more valve rows than an action", Block(33, 33 * 12), true},
        {"oversized block", Block(1, 100000), false},
        {"valve number too wide", bigValve, true},
        {"position too wide", badPosition, true},
        {"negative state", badState, true},
    };
    for (const Case& c : cases) {
        if (c.valves)
            EXPECT_FALSE(DecodeValveRows(c.block)) << c.what;
        else
            EXPECT_FALSE(DecodeCommandRows(c.block)) << c.what;
    }
    // The kind is a flag, so a count word of 2 is refused, as is a block shorter than the word.
    EXPECT_FALSE(DecodeValveRowsKind(Block(2, 0)));
    EXPECT_FALSE(DecodeValveRowsKind(QByteArray(2, '\0')));
    // Count exactly covered, padding missing: still whole rows.
    EXPECT_EQ(DecodeCommandRows(Block(2, 4))->size(), 2u);
}

TEST(ChainClipboard, CommandRowsPaste)
{
    const BIT_CMD_UNION o0 = BIT_CMD_UNION::Make(1, 1), o1 = BIT_CMD_UNION::Make(2, 2), o2 = BIT_CMD_UNION::Make(3, 3);
    const BIT_CMD_UNION c0 = BIT_CMD_UNION::Make(10, 10), c1 = BIT_CMD_UNION::Make(11, 11);
    BIT_CMD_UNION words[kCommandSetWords] = {o0, o1, o2};
    // Inserting at index 1 moves o1 and o2 two places down, to indexes 3 and 4. The result is the
    // new row count, 3 + 2 = 5.
    ASSERT_EQ(InsertCommandRows(words, 3, 1, {c0, c1}), std::optional<int>(5));
    const WORD expected[] = {o0.raw, c0.raw, c1.raw, o1.raw, o2.raw, 0, 0, 0, 0, 0};
    for (int i = 0; i < kCommandSetWords; ++i)
        EXPECT_EQ(words[i].raw, expected[i]) << i;

    // Appending and filling the eighth row.
    BIT_CMD_UNION full[kCommandSetWords] = {o0, o1, o2, o0, o1, o2};
    // An index equal to the row count appends: 6 + 2 = 8 rows still fit, although the array has
    // ten words.
    EXPECT_EQ(InsertCommandRows(full, 6, 6, {c0, c1}), std::optional<int>(8));
    EXPECT_EQ(full[7].raw, c1.raw);

    // Rows that would pass the eighth row: refused, nothing lost.
    BIT_CMD_UNION eight[kCommandSetWords] = {o0, o1, o2, o0, o1, o2, o0, o1};
    BIT_CMD_UNION before[kCommandSetWords];
    std::memcpy(before, eight, sizeof eight);
    // The refusal must come before the first word is moved, or the comparison with the copy fails.
    EXPECT_FALSE(InsertCommandRows(eight, 8, 6, {c0, c1, c0, c1}));
    EXPECT_EQ(std::memcmp(before, eight, sizeof eight), 0);
    EXPECT_FALSE(InsertCommandRows(eight, 3, 4, {c0})); // past the rows
}

TEST(ChainClipboard, ValveRowsPasteAtTheEnd)
{
    // Five rows at row 30 of 31: rows 30 and 31 take the first two, the rest fall off.
    tagChainAction a = ActionWithRows(31);
    // Unlike command rows, valve rows that do not fit are cut and the paste still succeeds: 31 + 5
    // = 36 is capped at 32. The old row at index 30 gives way too.
    ASSERT_TRUE(InsertValveRows(a, 31, 30, {V(60, 1, 1), V(61, 2, 0), V(62, 3, 1), V(63, 4, 1), V(64, 5, 1)}, false, false));
    EXPECT_EQ(a.valveCount, 32u);
    EXPECT_EQ(a.valves[29] & 0x7F, 30);
    EXPECT_EQ(a.valves[30] & 0x7F, 60);
    EXPECT_EQ(a.valves[31] & 0x7F, 61);
    // Bit i of valveStates belongs to row index i, so bits 30 and 31 hold the states of valves 60
    // and 61.
    EXPECT_EQ((a.valveStates >> 30) & 1, 1u);
    EXPECT_EQ((a.valveStates >> 31) & 1, 0u);
}

TEST(ChainClipboard, ValveRowsPasteAboveKeepsMovedStatesAndSigns)
{
    tagChainAction a = ActionWithRows(3);
    SetValvePosition(512 | 12, a, 2, true); // row 2 at -12
    // Rows 2 and 3 are on. A row with state 0 inserted at index 1 leaves bit 0 alone and moves
    // bits 1 and 2 to bits 2 and 3, hence 0b1100 below.
    a.valveStates = 0b110;
    ASSERT_TRUE(InsertValveRows(a, 3, 1, {V(40, 5, 0)}, true, true));
    EXPECT_EQ(a.valveCount, 4u);
    EXPECT_EQ(a.valves[1] & 0x7F, 40);
    EXPECT_EQ(a.valves[2] & 0x7F, 2);
    // Position rows count from 1, unlike the valves array: the old row 2 is now row 3, and its
    // sign must have moved with it.
    EXPECT_EQ(SignedValvePosition(GetValvePosition(3, a)), -12);
    EXPECT_EQ(SignedValvePosition(GetValvePosition(2, a)), 5);
    EXPECT_EQ(a.valveStates, 0b1100u);
}

TEST(ChainClipboard, ValvePositionsKeepTheirValuesAcrossKinds)
{
    struct Case
    {
        int stored;                    // as copied
        std::optional<bool> sourceHeel; // nothing: rows from a program that does not say
        bool targetHeel;
        bool pasted;
        int shown; // the grid's value after the paste
    };
    // Bit 512 is the sign in a heel action, so 600 reads as -(600 - 512) = -88 there. Values below
    // 512 mean the same in both kinds; a value without an equal in the target refuses the whole
    // paste.
    const Case cases[] = {
        {1000, false, false, true, 999},      // an ordinary action caps at 999
        {600, false, false, true, 600},
        {600, false, true, false, 0},          // would read as -88 in a heel action
        {300, false, true, true, 300},
        {512 | 12, true, false, false, 0},     // -12 has no ordinary form
        {12, true, false, true, 12},
        {512 | 12, true, true, true, -12},
        {600, std::nullopt, true, true, -88}, // kind unknown: the stored form as it stands
    };
    for (const Case& c : cases) {
        tagChainAction a = ActionWithRows(1);
        const tagChainAction before = a;
        const bool ok = InsertValveRows(a, 1, 1, {V(7, c.stored, 1)}, c.targetHeel, c.sourceHeel);
        EXPECT_EQ(ok, c.pasted) << c.stored;
        if (!ok) {
            EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0) << c.stored;
            continue;
        }
        const WORD p = GetValvePosition(2, a);
        EXPECT_EQ(c.targetHeel ? SignedValvePosition(p) : int(p), c.shown) << c.stored;
    }
}

TEST(ChainClipboard, PartBlocksCarryOnePartOfAKnownType)
{
    ChainPart part;
    ResetChainPart(part);
    part.partType = 5;
    part.speed = 77;
    part.commandSets[1][2] = BIT_CMD_UNION::Make(3, 40, 1);
    const QByteArray block = EncodePart(part);
    // The 4-byte count and one part of 124 bytes.
    EXPECT_EQ(block.size(), 4 + 124);
    const auto back = DecodePart(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(&*back, &part, sizeof part), 0);

    QByteArray emptySlot = block;
    emptySlot[4] = 15; // partType 15: an empty slot, not a part
    QByteArray twoParts = block;
    twoParts[0] = 2;
    // The sizes 127 and 129 miss the exact 128 by one byte each way. The last block has a right
    // count and part type 0, so its extra 100 bytes alone must refuse it.
    for (const QByteArray& hostile : {QByteArray(), block.left(127), block + QByteArray(1, '\0'), emptySlot, twoParts,
                                      Block(1, 124 + 100)})
        EXPECT_FALSE(DecodePart(hostile)) << hostile.size();
}
