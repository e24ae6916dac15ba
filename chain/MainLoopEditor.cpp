/*
 * Keeps the loop table being edited together with the height of its pattern, and applies cell
 * edits, row commands and picked pattern rows to it. Load replaces table and height together, and
 * the check, the correction and the reset to one entry then work against that stored height.
 * Reading, editing and picking a cell share one mapping from column to entry field. The row
 * commands act on the shown rows, while Value and SetValue also reach the entries behind them.
 */
#include "chain/MainLoopEditor.h"

#include "common/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kIdsSelectCell = 737;      // "请选中要改动的对象!"
constexpr UINT kIdsCountByHand = 738;     // "循环圈数请手动修改。"
constexpr UINT kIdsStartAfterEnd = 667;   // "开始值大于结束值!"

WORD* Field(MainLoopEntry& e, int column)
{
    switch (column) {
    case kLoopColumnStart: return &e.loopStart;
    case kLoopColumnEnd: return &e.loopEnd;
    case kLoopColumnCount: return &e.loopCount;
    default: return nullptr;
    }
}

} // namespace

CMainLoopEditor::CMainLoopEditor()
{
    // Matches the initial height of 1, so an editor with nothing loaded holds a table that passes
    // the check.
    m_loopTable.entries[0] = MainLoopEntry{1, 1, 1};
}

WORD CMainLoopEditor::Value(int row, int column) const
{
    if (row < 0 || row >= kMainLoopEntries)
        return 0;
    // Field hands out a writable pointer, so this const method looks the value up in a copy.
    MainLoopEntry e = m_loopTable.entries[row];
    const WORD* field = Field(e, column);
    return field ? *field : 0;
}

bool CMainLoopEditor::SetValue(int row, int column, WORD value)
{
    if (row < 0 || row >= kMainLoopEntries)
        return false;
    WORD* field = Field(m_loopTable.entries[row], column);
    if (!field)
        return false;
    *field = value;
    return true;
}

void CMainLoopEditor::Clear()
{
    m_loopTable = MainLoopTable{};
    m_nPatternHeight = 0;
}

bool CMainLoopEditor::Load(const MainLoopEntry* entries, int entryCount, int height)
{
    // Emptying comes first: a pattern without a table leaves zeros and its own height, and a short
    // table leaves zeros behind its last entry.
    Clear();
    m_nPatternHeight = std::max(0, height);
    if (!entries || entryCount <= 0)
        return false;
    std::memcpy(m_loopTable.entries, entries, std::size_t(std::min(entryCount, kMainLoopEntries)) * sizeof(MainLoopEntry));
    return true;
}

int CMainLoopEditor::Validate(QString& faults, const CStringTable& strings) const
{
    return ValidateMainLoops(m_loopTable, faults, m_nPatternHeight, strings);
}

bool CMainLoopEditor::AutoCorrect()
{
    return AutoCorrectMainLoops(&m_loopTable, m_nPatternHeight);
}

MainLoopPick CMainLoopEditor::PickRow(int row, int column, int patternRow)
{
    MainLoopPick pick;
    if (!IsShownRow(row) || column < kLoopColumnStart || column > kLoopColumnCount) {
        pick.messageId = kIdsSelectCell;
        return pick;
    }
    if (column == kLoopColumnCount) {
        pick.messageId = kIdsCountByHand;
        return pick;
    }
    MainLoopEntry& e = m_loopTable.entries[row];
    // Read before the write below, because both the automatic count and the next selected cell
    // depend on whether the row already had a count.
    const WORD countBefore = e.loopCount;
    *Field(e, column) = static_cast<WORD>(std::clamp(patternRow, 0, 0xFFFF));
    // A zero start or end means the pair is still incomplete, so neither order nor count is looked
    // at yet.
    if (e.loopStart != 0 && e.loopEnd != 0) {
        // The picked row is already stored here, so a refused pair stays in the entry while the
        // result remains -1.
        if (e.loopEnd < e.loopStart) {
            pick.messageId = kIdsStartAfterEnd;
            return pick;
        }
        // With start 5, no count and row 12 picked as the end, the count becomes 12 - 5 + 1 = 8. A
        // count that was already there is kept.
        if (countBefore == 0)
            e.loopCount = static_cast<WORD>(e.loopEnd - e.loopStart + 1);
    }
    pick.result = 0;
    if (column == kLoopColumnStart) {
        pick.nextRow = row;
        pick.nextColumn = kLoopColumnEnd;
    } else if (e.loopStart == 0) {
        pick.nextRow = row;
        pick.nextColumn = kLoopColumnStart;
    } else if (countBefore != 0) {
        // The kept count may no longer fit the new rows, so the selection goes to the count cell
        // of the same row.
        pick.nextRow = row;
        pick.nextColumn = kLoopColumnCount;
    } else if (row + 1 < kMainLoopLiveEntries) {
        // After the last shown row there is no next cell, so both stay -1.
        pick.nextRow = row + 1;
        pick.nextColumn = kLoopColumnStart;
    }
    return pick;
}

void CMainLoopEditor::InsertRow(int row)
{
    if (!IsShownRow(row))
        return;
    // Runs from the bottom up so that each entry is read before it is overwritten; the other
    // direction would copy one row into all those below it.
    for (int i = kMainLoopLiveEntries - 1; i > row; --i)
        m_loopTable.entries[i] = m_loopTable.entries[i - 1];
    m_loopTable.entries[row] = MainLoopEntry{};
}

void CMainLoopEditor::RemoveRow(int row)
{
    CMainLoopData(&m_loopTable).RemoveEntry(row);
}

void CMainLoopEditor::CopyRow(int row)
{
    // Neither Clear nor Load touches the copied entry, so it can be pasted into a table loaded
    // later. Before the first copy it is all zero, and pasting it empties the row.
    if (IsShownRow(row))
        m_copiedEntry = m_loopTable.entries[row];
}

void CMainLoopEditor::PasteRow(int row)
{
    if (IsShownRow(row))
        m_loopTable.entries[row] = m_copiedEntry;
}

void CMainLoopEditor::ClearTable()
{
    InitMainLoopTable(&m_loopTable, m_nPatternHeight);
}

bool CMainLoopEditor::HasValues() const
{
    for (int i = 0; i < kMainLoopLiveEntries; ++i) {
        const MainLoopEntry& e = m_loopTable.entries[i];
        if (e.loopStart || e.loopEnd || e.loopCount)
            return true;
    }
    return false;
}
