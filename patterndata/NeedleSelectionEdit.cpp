/*
 * Applies the needle-selection commands to a private copy of the rows and keeps a second copy for
 * comparing and restoring. Rows and needles count from 1 for callers, while CJacquardManager is
 * given rows from 0 and needles from 1, so each command checks its row before converting it. The
 * caller's own rows are not written; the result is fetched through Rows(). The strip layout
 * separately turns scroll positions and pixels into needle numbers.
 */
#include "patterndata/NeedleSelectionEdit.h"

#include "patterndata/JacquardManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

CNeedleSelectionEdit::CNeedleSelectionEdit(const NeedleSelectionRows& rows, int needles)
    : m_nNeedles(std::clamp(needles, 0, kSelectionRowBits))
{
    std::memcpy(m_rows, rows, sizeof m_rows);
    std::memcpy(m_backup, rows, sizeof m_backup);
}

bool CNeedleSelectionEdit::GetBit(int row, int needle) const
{
    if (!IsRow(row) || needle < 1 || needle > m_nNeedles)
        return false;
    // The row's bytes hold its little-endian words: needle n is bit (n - 1) mod 8 of byte (n - 1) / 8.
    return (m_rows[row - 1][(needle - 1) / 8] >> ((needle - 1) % 8)) & 1;
}

bool CNeedleSelectionEdit::ToggleBit(int row, int needle)
{
    if (!IsRow(row) || needle < 1 || needle > m_nNeedles)
        return false;
    CJacquardManager(m_nNeedles, m_rows).ToggleBit(needle, row - 1);
    return true;
}

bool CNeedleSelectionEdit::ClearRow(int row)
{
    if (!IsRow(row))
        return false;
    CJacquardManager(m_nNeedles, m_rows).ClearRow(row - 1);
    return true;
}

bool CNeedleSelectionEdit::FillRow(int row)
{
    if (!IsRow(row))
        return false;
    CJacquardManager(m_nNeedles, m_rows).SetRow(row - 1);
    return true;
}

bool CNeedleSelectionEdit::CopyRow(int row)
{
    if (!IsRow(row))
        return false;
    std::memcpy(m_copiedRow.data(), m_rows[row - 1], m_copiedRow.size());
    return true;
}

bool CNeedleSelectionEdit::PasteRow(int row)
{
    if (!IsRow(row))
        return false;
    std::memcpy(m_rows[row - 1], m_copiedRow.data(), m_copiedRow.size());
    return true;
}

bool CNeedleSelectionEdit::ClipRange(int& first, int& last) const
{
    if (first > last)
        std::swap(first, last);
    // With 100 needles, 120..90 is swapped and cut to 90..100, while 120..130 becomes 120..100 and
    // is refused as empty.
    first = std::max(first, 1);
    last = std::min(last, m_nNeedles);
    return first <= last;
}

NeedleCopyResult CNeedleSelectionEdit::DuplicateCopy(int row, int first, int last)
{
    if (!IsRow(row))
        return NeedleCopyResult::NoRow;
    if (!ClipRange(first, last))
        return NeedleCopyResult::OutOfRange;
    CJacquardManager(m_nNeedles, m_rows).RepeatBits(first, last, 1, m_nNeedles, row - 1);
    return NeedleCopyResult::Done;
}

NeedleCopyResult CNeedleSelectionEdit::LocalCopy(int row, int from, int to, int targetFrom, int targetTo)
{
    if (!IsRow(row))
        return NeedleCopyResult::NoRow;
    // Both ranges are settled before any bit is written, so a refused copy leaves the row as it
    // was.
    if (!ClipRange(from, to) || !ClipRange(targetFrom, targetTo))
        return NeedleCopyResult::OutOfRange;
    CJacquardManager(m_nNeedles, m_rows).RepeatBits(from, to, targetFrom, targetTo, row - 1);
    return NeedleCopyResult::Done;
}

bool CNeedleSelectionEdit::IsChanged() const
{
    // Contents are compared, not commands counted, so edits that cancel out read as unchanged.
    return std::memcmp(m_rows, m_backup, sizeof m_rows) != 0;
}

void CNeedleSelectionEdit::Restore()
{
    // The copied row is left alone and can still be pasted afterwards.
    std::memcpy(m_rows, m_backup, sizeof m_rows);
}

void NeedleStripLayout::ScrollTo(int position)
{
    // With 200 needles the maximum is 112, so the last position shows needles 113 to 200.
    firstNeedle = std::clamp(position, 0, ScrollMaximum()) + 1;
}

int NeedleStripLayout::NeedleAt(int x) const
{
    // Division rounds toward zero, so without this test x = 11 would give the first needle instead
    // of 0.
    if (x < kLeft)
        return 0;
    // From needle 1, x = 12 to 20 gives 1 and x = 21 gives 2. There is no upper limit here, so
    // callers need IsNeedle.
    return (x - kLeft) / kPitch + firstNeedle;
}
