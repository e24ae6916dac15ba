/*
 * Edits needle selection rows, one bit per needle, directly in a buffer the caller passes in and
 * must keep alive. Needles count from 1 and rows from 0; the public operations go through one row
 * lookup, so a missing buffer or a bad row changes nothing and reads as false.
 */
#include "patterndata/JacquardManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Lowest bit first: n = 9 is bit 1 of byte 1.
bool BitAt(const BYTE* row, int n)
{
    return (row[n >> 3] >> (n & 7)) & 1;
}

void PutBit(BYTE* row, int n, bool value)
{
    const BYTE mask = static_cast<BYTE>(1u << (n & 7));
    row[n >> 3] = static_cast<BYTE>(value ? (row[n >> 3] | mask) : (row[n >> 3] & ~mask));
}

} // namespace

// Clamping the width keeps later needle checks within one row's capacity; a negative row count
// becomes 0, so every lookup fails.
CJacquardManager::CJacquardManager(int bitsPerRow, BYTE (*rows)[kSelectionRowBytes], int rowCount)
    : m_nBitsPerRow(std::clamp(bitsPerRow, 0, kSelectionRowBits))
    , m_nRowCount(std::max(rowCount, 0))
    , m_pRows(rows ? &rows[0][0] : nullptr)
{
}

BYTE* CJacquardManager::Row(int row) const
{
    if (!m_pRows || row < 0 || row >= m_nRowCount)
        return nullptr;
    return m_pRows + static_cast<std::ptrdiff_t>(row) * m_nWordsPerRow * 4;
}

void CJacquardManager::FillRow(int row, bool value)
{
    BYTE* bits = Row(row);
    if (!bits)
        return;
    // With 20 bits, two bytes are filled whole and bits 16 to 19 singly, leaving the last byte's
    // upper four bits untouched.
    const int wholeBytes = m_nBitsPerRow / 8;
    std::fill(bits, bits + wholeBytes, static_cast<BYTE>(value ? 0xFF : 0x00));
    for (int n = wholeBytes * 8; n < m_nBitsPerRow; ++n)
        PutBit(bits, n, value);
}

void CJacquardManager::ClearRow(int row)
{
    FillRow(row, false);
}

void CJacquardManager::SetRow(int row)
{
    FillRow(row, true);
}

void CJacquardManager::ToggleBit(int needle, int row)
{
    BYTE* bits = Row(row);
    if (!bits || needle < 1 || needle > m_nBitsPerRow)
        return;
    PutBit(bits, needle - 1, !BitAt(bits, needle - 1));
}

bool CJacquardManager::GetBit(int needle, int row) const
{
    const BYTE* bits = Row(row);
    return bits && needle >= 1 && needle <= m_nBitsPerRow && BitAt(bits, needle - 1);
}

void CJacquardManager::RepeatBits(int from, int to, int targetFrom, int targetTo, int row)
{
    BYTE* bits = Row(row);
    if (!bits)
        return;
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 1);
    to = std::min(to, m_nBitsPerRow);
    // A range clipped away (or backwards after clipping) leaves no unit to repeat.
    if (from > to)
        return;
    if (targetFrom > targetTo)
        std::swap(targetFrom, targetTo);
    targetFrom = std::max(targetFrom, 1);
    targetTo = std::min(targetTo, m_nBitsPerRow);
    if (targetFrom > targetTo)
        return;

    // The unit is taken before anything is written: source and target may overlap.
    std::vector<bool> unit(static_cast<std::size_t>(to - from + 1));
    for (int n = from; n <= to; ++n)
        unit[static_cast<std::size_t>(n - from)] = BitAt(bits, n - 1);
    // The unit restarts at the clipped targetFrom: needles 1 to 3 repeated onto 4 to 8 give 1, 2,
    // 3, 1, 2.
    for (int n = targetFrom; n <= targetTo; ++n)
        PutBit(bits, n - 1, unit[static_cast<std::size_t>(n - targetFrom) % unit.size()]);
}
