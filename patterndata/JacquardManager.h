// Editing the needle-selection rows of a chain block or of a machine parameter block: a light,
// non-owning view onto the row buffer with operations to clear, set, toggle and copy-repeat
// bits. Bit n of a row belongs to needle n + 1 (layout in chain/JacquardRows.h, which also holds
// the resampling to another needle count).
#pragma once

#include "chain/JacquardRows.h"
#include "platform/WinTypes.h"

class CJacquardManager
{
public:
    // A view onto rowCount rows of kSelectionRowBytes bytes at rows (not owned). The bits per row
    // are bounded by the row's 1,024 bits, whatever count is given (a count from a file can be
    // anything); a negative count is taken as 0.
    CJacquardManager(int bitsPerRow, BYTE (*rows)[kSelectionRowBytes], int rowCount = kSelectionRows);
    virtual ~CJacquardManager() = default;

    // Every operation does nothing for a NULL buffer or a row index outside 0..row count - 1.

    // Clears (sets) the first bits-per-row bits of the row; the higher bits stay unchanged.
    void ClearRow(int row);
    void SetRow(int row);
    // Inverts the bit of needle (1-based) when 1 <= needle <= bits per row.
    void ToggleBit(int needle, int row);
    // Takes needles from..to (1-based; swapped when backwards, 0 taken as 1, to clipped to bits
    // per row) as a unit and writes it repeatedly, from its first bit, into needles
    // targetFrom..targetTo of the same row (swapped when backwards, 0 taken as 1, stopping at bits
    // per row). Nothing happens when nothing of the unit is left after clipping.
    void RepeatBits(int from, int to, int targetFrom, int targetTo, int row);

    // The bit of needle (1-based); false outside 1..bits per row or for an invalid row.
    bool GetBit(int needle, int row) const;

    int m_nBitsPerRow = 0;  // the total needle count in use
    int m_nRowCount = 0;    // number of rows (20)
    int m_nWordsPerRow = kSelectionRowBytes / 4; // row stride in 32-bit words (32)
    BYTE* m_pRows = nullptr; // the first row; not owned

private:
    BYTE* Row(int row) const;
    void FillRow(int row, bool value);
};
