#include "chain/JacquardRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kUnitBits = 12;

bool CountInRange(int count)
{
    return count >= 1 && count <= kSelectionRowBits;
}

bool RowBit(const BYTE* row, int n)
{
    return (row[n >> 3] >> (n & 7)) & 1;
}

void SetRowBit(BYTE* row, int n)
{
    row[n >> 3] = static_cast<BYTE>(row[n >> 3] | (1u << (n & 7)));
}

// p × m / n without overflow and without rounding up.
int ScaledPosition(int p, int m, int n)
{
    return static_cast<int>(static_cast<std::int64_t>(p) * m / n);
}

} // namespace

void ResampleJacquardRow(int oldCount, int newCount, const BYTE* source, BYTE* destination)
{
    if (!source || !destination || !CountInRange(oldCount) || !CountInRange(newCount))
        return;
    const int n = oldCount;
    const int m = newCount;
    int p = 0;
    while (p < n) {
        // The unit: the next 12 source bits, missing positions 0.
        bool unit[kUnitBits] = {};
        for (int k = 0; k < kUnitBits && p + k < n; ++k)
            unit[k] = RowBit(source, p + k);
        // The run: as far as the source keeps repeating the unit (at least one bit).
        int q = p;
        while (q < n && RowBit(source, q) == unit[(q - p) % kUnitBits])
            ++q;
        const int from = ScaledPosition(p, m, n);
        if (q == n) {
            if (p == 0) {
                // The whole row repeats its first unit.
                for (int i = 0; i < m; ++i)
                    if (unit[i % kUnitBits])
                        SetRowBit(destination, i);
            } else {
                // The last run ends in step with the last needle: its unit is the last 12
                // source bits, laid out from the right end.
                bool tail[kUnitBits] = {};
                const int start = n < kUnitBits ? 0 : n - kUnitBits;
                for (int k = 0; k < kUnitBits && start + k < n; ++k)
                    tail[k] = RowBit(source, start + k);
                for (int i = m - 1; i >= from; --i)
                    if (tail[kUnitBits - 1 - ((m - 1 - i) % kUnitBits)])
                        SetRowBit(destination, i);
            }
            return;
        }
        const int to = std::min(ScaledPosition(q, m, n), m);
        for (int i = from; i < to; ++i)
            if (unit[(i - from) % kUnitBits])
                SetRowBit(destination, i);
        p = q;
    }
}

BOOL ResampleJacquardRows(int oldCount, int newCount, BYTE (*rows)[kSelectionRowBytes])
{
    if (oldCount == newCount)
        return TRUE;
    if (!rows || !CountInRange(oldCount) || !CountInRange(newCount))
        return FALSE;
    // Every row is resampled from the rows as they were into cleared rows; all replace the
    // originals together.
    BYTE source[kSelectionRows][kSelectionRowBytes];
    BYTE result[kSelectionRows][kSelectionRowBytes] = {};
    std::memcpy(source, rows, sizeof source);
    for (int r = 0; r < kSelectionRows; ++r)
        ResampleJacquardRow(oldCount, newCount, source[r], result[r]);
    std::memcpy(rows, result, sizeof result);
    return TRUE;
}
