// The PAT handler's one-pass read and write against its plain path (a whole unscrambled copy,
// then cell by cell) on seeded random images and patterns: every machine type coding, edge sizes
// and sizes that cross the fast path's runs of cells.
#include "patterndata/PatFile.h"

#include "patterndata/FileTypes.h"
#include "tests/patterndata/PatternSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Size
{
    DWORD width;
    DWORD height;
};

// Width 1, odd widths, width 512, height 1, cell counts either side of 16 (the vector step) and counts
// that end inside a later run of 416.
constexpr Size kSizes[] = {{1, 1}, {1, 5}, {7, 3}, {13, 5}, {512, 1}, {512, 3}, {3, 139}, {31, 29}, {417, 1}, {16, 1}, {17, 1}, {511, 9}};
// Plain types, both feed-2 codings, the bit plane, the marker codings, no row words, the byte
// plane with and without type 48's coding.
constexpr int kMachineTypes[] = {0, 4, 7, 8, 14, 16, 22, 30, 38, 42, 48, 52};

fileimage::KeyGenerator SeededKey(std::uint32_t seed)
{
    return [seed](std::span<BYTE> key) {
        std::mt19937 random(seed);
        for (BYTE& b : key)
            b = static_cast<BYTE>(random());
    };
}

std::span<const BYTE> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

void ExpectSameRecords(const CBASEDATA& fast, const CBASEDATA& plain, DWORD width, DWORD height)
{
    ASSERT_EQ(fast.m_nWidth, plain.m_nWidth);
    ASSERT_EQ(fast.m_nHeight, plain.m_nHeight);
    ASSERT_TRUE(fast.m_pMainBlock && plain.m_pMainBlock);
    EXPECT_EQ(std::memcmp(fast.m_pMainBlock.get(), plain.m_pMainBlock.get(), sizeof(PatternMainBlock)), 0);
    ASSERT_EQ(fast.m_pRows != nullptr, plain.m_pRows != nullptr);
    if (plain.m_pRows) {
        EXPECT_EQ(std::memcmp(fast.m_pRows.get(), plain.m_pRows.get(), sizeof(PatternRow) * height), 0);
    }
    ASSERT_EQ(fast.m_pCells != nullptr, plain.m_pCells != nullptr);
    const std::size_t n = std::size_t{width} * height;
    for (std::size_t i = 0; plain.m_pCells && i < n; ++i)
        ASSERT_EQ(std::memcmp(fast.m_pCells[i].value, plain.m_pCells[i].value, sizeof(PatternCell)), 0) << "cell " << i;
}

class PatFastPath : public testing::TestWithParam<int>
{
protected:
    PatFastPath()
    {
        m_plain.m_bPlainCodec = true;
        m_scalar.m_bVectorCodec = false;
        m_fast.m_nMarkerIndex = 77;
        m_plain.m_nMarkerIndex = 77;
    }
    CPATDocX m_fast;   // 16 cells at a time where the processor has AVX2
    CPATDocX m_scalar; // the fast path one cell at a time
    CPATDocX m_plain;
};

TEST_P(PatFastPath, ReadMatchesPlainOnRandomImages)
{
    const int type = GetParam();
    std::mt19937 random(1000u + static_cast<unsigned>(type));
    for (const Size size : kSizes) {
        for (const int tail : {0, 3}) {
            // A random scrambled image whose header, once unscrambled, gives the size.
            QByteArray image(static_cast<qsizetype>(PatImageBytes(size.width, size.height, type)) + tail, '\0');
            for (char& c : image)
                c = static_cast<char>(random());
            const auto key = [&](int at) { return static_cast<unsigned>(static_cast<BYTE>(image[kPatKeyOffset + at % 52])); };
            for (int i = 0; i < 4; ++i) {
                const int w = static_cast<int>(kPatInfoOffset) + i;
                image[w] = static_cast<char>(((size.width >> (8 * i)) & 0xFF) ^ key(w));
                image[w + 4] = static_cast<char>(((size.height >> (8 * i)) & 0xFF) ^ key(w + 4));
            }
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << size.width << " x " << size.height << ", tail " << tail);
            const auto fast = m_fast.Read(Bytes(image), kFileTypePAT, type);
            const auto plain = m_plain.Read(Bytes(image), kFileTypePAT, type);
            ASSERT_TRUE(fast && plain);
            ExpectSameRecords(*fast, *plain, size.width, size.height);
        }
    }
}

TEST_P(PatFastPath, WriteMatchesPlainOnRandomPatterns)
{
    const int type = GetParam();
    std::mt19937 random(2000u + static_cast<unsigned>(type));
    for (const Size size : kSizes) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", " << size.width << " x " << size.height);
        const std::unique_ptr<CBASEDATA> data = samples::MakeFullPattern(size.width, size.height, 6);
        const std::size_t n = std::size_t{size.width} * size.height;
        for (std::size_t i = 0; i < n; ++i) {
            for (BYTE& b : data->m_pCells[i].value)
                b = static_cast<BYTE>(random());
            // Small values and the no-colour index as often as the rest.
            if (random() % 2)
                for (BYTE& b : data->m_pCells[i].value)
                    b &= 1;
            if (random() % 5 == 0)
                data->m_pCells[i].value[kCellColour] = kNoColour;
        }
        for (DWORD r = 0; r < size.height; ++r)
            for (BYTE& b : data->m_pRows[r].value)
                b = static_cast<BYTE>(random());

        const std::uint32_t seed = random();
        m_fast.SetKeyGenerator(SeededKey(seed));
        m_plain.SetKeyGenerator(SeededKey(seed));
        m_scalar.SetKeyGenerator(SeededKey(seed));
        QByteArray plain;
        DocWriteReport plainReport;
        ASSERT_TRUE(m_plain.Write(plain, data.get(), kFileTypePAT, type, &plainReport));

        // A fresh buffer, one larger than needed to be used again, and one shared with another
        // array, which must keep its bytes.
        QByteArray fresh;
        DocWriteReport freshReport;
        ASSERT_TRUE(m_fast.Write(fresh, data.get(), kFileTypePAT, type, &freshReport));
        EXPECT_EQ(fresh, plain);
        EXPECT_EQ(freshReport.warnings, plainReport.warnings);

        QByteArray scalar;
        DocWriteReport scalarReport;
        ASSERT_TRUE(m_scalar.Write(scalar, data.get(), kFileTypePAT, type, &scalarReport));
        EXPECT_EQ(scalar, plain);
        EXPECT_EQ(scalarReport.warnings, plainReport.warnings);

        QByteArray reused(plain.size() + 100, '\x5A');
        ASSERT_TRUE(m_fast.Write(reused, data.get(), kFileTypePAT, type, nullptr));
        EXPECT_EQ(reused, plain);

        QByteArray shared(plain.size(), '\x33');
        const QByteArray other = shared;
        ASSERT_TRUE(m_fast.Write(shared, data.get(), kFileTypePAT, type, nullptr));
        EXPECT_EQ(shared, plain);
        EXPECT_EQ(other, QByteArray(plain.size(), '\x33'));
    }
}

INSTANTIATE_TEST_SUITE_P(MachineTypes, PatFastPath, testing::ValuesIn(kMachineTypes));

} // namespace
