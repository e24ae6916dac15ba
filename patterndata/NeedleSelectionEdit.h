// What the needle-selection editor does to the 20 needle-selection rows of a chain, without its
// window: a working copy of the rows over the chain's needle count with the bit and row commands
// (toggle, clear, fill, copy, paste), the two range copies (a range repeated over the whole row,
// a range repeated over another range), whether anything changed since the start, and the
// arithmetic of the enlarged strip of needles that the editor shows.
#pragma once

#include "chain/ChainRecords.h"
#include "platform/WinTypes.h"

#include <array>

using NeedleSelectionRows = BYTE[kSelectionRows][kSelectionRowBytes];

// The needle counts the editor edits; outside them it only shows the rows.
inline constexpr int kMinEditableNeedles = 30;
inline constexpr int kMaxEditableNeedles = 512;

// How a range copy ended.
enum class NeedleCopyResult
{
    Done,       // the bits were written (they may equal what was there)
    NoRow,      // no current row 1..20
    OutOfRange, // a range does not lie within the needles 1..needle count
};

class CNeedleSelectionEdit
{
public:
    // A copy of the rows over needles needles (taken as 0..1,024); the copy is also the state
    // that IsChanged compares with.
    CNeedleSelectionEdit(const NeedleSelectionRows& rows, int needles);

    int Needles() const { return m_nNeedles; }
    // The needle count lies in 30..512: the commands and the OK of the editor are open.
    bool IsEditableCount() const { return m_nNeedles >= kMinEditableNeedles && m_nNeedles <= kMaxEditableNeedles; }

    const NeedleSelectionRows& Rows() const { return m_rows; }
    // The bit of needle 1..needle count of row 1..20; false outside.
    bool GetBit(int row, int needle) const;

    // Each command works on row 1..20 and gives false, changing nothing, for another row (or a
    // needle outside 1..needle count). Bits above the needle count are never touched.
    bool ToggleBit(int row, int needle);
    bool ClearRow(int row);
    bool FillRow(int row); // sets needles 1..needle count
    bool CopyRow(int row); // into the editor's own copied row
    bool PasteRow(int row); // the copied row (all zero before a copy) replaces the row

    // Needles first..last of the row (in either order; 0 counts as 1), with last cut at the
    // needle count, repeated over needles 1..needle count.
    NeedleCopyResult DuplicateCopy(int row, int first, int last);
    // Needles from..to repeated over needles targetFrom..targetTo of the same row (each pair in
    // either order, 0 counting as 1, the ends cut at the needle count).
    NeedleCopyResult LocalCopy(int row, int from, int to, int targetFrom, int targetTo);

    // The rows differ from those the editor started with.
    bool IsChanged() const;
    // Puts back the rows the editor started with.
    void Restore();

private:
    // Orders a range, takes 0 as 1 and cuts it at the needle count; false when nothing of it
    // lies within the needles (a start above the count, or a range below needle 1).
    bool ClipRange(int& first, int& last) const;
    static bool IsRow(int row) { return row >= 1 && row <= kSelectionRows; }

    int m_nNeedles;
    NeedleSelectionRows m_rows;
    NeedleSelectionRows m_backup;
    std::array<BYTE, kSelectionRowBytes> m_copiedRow{};
};

// The enlarged strip of one row: 88 needles of 9 pixels from x = 12 in the strip's window,
// scrolled by a bar of positions 0..needles - 88 (no bar for fewer than 89 needles).
struct NeedleStripLayout
{
    static constexpr int kShown = 88;     // needles on the strip
    static constexpr int kPitch = 9;      // pixels per needle
    static constexpr int kBarWidth = 8;   // pixels of a needle's bar
    static constexpr int kLeft = 12;      // the strip's rectangle (12, 35)-(804, 69)
    static constexpr int kTop = 35;
    static constexpr int kRight = 804;
    static constexpr int kBottom = 69;
    static constexpr int kLowBar = 16;    // height of the bar of a clear needle

    int needles = 0;
    int firstNeedle = 1; // the needle at the left end

    bool HasScrollBar() const { return needles > kShown; }
    int ScrollMaximum() const { return HasScrollBar() ? needles - kShown : 0; }
    // Scroll position 0..maximum (clamped) to the needle at the left end.
    void ScrollTo(int position);
    int LastNeedle() const { return firstNeedle + kShown - 1; }
    // The needle under x (strip window coordinates), whether it exists or not; 0 left of the strip.
    int NeedleAt(int x) const;
    // The needle exists (1..needles): the hover box shows its number, and nothing for any other.
    bool IsNeedle(int needle) const { return needle >= 1 && needle <= needles; }
    // True when the point lies inside the strip's rectangle.
    static bool InStrip(int x, int y) { return x >= kLeft && x < kRight && y >= kTop && y < kBottom; }
};
