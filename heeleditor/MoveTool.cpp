/*
 * Holds the state and default behaviour that drawing tools build on, together with helpers for
 * snapping lines and for copying cells to and from floating blocks. The base press handler takes
 * the mouse capture and records the cell, and the release handler gives the capture back; counting
 * presses and marking a gesture finished is left to the derived tools. Selection corners are
 * stored as inclusive cells in either order and become an exclusive rectangle in SelectionRect.
 * Blocks are ARGB images in which alpha 0 means that the pixel carries no cell.
 */
#include "heeleditor/MoveTool.h"

#include "heeleditor/HeelColours.h"
#include "tools/MoveTool.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvary {

CMoveTool::CMoveTool()
{
    // The settings are set here and not in Init, so a later Init keeps them.
    m_settings = SettingsBlock{};
    // During construction this call reaches CMoveTool::Init even if a derived class overrides it,
    // so a derived constructor must set its own values afterwards.
    Init();
}

void CMoveTool::Init()
{
    m_nSelectionSource = -1;
    m_nType = kToolNone;
    m_nViewMode = -1;
    m_ptSelA = m_ptSelB = POINT{-1, -1};
    m_ptSrcA = m_ptSrcB = POINT{-1, -1};
    m_ptPress = m_ptCur = POINT{-1, -1};
    m_rcGesture = RECT{};
    m_crFore = HeelColor(1);
    m_crBack = HeelColor(0);
    m_crEraser = HeelColor(0);
    m_nPressCount = 0;
    m_bMoved = 0;
    m_bFinished = 0;
    m_nWidth = m_nHeight = 0;
    m_nFirstCol = m_nFirstRow = 0;
    m_bSizeChanging = 0;
    m_changed.fill(0);
    m_pTarget = nullptr;
    m_region.reset();
}

// Selection, colours, settings and canvas size survive; only the gesture goes.
int CMoveTool::Reset()
{
    m_nPressCount = 0;
    m_bMoved = 0;
    m_bFinished = 0;
    m_ptPress = m_ptCur = POINT{-1, -1};
    m_rcGesture = RECT{};
    return 1;
}

void CMoveTool::DrawPreview(CCellLayer&) {}

void CMoveTool::Apply(CCellLayer&) {}

// The press count is not touched here, so a derived tool that calls this handler still has to
// count the press itself.
void CMoveTool::OnLButtonDown(IDrawView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    m_ptPress = m_ptCur = POINT{col, row};
    m_rcGesture = RECT{col, row, col + 1, row + 1};
}

void CMoveTool::OnLButtonUp(IDrawView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
}

void CMoveTool::OnLButtonDblClk(IDrawView*, UINT, int, int) {}
void CMoveTool::OnRButtonDown(IDrawView*, UINT, int, int) {}
void CMoveTool::OnRButtonUp(IDrawView*, UINT, int, int) {}

void CMoveTool::SetStampMode() { m_bStampMode = true; }

// A corner counts as unset only when both its coordinates are negative. Corners (5, 2) and (3, 7)
// give {3, 2, 6, 8}.
RECT CMoveTool::SelectionRect() const
{
    if (m_ptSelA.x < 0 && m_ptSelA.y < 0) return RECT{};
    if (m_ptSelB.x < 0 && m_ptSelB.y < 0) return RECT{};
    return RECT{std::min(m_ptSelA.x, m_ptSelB.x), std::min(m_ptSelA.y, m_ptSelB.y),
                std::max(m_ptSelA.x, m_ptSelB.x) + 1, std::max(m_ptSelA.y, m_ptSelB.y) + 1};
}

// With cells of 10 pixels, columns 2 to 4 (left 2, right 5) give left 25 and right 46, so the last
// pixel drawn is 45, the centre of column 4.
RECT SelectionFramePixels(const RECT& cells, int cellSize)
{
    const int half = cellSize / 2;
    // cells.right and cells.bottom are exclusive: the last cell is right - 1.
    return RECT{cellSize * cells.left + half, cellSize * cells.top + half, cellSize * cells.right - half + 1,
                cellSize * cells.bottom - half + 1};
}

// Qt draws an outline one pixel wider than the QRect it is given, hence the extra 1 taken off: a
// frame from 25 to 46 becomes width 20 and covers 25 to 45.
void CMoveTool::DrawFrame(QPainter& painter, int cellSize)
{
    if (!HasSelection() || cellSize <= 0) return;
    const RECT px = SelectionFramePixels(SelectionRect(), cellSize);
    painter.save();
    QPen pen(QColor(0, 0, 255)); // COLORREF 0xFF0000
    pen.setStyle(Qt::DotLine);
    // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the painter's scale.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A frame rectangle covers left..right - 1 and top..bottom - 1.
    painter.drawRect(QRect(px.left, px.top, std::max(0, px.right - px.left - 1), std::max(0, px.bottom - px.top - 1)));
    painter.restore();
}

int CMoveTool::HitTest(int, int, bool) { return 0; }

void CMoveTool::MarkChanged(int viewMode)
{
    if (viewMode >= 0 && viewMode < kViewModeCount) m_changed[static_cast<size_t>(viewMode)] = 1;
}

bool CMoveTool::IsChanged(int viewMode) const
{
    return viewMode >= 0 && viewMode < kViewModeCount && m_changed[static_cast<size_t>(viewMode)] != 0;
}

bool CMoveTool::IsDrawingTool() const { return true; }
bool CMoveTool::WantsKey(const ToolKeyMessage&) { return false; }
bool CMoveTool::OnKey(const ToolKeyMessage&, IDrawView*) { return false; }

// ClearSelection leaves m_nSelectionSource as it is, so both the source and the corners have to be
// tested.
bool CMoveTool::HasSelection() const
{
    return m_nSelectionSource != -1 && !(m_ptSelA.x < 0 && m_ptSelA.y < 0) && !(m_ptSelB.x < 0 && m_ptSelB.y < 0);
}

void CMoveTool::FillSelection(CCellLayer& target)
{
    // Without both corners the rectangle is empty and nothing is filled; the loop bounds clip a
    // selection that hangs over the edge.
    const RECT r = SelectionRect();
    for (int y = std::max(0L, long(r.top)); y < std::min<long>(r.bottom, target.Height()); ++y)
        for (int x = std::max(0L, long(r.left)); x < std::min<long>(r.right, target.Width()); ++x) target.Set(x, y, 0);
}

int CMoveTool::ClearSelection()
{
    m_region.reset();
    m_ptSelA = m_ptSelB = POINT{-1, -1};
    return -1;
}

void CMoveTool::ClampPoint(POINT& point) const
{
    // With an unknown size the upper bound would be below 0, which std::clamp does not allow.
    if (m_nWidth <= 0 || m_nHeight <= 0) return;
    point.x = std::clamp<LONG>(point.x, 0, m_nWidth - 1);
    point.y = std::clamp<LONG>(point.y, 0, m_nHeight - 1);
}

// A drag from (0, 0) to (10, 4) has length 10.77 and an angle of 21.8 degrees, which falls in the
// sector up to 30; the end becomes (9, 5) after truncation.
POINT SnapAngle(POINT press, POINT current)
{
    const double dx = double(current.x) - double(press.x);
    const double dy = double(current.y) - double(press.y);
    const double length = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx) * 180.0 / M_PI;
    // Upper bounds of the sectors (inclusive) and their directions, for angles >= 0; negative
    // angles mirror them with the bounds exclusive on the other side.
    static constexpr double kBounds[] = {15, 30, 45, 75, 105, 120, 135, 165, 180};
    // The sectors are not split halfway between directions: 31 degrees already goes to 45, and 46
    // goes to 60.
    static constexpr int kDirections[] = {0, 30, 45, 60, 90, 120, 135, 150, 180};
    const double a = std::fabs(angle);
    // The starting value covers an angle that rounding might carry past the last bound.
    int direction = 180;
    for (size_t i = 0; i < std::size(kBounds); ++i) {
        if (a <= kBounds[i]) {
            direction = kDirections[i];
            break;
        }
    }
    if (angle < 0) direction = -direction;
    const double rad = direction * M_PI / 180.0;
    POINT end{static_cast<LONG>(press.x + std::trunc(length * std::cos(rad))),
              static_cast<LONG>(press.y + std::trunc(length * std::sin(rad)))};
    if (direction == 90 || direction == -90 || direction == 135 || direction == -45) end.x += 1;
    return end;
}

std::vector<COLORREF> DashBitmap(const SettingsBlock& settings, COLORREF foreground)
{
    // Negative counts become 0. A dash of 3 and a gap of 2 give three foreground entries followed
    // by two zeros.
    const int dash = std::max(0, int(settings.lineType));
    const int gap = std::max(0, int(settings.lineGap));
    if (dash + gap <= 0) return {};
    std::vector<COLORREF> period(static_cast<size_t>(dash + gap), 0);
    for (int i = 0; i < dash; ++i) period[static_cast<size_t>(i)] = foreground;
    return period;
}

// The leading :: is needed: this namespace has its own CMoveTool, which would otherwise be found
// first.
void ClearRegionCells(CCellLayer& picture, const CCellRegion& region) { ::CMoveTool::ClearRegionCells(picture, region); }

bool ResizeLayerCrop(CCellLayer& picture, int width, int height) { return ::CMoveTool::ResizeLayerCrop(picture, width, height); }

QImage BlockFromCells(const CCellLayer& picture, const CCellRegion& region)
{
    if (region.IsEmpty()) return QImage();
    const RECT box = region.Box();
    const long w = box.right - box.left, h = box.bottom - box.top;
    // w * 4 is the row length in bytes of a 32-bit image; the size is checked before the image is
    // allocated.
    if (w <= 0 || h <= 0 || !CCellLayer::IsValidSize(w * 4, h)) return QImage();
    QImage block(int(w), int(h), QImage::Format_ARGB32);
    if (block.isNull()) return QImage();
    const QList<QRgb>& rgb = HeelColorTableRgb();
    for (long y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(block.scanLine(int(y)));
        for (long x = 0; x < w; ++x) {
            const long cx = box.left + x, cy = box.top + y;
            const int v = picture.Get(cx, cy);
            line[x] = (v >= 0 && region.Contains(cx, cy)) ? rgb[v] : qRgba(1, 1, 1, 0);
        }
    }
    return block;
}

QImage BlockFromRect(const CCellLayer& picture, const RECT& rect)
{
    return BlockFromCells(picture, CCellRegion::FromRect(rect));
}

void DrawBlock(CCellLayer& picture, const QImage& source, POINT at)
{
    if (source.isNull()) return;
    const QImage block = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    // The block is clipped before Row is called, so the row pointer stays inside the picture. At
    // column -2 the first two block columns are skipped; at column 7 of a picture 10 wide, a block
    // 5 wide keeps 3 columns.
    const long x0 = std::max(0L, -long(at.x)), y0 = std::max(0L, -long(at.y));
    const long x1 = std::min<long>(block.width(), long(picture.Width()) - at.x);
    const long y1 = std::min<long>(block.height(), long(picture.Height()) - at.y);
    for (long y = y0; y < y1; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(block.constScanLine(int(y)));
        BYTE* row = picture.Row(at.y + y);
        for (long x = x0; x < x1; ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0) continue;
            const int index = HeelColorIndex(RgbToColorRef(p));
            if (index >= 0) row[at.x + x] = static_cast<BYTE>(index);
        }
    }
}

} // namespace kelvary
