#include "heeleditor/InsertTools.h"

#include "heeleditor/HeelClipboard.h"
#include "heeleditor/HeelColours.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvary {

namespace {

// The rows a column pattern works on, top to bottom: every row, or with the row band on those
// whose distance from the bottom row lies between the band's first and last row.
std::vector<int> BandRows(const SettingsBlock& s, int height)
{
    std::vector<int> rows;
    const int lo = std::min<int>(s.bandFirstRow, s.bandLastRow), hi = std::max<int>(s.bandFirstRow, s.bandLastRow);
    for (int y = 0; y < height; ++y) {
        const int fromBottom = height - 1 - y;
        if (s.rowBand == 0 || (fromBottom >= lo && fromBottom <= hi)) rows.push_back(y);
    }
    return rows;
}

// The pattern's range of columns within the picture; false when none of it lies there.
bool PatternRange(const SettingsBlock& s, int width, int& c1, int& c2)
{
    c1 = std::max(0, std::min<int>(s.rangeFirstColumn, s.rangeLastColumn));
    c2 = std::min(width - 1, std::max<int>(s.rangeFirstColumn, s.rangeLastColumn));
    return c1 <= c2;
}

// Run and group widths of the k-th period, never negative.
qint64 RunWidth(const SettingsBlock& s, qint64 k)
{
    return std::max<qint64>(0, qint64(std::int16_t(s.runWidth)) + (s.growingRuns ? k : 0));
}
qint64 GroupWidth(const SettingsBlock& s, qint64 k)
{
    return std::max<qint64>(0, qint64(s.groupWidth) + (s.growingGroups ? k : 0));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

CInsertNullRow::CInsertNullRow() { m_bSizeChanging = 1; }

std::unique_ptr<CMoveTool> CInsertNullRow::Clone() const { return std::make_unique<CInsertNullRow>(*this); }

void CInsertNullRow::Apply(CCellLayer& target)
{
    const int w = target.Width(), h = target.Height();
    m_nAppliedWidth = w;
    m_nAppliedHeight = h;
    const int y = m_ptPress.y;
    if (y < 0 || y >= h) return;
    CCellLayer result;
    if (!result.Create(w, h, 0)) return;
    const size_t stride = static_cast<size_t>(target.Stride());
    for (int r = 0; r < y; ++r) std::memcpy(result.Row(r), target.Row(r), stride);
    if (m_bLeftButton) {
        // A blank row at y; the rows below move down one, the last row stays blank.
        for (int r = y; r <= h - 3; ++r) std::memcpy(result.Row(r + 1), target.Row(r), stride);
    } else {
        // Row y goes; the rows below move up one, the last two rows stay blank.
        for (int r = y + 1; r <= h - 2; ++r) std::memcpy(result.Row(r - 1), target.Row(r), stride);
    }
    target = std::move(result);
}

void CInsertNullRow::OnMouseMove(IDrawView*, UINT, int, int) {}

void CInsertNullRow::Press(int col, int row, bool left)
{
    if (col < 0 || row < 0 || col >= m_nWidth || row >= m_nHeight) return;
    m_bLeftButton = left ? 1 : 0;
    m_ptPress = POINT{col, row};
    m_bFinished = 1;
}

void CInsertNullRow::OnLButtonDown(IDrawView*, UINT, int col, int row) { Press(col, row, true); }
void CInsertNullRow::OnRButtonDown(IDrawView*, UINT, int col, int row) { Press(col, row, false); }
void CInsertNullRow::OnLButtonUp(IDrawView*, UINT, int, int) { m_bFinished = 0; }
void CInsertNullRow::OnRButtonUp(IDrawView*, UINT, int, int) { m_bFinished = 0; }
void CInsertNullRow::MarkChanged(int) { CMoveTool::MarkChanged(0); }

// ---------------------------------------------------------------------------------------------
// Columns

CInsertNullCol::CInsertNullCol() = default;

std::unique_ptr<CMoveTool> CInsertNullCol::Clone() const { return std::make_unique<CInsertNullCol>(*this); }

void CInsertNullCol::OnMouseMove(IDrawView*, UINT, int, int) {}

void CInsertNullCol::Press(int col, int row, bool left)
{
    if (col < 0 || row < 0 || col >= m_nWidth || row >= m_nHeight) return;
    m_bLeftButton = left ? 1 : 0;
    m_ptPress = POINT{col, row};
    m_clipCells.Clear();
    if (left && m_settings.columnPattern && m_settings.clipboardPicture) {
        // Only the top-left canvas-sized part of the picture can ever reach a run.
        const QImage image = HeelClipboardImage();
        if (!image.isNull()) {
            const int cw = std::min(image.width(), m_nWidth), ch = std::min(image.height(), m_nHeight);
            if (m_clipCells.Create(cw, ch, 0)) {
                for (int y = 0; y < ch; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    BYTE* cells = m_clipCells.Row(y);
                    for (int x = 0; x < cw; ++x) {
                        // Transparent pixels and colours outside the table give blank cells.
                        const int index = qAlpha(line[x]) == 0 ? -1 : HeelColorIndex(RgbToColorRef(line[x]));
                        cells[x] = index < 0 ? 0 : static_cast<BYTE>(index);
                    }
                }
            }
        }
    }
    if (m_nViewMode == 0) m_bFinished = 1;
}

void CInsertNullCol::OnLButtonDown(IDrawView*, UINT, int col, int row) { Press(col, row, true); }
void CInsertNullCol::OnRButtonDown(IDrawView*, UINT, int col, int row) { Press(col, row, false); }
void CInsertNullCol::OnLButtonUp(IDrawView*, UINT, int, int) { m_bFinished = 0; }
void CInsertNullCol::OnRButtonUp(IDrawView*, UINT, int, int) { m_bFinished = 0; }
void CInsertNullCol::MarkChanged(int) { CMoveTool::MarkChanged(0); }

void CInsertNullCol::Apply(CCellLayer& target)
{
    if (target.IsEmpty()) return;
    if (!m_settings.columnPattern)
        ApplyPlain(target);
    else if (m_bLeftButton)
        ApplyPatternInsert(target);
    else if (m_settings.clipboardPicture)
        ApplyMarkedRemove(target);
    else
        ApplyPatternRemove(target);
}

void CInsertNullCol::ApplyPlain(CCellLayer& target) const
{
    const int w = target.Width(), x = m_ptPress.x;
    if (x < 0 || x >= w) return;
    const int n = std::min<int>(m_bLeftButton ? m_settings.insertCount : m_settings.removeCount, w - x);
    if (n <= 0) return;
    const size_t moved = static_cast<size_t>(w - x - n);
    for (int y = 0; y < target.Height(); ++y) {
        BYTE* row = target.Row(y);
        if (m_bLeftButton) {
            std::memmove(row + x + n, row + x, moved);
            std::memset(row + x, 0, static_cast<size_t>(n));
        } else {
            std::memmove(row + x, row + x + n, moved);
            std::memset(row + w - n, 0, static_cast<size_t>(n));
        }
    }
}

void CInsertNullCol::ApplyPatternInsert(CCellLayer& target) const
{
    // A group width below 1 would never use up the range: nothing to do.
    if (m_settings.groupWidth < 1) return;
    const int w = target.Width();
    int c1 = 0, c2 = 0;
    if (!PatternRange(m_settings, w, c1, c2)) return;
    const std::vector<int> rows = BandRows(m_settings, target.Height());
    std::vector<BYTE> kept(static_cast<size_t>(w));
    for (size_t i = 0; i < rows.size(); ++i) {
        BYTE* row = target.Row(rows[i]);
        std::memcpy(kept.data(), row, kept.size());
        qint64 out = c1;
        auto put = [&](BYTE v) {
            if (out < w) row[out] = v;
            ++out;
        };
        qint64 src = c1;
        for (qint64 k = 0; src <= c2 && out < w; ++k) {
            const qint64 run = RunWidth(m_settings, k), group = GroupWidth(m_settings, k);
            // The run's cells: blank, or the clipboard picture tiled from its top-left pixel, its
            // first row on the band's first row; with the mask only where the following group's
            // first cell is set.
            const bool picture = m_settings.clipboardPicture && !m_clipCells.IsEmpty() &&
                                 (!m_settings.pictureMask || kept[static_cast<size_t>(src)] != 0);
            for (qint64 j = 0; j < run && out < w; ++j)
                put(picture ? BYTE(m_clipCells.Get(j % m_clipCells.Width(), qint64(i) % m_clipCells.Height())) : 0);
            for (qint64 j = 0; j < group && src <= c2; ++j) put(kept[static_cast<size_t>(src++)]);
        }
        for (qint64 x = c2 + 1; x < w && out < w; ++x) put(kept[static_cast<size_t>(x)]);
    }
}

void CInsertNullCol::ApplyPatternRemove(CCellLayer& target) const
{
    // Without a positive period the alternation would never advance: nothing to do.
    if (qint64(std::int16_t(m_settings.runWidth)) + m_settings.groupWidth < 1) return;
    const int w = target.Width();
    int c1 = 0, c2 = 0;
    if (!PatternRange(m_settings, w, c1, c2)) return;
    std::vector<BYTE> kept(static_cast<size_t>(w));
    for (int y : BandRows(m_settings, target.Height())) {
        BYTE* row = target.Row(y);
        std::memcpy(kept.data(), row, kept.size());
        qint64 out = c1, src = c1;
        for (qint64 k = 0; src <= c2; ++k) {
            src += RunWidth(m_settings, k);
            const qint64 group = GroupWidth(m_settings, k);
            for (qint64 j = 0; j < group && src <= c2; ++j) row[out++] = kept[static_cast<size_t>(src++)];
        }
        for (qint64 x = c2 + 1; x < w; ++x) row[out++] = kept[static_cast<size_t>(x)];
        while (out < w) row[out++] = 0;
    }
}

void CInsertNullCol::ApplyMarkedRemove(CCellLayer& target) const
{
    const BYTE marker = m_settings.markerIndex;
    if (marker == 0) return;
    const int w = target.Width();
    int c1 = 0, c2 = 0;
    if (!PatternRange(m_settings, w, c1, c2)) return;
    const std::vector<int> rows = BandRows(m_settings, target.Height());
    if (rows.empty()) return;
    // A column goes when its lowest band cell is the marker and its other band cells are blank
    // or the marker.
    std::vector<bool> removed(static_cast<size_t>(w), false);
    for (int x = c1; x <= c2; ++x) {
        if (target.Get(x, rows.back()) != marker) continue;
        bool marked = true;
        for (int y : rows) {
            const int v = target.Get(x, y);
            if (v != 0 && v != marker) { marked = false; break; }
        }
        removed[static_cast<size_t>(x)] = marked;
    }
    std::vector<BYTE> kept(static_cast<size_t>(w));
    for (int y : rows) {
        BYTE* row = target.Row(y);
        std::memcpy(kept.data(), row, kept.size());
        int out = c1;
        for (int x = c1; x < w; ++x)
            if (!removed[static_cast<size_t>(x)]) row[out++] = kept[static_cast<size_t>(x)];
        while (out < w) row[out++] = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Canvas size

CResize::CResize() { m_bSizeChanging = 1; }

CResize::CResize(int width, int height, int mode) : m_nMode(mode), m_nNewWidth(width), m_nNewHeight(height)
{
    m_bSizeChanging = 1;
    m_nType = kToolResize;
    m_bFinished = 1;
}

std::unique_ptr<CMoveTool> CResize::Clone() const { return std::make_unique<CResize>(*this); }

void CResize::Apply(CCellLayer& target)
{
    // A size without cells would wipe the picture: only a real size is taken.
    if (m_nMode != 0 || m_nNewWidth < 1 || m_nNewHeight < 1) return;
    ResizeLayerCrop(target, m_nNewWidth, m_nNewHeight);
}

void CResize::OnMouseMove(IDrawView*, UINT, int, int) {}
void CResize::OnLButtonDown(IDrawView*, UINT, int, int) {}
void CResize::OnLButtonUp(IDrawView*, UINT, int, int) {}
void CResize::MarkChanged(int) { CMoveTool::MarkChanged(0); }
bool CResize::IsDrawingTool() const { return false; }

} // namespace kelvary
