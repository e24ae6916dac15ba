#include "tools/PatternTile.h"

#include "tools/DibData.h"

#include <cstdlib>

BOOL CPatTileLogic::SetBitmap(QImage* bitmap)
{
    m_pBitmap = bitmap;
    m_nWidth = bitmap && !bitmap->isNull() ? std::abs(bitmap->width()) : 0;
    m_nHeight = bitmap && !bitmap->isNull() ? std::abs(bitmap->height()) : 0;
    return bitmap != nullptr;
}

RECT CPatTileLogic::GetPatternRect(const RECT& client) const
{
    if (m_nMode != ModeEnlarged) return client;
    return RECT{0, 0, m_nCellSize * m_nWidth, m_nCellSize * m_nHeight};
}

namespace {

// The cell of one coordinate: a grid line pixel belongs to the cell before it.
int CellOf(int pixel, int cellSize)
{
    int cell = pixel / cellSize;
    if (cellSize > 1 && pixel > 0 && pixel % cellSize == 0) --cell;
    return cell;
}

} // namespace

bool CPatTileLogic::HitTestCell(POINT point, POINT* cell) const
{
    POINT result{-1, -1};
    bool hit = false;
    if (m_nMode == ModeEnlarged && m_nCellSize > 0 && point.x >= 0 && point.y >= 0
        && point.x < m_nCellSize * m_nWidth && point.y < m_nCellSize * m_nHeight) {
        const POINT c{CellOf(point.x, m_nCellSize), CellOf(point.y, m_nCellSize)};
        if (c.x >= 0 && c.x < m_nWidth && c.y >= 0 && c.y < m_nHeight) {
            result = c;
            hit = true;
        }
    }
    if (cell) *cell = result;
    return hit;
}

BOOL CPatTileLogic::SetCellColor(POINT point, COLORREF colour)
{
    POINT cell;
    if (!HasBitmap() || !HitTestCell(point, &cell)) return FALSE;
    CDibData dib;
    if (!dib.CreateFromHandle(*m_pBitmap)) return FALSE;
    const DibValue before = dib.GetPixelValue(cell.x, cell.y);
    if (dib.ValueToColor(before) == colour) return FALSE;
    // A colour the bitmap cannot show becomes its nearest one, which may be the one it had.
    if (!dib.SetPixelColor(cell.x, cell.y, colour) || dib.GetPixelValue(cell.x, cell.y) == before) return FALSE;
    return dib.CopyToHandle(m_pBitmap);
}

bool CPatTileLogic::Paint(POINT point, COLORREF colour)
{
    if (m_nMode != ModeEnlarged || !SetCellColor(point, colour)) return false;
    m_bModified = TRUE;
    return true;
}

QImage CPatTileLogic::ScaleBitmap() const
{
    if (!HasBitmap() || m_nCellSize <= 0) return {};
    return m_pBitmap->convertToFormat(QImage::Format_RGB32)
        .scaled(m_nCellSize * m_nWidth, m_nCellSize * m_nHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

std::vector<int> CPatTileLogic::GridLines(int count, int cellSize)
{
    std::vector<int> lines;
    for (int k = 1; k < count; ++k) lines.push_back(k * cellSize);
    return lines;
}

QImage CPatTileLogic::DrawZoomed() const
{
    QImage image = ScaleBitmap();
    if (image.isNull() || image.width() == 0 || image.height() == 0) return image;
    const int x1 = image.width() - 1;
    const int y1 = image.height() - 1;
    const QRgb black = qRgb(0, 0, 0);
    // The border: down the right edge, then along the bottom edge (lines leave out their end).
    for (int y = 0; y < y1; ++y) image.setPixel(x1, y, black);
    for (int x = x1; x > 0; --x) image.setPixel(x, y1, black);
    // The grid inverts what it covers, so that it shows on ink and ground alike; where two lines
    // cross the pixel is inverted twice.
    auto invert = [&image](int x, int y) { image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu); };
    for (int x : GridLines(m_nWidth, m_nCellSize))
        for (int y = 0; y < y1; ++y) invert(x, y);
    for (int y : GridLines(m_nHeight, m_nCellSize))
        for (int x = 0; x < x1; ++x) invert(x, y);
    return image;
}
