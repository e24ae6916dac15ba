// Patterns for the file format tests.
#include "tests/patterndata/PatternSamples.h"

#include <algorithm>
#include <cstring>

namespace samples {

// Builds patterns whose contents look random but are the same on every run, so that a file test
// can write one, read it back and compare. The hash relies on unsigned arithmetic that wraps.
// MakeFullPattern first lets Create allocate all parts and then overwrites them, giving the fields
// different second arguments so that mixed-up parts do not compare equal. BlockBytes copies a
// chain block out for whole comparisons.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

std::unique_ptr<CBASEDATA> MakeFullPattern(DWORD width, DWORD height, DWORD groups, DWORD extraCount)
{
    auto data = std::make_unique<CBASEDATA>();
    PatternSizeRecord sizes;
    sizes.width = width;
    sizes.height = height;
    sizes.columnGroups = groups;
    sizes.extraCount = extraCount;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    if (!data->Create(sizes))
        return nullptr;

    const std::size_t cells = std::size_t{width} * height;
    for (std::size_t i = 0; i < cells; ++i)
        for (int k = 0; k < 14; ++k)
            data->m_pCells[i].value[k] = static_cast<BYTE>(Mix(static_cast<std::uint32_t>(i), k));
    for (DWORD r = 0; r < height; ++r)
        for (int k = 0; k < 17; ++k)
            data->m_pRows[r].value[k] = static_cast<BYTE>(Mix(r, 100 + k));

    BYTE block[sizeof(PatternMainBlock)];
    for (std::size_t i = 0; i < sizeof(block); ++i)
        block[i] = static_cast<BYTE>(Mix(static_cast<std::uint32_t>(i), 7));
    std::memcpy(data->m_pMainBlock.get(), block, sizeof(block));

    const DWORD mapCount = ColumnMapEntryCount(groups);
    for (DWORD i = 0; i < mapCount; ++i)
        data->m_pColumnMap[i] = (i % 4 == 2) ? kColumnMapNoColumn : static_cast<WORD>(i + 1);
    // The last two entries are replaced by the special markers; for 6 groups these are 15 and 16.
    // At least one group is needed, since with an empty map the index would wrap below zero.
    data->m_pColumnMap[mapCount - 2] = kColumnMapBaseColour;
    data->m_pColumnMap[mapCount - 1] = kColumnMapEmptyMarker;

    for (int i = 0; i < 8; ++i) {
        data->m_pFeederMasks[i] = static_cast<BYTE>(Mix(i, 200));
        data->m_pHeelFeederMasks[i] = static_cast<BYTE>(Mix(i, 201));
    }
    data->m_nFeederLead = 23;
    data->m_nFeederOverlap = 7;
    data->m_nHeelFeederLead = 31;
    data->m_nHeelFeederOverlap = 4;

    // Loops inside the pattern, each used, start <= end.
    for (DWORD i = 0; i < 20; ++i) {
        // The remainder plus one gives a row from 1 to height, so the height must not be 0.
        // Staying inside the pattern matters because the TMP reader clamps loops to the height,
        // and a changed entry would break a round trip.
        const WORD a = static_cast<WORD>(1 + Mix(i, 300) % height);
        const WORD b = static_cast<WORD>(1 + Mix(i, 301) % height);
        data->m_pLoopTable[i] = MainLoopEntry{std::min(a, b), std::max(a, b), static_cast<WORD>(1 + i)};
    }

    for (int g = 0; g < 4; ++g) {
        data->m_heelColor[g].code = static_cast<BYTE>(10 + g);
        for (int s = 0; s < 4; ++s) {
            HeelColorStep& step = data->m_heelColor[g].steps[s];
            // The remainders keep each value inside its packed width, 4 bits here and 10 bits for
            // in and out. Larger values would lose their upper bits when packed and not come back
            // equal.
            step.mainFeeder = static_cast<BYTE>(Mix(g, s) % 16);
            step.loops = static_cast<BYTE>(Mix(g, s + 10));
            step.in = static_cast<WORD>(Mix(g, s + 20) % 1024);
            step.out = static_cast<WORD>(Mix(g, s + 30) % 1024);
        }
    }
    for (int m = 0; m < 4; ++m)
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 2; ++k)
                data->m_tuckLoop[m][side][k] = static_cast<WORD>(Mix(m * 4 + side * 2 + k, 400));
    for (int m = 0; m < 4; ++m)
        data->m_heelTerry[m] = Mix(m, 500);
    for (DWORD i = 0; i < extraCount; ++i)
        data->m_pExtra[i] = Mix(i, 600);
    data->m_pszClientName = QString::fromUtf8("客户A");
    return data;
}

QByteArray BlockBytes(const PatternMainBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(&block), sizeof(block));
}

} // namespace samples
