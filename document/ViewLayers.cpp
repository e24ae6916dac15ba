/*
 * Fills a view's base and working layers with one byte per cell taken from the pattern's cells or
 * rows, and looks up a cell's tip text by the value in the working layer.
 */
#include "document/ViewLayers.h"

#include <algorithm>

bool CViewLayers::LoadLayerFromData(int kind, const CBASEDATA* data, int stripColumns)
{
    if (!data || kind < 0 || kind >= kViewKindCount)
        return false;
    const int height = static_cast<int>(std::min<DWORD>(data->m_nHeight, kMaxPatternHeight));
    const int width = kind == kControlStripKind ? std::max(stripColumns, 0)
                                                : static_cast<int>(std::min<DWORD>(data->m_nWidth, kMaxPatternWidth));
    CCellLayer layer(width, height, 0);
    // Leaving before the members are assigned keeps the view's previous layers whole; a pattern of
    // zero width or height is accepted as an empty layer.
    if (layer.IsEmpty() && width > 0 && height > 0)
        return false;
    if (kind == kControlStripKind) {
        if (data->m_pRows) {
            const int columns = std::min(width, kControlStripColumns);
            for (int r = 0; r < height; ++r) {
                const PatternRow& row = data->m_pRows[r];
                BYTE* out = layer.Row(r);
                for (int j = 0; j < columns; ++j)
                    out[j] = row.value[kControlStripRowBytes[j]];
            }
        }
    } else if (data->m_pCells) {
        const int byte = PatternCellByteOfViewKind(kind);
        for (int r = 0; r < height; ++r) {
            // The step between rows is the pattern's own width, not the cut width, or rows after
            // the first would start at the wrong cell in an overwide pattern.
            const PatternCell* cells = data->m_pCells.get() + std::size_t(r) * data->m_nWidth;
            BYTE* out = layer.Row(r);
            for (int c = 0; c < width; ++c)
                out[c] = cells[c].value[byte];
        }
    }
    m_bmpWork = std::move(layer);
    m_bmpBase.ShareFrom(m_bmpWork);
    return true;
}

QString CLayerView::GetCellText(int x, int y) const
{
    const int value = m_layers.m_bmpWork.Get(x, y);
    // A value missing from the table also gives an empty text.
    if (value < 0)
        return {};
    return m_cellNames.value(value);
}
