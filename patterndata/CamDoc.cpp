/*
 * Converts between the fixed-size, key-scrambled CAM file image and CBASEDATA. The image carries
 * its own key, so Read needs nothing but the file, while Write draws a key for each image. Both
 * report their outcome through SetLastError as well as the return value.
 */
#include "patterndata/CamDoc.h"

#include "common/TextHelpers.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"

#include <cstring>
#include <vector>

CCAMDocX::CCAMDocX(fileimage::KeyGenerator keys)
    : CBaseDocX(kFileTypeCAM)
    , KeySource(std::move(keys))
{
}

std::unique_ptr<CBASEDATA> CCAMDocX::Read(std::span<const BYTE> file, int fileType, int)
{
    if (fileType != kFileTypeCAM) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // Without the whole image the key is incomplete: nothing can be unscrambled.
    if (file.size() < kCamFileBytes) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // Works on a copy, since the input is read-only; bytes beyond kCamFileBytes are ignored.
    std::vector<BYTE> image(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kCamFileBytes));
    BYTE key[kCamKeyBytes];
    // The key must be copied out first, because the XOR runs over the whole image, the key's own
    // place included.
    std::memcpy(key, image.data() + kCamKeyOffset, sizeof key);
    fileimage::XorWithKey(image, key);

    auto data = std::make_unique<CBASEDATA>();
    data->m_pMainBlock = CreatePatternMainBlock();
    if (!data->m_pMainBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(data->m_pMainBlock.get(), image.data(), sizeof(PatternMainBlock));
    // The width is derived from the main block. Write stores the block and not m_nWidth, so a
    // change to m_nWidth alone does not reach the file.
    data->m_nWidth = data->m_pMainBlock->totalNeedles;
    data->m_pszClientName = GbkFieldToString(image.data() + kCamClientTagOffset, 8);
    SetLastError(ERROR_SUCCESS);
    return data;
}

BOOL CCAMDocX::Write(QByteArray& out, const CBASEDATA* data, int fileType, int, DocWriteReport*)
{
    if (!data || fileType != kFileTypeCAM) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    std::vector<BYTE> image(kCamFileBytes, 0);
    if (data->m_pMainBlock) {
        std::memcpy(image.data(), data->m_pMainBlock.get(), sizeof(PatternMainBlock));
    } else {
        // Data without a main block is written with an initialised one instead of zeros.
        PatternMainBlock block;
        InitPatternMainBlock(&block);
        std::memcpy(image.data(), &block, sizeof block);
    }
    if (data->m_pszClientName)
        WideToGbk(8, image.data() + kCamClientTagOffset, *data->m_pszClientName);

    BYTE key[kCamKeyBytes] = {};
    DrawNewKey(key);
    fileimage::XorWithKey(image, key);
    // Stored after the XOR so that the key stands in the file unscrambled, where Read picks it up
    // before undoing the XOR.
    std::memcpy(image.data() + kCamKeyOffset, key, sizeof key);

    out = QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void CCAMDocX::GetChainSectionFlags(WORD* flags, int n)
{
    CBaseDocX::GetChainSectionFlags(flags, n);
    if (!flags)
        return;
    // Overrides the base class's answer for the first two sections at most; with n = 1 just
    // flags[0] is set.
    for (int i = 0; i < n && i < 2; ++i)
        flags[i] = kChainSectionSupplied;
}
