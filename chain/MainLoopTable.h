// The pattern-loop table: how the knitting courses run through the pattern rows. Entry after
// entry, each entry repeats its rows start..end (1-based) until it has knitted its count of
// courses. Entries 0..9 are validated, shown and mapped; 10..19 are carried along.
#pragma once

#include "chain/ChainBlock.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstddef>
#include <vector>

class CStringTable;

#pragma pack(push, 1)
struct MainLoopEntry
{
    WORD loopStart;
    WORD loopEnd;
    WORD loopCount;
};
struct MainLoopTable
{
    MainLoopEntry entries[20];
};
#pragma pack(pop)

static_assert(sizeof(MainLoopEntry) == 6);
static_assert(offsetof(MainLoopEntry, loopStart) == 0);
static_assert(offsetof(MainLoopEntry, loopEnd) == 2);
static_assert(offsetof(MainLoopEntry, loopCount) == 4);
static_assert(sizeof(MainLoopTable) == 120);

constexpr int kMainLoopEntries = 20;
constexpr int kMainLoopLiveEntries = 10;

// Zeroes the table and sets entry 0 to {1, height, height}; nothing without a table.
void InitMainLoopTable(MainLoopTable* table, int height);

// 1 when entries 0..9 pass; otherwise 0 with one line per fault in messageText.
int ValidateMainLoops(const MainLoopTable& table, QString& messageText, int height, const CStringTable& strings);
int ValidateMainLoops(const MainLoopTable& table, QString& messageText, int height);

// Repairs the table in place so that it passes the check; FALSE (nothing done) without a
// table or for a height of 0 or less.
bool AutoCorrectMainLoops(MainLoopTable* table, int height);

// A pattern-row range: {first, last} rows (1-based) from the mapping, or {first row - 1, row
// count} from the part-row collection.
using tagSIZE = SIZE;

// The table operations over a table owned by someone else.
class CMainLoopData
{
public:
    explicit CMainLoopData(MainLoopTable* table = nullptr) : m_pTable(table) {}
    virtual ~CMainLoopData() = default;

    MainLoopTable* Table() const { return m_pTable; }
    void SetTable(MainLoopTable* table) { m_pTable = table; }

    // Entries spanning the whole old height ({1, old, old}) become {1, new, new}.
    void FollowHeightChange(int oldHeight, int newHeight);
    // Removes entry index (0..9) from the first ten, moving the later ones up.
    void RemoveEntry(int index);
    // Sum of the counts of entries 0..9.
    int GetTotalCount() const;
    // The entry (and its row, 1-based, within the entry's own rows) that knits course
    // (1-based); -1 when none does. The courses repeat the whole table.
    int MapCourse(int course, int& row) const;
    // Appends the pattern rows that courses range.cx..range.cy knit, as ordered {first, last}
    // pairs, and returns the number of pairs in the array.
    int MapCourseRange(const tagSIZE& range, std::vector<tagSIZE>& rangeArray) const;

private:
    MainLoopTable* m_pTable;
};

// The courses (1-based) of the pattern that chain part partIndex knits; {-1, -1} for none.
tagSIZE GetPartCourseRange(const PatternMainBlock& block, int partIndex);
// Appends the rows that chain part partIndex knits as {first row (0-based), row count} pairs.
bool CollectPartPatternRows(int partIndex, const PatternMainBlock& block, const MainLoopTable* table,
                            std::vector<tagSIZE>& rangeArray);
