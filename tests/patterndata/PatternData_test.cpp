// The in-memory pattern: creation, size limits, freeing and the small helpers.
#include "patterndata/PatternData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Checks the in-memory pattern object and the free helpers around it. The object cases build a
// CBASEDATA, let Create allocate its parts from a PatternSizeRecord, and then look at the pointers
// together with the counts that describe them, since the two have to change together. Size limits
// are decided on the record alone, and each refused record is then given to Create to see that it
// leaves an existing pattern as it was. The helper cases feed small literal inputs to the
// checksum, loop clamping, heel boundary and bit packing functions and compare exact results. No
// state is shared between the cases, so their order does not matter.
PatternSizeRecord NewPatternSizes(DWORD width, DWORD height)
{
    return PatternSizeRecord{width, height, 6, 256, 8, 8, 20};
}

// The length is in bytes, so a caller with a heap array has to pass count times element size;
// sizeof works only for the members that are real arrays. With n = 0 the loop does not run and the
// answer is true.
bool IsZero(const void* p, std::size_t n)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

TEST(PatternData, FreshObjectIsEmpty)
{
    CBASEDATA data;
    EXPECT_EQ(data.m_nWidth, 0u);
    EXPECT_EQ(data.m_nHeight, 0u);
    EXPECT_FALSE(data.m_pCells);
    EXPECT_FALSE(data.m_pRows);
    EXPECT_FALSE(data.m_pColumnMap);
    EXPECT_FALSE(data.m_pMainBlock);
    EXPECT_FALSE(data.m_pLoopTable);
    EXPECT_FALSE(data.m_pExtra);
    EXPECT_FALSE(data.m_pszClientName);
    EXPECT_TRUE(IsZero(data.m_heelColor, sizeof(data.m_heelColor)));
    EXPECT_TRUE(IsZero(data.m_tuckLoop, sizeof(data.m_tuckLoop)));
    EXPECT_TRUE(IsZero(data.m_heelTerry, sizeof(data.m_heelTerry)));
    // This flag starts at 1 while the other fields checked here start empty or zero, so replacing
    // the initialisation with a plain zero fill would break it.
    EXPECT_EQ(data.m_bInfoChecksumOk, 1);
    // Destroying it frees nothing and does not fail (the sanitizers watch this).
    std::unique_ptr<CBASEDATA> heap = std::make_unique<CBASEDATA>();
    heap.reset();
}

TEST(PatternData, CreateNewPattern)
{
    CBASEDATA data;
    // These fields are made dirty first. On a fresh object they are already empty or zero, so
    // without this the checks after Create would pass even if Create left old settings in place.
    data.m_pszClientName = QStringLiteral("old");
    data.m_pszPatternName = QStringLiteral("old");
    data.m_heelColor[2].steps[1].in = 7;
    data.m_tuckLoop[3][1][0] = 9;
    data.m_heelTerry[1] = 5;
    data.m_bDefaultChain = 1;

    ASSERT_TRUE(data.Create(NewPatternSizes(144, 400)));
    EXPECT_EQ(data.m_nWidth, 144u);
    EXPECT_EQ(data.m_nHeight, 400u);
    ASSERT_TRUE(data.m_pCells);
    EXPECT_TRUE(IsZero(data.m_pCells.get(), 144 * 400 * sizeof(PatternCell)));
    ASSERT_TRUE(data.m_pRows);
    EXPECT_TRUE(IsZero(data.m_pRows.get(), 400 * sizeof(PatternRow)));

    EXPECT_EQ(data.m_nColumnGroups, 6u);
    EXPECT_TRUE(data.m_pColumnMap);
    // Three entries per group less one: 3 * 6 - 1 = 17.
    EXPECT_EQ(ColumnMapEntryCount(data.m_nColumnGroups), 17u);

    // An ASSERT rather than an EXPECT, because the loop below indexes m_pExtra up to this count
    // and must not run if the count is wrong.
    ASSERT_EQ(data.m_nExtraCount, 256u);
    for (DWORD i = 0; i < data.m_nExtraCount; ++i)
        ASSERT_EQ(data.m_pExtra[i], 0xCCCCCCCCu) << i;

    ASSERT_TRUE(data.m_pMainBlock);
    EXPECT_EQ(data.m_bDefaultChain, 0);
    PatternMainBlock expected;
    InitChainBlock(expected);
    // The comparison covers every byte of the block, so InitChainBlock must give the same bytes
    // whatever the storage held before. A field it left unset could differ between the local block
    // and the heap one.
    EXPECT_EQ(std::memcmp(data.m_pMainBlock.get(), &expected, sizeof(expected)), 0);

    EXPECT_TRUE(data.m_pLoopTable);
    EXPECT_EQ(data.m_nLoopCount, 20u);
    EXPECT_EQ(data.m_nLoopUsed, 20u);

    ASSERT_EQ(data.m_nFeederMaskCount, 8);
    EXPECT_TRUE(IsZero(data.m_pFeederMasks.get(), 8));
    ASSERT_EQ(data.m_nHeelFeederMaskCount, 8);
    EXPECT_TRUE(IsZero(data.m_pHeelFeederMasks.get(), 8));
    EXPECT_EQ(data.m_nFeederLead, 0);
    EXPECT_EQ(data.m_nHeelFeederOverlap, 0);

    EXPECT_TRUE(IsZero(data.m_heelColor, sizeof(data.m_heelColor)));
    EXPECT_TRUE(IsZero(data.m_tuckLoop, sizeof(data.m_tuckLoop)));
    EXPECT_TRUE(IsZero(data.m_heelTerry, sizeof(data.m_heelTerry)));
    EXPECT_FALSE(data.m_pszClientName);
    EXPECT_FALSE(data.m_pszPatternName);

    // A second Create replaces every part (the leak checker sees the old ones go).
    ASSERT_TRUE(data.Create(PatternSizeRecord{30, 2, 7, 0, 0, 3, 0}));
    // The record asks for 7 groups, 3 heel feeder masks and nothing else that is optional. A count
    // of 0 has to give a null pointer and a stored count of 0, not the 256 words, 20 loops and 8
    // masks of the first Create.
    EXPECT_EQ(data.m_nColumnGroups, 7u);
    EXPECT_FALSE(data.m_pExtra);
    EXPECT_EQ(data.m_nExtraCount, 0u);
    EXPECT_FALSE(data.m_pLoopTable);
    EXPECT_EQ(data.m_nLoopCount, 0u);
    EXPECT_FALSE(data.m_pFeederMasks);
    EXPECT_EQ(data.m_nFeederMaskCount, 0);
    EXPECT_EQ(data.m_nHeelFeederMaskCount, 3);
}

// Which parts exist after Create, for sizes at the edges.
TEST(PatternData, CreateShapes)
{
    // The three flags say which pointers must be set after Create. Cells need both width and
    // height, rows need only height, and the column map needs only groups, which is why 0 x 400
    // still has rows and 144 x 0 still has a map.
    struct Case {
        PatternSizeRecord sizes;
        bool cells, rows, map;
        DWORD groups;
    };
    const Case cases[] = {
        {{0, 400, 6, 0, 0, 0, 0}, false, true, true, 6},     // 0 × n: no cells, rows kept
        {{144, 0, 6, 0, 0, 0, 0}, false, false, true, 6},    // height 0: no cells, no rows
        {{0, 0, 0, 0, 0, 0, 0}, false, false, false, 0},     // no groups: no map (3g − 1 must not wrap)
        {{1, 1, 7, 0, 0, 0, 0}, true, true, true, 7},
        {{kMaxPatternWidth, 1, 1, 0, 0, 0, 0}, true, true, true, 1},
        {{1, kMaxPatternHeight, 6, 0, 0, 0, 0}, true, true, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizes.width << " x " << c.sizes.height);
        CBASEDATA data;
        ASSERT_TRUE(data.Create(c.sizes));
        EXPECT_EQ(bool(data.m_pCells), c.cells);
        EXPECT_EQ(bool(data.m_pRows), c.rows);
        EXPECT_EQ(bool(data.m_pColumnMap), c.map);
        EXPECT_EQ(data.m_nColumnGroups, c.groups);
        EXPECT_EQ(data.m_nWidth, c.sizes.width);
        EXPECT_EQ(data.m_nHeight, c.sizes.height);
        // The chain block does not depend on the sizes, so it is expected even for the record that
        // is all zeros.
        EXPECT_TRUE(data.m_pMainBlock);
    }
    EXPECT_EQ(ColumnMapEntryCount(6), 17u);
    EXPECT_EQ(ColumnMapEntryCount(7), 20u);
    EXPECT_EQ(ColumnMapEntryCount(0), 0u);
}

// Size limits are decided in arithmetic: the largest pattern (470 MB of cells) is never allocated.
TEST(PatternData, SizeLimits)
{
    struct Case {
        PatternSizeRecord sizes;
        bool allowed;
    };
    const DWORD kHuge = 0xFFFFFFFFu;
    // The limits come in pairs where possible: the largest value that passes and the same value
    // plus one. The huge values catch a check that multiplies in 32 bits before comparing; 0x10000
    // * 0x10000 would look like an empty pattern there.
    const Case cases[] = {
        {{kMaxPatternWidth, kMaxPatternHeight, 6, 256, 8, 8, 20}, true},
        {{kMaxPatternWidth + 1, 1, 6, 256, 8, 8, 20}, false},
        {{1, kMaxPatternHeight + 1, 6, 256, 8, 8, 20}, false},
        {{kHuge, kHuge, 6, 256, 8, 8, 20}, false},     // product overflows 32 bits
        {{0x10000, 0x10000, 6, 256, 8, 8, 20}, false}, // product wraps to 0 in 32 bits
        {{144, 400, kMaxColumnGroups, 0, 0, 0, 0}, true},
        {{144, 400, kMaxColumnGroups + 1, 0, 0, 0, 0}, false},
        {{144, 400, kHuge, 0, 0, 0, 0}, false},         // 3g − 1 overflows 32 bits
        {{144, 400, 6, kMaxExtraWords + 1, 0, 0, 0}, false},
        {{144, 400, 6, kHuge, 0, 0, 0}, false},
        {{144, 400, 6, 0, 255, 255, 0}, true},
        {{144, 400, 6, 0, 256, 0, 0}, false},            // would not fit the 8-bit count
        {{144, 400, 6, 0, 0, 256, 0}, false},
        {{144, 400, 6, 0, 0, 0, kMaxLoopEntries + 1}, false},
    };
    for (const Case& c : cases) {
        const PatternSizeRecord& s = c.sizes;
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height << " g" << s.columnGroups
                                        << " e" << s.extraCount << " m" << s.feederMaskCount << "/"
                                        << s.heelFeederMaskCount << " n" << s.loopCount);
        EXPECT_EQ(CheckPatternSizeRecord(s), c.allowed);
        // Allowed records stop here, after the arithmetic check. Going on to Create would really
        // allocate the largest pattern.
        if (c.allowed)
            continue;
        // A refused Create touches nothing: the old parts stay as they were.
        CBASEDATA data;
        ASSERT_TRUE(data.Create(NewPatternSizes(30, 4)));
        // Raw addresses are kept only for comparison. Create has to finish its check before it
        // releases or replaces a part, otherwise a refused record would leave these pointing at
        // freed memory.
        const PatternCell* cells = data.m_pCells.get();
        const PatternMainBlock* block = data.m_pMainBlock.get();
        EXPECT_FALSE(data.Create(s));
        EXPECT_EQ(data.m_pCells.get(), cells);
        EXPECT_EQ(data.m_pMainBlock.get(), block);
        EXPECT_EQ(data.m_nWidth, 30u);
        EXPECT_EQ(data.m_nHeight, 4u);
        EXPECT_EQ(data.m_nColumnGroups, 6u);
    }
}

TEST(PatternData, AllocatorsRefuseOutsideLimits)
{
    EXPECT_FALSE(AllocCellGrid(0, 10));
    EXPECT_FALSE(AllocCellGrid(10, 0));
    EXPECT_FALSE(AllocCellGrid(kMaxPatternWidth + 1, 1));
    EXPECT_FALSE(AllocCellGrid(1, kMaxPatternHeight + 1));
    EXPECT_FALSE(AllocCellGrid(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_FALSE(AllocRowRecords(0));
    EXPECT_FALSE(AllocRowRecords(kMaxPatternHeight + 1));
    EXPECT_FALSE(AllocLoopTable(0));
    EXPECT_FALSE(AllocLoopTable(kMaxLoopEntries + 1));
    EXPECT_FALSE(AllocShortArray(0));
    // The limit for this allocator is the map of the largest group count, 3 * kMaxColumnGroups - 1
    // entries, so one more entry must be refused.
    EXPECT_FALSE(AllocShortArray(ColumnMapEntryCount(kMaxColumnGroups) + 1));

    std::unique_ptr<WORD[]> shorts = AllocShortArray(17);
    ASSERT_TRUE(shorts);
    // Seventeen entries are a map for 6 groups. The size is given in bytes, 17 * sizeof(WORD), and
    // the fresh memory has to be zeroed like the loop table below.
    EXPECT_TRUE(IsZero(shorts.get(), 17 * sizeof(WORD)));
    std::unique_ptr<MainLoopEntry[]> loops = AllocLoopTable(20);
    ASSERT_TRUE(loops);
    EXPECT_TRUE(IsZero(loops.get(), 20 * sizeof(MainLoopEntry)));
}

TEST(PatternData, FreeFunctionsClearTheirCounts)
{
    CBASEDATA data;
    ASSERT_TRUE(data.Create(NewPatternSizes(30, 4)));
    // Values that are not zero are put in before freeing, so that the checks can tell a reset
    // field from one that was never set.
    data.m_bDefaultChain = 1;
    data.m_nFeederLead = 20;
    data.m_nFeederOverlap = 10;
    data.m_nHeelFeederLead = 20;
    data.m_nHeelFeederOverlap = 10;
    data.m_tuckLoop[0][0][1] = 3;
    data.m_pszClientName = QString();

    data.FreeMainBlock();
    EXPECT_FALSE(data.m_pMainBlock);
    EXPECT_EQ(data.m_bDefaultChain, 0);
    data.FreeColumnMap();
    EXPECT_FALSE(data.m_pColumnMap);
    EXPECT_EQ(data.m_nColumnGroups, 0u);
    data.FreeLoopTable();
    EXPECT_FALSE(data.m_pLoopTable);
    EXPECT_EQ(data.m_nLoopCount, 0u);
    EXPECT_EQ(data.m_nLoopUsed, 0u);
    data.FreeFeederMasks();
    EXPECT_FALSE(data.m_pFeederMasks);
    // One sum stands for three checks. If the free function cleared only the count, the lead of 20
    // and the overlap of 10 would leave 30 here.
    EXPECT_EQ(data.m_nFeederMaskCount + data.m_nFeederLead + data.m_nFeederOverlap, 0);
    data.FreeHeelFeederMasks();
    EXPECT_FALSE(data.m_pHeelFeederMasks);
    EXPECT_EQ(data.m_nHeelFeederMaskCount + data.m_nHeelFeederLead + data.m_nHeelFeederOverlap, 0);
    data.FreeClientName();
    EXPECT_FALSE(data.m_pszClientName);
    data.ClearExtraSettings();
    EXPECT_TRUE(IsZero(data.m_tuckLoop, sizeof(data.m_tuckLoop)));
    // Freeing again is harmless.
    data.FreeMainBlock();
    data.FreeLoopTable();
}

TEST(PatternData, MainBlock)
{
    std::unique_ptr<PatternMainBlock> block = CreatePatternMainBlock();
    ASSERT_TRUE(block);
    PatternMainBlock expected;
    InitChainBlock(expected);
    EXPECT_EQ(std::memcmp(block.get(), &expected, sizeof(expected)), 0);
    EXPECT_EQ(GetChainTotalNeedles(*block), 30);

    // The function returns the pointer it was given, so null comes back as null and a real block
    // comes back as itself, ready for use in an expression.
    EXPECT_EQ(InitPatternMainBlock(nullptr), nullptr);
    // The block is filled with 0x5A first, so the comparison fails if InitPatternMainBlock relies
    // on memory that is already zeroed and skips a byte.
    std::vector<BYTE> junk(sizeof(PatternMainBlock), 0x5A);
    std::memcpy(block.get(), junk.data(), junk.size());
    EXPECT_EQ(InitPatternMainBlock(block.get()), block.get());
    EXPECT_EQ(std::memcmp(block.get(), &expected, sizeof(expected)), 0);
}

TEST(PatternData, MainBlockChecksumSumsTheFirst16368Bytes)
{
    EXPECT_EQ(PatternMainBlockChecksum(nullptr), 0);
    std::vector<BYTE> bytes(sizeof(PatternMainBlock), 0);
    // The expected sum is 255 + 1 = 256, which also shows that the result is not cut to a byte.
    // The first and last summed bytes are both used, so a range one byte short at either end
    // changes the result, and counting the 7 or the 9 would raise it.
    bytes[0] = 0xFF;
    bytes[16367] = 1;
    bytes[16368] = 7; // the checksum field itself and the name are not summed
    bytes[16383] = 9;
    PatternMainBlock block;
    std::memcpy(&block, bytes.data(), bytes.size());
    EXPECT_EQ(PatternMainBlockChecksum(&block), 256);

    std::memset(&block, 0xFF, sizeof(block));
    // With every byte at 255 the sum reaches its maximum, 16368 * 255 = 4173840. That needs more
    // than 16 bits, and the bytes have to be added as unsigned values.
    EXPECT_EQ(PatternMainBlockChecksum(&block), 16368 * 255);
}

TEST(PatternData, ColorGroupCount)
{
    // The range runs past both ends of the special values, so -1 and codes with no special meaning
    // must fall back to 6 instead of failing.
    for (int type = -1; type <= 60; ++type)
        EXPECT_EQ(GetColorGroupCount(type), (type == 48 || type == 53) ? 7 : 6) << type;
    const int t48 = 48;
    EXPECT_EQ(GetColorGroupCount(&t48), 7);
    // A missing type counts as an ordinary one and gives 6; the pointer form has to test for null
    // before reading.
    EXPECT_EQ(GetColorGroupCount(static_cast<const int*>(nullptr)), 6);
}

TEST(PatternData, ClampLoopTable)
{
    // Each entry is limited to 100 and then has its ends in rising order. The first one, 150 to
    // 20, becomes 20 to 100; the last, 200 to 300, becomes 100 to 100. The repeat count is carried
    // over untouched, and an entry of zeros stays as it is.
    const MainLoopEntry source[] = {{150, 20, 5}, {0, 0, 0}, {3, 7, 2}, {100, 100, 1}, {200, 300, 9}};
    std::unique_ptr<MainLoopEntry[]> out = ClampLoopTable(5, source, 100);
    ASSERT_TRUE(out);
    const MainLoopEntry expected[] = {{20, 100, 5}, {0, 0, 0}, {3, 7, 2}, {100, 100, 1}, {100, 100, 9}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].loopStart, expected[i].loopStart) << i;
        EXPECT_EQ(out[i].loopEnd, expected[i].loopEnd) << i;
        EXPECT_EQ(out[i].loopCount, expected[i].loopCount) << i;
    }
    // A null source, a count of 0, a limit of 0 and a count above the maximum all give null
    // instead of an empty table, so a caller has to test the result before indexing it.
    EXPECT_FALSE(ClampLoopTable(5, nullptr, 100));
    EXPECT_FALSE(ClampLoopTable(0, source, 100));
    EXPECT_FALSE(ClampLoopTable(5, source, 0));
    EXPECT_FALSE(ClampLoopTable(kMaxLoopEntries + 1, source, 100));
}

TEST(PatternData, FindHeelBoundaryErrors)
{
    // Four rows of width 4: a 9 before any 8 is an error; the first bad column ends the row.
    const BYTE plane[] = {
        0, 0, 9, 8, // row 0: bad
        8, 0, 9, 0, // row 1: fine (8 comes first)
        0, 0, 0, 0, // row 2: no 9
        9, 9, 8, 9, // row 3: bad
    };
    // The 42 is left over on purpose: the function must clear the set before adding rows, or old
    // errors would be reported again.
    std::set<int> rows{42};
    FindHeelBoundaryErrors(rows, plane, 4, 4);
    EXPECT_EQ(rows, (std::set<int>{0, 3}));

    // Only the rows inside the plane are scanned.
    FindHeelBoundaryErrors(rows, std::span<const BYTE>(plane, 13), 4, 100);
    EXPECT_EQ(rows, (std::set<int>{0}));

    struct Bad {
        std::span<const BYTE> plane;
        int width, height;
    };
    const Bad bad[] = {{{}, 4, 4}, {plane, 0, 4}, {plane, 4, 0}, {plane, -4, 4}, {plane, 4, -1}};
    for (const Bad& b : bad) {
        // The set is filled again for every case, which shows that it is cleared even when the
        // plane or its sizes are refused.
        rows = {1};
        FindHeelBoundaryErrors(rows, b.plane, b.width, b.height);
        EXPECT_TRUE(rows.empty()) << b.width << " x " << b.height;
    }
}

// Which heel rows the boundary check refuses, and why. A course of the layer runs from the middle
// of one row (column width / 2) to the middle of the next. A row whose first mark is an 8 is right;
// a row that reads a 9 first passes only when that 9's course is one the heel editor writes: the
// 9, one empty cell at least, one colour (with empty cells among it), and perhaps one empty cell at
// least and an 8, with nothing else in the course.
TEST(PatternData, HeelBoundaryRowsRefusedAndPassed)
{
    struct Case
    {
        const char* why;
        int width;
        std::vector<BYTE> plane;
        std::set<int> refused;
    };
    const std::vector<Case> cases = {
        // Refused: no apply writes them, and a 9 comes before any 8 in the row.
        {"9 and 8 touch their colour (the gaps leave one cell at least)", 8,
         {0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 9, 5, 5, 8, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
        {"the 9 touches its colour at the row's start", 4, {0, 0, 0, 0, /**/ 9, 1, 1, 1, /**/ 0, 0, 0, 0}, {1}},
        {"the 9 at a row's end touches its colour in the next row", 4, {0, 0, 0, 9, /**/ 5, 5, 8, 0}, {0}},
        {"a 9 right before an 8 bounds no colour", 4, {0, 0, 9, 8, /**/ 0, 0, 0, 0}, {0}},
        {"the layer's first half-row belongs to no course", 8, {0, 9, 0, 1, 1, 0, 8, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
        {"the 9 follows colour of its own course", 8,
         {0, 0, 0, 0, 1, 1, 0, 0, /**/ 0, 9, 0, 1, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
        {"two colours after one 9", 8, {0, 0, 0, 0, 9, 0, 1, 2, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
        {"the 8 touches the colour", 8, {0, 0, 0, 0, 9, 0, 1, 8, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
        {"a 9 whose course holds nothing", 8, {0, 0, 0, 0, 0, 9, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
        {"a 9 followed by another 9, both refused", 8, {0, 0, 0, 0, 0, 0, 9, 0, /**/ 0, 9, 1, 8, 0, 0, 0, 0}, {0, 1}},
        {"9 9 8 9: the first 9 touches the second", 4, {0, 0, 0, 0, /**/ 9, 9, 8, 9}, {1}},
        // Passed: as an apply writes them, or with the 8 of the course before first.
        {"a band's first course: the 9 in one row, its colour and 8 in the next", 8,
         {0, 0, 0, 0, 0, 0, 9, 0, /**/ 1, 1, 0, 8, 0, 0, 9, 0, /**/ 1, 1, 0, 8, 0, 0, 0, 0}, {}},
        {"both marks and the colour in one half, gaps of 1", 16,
         {0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 1, 1, 0, 8, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"empty cells among the colour", 8, {0, 0, 0, 0, 9, 0, 1, 0, /**/ 1, 0, 8, 0, 0, 0, 0, 0}, {}},
        {"no 8 (a left gap of 0, or an 8 past the row)", 8, {0, 0, 0, 0, 0, 9, 0, 3, /**/ 3, 3, 0, 0, 0, 0, 0, 0}, {}},
        {"a course whose colour lies past the layer's last row", 8,
         {0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 9, 0, 0}, {}},
        {"an odd width: the course starts at column 2", 5, {0, 0, 9, 0, 1, /**/ 1, 0, 8, 0, 0}, {}},
        {"the 8 of the course before comes first, whatever follows", 8, {8, 0, 0, 0, 0, 0, 9, 9, /**/ 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"8 0 9 0: the 8 first", 4, {0, 0, 0, 0, /**/ 8, 0, 9, 0}, {}},
        {"no 9 at all", 4, {5, 5, 8, 0, /**/ 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        std::set<int> rows;
        // The height follows from the plane, for example 24 cells / 8 = 3 rows, so each plane
        // above must hold a whole number of rows.
        FindHeelBoundaryErrors(rows, c.plane, c.width, int(c.plane.size()) / c.width);
        EXPECT_EQ(rows, c.refused) << c.why;
    }
}

TEST(PatternData, RecordLayout)
{
    // Kinds 0 to 8 use the byte of the same number and kinds 9 to 12 use bytes 10 to 13, so byte 9
    // belongs to no kind. The last two kinds, like any negative one tested, have no cell byte and
    // give -1.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, -1, -1};
    for (int kind = 0; kind < 15; ++kind)
        EXPECT_EQ(PatternCellByteOfViewKind(kind), expected[kind]) << kind;
    EXPECT_EQ(PatternCellByteOfViewKind(-1), -1);
    const int strip[7] = {1, 6, 2, 3, 0, 16, 5};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(kControlStripRowBytes[col], strip[col]);
}

TEST(PatternData, HeelColorStepPacking)
{
    const HeelColorStep step{1, 2, 3, 4};
    // The fields are not packed in the order they are declared: mainFeeder takes bits 0 to 3, in
    // bits 4 to 13, out bits 14 to 23 and loops bits 24 to 31. For 1, 2, 3, 4 the word is
    // 0x02010031. Four different values make any swapped pair visible.
    const DWORD word = 1u | (3u << 4) | (4u << 14) | (2u << 24);
    EXPECT_EQ(PackHeelColorStep(step), word);
    const HeelColorStep back = UnpackHeelColorStep(word);
    EXPECT_EQ(back.mainFeeder, 1);
    EXPECT_EQ(back.loops, 2);
    EXPECT_EQ(back.in, 3);
    EXPECT_EQ(back.out, 4);

    // The widths 4 + 10 + 10 + 8 fill all 32 bits, so the largest value in every field gives a
    // word of ones with no gap.
    EXPECT_EQ(PackHeelColorStep(HeelColorStep{15, 255, 1023, 1023}), 0xFFFFFFFFu);
    // Bits beyond a field's width never spill into its neighbour.
    EXPECT_EQ(PackHeelColorStep(HeelColorStep{0x1F, 0, 0x7FF, 0}), 0xFu | (0x3FFu << 4));
}

} // namespace
