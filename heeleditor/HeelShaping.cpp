/*
 * Turns the edges of the colour areas facing the centre column into staircases and wraps that pass
 * as an undoable tool. ApplyHeelShaping runs the tool on the working picture and then hands it to
 * the document, whose replays call Apply again with the settings stored in the tool. Apply packs
 * the cells, lets ShapeHeel work on a copy and writes the rows back. Shaper first notes which
 * colours face the centre in each half, then shapes them one at a time in index order, the left
 * half before the right.
 */
#include "heeleditor/HeelShaping.h"

#include "heeleditor/KelvaryDoc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

namespace kelvary {

namespace {

// A row of the colour being shaped, with the column its edge had before that colour's turn changed
// it.
struct Entry
{
    int x;
    int y;
};

// The shaping on one picture. Every boundary is kept inside its half of the row (the centre
// column belongs to both), so no step size writes outside the row.
class Shaper
{
public:
    Shaper(BYTE* cells, int width, int height) : m_p(cells), m_w(width), m_h(height), m_d(width / 2) {}

    void Run(const HeelSettings& s)
    {
        std::array<bool, 256> left{}, right{};
        // Only even rows are sampled for colours, so a colour that faces the centre on odd rows
        // alone is not shaped. Once a colour is found, its odd rows are shaped too.
        for (int y = 0; y < m_h; y += 2) {
            const int l = FirstLeft(y), r = FirstRight(y);
            if (l >= 0) left[At(l, y)] = true;
            if (r >= 0) right[At(r, y)] = true;
        }
        // Each turn searches the picture as earlier turns left it, so a row whose edge has become
        // another colour can still join that colour's later turn. The left half must stay first:
        // FirstRight also sees what it wrote in the shared centre column.
        for (int c = 0; c < 256; ++c)
            if (left[size_t(c)]) ShapeLeft(BYTE(c), s);
        for (int c = 0; c < 256; ++c)
            if (right[size_t(c)]) ShapeRight(BYTE(c), s);
    }

private:
    BYTE& At(int x, int y) { return m_p[size_t(y) * size_t(m_w) + size_t(x)]; }

    // The first non-zero column from the centre outwards, or -1.
    int FirstLeft(int y)
    {
        for (int x = m_d; x >= 0; --x)
            if (At(x, y)) return x;
        return -1;
    }
    int FirstRight(int y)
    {
        for (int x = m_d; x < m_w; ++x)
            if (At(x, y)) return x;
        return -1;
    }

    // Takes 64 bits because a row count times a step can exceed int before it is clamped.
    int ClampLeft(qint64 c) const { return int(std::clamp<qint64>(c, 0, m_d)); }
    int ClampRight(qint64 c) const { return int(std::clamp<qint64>(c, m_d, m_w - 1)); }

    void FillLeftFrom(int x, int y, BYTE c)
    {
        for (; x >= 0 && At(x, y) == 0; --x) At(x, y) = c;
    }
    void FillRightFrom(int x, int y, BYTE c)
    {
        for (; x < m_w && At(x, y) == 0; ++x) At(x, y) = c;
    }

    // Moves a row's edge to boundary. With e.x 4 and boundary 7, cells 5 to 7 get c; with e.x 9,
    // cells 8 and 9 are cleared and blanks from 7 outwards are filled. That fill stops at the
    // first set cell, so another colour already at 7 stays and becomes the edge.
    void SetLeftEdge(const Entry& e, int boundary, BYTE c)
    {
        if (e.x < boundary) {
            for (int x = e.x + 1; x <= boundary; ++x) At(x, e.y) = c;
        } else if (e.x > boundary) {
            for (int x = boundary + 1; x <= e.x; ++x) At(x, e.y) = 0;
            FillLeftFrom(boundary, e.y, c);
        }
    }
    void SetRightEdge(const Entry& e, int boundary, BYTE c)
    {
        if (e.x > boundary) {
            for (int x = boundary; x < e.x; ++x) At(x, e.y) = c;
        } else if (e.x < boundary) {
            for (int x = e.x; x < boundary; ++x) At(x, e.y) = 0;
            FillRightFrom(boundary, e.y, c);
        }
    }

    void ShapeLeft(BYTE c, const HeelSettings& s)
    {
        // Indices count rows of this colour, not picture rows, so rows of other colours in between
        // use up no part of a stair.
        std::vector<Entry> entries;
        for (int y = 0; y < m_h; ++y) {
            const int x = FirstLeft(y);
            if (x >= 0 && At(x, y) == c) entries.push_back(Entry{x, y});
        }
        if (entries.empty()) return;
        const qint64 n = qint64(entries.size());
        int m = m_w;
        for (const Entry& e : entries) m = std::min(m, e.x);
        // Rows from b to last stay untouched, even those whose edge lies further in than m.
        qint64 b = -1, last = -1;
        for (qint64 i = 0; i < n; ++i)
            if (entries[size_t(i)].x == m) {
                if (b < 0) b = i;
                last = i;
            }
        if (s.leftUpStep > 0) {
            // Walks up in pairs that share a boundary. With m 10, step 3 and b 5, entries 4 and 3
            // get column 13, entries 2 and 1 get 16, and entry 0 gets 19 alone, as long as the
            // centre column is not reached.
            for (qint64 k = b - 1; k >= 0; k -= 2) {
                const int boundary = ClampLeft(m + (b - k + 1) / 2 * qint64(s.leftUpStep));
                SetLeftEdge(entries[size_t(k)], boundary, c);
                if (k - 1 < 0) break;
                const Entry& upper = entries[size_t(k - 1)];
                SetLeftEdge(upper, boundary, c);
                // Mode 1 blanks the boundary cell, which puts this row's edge one column further
                // out than its partner's.
                if (s.leftUpMode == 1) At(boundary, upper.y) = 0;
                FillLeftFrom(boundary - 1, upper.y, c);
            }
        }
        if (s.leftDownStep > 0) {
            for (qint64 j = 1;; ++j) {
                const qint64 k = last + 2 * j - 1;
                if (k >= n) break;
                const int boundary = ClampLeft(m + j * qint64(s.leftDownStep));
                const Entry& first = entries[size_t(k)];
                SetLeftEdge(first, boundary, c);
                // Going down, mode 1 acts on the first row of the pair, the one nearer the
                // furthest-out course.
                if (s.leftDownMode == 1) At(boundary, first.y) = 0;
                FillLeftFrom(boundary - 1, first.y, c);
                if (k + 1 >= n) break;
                SetLeftEdge(entries[size_t(k + 1)], boundary, c);
            }
        }
    }

    void ShapeRight(BYTE c, const HeelSettings& s)
    {
        std::vector<Entry> entries;
        for (int y = 0; y < m_h; ++y) {
            const int x = FirstRight(y);
            if (x >= 0 && At(x, y) == c) entries.push_back(Entry{x, y});
        }
        if (entries.empty()) return;
        const qint64 n = qint64(entries.size());
        int mx = -1;
        for (const Entry& e : entries) mx = std::max(mx, e.x);
        qint64 b = -1, last = -1;
        for (qint64 i = 0; i < n; ++i)
            if (entries[size_t(i)].x == mx) {
                if (b < 0) b = i;
                last = i;
            }
        if (s.rightUpStep > 0) {
            for (qint64 k = b - 1; k >= 0; k -= 2) {
                // The mirror of the left half: the furthest-out edge is the largest column and
                // steps are subtracted, so mx 30 and step 2 give 28 for the first pair and 26 for
                // the next.
                const int boundary = ClampRight(mx - (b - k + 1) / 2 * qint64(s.rightUpStep));
                SetRightEdge(entries[size_t(k)], boundary, c);
                if (k - 1 < 0) break;
                const Entry& upper = entries[size_t(k - 1)];
                SetRightEdge(upper, boundary, c);
                if (s.rightUpMode == 1) At(boundary, upper.y) = 0;
                FillRightFrom(boundary + 1, upper.y, c);
            }
        }
        if (s.rightDownStep > 0) {
            for (qint64 j = 1;; ++j) {
                const qint64 k = last + 2 * j - 1;
                if (k >= n) break;
                const int boundary = ClampRight(mx - j * qint64(s.rightDownStep));
                SetRightEdge(entries[size_t(k)], boundary, c);
                if (k + 1 >= n) break;
                const Entry& second = entries[size_t(k + 1)];
                SetRightEdge(second, boundary, c);
                // Unlike the left half's downward pass, this one applies mode 1 to the second row
                // of the pair.
                if (s.rightDownMode == 1) At(boundary, second.y) = 0;
                FillRightFrom(boundary + 1, second.y, c);
            }
        }
    }

    BYTE* m_p;
    int m_w;
    int m_h;
    int m_d;
};

} // namespace

std::unique_ptr<BYTE[]> ShapeHeel(const BYTE* picture, int width, int height, const HeelSettings& settings)
{
    if (!picture || width <= 0 || height <= 0) return nullptr;
    const size_t n = size_t(width) * size_t(height);
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[n]);
    if (!out) return nullptr;
    std::memcpy(out.get(), picture, n);
    if (settings.shapingEnabled) Shaper(out.get(), width, height).Run(settings);
    return out;
}

CHeelShapingTool::CHeelShapingTool(const HeelSettings& settings) : m_heel(settings) { m_nType = kToolHeelShaping; }

std::unique_ptr<CMoveTool> CHeelShapingTool::Clone() const { return std::make_unique<CHeelShapingTool>(*this); }

void CHeelShapingTool::OnMouseMove(IDrawView*, UINT, int, int) {}

void CHeelShapingTool::Apply(CCellLayer& target)
{
    const int w = target.Width(), h = target.Height();
    if (target.IsEmpty()) return;
    const std::vector<BYTE> cells = target.PackedCells();
    const std::unique_ptr<BYTE[]> shaped = ShapeHeel(cells.data(), w, h, m_heel);
    if (!shaped) return; // an allocation failure leaves the picture as it is
    // The shaped buffer is packed, so rows are copied one by one to keep to the layer's own row
    // spacing.
    for (int y = 0; y < h; ++y) std::memcpy(target.Row(y), shaped.get() + size_t(y) * size_t(w), size_t(w));
}

bool ApplyHeelShaping(CKelvaryDoc& doc, CHeelCanvas& canvas, const HeelSettings& settings)
{
    if (!settings.shapingEnabled || canvas.m_working.IsEmpty()) return false;
    auto tool = std::make_unique<CHeelShapingTool>(settings);
    // The tool has to run before the push, which only records it and takes ownership.
    canvas.ReplayOnWorking(*tool);
    canvas.PictureReplayed();
    doc.PushUndoEntry(QString(), UndoEntry{0, std::move(tool)});
    return true;
}

} // namespace kelvary
