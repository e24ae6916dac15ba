#include "heeleditor/HeelExpansion.h"

#include "heeleditor/HeelColours.h"
#include "tools/CellLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace kelvary {

namespace {

// A band of rows that is treated as one colour area.
struct Run
{
    BYTE colour;
    int first;
    int last;
};

inline bool IsColour(BYTE v) { return v != 0 && v != kRightOverlapMark && v != kLeftOverlapMark; }

// Index of the first colour cell of a row at or after `from`; w when there is none. Rows of a
// compact picture are mostly empty on one side, so eight empty cells are skipped at a time.
size_t FirstColourCell(const BYTE* row, size_t w, size_t from)
{
    size_t x = from;
    for (; x + 8 <= w; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        if (word != 0) break;
    }
    for (; x < w; ++x)
        if (IsColour(row[x])) return x;
    return w;
}

std::unique_ptr<BYTE[]> Allocate(size_t n) { return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[n]); }

// The colour areas of a compact picture, in the order they are stacked. The scan works on a copy
// whose cells are cleared as their area is taken, so that a restart at an earlier row finds the
// next area side by side with the one just closed. A run still open at the last row is closed there.
std::vector<Run> FindRuns(BYTE* cells, int width, int height)
{
    std::vector<Run> runs;
    const size_t w = size_t(width);
    bool open = false;
    BYTE colour = 0;
    int first = 0;
    bool haveNext = false;
    BYTE next = 0;
    int pending = 0;
    int r = 0;
    // Row `height` stands for an empty row after the picture: it closes what is still open.
    while (r <= height) {
        bool hasColour = false;
        BYTE firstColour = 0;
        if (r < height) {
            BYTE* row = cells + size_t(r) * w;
            const size_t f = FirstColourCell(row, w, 0);
            if (f < w) {
                hasColour = true;
                firstColour = row[f];
                if (!open) {
                    open = true;
                    colour = firstColour;
                    first = r;
                }
                if (firstColour != colour) {
                    // Another area begins this row: it is taken up after the open one closes.
                    if (!haveNext) {
                        haveNext = true;
                        next = firstColour;
                        pending = r;
                    }
                } else {
                    // The row continues the open area: its cells are taken in one pass without
                    // branches; the first cell of another colour becomes the next area.
                    unsigned other = 0;
                    for (size_t x = f; x < w; ++x) {
                        const BYTE v = row[x];
                        const unsigned same = unsigned(v == colour);
                        other |= unsigned(IsColour(v)) & (same ^ 1u);
                        row[x] = same ? BYTE(0) : v;
                    }
                    if (other && !haveNext) {
                        // With the open area's cells cleared, the first colour cell left is it.
                        haveNext = true;
                        next = row[FirstColourCell(row, w, f)];
                        pending = r;
                    }
                }
            }
        }
        if (open && hasColour && firstColour == colour) {
            ++r;
            continue;
        }
        if (!open) {
            ++r;
            continue;
        }
        runs.push_back(Run{colour, first, r - 1});
        open = false;
        if (haveNext) {
            // Cells of the runs already taken are 0 in those rows now.
            open = true;
            colour = next;
            first = pending;
            r = pending;
            haveNext = false;
        } else {
            ++r;
        }
    }
    return runs;
}

// The runs of one block [s, e] of an expanded picture: a change of colour or a row of marks only
// ends a run; a run still open at the block's end is closed at its last row.
void BlockRuns(const BYTE* cells, int width, int s, int e, std::vector<Run>& runs)
{
    runs.clear();
    const size_t w = size_t(width);
    const int d = width / 2;
    bool open = false;
    BYTE colour = 0;
    int first = 0;
    for (int r = s; r <= e; ++r) {
        const BYTE* row = cells + size_t(r) * w;
        // One branch-free pass tells most rows apart: colourless, or only the open run's colour.
        unsigned anyColour = 0, otherColour = 0;
        for (size_t x = 0; x < w; ++x) {
            const BYTE v = row[x];
            const unsigned c = unsigned(v != 0) & unsigned(v != kRightOverlapMark) & unsigned(v != kLeftOverlapMark);
            anyColour |= c;
            otherColour |= c & unsigned(v != colour);
        }
        const bool colourless = anyColour == 0;
        if (!colourless && open && first != r && !otherColour) continue; // the run goes on
        if (colourless) {
            if (open && r - 1 >= 0) runs.push_back(Run{colour, first, r - 1});
            open = false;
            continue;
        }
        const bool skipBeforeCentre = d >= 1 && row[d] != 0;
        for (int x = 0; x < width; ++x) {
            const BYTE v = row[x];
            if (!IsColour(v)) continue;
            if (skipBeforeCentre && x == d - 1) continue;
            if (!open) {
                open = true;
                colour = v;
                first = r;
                continue;
            }
            if (v == colour || first == r) continue;
            // Another colour: the open run ends above this row, and the row is scanned again.
            runs.push_back(Run{colour, first, r - 1});
            open = false;
            x = -1;
        }
    }
    if (open) runs.push_back(Run{colour, first, e});
}

// Lays the runs of a block from row s on: each odd run over the even one before it, the next pair
// right after the odd run's rows.
void OverlayRuns(const BYTE* cells, BYTE* dest, int width, int height, int s, const std::vector<Run>& runs)
{
    const size_t w = size_t(width);
    const size_t total = w * size_t(height);
    size_t p = size_t(s) * w;
    size_t pairStart = p;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (k % 2 == 0)
            pairStart = p;
        else
            p = pairStart;
        const Run& run = runs[k];
        const BYTE* src = cells + size_t(run.first) * w;
        const size_t count = size_t(run.last - run.first + 1) * w;
        const size_t end = p < total ? std::min(count, total - p) : 0;
        BYTE* out = dest + p;
        // Branch-free, so that the compiler can do many cells at once.
        for (size_t i = 0; i < end; ++i) {
            const BYTE v = src[i];
            const BYTE o = out[i];
            out[i] = (o == 0 && IsColour(v)) ? v : o;
        }
        p += count;
    }
}

bool ValidPreviewSize(int width, int height)
{
    return width > 0 && height > 0 && qint64(width) * height <= CCellLayer::kMaxBytes;
}

} // namespace

bool ExpandHeel(BYTE* dest, const BYTE* source, int width, int height, const HeelSettings& settings)
{
    if (!dest || !source || width <= 0 || height <= 0) return false;
    const size_t w = size_t(width);
    const size_t n = w * size_t(height);
    std::unique_ptr<BYTE[]> work = Allocate(n);
    if (!work) return false;
    std::memcpy(work.get(), source, n);
    const std::vector<Run> runs = FindRuns(work.get(), width, height);
    work.reset();

    std::memset(dest, 0, n);
    if (runs.empty()) return true;
    // Gaps are typed by the user: compare in 64 bits so that no sum wraps.
    const qint64 leftGap = settings.leftGap;
    const qint64 rightGap = settings.rightGap;
    int o = runs.front().first;
    for (const Run& run : runs) {
        if (run.first > o) o = run.first;
        for (int y = run.first; y <= run.last; ++y, ++o) {
            if (o >= height) return true; // the expansion is cut at the picture's height
            const BYTE* src = source + size_t(y) * w;
            BYTE* out = dest + size_t(o) * w;
            const BYTE colour = run.colour;
            for (int x = 0; x < width; ++x) out[x] = src[x] == colour ? colour : 0;
            int c1 = 0, c2 = width - 1;
            while (c1 < width && out[c1] == 0) ++c1;
            if (c1 == width) continue;
            while (out[c2] == 0) --c2;
            if (rightGap > 0 && c1 - rightGap - 1 >= 0) out[c1 - rightGap - 1] = kLeftOverlapMark;
            if (leftGap > 0 && c2 + leftGap + 1 < width) out[c2 + leftGap + 1] = kRightOverlapMark;
        }
    }
    return true;
}

std::int64_t HeelCellsPastLastRow(const BYTE* source, int width, int height)
{
    if (!source || width <= 0 || height <= 0) return 0;
    const size_t w = size_t(width);
    const size_t n = w * size_t(height);
    std::unique_ptr<BYTE[]> work = Allocate(n);
    if (!work) return 0;
    std::memcpy(work.get(), source, n);
    const std::vector<Run> runs = FindRuns(work.get(), width, height);
    work.reset();
    // The same stacking as ExpandHeel, counting the run's cells of the rows that land at or below
    // the last row instead of writing them.
    std::int64_t cut = 0;
    int o = runs.empty() ? 0 : runs.front().first;
    for (const Run& run : runs) {
        if (run.first > o) o = run.first;
        for (int y = run.first; y <= run.last; ++y, ++o) {
            if (o < height) continue;
            const BYTE* src = source + size_t(y) * w;
            cut += std::count(src, src + w, run.colour);
        }
    }
    return cut;
}

bool CollapseHeel(const BYTE* source, BYTE* dest, int width, int height)
{
    if (!dest || !source || width <= 0 || height <= 0) return false;
    const size_t w = size_t(width);
    const size_t n = w * size_t(height);
    // The source is read as it stands; only a destination that overlaps it needs a working copy.
    std::unique_ptr<BYTE[]> work;
    const BYTE* cells = source;
    if (dest < source + n && source < dest + n) {
        work = Allocate(n);
        if (!work) return false;
        std::memcpy(work.get(), source, n);
        cells = work.get();
    }
    std::memset(dest, 0, n);

    std::vector<Run> runs;
    int blockStart = -1;
    for (int r = 0; r < height; ++r) {
        const BYTE* row = cells + size_t(r) * w;
        bool blank = true, colour = false;
        for (size_t x = 0; x < w; ++x) {
            const BYTE v = row[x];
            if (v == 0) continue;
            blank = false;
            if (IsColour(v)) {
                colour = true;
                break;
            }
        }
        if (colour && blockStart < 0) {
            blockStart = r;
        } else if (blank && blockStart >= 0) {
            BlockRuns(cells, width, blockStart, r - 1, runs);
            OverlayRuns(cells, dest, width, height, blockStart, runs);
            blockStart = -1;
        }
    }
    // A block that reaches the last row ends there.
    if (blockStart >= 0) {
        BlockRuns(cells, width, blockStart, height - 1, runs);
        OverlayRuns(cells, dest, width, height, blockStart, runs);
    }
    return true;
}

std::unique_ptr<BYTE[]> ExpandHeelFromBuffer(int height, const BYTE* second, int width, const HeelSettings& settings)
{
    if (!second || !ValidPreviewSize(width, height)) return nullptr;
    const size_t n = size_t(width) * size_t(height);
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[n]());
    if (!out || !ExpandHeel(out.get(), second, width, height, settings)) return nullptr;
    return out;
}

std::unique_ptr<BYTE[]> CollapseHeelFromCanvas(int height, const BYTE* pixels, int width)
{
    if (!pixels || !ValidPreviewSize(width, height)) return nullptr;
    const size_t n = size_t(width) * size_t(height);
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[n]());
    if (!out || !CollapseHeel(pixels, out.get(), width, height)) return nullptr;
    return out;
}

} // namespace kelvary

namespace kelvary {

void InferHeelGaps(const BYTE* picture, int width, int height, HeelSettings& settings)
{
    if (!picture || width <= 0 || height <= 0) return;
    const size_t w = size_t(width);
    bool haveRight = false, haveLeft = false;
    for (int y = 0; y < height && !(haveRight && haveLeft); ++y) {
        const BYTE* row = picture + size_t(y) * w;
        size_t c1 = w, c2 = 0;
        for (size_t x = 0; x < w; ++x)
            if (IsColour(row[x])) {
                if (c1 == w) c1 = x;
                c2 = x;
            }
        if (c1 == w) continue;
        if (!haveRight)
            for (size_t x = c1; x-- > 0;)
                if (row[x] == kLeftOverlapMark) {
                    settings.rightGap = std::int32_t(c1 - x - 1);
                    haveRight = true;
                    break;
                }
        if (!haveLeft)
            for (size_t x = c2 + 1; x < w; ++x)
                if (row[x] == kRightOverlapMark) {
                    settings.leftGap = std::int32_t(x - c2 - 1);
                    haveLeft = true;
                    break;
                }
    }
}

} // namespace kelvary
