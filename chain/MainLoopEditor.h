// The editing state of the pattern-loop dialog, without its window: the table of the pattern it
// was loaded from (entries 0..9 are shown in ten rows of start, end and count), that pattern's
// height, the entry kept by copy and paste, and the rules of the row commands and of a pattern
// row picked in a view.
#pragma once

#include "chain/MainLoopTable.h"

#include <QString>

class CStringTable;

// Columns of the loop grid: the row number, then start, end and count.
enum MainLoopColumn
{
    kLoopColumnNumber = 0,
    kLoopColumnStart = 1,
    kLoopColumnEnd = 2,
    kLoopColumnCount = 3,
};

// What a pattern row picked in a view did to the grid.
struct MainLoopPick
{
    int result = -1;       // 0 taken, -1 refused
    UINT messageId = 0;    // the error shown (0 none)
    int nextRow = -1;      // the cell selected afterwards, -1 = the selection stays
    int nextColumn = -1;
};

class CMainLoopEditor
{
public:
    CMainLoopEditor();

    const MainLoopTable& Table() const { return m_loopTable; }
    int PatternHeight() const { return m_nPatternHeight; }
    WORD Value(int row, int column) const;
    // A cell edit: the value goes into the entry of the row (rows 0..19, columns 1..3); false
    // for any other cell.
    bool SetValue(int row, int column, WORD value);

    // Empties the table and the height (nothing loaded).
    void Clear();
    // Loads a pattern's table: the height, and min(entry count, 20) entries of the table when
    // there is one. True when a table was copied.
    bool Load(const MainLoopEntry* entries, int entryCount, int height);

    // The check of OK: 1 when the table passes, else 0 with the fault lines.
    int Validate(QString& faults, const CStringTable& strings) const;
    // The correction offered after a failed check; afterwards the table passes the check.
    bool AutoCorrect();

    // A pattern row (1-based) picked in a view for the selected cell (row -1: none).
    MainLoopPick PickRow(int row, int column, int patternRow);

    // The row commands on the ten shown rows.
    // Moves rows row..8 down one place (row 9 is lost) and empties row.
    void InsertRow(int row);
    void RemoveRow(int row);
    void CopyRow(int row);
    void PasteRow(int row);
    // Back to one entry over the whole height.
    void ClearTable();
    // The clear command is offered while some shown cell is not zero.
    bool HasValues() const;

private:
    static bool IsShownRow(int row) { return row >= 0 && row < kMainLoopLiveEntries; }

    int m_nPatternHeight = 1;
    MainLoopTable m_loopTable{};
    MainLoopEntry m_copiedEntry{};
};
