/*
 * Checks the rules of the raw chain block and of the commands stored in its parts: counting and
 * listing parts, packing names, circle-control rows and valve positions, telling heel actions from
 * ordinary ones, and limiting and rescaling command values. Most tests build a block or part with
 * InitChainBlock, MakeChain or MakePart, fill a few rows and compare what the helpers return or
 * leave behind. Where a call is refused, the bytes are often compared with an earlier copy,
 * because a refusal must change nothing. The rescaling tests share a small chain in which one part
 * is a leg and one a heel, since the two follow different limits.
 */
#include "chain/ChainBlock.h"
#include "chain/CommandRules.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace chaintest;

TEST(ChainBlock, FreshBlock)
{
    PatternMainBlock block;
    // The block is filled with a non-zero pattern first, so a field that InitChainBlock forgets to
    // set shows up instead of passing as zero.
    std::memset(&block, 0xAB, sizeof block);
    InitChainBlock(block);
    EXPECT_EQ(ChainPartCount(block), 0);
    EXPECT_EQ(GetChainTotalNeedles(block), 30);
    EXPECT_EQ(GetChainName(block), QString());
    // 72 part types of 15, 400 selector entries of 20 and the 30 of the needle count.
    EXPECT_EQ(block.checksum, 72u * 15 + 400 * 20 + 30);
    EXPECT_EQ(ChainChecksum(block), block.checksum);
    EXPECT_FALSE(HasDensityData(block));
    for (const tagChainAction& a : block.actions)
        for (const ChainSelectorEntry& e : a.selectors)
            EXPECT_EQ(e.dataIndex, 20);

    // The fixed offsets hold what the named fields say.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    // These offsets fix the layout in memory: a field added, removed or resized ahead of one of
    // them would move it. 30 is the needle count, 15 the type of an empty part and 20 a selector
    // entry.
    EXPECT_EQ(bytes[16364], 30);
    EXPECT_EQ(bytes[0], 15);
    EXPECT_EQ(bytes[8928], 20);

    SetChainTotalNeedles(block, 200);
    EXPECT_EQ(GetChainTotalNeedles(block), 200);
    // The last of the sixteen entries is used, so a density check that stops early would miss it.
    block.edgeDensity[15] = 1;
    EXPECT_TRUE(HasDensityData(block));
}

TEST(ChainBlock, PartCount)
{
    struct Case
    {
        const char* name;
        // Receives a freshly initialised block, in which every slot is empty, and fills just the
        // slots the case needs.
        std::function<void(PatternMainBlock&)> fill;
        int count;
    };
    auto set = [](PatternMainBlock& b, int number, int type) { b.parts[number - 1] = MakePart(type); };
    // The count reaches to the furthest closing part and ignores what follows: with an end at 5
    // and a part at 9 it is 5, and a fast reset at 7 raises it to 7. Without a closing part the
    // three filled slots give 3. An end in slot 1 gives 1, even with a start part behind it.
    const Case cases[] = {
        {"empty", [](PatternMainBlock&) {}, 0},
        {"no end part", [&](PatternMainBlock& b) { set(b, 1, 0); set(b, 2, 5); set(b, 3, 7); }, 3},
        {"end at 5, more at 9",
         [&](PatternMainBlock& b) {
             for (int n = 1; n <= 4; ++n) set(b, n, 5);
             set(b, 5, 12);
             set(b, 9, 3);
         },
         5},
        {"fast reset at 7 as well",
         [&](PatternMainBlock& b) {
             for (int n = 1; n <= 4; ++n) set(b, n, 5);
             set(b, 5, 12);
             set(b, 7, 13);
             set(b, 9, 3);
         },
         7},
        {"end only in the last slot", [&](PatternMainBlock& b) { set(b, 72, 12); }, 72},
        {"end first, start second", [&](PatternMainBlock& b) { set(b, 1, 12); set(b, 2, 0); }, 1},
    };
    for (const Case& c : cases) {
        PatternMainBlock block;
        InitChainBlock(block);
        c.fill(block);
        EXPECT_EQ(ChainPartCount(block), c.count) << c.name;
    }
}

TEST(ChainBlock, PartLists)
{
    PatternMainBlock block = MakeChain({0, 5, 13, 12, 14, 0, 12});
    // The list starts with a stray 99, which shows that the helpers replace the content of the
    // list instead of appending to it.
    std::vector<int> list{99};
    CollectStartParts(list, block);
    EXPECT_EQ(list, (std::vector<int>{1})); // the start part at 6 lies after the chain's end
    CollectEndParts(list, block);
    // End parts are listed beyond the first one, so both 4 and 7 appear. The numbers in these
    // lists count from 1.
    EXPECT_EQ(list, (std::vector<int>{4, 7}));
    CollectFastResetParts(list, block);
    EXPECT_EQ(list, (std::vector<int>{3}));
}

TEST(ChainBlock, ChainName)
{
    PatternMainBlock block;
    InitChainBlock(block);

    // The limit is twelve bytes in code page 936, not twelve characters: six Chinese characters at
    // two bytes each just fit. Seven need fourteen bytes and are refused with 4, as are thirteen
    // Latin letters.
    EXPECT_EQ(SetChainName(U("一二三四五六"), block), 0);
    EXPECT_EQ(GetChainName(block), U("一二三四五六"));

    PatternMainBlock before;
    // Copied as raw bytes because memcmp further down looks at the whole block, padding included.
    std::memcpy(&before, &block, sizeof block);
    EXPECT_EQ(SetChainName(U("一二三四五六七"), block), 4);
    EXPECT_EQ(SetChainName(QStringLiteral("ABCDEFGHIJKLM"), block), 4);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);

    EXPECT_EQ(SetChainName(QStringLiteral("ABCDEFGHIJKL"), block), 0);
    EXPECT_EQ(GetChainName(block), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(SetChainName(U("一二三四五ab"), block), 0);
    EXPECT_EQ(GetChainName(block), U("一二三四五ab"));

    EXPECT_EQ(SetChainName(QString(), block), 0);
    EXPECT_EQ(GetChainName(block), QStringLiteral("default"));
    // "default" has seven letters, so the zero must stand at index 7. The name before it filled
    // all twelve bytes, and without the terminator its remaining bytes would be read as part of
    // the new name.
    EXPECT_EQ(block.chainName[7], 0);

    // A name code page 936 cannot hold is stored as "default", whatever its length; a real
    // question mark is kept.
    for (const QString& name : {U("链😀"), U("ทดสอบ"), U("ทดสอบทดสอบทดสอบ"), QString(QChar(0xD800))}) {
        // The name is set to "x" before each round, so a "default" left by the previous round
        // cannot pass for a new one.
        SetChainName(U("x"), block);
        // The third name has fifteen characters and still returns 0 rather than 4, so the question
        // whether the code page can hold a name comes before the check of its length.
        EXPECT_EQ(SetChainName(name, block), 0) << name.toStdString();
        EXPECT_EQ(GetChainName(block), QStringLiteral("default")) << name.toStdString();
    }
    // A question mark typed by the user must not be mistaken for the character that often replaces
    // one the code page lacks.
    EXPECT_EQ(SetChainName(U("链?"), block), 0);
    EXPECT_EQ(GetChainName(block), U("链?"));

    EXPECT_EQ(GbkByteLength(U("袜a")), 3);
    EXPECT_EQ(GbkByteLength(QString()), 0);
}

TEST(ChainBlock, CircleControlRows)
{
    ChainPart part = MakePart(5);
    EXPECT_EQ(CircleControlCount(part), 0);
    // The count runs up to the last row with a valid action, so the empty row between 1 and 3 is
    // included and the row with 51 is not: three rows.
    SetRows(part, {Row(1), Row(0), Row(3), Row(51)});
    EXPECT_EQ(CircleControlCount(part), 3); // action 51 is no action; action 0 inside counts

    std::vector<unsigned int> actions;
    SetRows(part, {Row(4), Row(2), Row(4), Row(0)});
    EXPECT_EQ(CollectPartActions(part, actions), 2);
    // The actions come out sorted, each once and without the 0: rows 4, 2, 4, 0 give 2 and 4.
    EXPECT_EQ(actions, (std::vector<unsigned int>{2, 4}));

    // Insertion moves the later rows down.
    ChainPart p = MakePart(5);
    SetRows(p, {Row(1), Row(2)});
    CircleControlFault fault;
    EXPECT_EQ(InsertCircleControlWord(&fault, 0, p, Row(9, 3, 2)), 0);
    EXPECT_EQ(p.circleControl[0].raw, Row(9, 3, 2).raw);
    EXPECT_EQ(p.circleControl[1].action(), 1);
    EXPECT_EQ(p.circleControl[2].action(), 2);

    // Refusals change nothing.
    ChainPart full = MakePart(5);
    SetRows(full, {Row(1), Row(2), Row(3), Row(4), Row(5), Row(6), Row(7), Row(8)});
    ChainPart copy = full;
    // With all eight rows in use the insertion returns 8, although index 2 is valid; the last row
    // is never pushed out to make room. The fault argument may be null.
    EXPECT_EQ(InsertCircleControlWord(nullptr, 2, full, Row(9)), 8);
    EXPECT_EQ(std::memcmp(&copy, &full, sizeof full), 0);
    // An action number above 50 gives -2 and fills in the fault, while an index outside 0 to 7
    // gives -1.
    EXPECT_EQ(InsertCircleControlWord(&fault, 0, p, Row(51)), -2);
    EXPECT_EQ(fault.kind, 1);
    EXPECT_EQ(InsertCircleControlWord(nullptr, 8, p, Row(1)), -1);
    EXPECT_EQ(InsertCircleControlWord(nullptr, -1, p, Row(1)), -1);
    EXPECT_EQ(p.circleControl[0].action(), 9);
}

TEST(ChainBlock, HeelQueries)
{
    // start, heel running on, heel closing, foot, end
    PatternMainBlock block = MakeChain({0, 6, 6, 7, 12});
    SetRows(block.parts[0], {Row(1)});
    SetRows(block.parts[1], {Row(2), Row(3, 0, 7)});
    SetRows(block.parts[2], {Row(4), Row(5)});
    SetRows(block.parts[3], {Row(6)});
    block.parts[1].heelCentre = 100;
    block.parts[2].heelCentre = 150;

    std::vector<unsigned int> heel;
    EXPECT_EQ(CollectHeelActions(heel, block, 0), 3);
    // Action 2, the first row of the first heel, is not a heel action, but the row after it is.
    // The first heel runs on, so the second heel starts as a heel action at once: 3, 4 and 5.
    EXPECT_EQ(heel, (std::vector<unsigned int>{3, 4, 5}));
    EXPECT_TRUE(IsHeelAction(block, 4, 0));
    EXPECT_FALSE(IsHeelAction(block, 2, 0));
    EXPECT_TRUE(IsPlainActionInHeelPart(block, 2, 0));
    EXPECT_FALSE(IsPlainActionInHeelPart(block, 6, 0));
    EXPECT_TRUE(IsHeelClosingAction(block, 5));
    // Action 3 ends a heel part too, but that heel runs on, so the closing action is 5, the last
    // row of the second part.
    EXPECT_FALSE(IsHeelClosingAction(block, 3));

    std::vector<unsigned int> running;
    EXPECT_EQ(CollectHeelContinuousParts(running, block), 1);
    // These numbers are indexes from 0, unlike the lists of start and end parts, which count from
    // 1: the entry 1 means parts[1].
    EXPECT_EQ(running, (std::vector<unsigned int>{1}));
    // Part 2 has a centre of 150 of its own, but the whole run answers with the centre of the part
    // it began in, 100.
    EXPECT_EQ(GetHeelRunCentre(2, block), 100);
    EXPECT_EQ(GetHeelRunCentre(1, block), 100);
    EXPECT_EQ(GetHeelRunCentre(3, block), 0); // not a heel part
    EXPECT_EQ(GetHeelRunCentre(40, block), 0);

    // A later use of an action in a leg part makes it an ordinary action again.
    SetRows(block.parts[3], {Row(4)});
    // The foot part now uses action 4 after the heel did, and the later use decides, so 4 drops
    // out of the list.
    CollectHeelActions(heel, block, 0);
    EXPECT_EQ(heel, (std::vector<unsigned int>{3, 5}));

    // On machine type 48 a heel part whose first row has feature 6 has no heel actions.
    PatternMainBlock b48 = MakeChain({0, 6, 12});
    SetRows(b48.parts[1], {Row(2, 0, 6), Row(3)});
    CollectHeelActions(heel, b48, 48);
    EXPECT_TRUE(heel.empty());
    // The same chain with type 0 gives action 3 again, so the empty list above comes from the
    // machine type and not from the rows.
    CollectHeelActions(heel, b48, 0);
    EXPECT_EQ(heel, (std::vector<unsigned int>{3}));
}

TEST(ChainBlock, ValvePositions)
{
    tagChainAction action;
    ResetChainAction(action);
    action.valves[0] = 17;
    struct Case
    {
        int value;
        bool heel;
        int stored;
    };
    // An ordinary position is limited to 999, so 1000 is stored as 999. A heel value is masked to
    // ten bits instead: 1000 stays 1000, and 0x200 | 359 keeps its sign bit, which is read as
    // -359.
    const Case cases[] = {{0, false, 0},    {511, false, 511}, {512, false, 512},
                          {999, false, 999}, {1000, false, 999}, {0x200 | 359, true, 0x200 | 359},
                          {1000, true, 1000 & 0x3FF}};
    for (const Case& c : cases) {
        SetValvePosition(c.value, action, 1, c.heel);
        EXPECT_EQ(GetValvePosition(1, action), c.stored) << c.value;
        // The valve number shares its word with the position, so writing a position must leave the
        // low seven bits alone.
        EXPECT_EQ(action.valves[0] & 0x7F, 17) << "valve number kept";
    }
    EXPECT_EQ(SignedValvePosition(0x200 | 359), -359);
    EXPECT_EQ(SignedValvePosition(359), 359);

    tagChainAction copy = action;
    // Valves are numbered 1 to 32. Numbers on either side are ignored when writing and read as 0.
    SetValvePosition(5, action, 0, false);
    SetValvePosition(5, action, 33, false);
    EXPECT_EQ(std::memcmp(&copy, &action, sizeof action), 0);
    EXPECT_EQ(GetValvePosition(0, action), 0);
    EXPECT_EQ(GetValvePosition(33, action), 0);

    const PackedValveRow packed = PackValveRow({12, 600, 1}, false, 3);
    // Nine bits of the position fit above the valve number; the tenth goes into a separate mask.
    // 600 is 512 + 88, so the word is 12 + 88 * 128 = 11276, and bit 2 of the mask is set because
    // this is row 3.
    EXPECT_EQ(packed.word, (12 | ((600 & 0x1FF) << 7)));
    EXPECT_EQ(packed.signBit, 1u << 2);
    EXPECT_EQ(packed.state, 1);
    // The limit of 999 is applied before the split, so 1500 puts 999 - 512 = 487 into the word.
    EXPECT_EQ(PackValveRow({12, 1500, 0}, false, 1).word, (12 | ((999 & 0x1FF) << 7)));
    EXPECT_EQ(PackValveRow({12, 100, 0}, false, 1).signBit, 0u);
}

TEST(ChainBlock, TextHelpers)
{
    // The leading digits are the number and the text after them is dropped. Results stay within
    // the seven bits of a valve number: 200 and a number too long for an int both give 127, while
    // a minus sign, a letter or an empty text gives 0.
    const std::pair<const char*, int> valves[] = {
        {"12", 12}, {"12:主阀", 12}, {"200", 127}, {"x", 0}, {"", 0}, {"99999999999999999999", 127}, {"-3", 0}};
    for (const auto& [text, number] : valves)
        EXPECT_EQ(ParseValveNumber(U(text)), number) << text;
    const QStringList states = ChainStringList(Strings(), 747);
    EXPECT_EQ(FindStringIndex(states, U("保持")), 2);
    // An unknown text gives 0, which is also the index of the first entry, so a caller cannot tell
    // the two apart by the result.
    EXPECT_EQ(FindStringIndex(states, U("?")), 0);
}

TEST(ChainBlock, ActionUsage)
{
    PatternMainBlock block = MakeChain({0, 5, 12});
    SetRows(block.parts[0], {Row(1)});
    SetRows(block.parts[1], {Row(1), Row(2), Row(1)});
    QStringList usage;
    BuildActionUsage(block, usage, ChainStringList(Strings(), 564));
    // There is one entry for each of the fifty actions, and an action that no part uses has an
    // empty text.
    ASSERT_EQ(usage.size(), 50);
    // Parts are joined by tabs and each is named once, although the second part uses action 1 in
    // two rows.
    EXPECT_EQ(usage[0], U("1:开始\t2:袜筒"));
    EXPECT_EQ(usage[1], U("2:袜筒"));
    EXPECT_EQ(usage[2], QString());
    BuildActionUsage(block, usage, QStringList());
    // Without a name for the part type the number and the colon are still written, followed by a
    // blank.
    EXPECT_EQ(usage[1], QStringLiteral("2: "));
}

// ---- command rules -------------------------------------------------------------------------------

TEST(CommandRules, Table)
{
    // One row gives a type and a command code, the three answers about its fields, and the largest
    // value for the needle count, heel mode and centre in that row.
    struct Case
    {
        int type, code;
        bool noValue, noState, fixed;
        int needles, heelMode, centre, maximum;
    };
    // The usual maximum is needles - 1, so 199 for 200. Heel mode 1 doubles the count, 2 * 200 - 1
    // = 399, and mode 2 adds the centre, 200 + 100 - 1 = 299. Nothing passes 511, so 300 needles
    // in mode 1 give 511 and not 599. Some codes have limits of their own: code 25 allows a
    // quarter of the needles, 201 / 4 = 50, and code 28 the smaller of 30 and the needle count.
    const Case cases[] = {
        {8, 20, true, true, false, 200, 0, 0, 199},
        {38, 20, true, true, false, 200, 0, 0, 199},
        {0, 20, false, false, false, 200, 0, 0, 199},
        {13, 21, false, true, false, 200, 0, 0, 30},
        {1, 21, true, true, true, 200, 0, 0, 199},
        {7, 21, false, true, true, 200, 0, 0, 511},
        {52, 21, false, true, false, 200, 0, 0, 511},
        {48, 21, false, true, false, 200, 0, 0, 511},
        {48, 22, false, true, false, 200, 0, 0, 511},
        {1, 22, true, true, true, 200, 0, 0, 199},
        {0, 31, false, false, false, 200, 0, 0, 199},
        {41, 31, false, true, true, 200, 0, 0, 199},
        {1, 31, false, true, true, 200, 0, 0, 50},
        {7, 18, false, false, false, 200, 0, 0, 16},
        {48, 18, false, false, false, 200, 0, 0, 16},
        {1, 18, false, false, false, 200, 0, 0, 199},
        {1, 25, false, false, false, 201, 0, 0, 50},
        {1, 28, false, false, false, 20, 0, 0, 20},
        {1, 28, false, false, false, 200, 0, 0, 30},
        {1, 17, false, true, true, 200, 0, 0, 80},
        {1, 13, false, true, true, 200, 0, 0, 16},
        {1, 15, true, true, true, 200, 0, 0, 199},
        {1, 26, false, false, true, 30, 0, 0, 511},
        {1, 1, false, false, false, 200, 0, 0, 199},
        {1, 1, false, false, false, 200, 1, 0, 399},
        {1, 1, false, false, false, 200, 2, 100, 299},
        {1, 8, false, false, false, 300, 1, 0, 511},
        {1, 8, false, false, false, 512, 0, 0, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code << " needles " << c.needles);
        EXPECT_EQ(CommandHasNoValue(c.type, c.code), c.noValue);
        EXPECT_EQ(CommandHasNoState(c.type, c.code), c.noState);
        EXPECT_EQ(IsFixedValueCommand(c.type, c.code), c.fixed);
        const CommandValueRange r = GetCommandValueRange(c.type, {c.needles, c.heelMode, c.centre}, c.code);
        EXPECT_EQ(r.minimum, 0);
        EXPECT_EQ(r.maximum, c.maximum);
    }
}

namespace {

// A chain of start, leg, heel and end on `needles` needles. The leg's command set 1 uses its
// circle-control row 1 (an ordinary action); the heel's set 1 uses its first row (a plain
// action in a heel part).
PatternMainBlock MakeScalingChain(int needles)
{
    PatternMainBlock block = MakeChain({0, 5, 6, 12}, needles);
    SetRows(block.parts[1], {Row(1)});
    block.parts[1].commandSetCY[0] = 1;
    SetRows(block.parts[2], {Row(2), Row(3)});
    block.parts[2].commandSetCY[0] = 1;
    return block;
}

void SetCommands(ChainPart& part, std::initializer_list<BIT_CMD_UNION> rows)
{
    // Rows are written from 0 without a check, so a test may pass no more than the eight rows a
    // set holds.
    int r = 0;
    for (BIT_CMD_UNION w : rows)
        part.commandSets[0][r++] = w;
}

int Value(const PatternMainBlock& b, int slot, int row)
{
    return b.parts[slot].commandSets[0][row].value();
}

} // namespace

TEST(CommandRules, NeedleChangeThereAndBack)
{
    PatternMainBlock block = MakeScalingChain(144);
    // From 144 to 200 needles, 100 becomes 138.9 and is rounded to 139, 143 becomes 199 and 36
    // becomes 50. The values of codes 17 and 13 do not follow the needle count and stay at 50 and
    // 10.
    SetCommands(block.parts[1], {BIT_CMD_UNION::Make(1, 100, 1), BIT_CMD_UNION::Make(2, 143),
                                 BIT_CMD_UNION::Make(17, 50), BIT_CMD_UNION::Make(13, 10),
                                 BIT_CMD_UNION::Make(25, 36)});
    block.parts[2].heelOffset = 72;
    block.parts[1].heelOffset = 72; // not a heel part: kept
    // Needle-selection row 0 repeats one 12-bit unit over all 144 needles.
    const bool unit[12] = {1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0};
    for (int n = 0; n < 144; ++n)
        if (unit[n % 12])
            block.needleSelection[0][n / 8] |= static_cast<BYTE>(1u << (n % 8));
    // The block is copied before the change so that the way back can be compared byte by byte.
    PatternMainBlock original;
    std::memcpy(&original, &block, sizeof block);

    ASSERT_TRUE(ChangeChainNeedleCount(0, block, 200));
    EXPECT_EQ(GetChainTotalNeedles(block), 200);
    EXPECT_EQ(Value(block, 1, 0), 139);
    EXPECT_EQ(block.parts[1].commandSets[0][0].state(), 1);
    EXPECT_EQ(block.parts[1].commandSets[0][0].code(), 1);
    EXPECT_EQ(Value(block, 1, 1), 199);
    EXPECT_EQ(Value(block, 1, 2), 50);
    EXPECT_EQ(Value(block, 1, 3), 10);
    EXPECT_EQ(Value(block, 1, 4), 50);
    EXPECT_EQ(block.parts[2].heelOffset, 100);
    EXPECT_EQ(block.parts[1].heelOffset, 72);
    for (int n = 0; n < 1024; ++n) {
        const bool bit = (block.needleSelection[0][n / 8] >> (n % 8)) & 1;
        // The unit of twelve needles is continued over the new count, sixteen full units and eight
        // needles more, and the bits past needle 200 must be clear.
        EXPECT_EQ(bit, n < 200 && unit[n % 12]) << "needle " << n + 1;
    }

    ASSERT_TRUE(ChangeChainNeedleCount(0, block, 144));
    // The checksum is made equal to leave it out of the comparison. Every other byte has to
    // return, so rounding must not lose anything here: 139 * 144 / 200 is 100.08 and gives 100
    // again.
    block.checksum = original.checksum;
    EXPECT_EQ(std::memcmp(&original, &block, sizeof block), 0);
}

TEST(CommandRules, NeedleChangeCases)
{
    // 200 -> 400 doubles the values that follow the needle count and the heel offset.
    PatternMainBlock b = MakeScalingChain(200);
    SetCommands(b.parts[1], {BIT_CMD_UNION::Make(1, 99), BIT_CMD_UNION::Make(13, 12), BIT_CMD_UNION::Make(17, 40)});
    b.parts[2].heelOffset = 30;
    ASSERT_TRUE(ChangeChainNeedleCount(0, b, 400));
    EXPECT_EQ(Value(b, 1, 0), 198);
    EXPECT_EQ(Value(b, 1, 1), 12);
    EXPECT_EQ(Value(b, 1, 2), 40);
    EXPECT_EQ(b.parts[2].heelOffset, 60);

    // 500 -> 200: 499 rounds to 200, above the new maximum 199.
    b = MakeScalingChain(500);
    SetCommands(b.parts[1], {BIT_CMD_UNION::Make(1, 499)});
    ASSERT_TRUE(ChangeChainNeedleCount(0, b, 200));
    EXPECT_EQ(Value(b, 1, 0), 199);

    // Values never wrap into the nine bits of their field; the heel offset never past 255.
    b = MakeScalingChain(300);
    // 511 * 512 / 300 is about 872, which in nine bits would turn into 360; the value is held at
    // 511 instead. The offset of 200 would become 341 and is held at 255.
    SetCommands(b.parts[2], {BIT_CMD_UNION::Make(1, 511)}); // heel mode 1: maximum 511
    b.parts[2].heelOffset = 200;
    ASSERT_TRUE(ChangeChainNeedleCount(0, b, 512));
    EXPECT_EQ(Value(b, 2, 0), 511);
    EXPECT_EQ(b.parts[2].heelOffset, 255);

    // A code-28 value stays within 30 when the count grows.
    b = MakeScalingChain(200);
    // Scaling alone would give 40, and the limit of code 28 brings it down to 30.
    SetCommands(b.parts[1], {BIT_CMD_UNION::Make(28, 20)});
    ASSERT_TRUE(ChangeChainNeedleCount(0, b, 400));
    EXPECT_EQ(Value(b, 1, 0), 30);

    // An out-of-range value that still fits stays as rescaled.
    b = MakeScalingChain(100);
    // 150 is already above the maximum of 99 for 100 needles. It is doubled to 300 and not cut to
    // the new maximum of 199, unlike the 499 above, which was within its range before the change.
    SetCommands(b.parts[1], {BIT_CMD_UNION::Make(1, 150)});
    ASSERT_TRUE(ChangeChainNeedleCount(0, b, 200));
    EXPECT_EQ(Value(b, 1, 0), 300);
}

TEST(CommandRules, NeedleChangeRefusals)
{
    PatternMainBlock b = MakeScalingChain(200);
    SetCommands(b.parts[1], {BIT_CMD_UNION::Make(1, 99)});
    PatternMainBlock before;
    std::memcpy(&before, &b, sizeof b);
    // The allowed counts run from 30 to 512, so 29 and 513 lie just outside at each end.
    for (int n : {29, 513, -1})
        EXPECT_FALSE(ChangeChainNeedleCount(0, b, n)) << n;
    // Asking for the count the chain already has succeeds and, as the comparison below shows, does
    // not alter a byte.
    EXPECT_TRUE(ChangeChainNeedleCount(0, b, 200));
    EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);

    // A damaged block's own count cannot be scaled from.
    b.totalNeedles = 5000;
    // A new copy is needed because the damaged count is now part of what must stay unchanged.
    std::memcpy(&before, &b, sizeof b);
    EXPECT_FALSE(ChangeChainNeedleCount(0, b, 200));
    EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);

    ChainPart part = b.parts[1];
    // The old count is checked as well as the new one: 20 is below the smallest allowed count, so
    // no scaling is done from it. Equal counts succeed and leave the 99 in place, which the last
    // call then doubles to 198.
    EXPECT_FALSE(ScalePartCommands(part, 20, 200, nullptr, 0));
    EXPECT_TRUE(ScalePartCommands(part, 200, 200, nullptr, 0));
    EXPECT_TRUE(ScalePartCommands(part, 200, 400, nullptr, 0));
    EXPECT_EQ(part.commandSets[0][0].value(), 198);
}
