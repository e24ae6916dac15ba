// HLY and HMY: the fast coder takes runs of 8, 16 and 32 cells at a time and codes the rest one
// by one; at every width around those run lengths, at any group count and for any record bytes
// it must give the files and patterns of the record-by-record reference coder byte for byte.
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

std::span<const BYTE> Span(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

std::unique_ptr<CBASEDATA> RandomPattern(std::mt19937& rng, DWORD width, DWORD height, DWORD groups)
{
    auto data = std::make_unique<CBASEDATA>();
    EXPECT_TRUE(data->Create(PatternSizeRecord{width, height, groups, 35, 8, 8, 20}));
    for (DWORD k = 0; k < ColumnMapEntryCount(groups); ++k)
        data->m_pColumnMap[k] = static_cast<WORD>(k);
    // Record bytes over the whole range, with runs of zeros so that every flag is seen clear
    // as well as set.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        for (BYTE& b : data->m_pCells[i].value)
            b = rng() % 3 == 0 ? BYTE{0} : static_cast<BYTE>(rng());
    // Half the colour values among the colours, the base colour and the no-colour value, which
    // random bytes seldom hit.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        if (rng() % 2 == 0)
            data->m_pCells[i].value[kCellColour] = static_cast<BYTE>(rng() % 4 == 0 ? kNoColour : rng() % 22);
    for (DWORD r = 0; r < height; ++r)
        for (BYTE& b : data->m_pRows[r].value)
            b = static_cast<BYTE>(rng() % 3);
    return data;
}

struct Coders
{
    int fileType;
    std::unique_ptr<CHlyFamilyDocX> fast;
    std::unique_ptr<CHlyFamilyDocX> reference;
};

// Each format's fast coder with and without AVX-512, beside its reference coder.
std::vector<Coders> AllCoders()
{
    std::vector<Coders> v;
    for (const bool avx512 : {true, false}) {
        v.push_back({kFileTypeHLY, std::make_unique<CHLYDocX>(), std::make_unique<CHLYDocX>()});
        v.push_back({kFileTypeHMY, std::make_unique<CZORVAN7FDocX>(), std::make_unique<CZORVAN7FDocX>()});
        for (std::size_t k = v.size() - 2; k < v.size(); ++k)
            v[k].fast->SetAvx512Coding(avx512);
    }
    for (Coders& c : v)
        c.reference->SetReferenceCoding(true);
    return v;
}

constexpr DWORD kWidths[] = {1, 2, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 41, 47, 48, 49, 63, 64, 65, 97, 255, 511, 512};
constexpr DWORD kHeights[] = {1, 3};

TEST(HlyFastCoding, WritesAndReadsAsTheReferenceAtEveryRunBoundary)
{
    std::mt19937 rng(4711);
    for (Coders& c : AllCoders()) {
        for (const DWORD width : kWidths) {
            for (const DWORD height : kHeights) {
                const DWORD groups = c.fileType == kFileTypeHMY ? 7 : 1 + rng() % 8;
                auto data = RandomPattern(rng, width, height, groups);
                const std::string what = std::to_string(c.fileType) + " " + std::to_string(width) + "x"
                                         + std::to_string(height) + " groups " + std::to_string(groups);
                SCOPED_TRACE(what);
                QByteArray fast, reference;
                DocWriteReport fastReport, referenceReport;
                ASSERT_TRUE(c.fast->Write(fast, data.get(), c.fileType, -1, &fastReport));
                ASSERT_TRUE(c.reference->Write(reference, data.get(), c.fileType, -1, &referenceReport));
                ASSERT_EQ(fast.size(), reference.size());
                EXPECT_TRUE(fast == reference);
                EXPECT_EQ(fastReport.warnings, referenceReport.warnings);

                // The file as written, then with random planes under every group count a file
                // can give (the colour codes' base above, at and below the codes).
                for (const int fileGroups : {-1, 0, 1, 2, 6, 7, 21, 43, 44, 100}) {
                    QByteArray file = reference;
                    if (fileGroups >= 0) {
                        for (qsizetype i = 768; i < file.size(); ++i)
                            file[i] = static_cast<char>(rng());
                        file[28] = static_cast<char>(fileGroups);
                        file[29] = 0;
                    }
                    const auto a = c.fast->Read(Span(file), c.fileType, -1);
                    const auto b = c.reference->Read(Span(file), c.fileType, -1);
                    SCOPED_TRACE("file groups " + std::to_string(fileGroups));
                    ASSERT_EQ(a == nullptr, b == nullptr);
                    if (!a)
                        continue;
                    ASSERT_TRUE(a->m_pCells && b->m_pCells);
                    EXPECT_EQ(0, std::memcmp(a->m_pCells.get(), b->m_pCells.get(),
                                             std::size_t{width} * height * sizeof(PatternCell)));
                    ASSERT_TRUE(a->m_pRows && b->m_pRows);
                    EXPECT_EQ(0, std::memcmp(a->m_pRows.get(), b->m_pRows.get(), height * sizeof(PatternRow)));
                }
            }
        }
    }
}

// A pattern without cell records still writes its course words, and one without course records
// its cells, as the reference does.
TEST(HlyFastCoding, PatternsMissingCellsOrCoursesWriteAsTheReference)
{
    std::mt19937 rng(99);
    for (Coders& c : AllCoders()) {
        for (const bool dropCells : {true, false}) {
            auto data = RandomPattern(rng, 33, 5, 7);
            if (dropCells)
                data->m_pCells.reset();
            else
                data->m_pRows.reset();
            QByteArray fast, reference;
            ASSERT_TRUE(c.fast->Write(fast, data.get(), c.fileType, -1, nullptr));
            ASSERT_TRUE(c.reference->Write(reference, data.get(), c.fileType, -1, nullptr));
            EXPECT_TRUE(fast == reference) << c.fileType << (dropCells ? " without cells" : " without courses");
        }
    }
}

} // namespace

namespace {

// A pattern of width 0 with courses is header and block only: no course words, no sums over them.
TEST(HlyFastCoding, APatternOfWidthZeroWritesAsTheReference)
{
    std::mt19937 rng(7);
    for (Coders& c : AllCoders()) {
        auto data = RandomPattern(rng, 33, 5, 7);
        data->m_nWidth = 0;
        data->m_pCells.reset();
        QByteArray fast, reference;
        ASSERT_TRUE(c.fast->Write(fast, data.get(), c.fileType, -1, nullptr));
        ASSERT_TRUE(c.reference->Write(reference, data.get(), c.fileType, -1, nullptr));
        ASSERT_EQ(fast.size(), reference.size()) << c.fileType;
        EXPECT_TRUE(fast == reference) << c.fileType;
        EXPECT_EQ(fast.mid(768), QByteArray(fast.size() - 768, '\0')) << c.fileType;
    }
}

} // namespace
