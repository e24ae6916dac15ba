/*
 * A press records the clicked cell and sets m_bReady; cells change only in Apply, which reads that
 * cell and the settings and runs one of four static edits. Each edit works in place: it first
 * shifts the surviving cells with memmove, since source and target can overlap, then overwrites
 * the vacated cells with the fill index. Filling first would destroy cells still to be moved.
 */
#include "tools/InsertRows.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<CMoveTool> CInsertNullRow::Clone() const
{
    auto copy = std::make_unique<CInsertNullRow>();
    copy->m_nToolType = m_nToolType;
    copy->m_nViewKind = m_nViewKind;
    copy->m_ptStart = m_ptStart;
    copy->m_settings = m_settings;
    copy->m_bReady = m_bReady;
    copy->m_nLayerWidth = m_nLayerWidth;
    copy->m_nLayerHeight = m_nLayerHeight;
    copy->m_crKey = m_crKey;
    return copy;
}

void CInsertNullRow::OnMouseMove(IToolView*, UINT, int, int) {}

void CInsertNullRow::Press(int col, int row)
{
    // A press outside leaves the earlier cell and ready flag as they were.
    if (col < 0 || row < 0 || col >= m_nLayerWidth || row >= m_nLayerHeight)
        return;
    m_ptStart = POINT{col, row};
    m_bReady = 1;
}

void CInsertNullRow::OnLButtonDown(IToolView*, UINT, int col, int row) { Press(col, row); }
void CInsertNullRow::OnRButtonDown(IToolView*, UINT, int col, int row) { Press(col, row); }
void CInsertNullRow::OnLButtonUp(IToolView*, UINT, int, int) { m_bReady = 0; }
void CInsertNullRow::OnRButtonUp(IToolView*, UINT, int, int) { m_bReady = 0; }

void CInsertNullRow::InsertRows(CCellLayer& layer, int y, int k, BYTE fill)
{
    const int w = layer.Width(), h = layer.Height();
    if (k <= 0 || y < 0 || y >= h)
        return;
    // With h = 10, y = 3 and k = 2, rows 3..7 move to 5..9 and the old rows 8 and 9 are lost. At
    // zero or less, nothing survives below y and only the fill runs.
    const int moved = h - y - k;
    if (moved > 0)
        std::memmove(layer.Row(y + k), layer.Row(y), std::size_t(layer.Stride()) * std::size_t(moved));
    for (int r = y; r < std::min(h, y + k); ++r)
        std::memset(layer.Row(r), fill, std::size_t(w));
}

void CInsertNullRow::RemoveRows(CCellLayer& layer, int y, int k, int patternHeight, BYTE fill)
{
    const int w = layer.Width();
    // Rows from patternHeight down are neither moved nor cleared.
    const int h = std::min(patternHeight, layer.Height());
    if (k <= 0 || y < 0 || y >= h)
        return;
    // With h = 10, y = 7 and k = 5, kk is 3: nothing moves and rows 7..9 are cleared.
    const int d = h - y, kk = std::min(k, d);
    if (d - kk > 0)
        std::memmove(layer.Row(y), layer.Row(y + kk), std::size_t(layer.Stride()) * std::size_t(d - kk));
    for (int r = h - kk; r < h; ++r)
        std::memset(layer.Row(r), fill, std::size_t(w));
}

void CInsertNullRow::InsertColumns(CCellLayer& layer, int x, int k, BYTE fill)
{
    const int w = layer.Width(), h = layer.Height();
    if (k <= 0 || x < 0 || x >= w)
        return;
    // With w = 8, x = 5 and k = 2, column 5 moves to 7 and columns 5 and 6 are filled.
    const int d = w - x, kk = std::min(k, d);
    for (int r = 0; r < h; ++r) {
        BYTE* row = layer.Row(r);
        if (d - kk > 0)
            std::memmove(row + x + kk, row + x, std::size_t(d - kk));
        std::memset(row + x, fill, std::size_t(kk));
    }
}

void CInsertNullRow::RemoveColumns(CCellLayer& layer, int x, int k, BYTE fill)
{
    const int w = layer.Width(), h = layer.Height();
    if (k <= 0 || x < 0 || x >= w)
        return;
    const int d = w - x, kk = std::min(k, d);
    for (int r = 0; r < h; ++r) {
        BYTE* row = layer.Row(r);
        if (d - kk > 0)
            std::memmove(row + x, row + x + kk, std::size_t(d - kk));
        std::memset(row + w - kk, fill, std::size_t(kk));
    }
}

void CInsertNullRow::Apply(CCellLayer& layer)
{
    if (layer.IsEmpty() || m_ptStart.x < 0 || m_ptStart.y < 0)
        return;
    const int k = m_settings.m_nInsertCount;
    const BYTE fill = BYTE(KeyIndex());
    const int button = m_settings.m_nButton;
    if (button != 1 && button != 2)
        return;
    const bool insert = button == 1;
    if (m_settings.m_bColumns) {
        if (insert)
            InsertColumns(layer, m_ptStart.x, k, fill);
        else
            RemoveColumns(layer, m_ptStart.x, k, fill);
    } else if (insert) {
        InsertRows(layer, m_ptStart.y, k, fill);
    } else {
        // Only this edit is held to the pattern's height; InsertRows shifts through the layer's
        // full height.
        RemoveRows(layer, m_ptStart.y, k, m_nLayerHeight, fill);
    }
}
