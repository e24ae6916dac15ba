// Chain template files: layout, key, client tag and short files.
#include "patterndata/CamDoc.h"

#include "chain/ChainBlock.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace {

// A key source giving key byte i = seed + i.
fileimage::KeyGenerator CountingKeys(BYTE seed)
{
    return [seed](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(seed + i);
    };
}

// A view without a copy, so the byte array must live as long as the span is used. A temporary
// passed within a Read call lasts until that call has returned.
std::span<const BYTE> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// A pattern 200 needles wide whose chain says 200 total needles and has a name and some rows.
std::unique_ptr<CBASEDATA> TemplatePattern()
{
    auto data = std::make_unique<CBASEDATA>();
    data->m_nWidth = 200;
    data->m_nHeight = 10;
    data->m_pMainBlock = CreatePatternMainBlock();
    PatternMainBlock& block = *data->m_pMainBlock;
    SetChainTotalNeedles(block, 200);
    SetChainName(QStringLiteral("袜链1"), block);
    block.parts[0].partType = kPartStart;
    block.needleSelection[3][7] = 0xA5;
    block.cylinderDensity[2] = 9;
    // Done after the last field is set, so that the checksum belongs to the finished chain.
    UpdateChainChecksum(block);
    data->m_pszClientName = QStringLiteral("Pravik机械");
    return data;
}

TEST(CamDoc, RoundTripKeepsTheChainAndTheClient)
{
    CCAMDocX handler(CountingKeys(1));
    const auto data = TemplatePattern();
    QByteArray file;
    ASSERT_TRUE(handler.Write(file, data.get(), kFileTypeCAM, 0, nullptr));
    // The client tag starts at 16,384 and takes 8 bytes, and the 500 key bytes follow: 16,384 + 8
    // + 500 = 16,892.
    ASSERT_EQ(file.size(), 16892);

    // The key is stored plainly at its offset; everything before it is scrambled with it.
    const auto* bytes = reinterpret_cast<const BYTE*>(file.constData());
    for (std::size_t i = 0; i < kCamKeyBytes; ++i)
        ASSERT_EQ(bytes[kCamKeyOffset + i], static_cast<BYTE>(1 + i));
    const auto* plain = reinterpret_cast<const BYTE*>(data->m_pMainBlock.get());
    // The key repeats every 500 bytes. Offset 16,364 uses key byte 364, whose value is 1 + 364 =
    // 365, cut to 109 in a BYTE.
    EXPECT_EQ(bytes[16364], static_cast<BYTE>(plain[16364] ^ static_cast<BYTE>(1 + 16364 % 500)));
    // First byte of the tag: key byte 384 is 385 cut to 0x81, and 'P' is 0x50, so the file holds
    // 0xD1.
    EXPECT_EQ(bytes[16384], static_cast<BYTE>('P' ^ (1 + 16384 % 500)));

    const auto read = handler.Read(Bytes(file), kFileTypeCAM, 0);
    ASSERT_TRUE(read);
    // The chain's total needle count is 200 as well. The height of 10 and the cells have no place
    // in the file, so they come back as 0 and null.
    EXPECT_EQ(read->m_nWidth, 200u);
    EXPECT_EQ(read->m_nHeight, 0u);
    EXPECT_FALSE(read->m_pCells);
    EXPECT_FALSE(read->m_pRows);
    EXPECT_FALSE(read->m_pLoopTable);
    EXPECT_EQ(read->m_bDefaultChain, 0);
    ASSERT_TRUE(read->m_pMainBlock);
    EXPECT_EQ(std::memcmp(read->m_pMainBlock.get(), data->m_pMainBlock.get(), sizeof(PatternMainBlock)), 0);
    // The tag keeps the whole characters that fit in 8 bytes.
    EXPECT_EQ(read->m_pszClientName, QStringLiteral("Pravik机"));
}

TEST(CamDoc, TwoKeysGiveTwoFilesOfTheSameTemplate)
{
    CCAMDocX handler(CountingKeys(1));
    const auto data = TemplatePattern();
    QByteArray first, second;
    ASSERT_TRUE(handler.Write(first, data.get(), kFileTypeCAM, 0, nullptr));
    // Replaces the key source on the same handler. Because the key travels in the file, the later
    // reads do not depend on the generator set at that time.
    handler.SetKeyGenerator(CountingKeys(77));
    ASSERT_TRUE(handler.Write(second, data.get(), kFileTypeCAM, 0, nullptr));
    EXPECT_NE(first, second);
    const auto a = handler.Read(Bytes(first), kFileTypeCAM, 0);
    const auto b = handler.Read(Bytes(second), kFileTypeCAM, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::memcmp(a->m_pMainBlock.get(), b->m_pMainBlock.get(), sizeof(PatternMainBlock)), 0);
    EXPECT_EQ(a->m_pszClientName, b->m_pszClientName);
}

TEST(CamDoc, APatternWithoutChainOrClientWritesTheEmptyChain)
{
    CCAMDocX handler; // the standard, time-seeded key
    CBASEDATA data;
    QByteArray file;
    ASSERT_TRUE(handler.Write(file, &data, kFileTypeCAM, 0, nullptr));
    const auto read = handler.Read(Bytes(file), kFileTypeCAM, 0);
    ASSERT_TRUE(read);
    // A missing chain is written as a freshly initialized block, not refused, so the block read
    // back must equal one made by InitPatternMainBlock.
    PatternMainBlock empty;
    InitPatternMainBlock(&empty);
    EXPECT_EQ(std::memcmp(read->m_pMainBlock.get(), &empty, sizeof empty), 0);
    EXPECT_EQ(read->m_pszClientName, QString());
}

TEST(CamDoc, RefusesOtherTypesShortFilesAndNoPattern)
{
    CCAMDocX handler(CountingKeys(1));
    const auto data = TemplatePattern();
    QByteArray file;
    EXPECT_FALSE(handler.Write(file, nullptr, kFileTypeCAM, 0, nullptr));
    // Write checks the requested type even though the pattern itself is fine.
    for (const int type : {kFileTypePAT, kFileTypeTMP, kFileTypeUnknown})
        EXPECT_FALSE(handler.Write(file, data.get(), type, 0, nullptr)) << type;
    ASSERT_TRUE(handler.Write(file, data.get(), kFileTypeCAM, 0, nullptr));
    EXPECT_FALSE(handler.Read(Bytes(file), kFileTypePAT, 0));

    // Without the whole key nothing is read, not even the parts that are there.
    for (const qsizetype size : {0, 16383, 16391, 16891}) {
        // Cleared each time, so the error seen below comes from this read and not from the
        // previous size. The sizes are an empty file, then one byte short of the end of the chain
        // area, of the tag and of the key.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(handler.Read(Bytes(file.left(size)), kFileTypeCAM, 0)) << size;
        EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    }
    // A longer file is read from its first 16,892 bytes.
    const auto longer = handler.Read(Bytes(file + QByteArray(108, '\x7F')), kFileTypeCAM, 0);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->m_nWidth, 200u);
}

TEST(CamDoc, ThroughTheFileEntryPointsAndItsChainSections)
{
    // Constructing the handler is enough to put its address in the registry; no separate call
    // registers it.
    CCAMDocX handler(CountingKeys(9));
    const auto& handlers = DocHandlerRegistry();
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), &handler), handlers.end());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.CAM"));
    const auto data = TemplatePattern();
    ASSERT_TRUE(WritePatternFile(path, &handler, data.get(), 0));
    const auto read = ReadPatternFile(path, &handler, 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(GetChainName(*read->m_pMainBlock), QStringLiteral("袜链1"));

    WORD flags[kChainSectionCount];
    // Fills the flags with a nonzero pattern, so the zeros expected from index 2 on must have been
    // written by the call.
    std::memset(flags, 0xEE, sizeof flags);
    handler.GetChainSectionFlags(flags, kChainSectionCount);
    EXPECT_EQ(flags[0], kChainSectionSupplied);
    EXPECT_EQ(flags[1], kChainSectionSupplied);
    for (int i = 2; i < kChainSectionCount; ++i)
        EXPECT_EQ(flags[i], 0) << i;
}

} // namespace
