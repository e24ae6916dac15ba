// The DAP, DAQ, HLY and HMY handlers code their records with a fast coder; the reference coder
// they can be switched to must give the same files and the same patterns byte for byte, for any
// record bytes, any size (width 1, odd widths, width 512, height 1) and any damaged file.
#include "patterndata/DapDoc.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

// Kept apart from the other test files built into the same translation unit.
namespace fast_coding_test {

namespace {

// Each byte depends only on its index, cut to eight bits: 5, 94, 183, then 3 * 89 + 5 = 272 gives
// 16. Both handlers of a pair must scramble with the same key, or their files could not be
// compared.
void FixedKey(std::span<BYTE> key)
{
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<BYTE>(i * 89 + 5);
}

// Two separate instances of one handler class, owned here, with the type passed to each Write and
// Read. They should differ in nothing but the coder they use.
struct Pair
{
    int fileType;
    std::unique_ptr<CBaseDocX> fast;
    std::unique_ptr<CBaseDocX> reference;
};

// Handler must derive from CBaseDocX and have SetReferenceCoding; the key is set only for handlers
// that draw one.
template <typename Handler>
Pair MakePair(int fileType)
{
    Pair p{fileType, std::make_unique<Handler>(), std::make_unique<Handler>()};
    for (CBaseDocX* h : {p.fast.get(), p.reference.get()}) {
        // The cast down is valid because both objects were made as Handler just above.
        auto* handler = static_cast<Handler*>(h);
        // Decided at compile time: with a plain if, the call would have to compile even for a
        // Handler without SetKeyGenerator.
        if constexpr (std::is_base_of_v<fileimage::KeySource, Handler>)
            handler->SetKeyGenerator(FixedKey);
        // True for the second object only, so the first keeps the fast coder.
        handler->SetReferenceCoding(h == p.reference.get());
    }
    return p;
}

std::vector<Pair> AllPairs()
{
    std::vector<Pair> v;
    v.push_back(MakePair<CDAPDocX>(kFileTypeDAP));
    // The same class as the entry before, run again under its other file type.
    v.push_back(MakePair<CDAPDocX>(kFileTypeDAT));
    v.push_back(MakePair<CDAQDocX>(kFileTypeDAQ));
    v.push_back(MakePair<CHLYDocX>(kFileTypeHLY));
    v.push_back(MakePair<CZORVAN7FDocX>(kFileTypeHMY));
    return v;
}

// A pattern whose record bytes are random over the whole byte range; every fourth pattern keeps
// the values the editor uses, so that colours survive.
std::unique_ptr<CBASEDATA> RandomPattern(std::mt19937& rng, DWORD width, DWORD height, DWORD groups, bool anyBytes)
{
    auto data = std::make_unique<CBASEDATA>();
    // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(data->Create(PatternSizeRecord{width, height, groups, 35, 8, 8, 20}));
    for (DWORD k = 0; k < ColumnMapEntryCount(groups); ++k)
        data->m_pColumnMap[k] = static_cast<WORD>(k);
    data->m_pLoopTable[0] = MainLoopEntry{1, static_cast<WORD>(height), static_cast<WORD>(height)};
    // Width is widened before the multiplication so the cell count is worked out in size_t.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        for (BYTE& b : data->m_pCells[i].value)
            b = static_cast<BYTE>(anyBytes ? rng() : rng() % 3);
    // Must follow the loop above, which fills all bytes of a cell and would overwrite the colour.
    // About half the cells get 0 to 14, the others the no-colour value.
    if (!anyBytes)
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
            data->m_pCells[i].value[kCellColour] = static_cast<BYTE>(rng() % 2 ? rng() % 15 : kNoColour);
    for (DWORD r = 0; r < height; ++r)
        for (BYTE& b : data->m_pRows[r].value)
            b = static_cast<BYTE>(anyBytes ? rng() : rng() % 4);
    return data;
}

// Counts are compared before the bytes they measure, since a's counts give the length read from
// both patterns. A failed ASSERT leaves only this helper, so the calling test goes on with its
// next file.
void ExpectSamePattern(const CBASEDATA* a, const CBASEDATA* b, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(a == nullptr, b == nullptr);
    // Both readers refusing the file counts as agreement.
    if (!a)
        return;
    ASSERT_EQ(a->m_nWidth, b->m_nWidth);
    ASSERT_EQ(a->m_nHeight, b->m_nHeight);
    const std::size_t cells = std::size_t{a->m_nWidth} * a->m_nHeight;
    ASSERT_EQ(a->m_pCells == nullptr, b->m_pCells == nullptr);
    if (a->m_pCells) {
        EXPECT_EQ(0, std::memcmp(a->m_pCells.get(), b->m_pCells.get(), cells * sizeof(PatternCell)));
    }
    ASSERT_EQ(a->m_pRows == nullptr, b->m_pRows == nullptr);
    if (a->m_pRows) {
        EXPECT_EQ(0, std::memcmp(a->m_pRows.get(), b->m_pRows.get(), a->m_nHeight * sizeof(PatternRow)));
    }
    ASSERT_EQ(a->m_nColumnGroups, b->m_nColumnGroups);
    if (a->m_pColumnMap) {
        EXPECT_EQ(0, std::memcmp(a->m_pColumnMap.get(), b->m_pColumnMap.get(),
                                 ColumnMapEntryCount(a->m_nColumnGroups) * sizeof(WORD)));
    }
    ASSERT_EQ(a->m_nLoopCount, b->m_nLoopCount);
    if (a->m_pLoopTable) {
        EXPECT_EQ(0, std::memcmp(a->m_pLoopTable.get(), b->m_pLoopTable.get(), a->m_nLoopCount * sizeof(MainLoopEntry)));
    }
    ASSERT_EQ(a->m_nFeederMaskCount, b->m_nFeederMaskCount);
    if (a->m_pFeederMasks) {
        EXPECT_EQ(0, std::memcmp(a->m_pFeederMasks.get(), b->m_pFeederMasks.get(), a->m_nFeederMaskCount));
    }
    EXPECT_EQ(a->m_nFeederLead, b->m_nFeederLead);
    EXPECT_EQ(a->m_nFeederOverlap, b->m_nFeederOverlap);
    EXPECT_EQ(a->m_pszPatternName, b->m_pszPatternName);
}

struct Size
{
    DWORD width;
    DWORD height;
};

// 1x7 and 7x1 hold the same seven cells but seven course records against one, so cell and course
// handling are varied apart.
constexpr Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 5}, {13, 9}, {17, 251}, {512, 3}, {512, 1}, {255, 2}, {8, 16}};

TEST(FastCoding, WritesTheSameFilesAsTheReferenceCoder)
{
    // A fixed seed repeats the same patterns on every run. The generator is shared by all the
    // loops, so adding a size or a draw changes every pattern after it.
    std::mt19937 rng(20240601);
    for (Pair& p : AllPairs()) {
        for (const Size s : kSizes) {
            // Variant 0 has editor values, 1 and 2 have random bytes, and 3 has random bytes
            // without course records.
            for (int variant = 0; variant < 4; ++variant) {
                const DWORD groups = p.fileType == kFileTypeHMY ? 7 : 1 + rng() % 7;
                auto data = RandomPattern(rng, s.width, s.height, groups, variant != 0);
                if (variant == 3)
                    data->m_pRows.reset();
                const std::string what = std::to_string(p.fileType) + " " + std::to_string(s.width) + "x"
                                         + std::to_string(s.height) + " variant " + std::to_string(variant);
                SCOPED_TRACE(what);
                QByteArray fast, reference;
                DocWriteReport fastReport, referenceReport;
                ASSERT_TRUE(p.fast->Write(fast, data.get(), p.fileType, -1, &fastReport));
                ASSERT_TRUE(p.reference->Write(reference, data.get(), p.fileType, -1, &referenceReport));
                ASSERT_EQ(fast.size(), reference.size());
                // Comparing inside EXPECT_TRUE reports a mismatch without printing the file bytes.
                EXPECT_TRUE(fast == reference);
                EXPECT_EQ(fastReport.warnings, referenceReport.warnings);
            }
        }
    }
}

// The DAP and DAQ writers code sixteen cells at a time while a cell follows them; DAQ's sums and
// scrambles the image in 16-byte blocks, four at a time from 128 body bytes on: sizes at each
// boundary, with and without course records, and a key that repeats within the body many times.
TEST(FastCoding, DapAndDaqWriteTheSameFilesAtEveryBlockBoundary)
{
    // 16 cells leave nothing after a run of sixteen, 17 leave one, and 33 leave one after two
    // runs. 7x8 and 1x56 both have 56 cells, with 8 and 56 courses.
    constexpr Size kBlockSizes[] = {{16, 1}, {17, 1}, {15, 2}, {32, 1}, {33, 1}, {1, 31}, {1, 32}, {1, 33},
                                    {7, 8},  {3, 16}, {15, 4}, {2, 20}, {1, 56}, {127, 1}, {333, 77}, {1, 4000},
                                    {512, 40}};
    std::mt19937 rng(4242);
    Pair pairs[] = {MakePair<CDAPDocX>(kFileTypeDAP), MakePair<CDAQDocX>(kFileTypeDAQ)};
    for (Pair& p : pairs) {
        for (const Size s : kBlockSizes) {
            for (int variant = 0; variant < 3; ++variant) {
                auto data = RandomPattern(rng, s.width, s.height, 6, variant != 0);
                if (variant == 2)
                    data->m_pRows.reset();
                SCOPED_TRACE(std::to_string(p.fileType) + " " + std::to_string(s.width) + "x"
                             + std::to_string(s.height) + " variant " + std::to_string(variant));
                QByteArray fast, reference;
                DocWriteReport fastReport, referenceReport;
                ASSERT_TRUE(p.fast->Write(fast, data.get(), p.fileType, -1, &fastReport));
                ASSERT_TRUE(p.reference->Write(reference, data.get(), p.fileType, -1, &referenceReport));
                // The comparison covers the length too, so no separate size check is needed.
                EXPECT_TRUE(fast == reference);
                EXPECT_EQ(fastReport.warnings, referenceReport.warnings);
            }
        }
    }
}

// The reference coder writes the starting file, so a fault in the fast writer cannot affect what
// the readers are given.
TEST(FastCoding, ReadsTheSamePatternsFromAnyFile)
{
    std::mt19937 rng(777);
    for (Pair& p : AllPairs()) {
        for (const Size s : kSizes) {
            const DWORD groups = p.fileType == kFileTypeHMY ? 7 : 6;
            auto data = RandomPattern(rng, s.width, s.height, groups, false);
            QByteArray file;
            ASSERT_TRUE(p.reference->Write(file, data.get(), p.fileType, -1, nullptr));
            // Damage 0 is the file as written. From 1 on the body is random, 2 may also change the
            // group count, 3 and 4 also cut the file, and 5 takes one more byte off.
            for (int damage = 0; damage < 6; ++damage) {
                // Writing to f detaches it from file, so each round starts from the undamaged
                // bytes.
                QByteArray f = file;
                if (damage >= 1) // random body bytes
                    for (qsizetype i = 512; i < f.size(); ++i)
                        f[i] = static_cast<char>(rng());
                if (damage == 2 && p.fileType >= kFileTypeHLY) // any group count
                    f[28] = static_cast<char>(rng() % 9);
                // The remainder runs from 0 to size - 512, so the new length is between 512 and
                // the full size. For 600 bytes, rng() % 89 adds 0 to 88 to 512.
                if (damage >= 3) // cut short, at odd and even lengths
                    f.truncate(512 + static_cast<qsizetype>(rng() % static_cast<unsigned>(f.size() - 511)));
                // Changes the parity of the length just drawn, unless it is already at the 512
                // floor.
                if (damage == 5)
                    f.truncate(std::max<qsizetype>(512, f.size() - 1));
                // Taken after the cuts so that it has the final length; it borrows f's bytes, so f
                // must stay unchanged until both reads are done.
                const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(f.constData()),
                                                  static_cast<std::size_t>(f.size()));
                const auto fast = p.fast->Read(bytes, p.fileType, -1);
                const auto reference = p.reference->Read(bytes, p.fileType, -1);
                ExpectSamePattern(fast.get(), reference.get(),
                                  std::to_string(p.fileType) + " " + std::to_string(s.width) + "x"
                                      + std::to_string(s.height) + " damage " + std::to_string(damage)
                                      + " length " + std::to_string(f.size()));
            }
        }
    }
}

} // namespace

} // namespace fast_coding_test
