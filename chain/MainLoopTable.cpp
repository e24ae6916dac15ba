/*
 * Maps the courses of a chain to the pattern rows they knit, and keeps a loop table in step with
 * the pattern height. Courses count from 1 and start over after the sum of the live entries'
 * counts; inside an entry the rows run from start to end and repeat until its count is used up.
 * CollectPartPatternRows joins the steps: GetPartCourseRange finds the part's courses from the
 * parts before it, MapCourseRange turns them into row pairs, and these are converted for the
 * caller. Checking and correcting need just the table and the height.
 */
#include "chain/MainLoopTable.h"

#include "chain/ChainText.h"
#include "common/StringTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

WORD ClampToWord(long long v)
{
    // Limits before the cast: 70000 becomes 65535, where the cast alone would wrap it to 4464.
    return static_cast<WORD>(std::clamp<long long>(v, 0, 0xFFFF));
}

// An entry whose rows can be knitted: start at least 1 and end not before it.
bool IsValidEntry(const MainLoopEntry& e)
{
    return e.loopStart >= 1 && e.loopEnd >= e.loopStart;
}

// Drops just exact repeats; overlapping pairs such as 1..5 and 3..7 both stay. Pairs the caller
// already had in the array count as well.
void AppendUnique(std::vector<tagSIZE>& array, LONG first, LONG last)
{
    const tagSIZE pair{first, last};
    if (std::find(array.begin(), array.end(), pair) == array.end())
        array.push_back(pair);
}

// Appends the rows that courses offset .. offset + m - 1 of one visit of a valid entry knit.
void AppendEntryRows(std::vector<tagSIZE>& array, const MainLoopEntry& e, std::int64_t offset, std::int64_t m)
{
    const std::int64_t s = e.loopStart;
    const std::int64_t end = e.loopEnd;
    const std::int64_t span = end - s + 1;
    // A stretch at least as long as the span touches every row wherever it starts, so one pair
    // covers it.
    if (m >= span) {
        AppendUnique(array, static_cast<LONG>(s), static_cast<LONG>(end));
        return;
    }
    const std::int64_t p0 = offset % span;
    const std::int64_t p1 = p0 + m - 1;
    if (p1 < span) {
        AppendUnique(array, static_cast<LONG>(s + p0), static_cast<LONG>(s + p1));
    } else {
        // The stretch runs past the end row and goes on at the start row, so it gives two pairs.
        // For rows 3..7 (span 5), offset 8 and m 4, p0 is 3 and p1 is 6, which gives 6..7 and
        // 3..4.
        AppendUnique(array, static_cast<LONG>(s + p0), static_cast<LONG>(end));
        AppendUnique(array, static_cast<LONG>(s), static_cast<LONG>(s + p1 - span));
    }
}

} // namespace

void InitMainLoopTable(MainLoopTable* table, int height)
{
    if (!table)
        return;
    std::memset(table, 0, sizeof *table);
    const WORD h = ClampToWord(height);
    table->entries[0].loopStart = 1;
    table->entries[0].loopEnd = h;
    table->entries[0].loopCount = h;
}

int ValidateMainLoops(const MainLoopTable& table, QString& messageText, int height, const CStringTable& strings)
{
    std::vector<std::pair<int, int>> faults; // {entry index, fault}
    for (int i = 0; i < kMainLoopLiveEntries; ++i) {
        const MainLoopEntry e = table.entries[i];
        // Entry 0 must be filled in completely. Later entries may contain zeros: an unused,
        // all-zero entry passes the tests below at any height from 0 up.
        if (i == 0 && (e.loopStart == 0 || e.loopEnd == 0 || e.loopCount == 0)) {
            faults.emplace_back(i, 2);
            continue;
        }
        // The tests form one chain, so an entry reports its first fault and no more.
        if (e.loopStart > height)
            faults.emplace_back(i, 3);
        else if (e.loopEnd > height)
            faults.emplace_back(i, 4);
        else if (e.loopEnd < e.loopStart)
            faults.emplace_back(i, 5);
    }
    // Returns before the text is cleared, so a passing table leaves the caller's text as it was.
    if (faults.empty())
        return 1;
    messageText.clear();
    for (const auto& [index, fault] : faults) {
        unsigned int id = 0;
        switch (fault) {
        case 2: id = 682; break;
        case 3: id = 665; break;
        case 4: id = 666; break;
        default: id = 667; break;
        }
        messageText += FormatChainText(strings.Get(668), {QString::number(index + 1), strings.Get(id)});
        messageText += QLatin1Char('\n');
    }
    return 0;
}

int ValidateMainLoops(const MainLoopTable& table, QString& messageText, int height)
{
    return ValidateMainLoops(table, messageText, height, CurrentStringTable());
}

bool AutoCorrectMainLoops(MainLoopTable* table, int height)
{
    // Without at least one pattern row there is no valid range to correct to, so the table stays
    // unchanged.
    if (!table || height <= 0)
        return false;
    const WORD h = ClampToWord(height);
    MainLoopEntry& first = table->entries[0];
    if (first.loopStart == 0 || first.loopStart > h)
        first.loopStart = 1;
    if (first.loopEnd == 0 || first.loopEnd > h)
        first.loopEnd = h;
    if (first.loopCount == 0)
        first.loopCount = h;
    // Entry 0 is ordered as well, or the repaired table would fail the check again.
    if (first.loopEnd < first.loopStart)
        std::swap(first.loopStart, first.loopEnd);
    // Covers the entries behind the live ones too. Zeros stay here, unlike in entry 0, so unused
    // entries remain unused.
    for (int i = 1; i < kMainLoopEntries; ++i) {
        MainLoopEntry& e = table->entries[i];
        if (e.loopStart > h)
            e.loopStart = h;
        if (e.loopEnd > h)
            e.loopEnd = h;
        // Swapping comes after the limiting, which can itself change the order. At height 40, an
        // entry 50..20 first becomes 40..20 and then 20..40.
        if (e.loopEnd < e.loopStart)
            std::swap(e.loopStart, e.loopEnd);
    }
    return true;
}

void CMainLoopData::FollowHeightChange(int oldHeight, int newHeight)
{
    if (!m_pTable)
        return;
    const WORD h = ClampToWord(newHeight);
    for (MainLoopEntry& e : m_pTable->entries) {
        // Only an entry that knits the whole old height exactly once follows the change. At an old
        // height of 40, {1, 40, 40} is adapted, but {1, 40, 80} and {1, 30, 30} stay.
        if (e.loopStart == 1 && e.loopEnd == oldHeight && e.loopCount == oldHeight) {
            e.loopEnd = h;
            e.loopCount = h;
        }
    }
}

void CMainLoopData::RemoveEntry(int index)
{
    if (!m_pTable || index < 0 || index >= kMainLoopLiveEntries)
        return;
    // Moves up just the live entries; the ones behind them are not pulled in, and the last live
    // place becomes empty.
    for (int i = index; i < kMainLoopLiveEntries - 1; ++i)
        m_pTable->entries[i] = m_pTable->entries[i + 1];
    m_pTable->entries[kMainLoopLiveEntries - 1] = MainLoopEntry{0, 0, 0};
}

int CMainLoopData::GetTotalCount() const
{
    if (!m_pTable)
        return 0;
    // Entries without valid rows count too, since they still take up courses. Ten WORD counts add
    // up to at most 655,350, so an int is enough.
    int total = 0;
    for (int i = 0; i < kMainLoopLiveEntries; ++i)
        total += m_pTable->entries[i].loopCount;
    return total;
}

int CMainLoopData::MapCourse(int course, int& row) const
{
    const int total = GetTotalCount();
    if (course < 1 || total < 1)
        return -1;
    // With {1, 4, 10} and {5, 6, 3} the total is 13. Course 12 gives k = 11, the first entry takes
    // off 10, and k = 1 in the second gives row 5 + 1 % 2 = 6. Course 14 starts over at row 1. The
    // row is written only when an entry is found.
    int k = (course - 1) % total;
    for (int i = 0; i < kMainLoopLiveEntries; ++i) {
        const MainLoopEntry e = m_pTable->entries[i];
        if (e.loopCount == 0)
            continue;
        if (k >= e.loopCount) {
            k -= e.loopCount;
            continue;
        }
        // A course inside an entry without rows knits no row of the pattern.
        if (!IsValidEntry(e))
            return -1;
        row = e.loopStart + k % (e.loopEnd - e.loopStart + 1);
        return i;
    }
    return -1;
}

int CMainLoopData::MapCourseRange(const tagSIZE& range, std::vector<tagSIZE>& rangeArray) const
{
    const std::int64_t a = range.cx;
    const std::int64_t b = range.cy;
    const int total = GetTotalCount();
    // The result is the size of the whole array, including pairs it held before the call.
    if (a < 1 || b < a || total < 1)
        return static_cast<int>(rangeArray.size());

    const std::int64_t length = b - a + 1;
    if (length >= total) {
        // The courses go round the whole table: every row each entry knits.
        for (int i = 0; i < kMainLoopLiveEntries; ++i) {
            // Offset 0 with the full count also suits a count below the span: {1, 10, 4} adds
            // 1..4.
            const MainLoopEntry e = m_pTable->entries[i];
            if (e.loopCount > 0 && IsValidEntry(e))
                AppendEntryRows(rangeArray, e, 0, e.loopCount);
        }
        return static_cast<int>(rangeArray.size());
    }

    // Find the entry and the course within it where the range starts.
    std::int64_t k = (a - 1) % total;
    // k is below the total, so this search stops at an entry with a count, which the walk below
    // relies on.
    int i = 0;
    for (; i < kMainLoopLiveEntries; ++i) {
        const int count = m_pTable->entries[i].loopCount;
        if (count == 0)
            continue;
        if (k < count)
            break;
        k -= count;
    }
    // Walk entry visit by entry visit; fewer courses than the table holds visit at most
    // eleven entries.
    std::int64_t remaining = length;
    // The offset applies to the first visit only. With {1, 4, 10} and {5, 6, 3}, courses 12..14
    // start at offset 1 of the second entry, take its 2 remaining courses (5..6), then wrap to the
    // first entry for 1..1.
    std::int64_t offset = k;
    while (remaining > 0 && i < kMainLoopLiveEntries) {
        const MainLoopEntry e = m_pTable->entries[i];
        const std::int64_t m = std::min<std::int64_t>(remaining, e.loopCount - offset);
        // An entry without valid rows adds nothing but still uses up its courses, as in MapCourse.
        if (IsValidEntry(e))
            AppendEntryRows(rangeArray, e, offset, m);
        remaining -= m;
        offset = 0;
        // Ends because the total is at least 1, so some live entry has a count; it may be the same
        // entry again.
        do {
            i = (i + 1) % kMainLoopLiveEntries;
        } while (m_pTable->entries[i].loopCount == 0);
    }
    return static_cast<int>(rangeArray.size());
}

tagSIZE GetPartCourseRange(const PatternMainBlock& block, int partIndex)
{
    const tagSIZE none{-1, -1};
    if (partIndex < 0 || partIndex >= kChainPartSlots)
        return none;
    // Parts without a pattern take no courses, and a heel part takes one whatever its size. After
    // parts of 10 courses, 5 without a pattern and a heel, a part of 20 gets courses 12..31.
    auto length = [](const ChainPart& part) -> std::int64_t {
        if (part.usesPattern == 0)
            return 0;
        return IsHeelPartType(part) ? 1 : part.size;
    };
    const std::int64_t own = length(block.parts[partIndex]);
    if (own == 0)
        return none;
    std::int64_t before = 0;
    for (int n = 0; n < partIndex; ++n)
        before += length(block.parts[n]);
    return tagSIZE{static_cast<LONG>(before + 1), static_cast<LONG>(before + own)};
}

bool CollectPartPatternRows(int partIndex, const PatternMainBlock& block, const MainLoopTable* table,
                            std::vector<tagSIZE>& rangeArray)
{
    if (partIndex < 0 || partIndex >= kChainPartSlots || !table)
        return false;
    const tagSIZE courses = GetPartCourseRange(block, partIndex);
    if (courses.cx < 0)
        return false;
    // The cast is only there for the pointer type: MapCourseRange reads the table and does not
    // change it.
    CMainLoopData data(const_cast<MainLoopTable*>(table));
    // Collected separately because AppendUnique compares start and end rows, while the caller's
    // array holds pairs in another form. Repeats are therefore removed within this part, not
    // across parts.
    std::vector<tagSIZE> rows;
    data.MapCourseRange(courses, rows);
    // Changes 1-based first and last rows into a 0-based start and a length: 3..7 becomes {2, 5}.
    for (const tagSIZE& pair : rows)
        rangeArray.push_back(tagSIZE{pair.cx - 1, pair.cy - pair.cx + 1});
    return true;
}
