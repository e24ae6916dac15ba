/*
 * Implements the selection tool, which marks a rectangle of cells, lifts it as a block and then
 * moves, turns, rolls, repeats or stretches it. OnLButtonDown chooses the kind of drag (1 marks, 2
 * moves, 4 turns, 5 rolls, 0 with a handle set resizes), OnMouseMove follows it and OnLButtonUp
 * fixes the corners. DrawPreview and Apply share DrawSelection, so both show the same result. The
 * selection corners say where the block is now, the source corners where it was taken, and
 * m_bKeepSource decides whether that place is emptied.
 */
#include "heeleditor/SelMove.h"

#include "heeleditor/HeelColours.h"
#include "tools/Raster.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvary {

// Shared by all selection tools, clones included. It is true from the press that starts marking a
// rectangle until the release or a reset.
bool CSelMove::s_bNewRectangle = false;

namespace {

// Both coordinates must be -1: a point such as (-1, 4) is real and occurs when a block hangs over
// the left edge.
bool IsNoPoint(POINT p) { return p.x == -1 && p.y == -1; }

// The rectangle of two corner cells in either order (right and bottom exclusive).
RECT NormRect(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// Sets one cell from a block pixel: opaque pixels whose colour is in the table, cells in the picture.
void PutPixel(CCellLayer& picture, long x, long y, QRgb pixel)
{
    if (qAlpha(pixel) == 0 || !picture.Contains(x, y)) return;
    const int index = HeelColorIndex(RgbToColorRef(pixel));
    if (index >= 0) picture.Set(x, y, static_cast<BYTE>(index));
}

void FillCells(CCellLayer& picture, const RECT& r, BYTE value)
{
    const long top = std::max(0L, long(r.top)), bottom = std::min<long>(r.bottom, picture.Height());
    const long left = std::max(0L, long(r.left)), right = std::min<long>(r.right, picture.Width());
    for (long y = top; y < bottom; ++y) {
        BYTE* row = picture.Row(y);
        for (long x = left; x < right; ++x) row[x] = value;
    }
}

// Number of whole copies of a block of `size` cells laid from `start` towards `target` (either
// way) until the target cell is covered, the first copy included.
long CopiesTowards(long start, long size, long target)
{
    // A block without extent would otherwise divide by zero below.
    if (size <= 0) return 1;
    // From 10 with size 4 to target 17 this gives 2 copies (10 to 13 and 14 to 17); target 18
    // needs a third.
    if (target >= start) return (target - start) / size + 1;
    // Going backwards, a copy covers the cells from its start upwards, so the division rounds up:
    // from 10 with size 4 to target 5 the copies start at 10, 6 and 2, and the last covers 2 to 5.
    return (start - target + size - 1) / size + 1;
}

void FramePixels(QPainter& painter, const QColor& colour, long l, long t, long r, long b)
{
    // A frame of right and bottom exclusive pixels covers l..r - 1 and t..b - 1.
    QPen pen(colour);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawRect(QRect(int(l), int(t), int(std::max(0L, r - l - 1)), int(std::max(0L, b - t - 1))));
}

// The ellipse is filled with whatever brush the painter holds, so the caller sets or removes the
// brush first.
void EllipsePixels(QPainter& painter, const QColor& colour, long l, long t, long r, long b)
{
    QPen pen(colour);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawEllipse(QRect(int(l), int(t), int(std::max(0L, r - l - 1)), int(std::max(0L, b - t - 1))));
}

} // namespace

// The base constructor has just run Init, which leaves -1 in both members; without the source
// HasSelection would report no selection.
CSelMove::CSelMove()
{
    // The selection is the view's selection object itself.
    m_nSelectionSource = kToolSelMove;
    m_nType = kToolSelMove;
}

std::unique_ptr<CMoveTool> CSelMove::Clone() const
{
    // Everything the drawing reads is copied, so the clone draws exactly what the preview showed.
    return std::make_unique<CSelMove>(*this);
}

bool CSelMove::RotateMode() const { return m_settings.selectionFlags[4] != 0; }

// DrawSelection reads 1 as a single line of copies, 2 as a grid of copies and 3 as stretching;
// other values mean no repeat.
int CSelMove::RepeatKind() const { return m_settings.selectionFlags[3]; }

bool CSelMove::IsRepeatKind() const { return RepeatKind() >= 1 && RepeatKind() <= 3; }

// OnLButtonDown leaves the kind at 0 for a handle only when selection flag 1 is set; with the flag
// clear, the press goes on to move, turn or roll the block.
bool CSelMove::IsHandleDrag() const { return m_nHandle != 0 && m_nDragKind == 0; }

RECT CSelMove::SelRect() const { return NormRect(m_ptSelA, m_ptSelB); }

// The corners stay put during a move and this offset stands in for the change. The release adds it
// to the corners and clears m_bMoving, so it is not counted twice.
POINT CSelMove::MoveOffset() const
{
    if (!m_bMoving || IsNoPoint(m_ptPress) || IsNoPoint(m_ptCur)) return POINT{0, 0};
    return POINT{m_ptCur.x - m_ptPress.x, m_ptCur.y - m_ptPress.y};
}

// A canvas size of 0 means the size is unknown, and then only negative cells count as outside.
bool CSelMove::IsOutsideCanvas(int col, int row) const
{
    return col < 0 || row < 0 || (m_nWidth > 0 && col >= m_nWidth) || (m_nHeight > 0 && row >= m_nHeight);
}

void CSelMove::DrawPreview(CCellLayer& visible)
{
    if (!m_bMoved) return;
    DrawSelection(visible, -long(m_nFirstCol), -long(m_nFirstRow));
}

void CSelMove::Apply(CCellLayer& target) { DrawSelection(target, 0, 0); }

void CSelMove::DrawSelection(CCellLayer& picture, long shiftX, long shiftY) const
{
    // Without a block there is nothing to put back, so the source is left alone as well (clearing
    // it would lose its cells).
    if (!HasSelection() || m_block.isNull() || picture.IsEmpty()) return;
    // Dragging a handle only changes the selection's size, so there is nothing to draw; with a
    // repeat kind the dragged corner is the target of the copies.
    if (IsHandleDrag() && !IsRepeatKind()) return;
    const RECT sel = SelRect();
    const POINT off = MoveOffset();
    const long w = sel.right - sel.left, h = sel.bottom - sel.top;
    const long destX = sel.left + off.x + shiftX, destY = sel.top + off.y + shiftY;
    const bool hasSource = !IsNoPoint(m_ptSrcA) && !IsNoPoint(m_ptSrcB);
    const RECT src = hasSource ? NormRect(m_ptSrcA, m_ptSrcB) : sel;

    // The source is emptied before the block is drawn. In the other order, a block moved by one
    // cell would lose the part that overlaps its old place.
    if (!m_bKeepSource && hasSource) {
        const long sx = src.left + shiftX, sy = src.top + shiftY;
        FillCells(picture, RECT{LONG(sx), LONG(sy), LONG(sx + w), LONG(sy + h)}, 0);
    }

    // The scan lines are read as QRgb below, which needs 32-bit pixels.
    const QImage block = m_block.format() == QImage::Format_ARGB32 ? m_block : m_block.convertToFormat(QImage::Format_ARGB32);
    const long bw = block.width(), bh = block.height();

    // The mask is kept apart from the cells because 0 is also a valid table index: without it a
    // transparent pixel and a cell of entry 0 would look alike.
    if (RotateMode()) {
        // The turned block cannot take smoothed edges on a palette picture (every cell holds one
        // table colour), so each cell under the turned block takes the block pixel its centre
        // falls on, without anti-aliasing; transparent block pixels leave their cells alone.
        CCellLayer cells(int(bw), int(bh), 0), mask(int(bw), int(bh), 0);
        for (long y = 0; y < bh; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(block.constScanLine(int(y)));
            for (long x = 0; x < bw; ++x) {
                if (qAlpha(line[x]) == 0) continue;
                const int index = HeelColorIndex(RgbToColorRef(line[x]));
                if (index < 0) continue;
                cells.Set(x, y, static_cast<BYTE>(index));
                mask.Set(x, y, 1);
            }
        }
        raster::CopyFilter filter;
        filter.mask = &mask;
        // The pivot is the destination's top-left plus the integer halves of its size, taken as a
        // pixel corner; cell centres sit half a cell further in.
        const QPointF pivot(double(destX) + double(w / 2) - 0.5, double(destY) + double(h / 2) - 0.5);
        // With destX 10 and w 5 the pivot's x is 10 + 2 - 0.5 = 11.5.
        raster::DrawRotatedBlock(picture, cells, POINT{LONG(destX), LONG(destY)}, pivot, double(m_nRotationAngle), filter);
        return;
    }

    if (m_settings.selectionMode == 6 && IsRepeatKind()) {
        // Copies start at the place the block was taken from and run towards corner B, the corner
        // that a handle drag moves.
        const long startX = src.left + off.x + shiftX, startY = src.top + off.y + shiftY;
        const long targetX = m_ptSelB.x + shiftX, targetY = m_ptSelB.y + shiftY;
        const long nx = CopiesTowards(startX, bw, targetX), ny = CopiesTowards(startY, bh, targetY);
        const long dirX = targetX >= startX ? 1 : -1, dirY = targetY >= startY ? 1 : -1;
        const int kind = RepeatKind();
        if (kind == 1) {
            // One row, one column or one diagonal of copies, whichever reaches corner B.
            const long n = std::max(nx, ny);
            // The longer run wins: with nx 3 and ny 1 stepY is 0 and three copies form a row.
            // Equal counts keep both steps and give a diagonal.
            const long stepX = nx >= ny ? dirX * bw : 0, stepY = ny >= nx ? dirY * bh : 0;
            for (long i = 0; i < n; ++i)
                DrawBlock(picture, block, POINT{LONG(startX + i * stepX), LONG(startY + i * stepY)});
        } else if (kind == 2) {
            for (long j = 0; j < ny; ++j)
                for (long i = 0; i < nx; ++i)
                    DrawBlock(picture, block, POINT{LONG(startX + i * dirX * bw), LONG(startY + j * dirY * bh)});
        } else {
            // Stretch: the block scaled into the selection rectangle, nearest pixel.
            const long x0 = std::max(0L, -destX), y0 = std::max(0L, -destY);
            const long x1 = std::min<long>(w, long(picture.Width()) - destX);
            const long y1 = std::min<long>(h, long(picture.Height()) - destY);
            for (long y = y0; y < y1; ++y) {
                // Integer scaling picks the nearest lower pixel: with a block 5 wide in a
                // selection 10 wide, column 7 reads block column 7 * 5 / 10 = 3. w and h are at
                // least 1, since NormRect counts both corner cells.
                const auto* line = reinterpret_cast<const QRgb*>(block.constScanLine(int(y * bh / h)));
                for (long x = x0; x < x1; ++x) PutPixel(picture, destX + x, destY + y, line[x * bw / w]);
            }
        }
        return;
    }

    DrawBlock(picture, block, POINT{LONG(destX), LONG(destY)});
}

// Returns 1 for a miss, 2 for the block, 3 for the rotation handle and 4 to 11 for the eight size
// handles. Handles are tested first, in table order, so a selection of one cell answers with its
// top-left handle. m_nHandle is written on a handle hit and otherwise left alone.
int CSelMove::HitTest(int col, int row, bool hasSelection)
{
    if (!hasSelection) return 1;
    const RECT r = SelRect();
    const long l = r.left, t = r.top, rt = r.right - 1, b = r.bottom - 1;
    const long h = HandleMargin(m_nCellSize);
    const auto near = [&](long x, long y) { return std::labs(col - x) <= h && std::labs(row - y) <= h; };
    struct Handle { long x, y; int code; };
    const long midX = (l + rt) / 2, midY = (t + b) / 2;
    const Handle handles[8] = {{l, t, 4}, {l, b, 10}, {rt, b, 8}, {rt, t, 6},
                               {l, midY, 11}, {midX, b, 9}, {rt, midY, 7}, {midX, t, 5}};
    for (int i = 0; i < 8; ++i) {
        if (near(handles[i].x, handles[i].y)) {
            m_nHandle = i + 1;
            return handles[i].code;
        }
    }
    // The centre rounds up while the side handles round down: columns 2 to 5 have their centre at
    // 4 and their middle handles at 3. DrawRotationHandle rounds the same way, so the mark is
    // drawn where it can be hit.
    if (near((l + rt + 1) / 2, (t + b + 1) / 2)) return RotateMode() ? 3 : 2;
    if (col >= l && col <= rt && row >= t && row <= b) return 2;
    return 1;
}

void CSelMove::OnLButtonDown(IDrawView* view, UINT flags, int col, int row)
{
    CMoveTool::OnLButtonDown(view, flags, col, row);
    m_nDragKind = 0;
    s_bNewRectangle = false;
    m_bMoving = 0;
    m_bRotating = 0;
    m_bFinished = 0;
    // HitTest does not clear the handle on a miss, so a stale one has to go before the call below.
    m_nHandle = 0;
    if (m_nPressCount != 0) return;
    m_ptPress = m_ptCur = POINT{col, row};
    m_nPressCount = 1;

    const bool selection = HasSelection();
    const int code = HitTest(col, row, selection);
    // Resizing and repeating leave the original cells in place, so DrawSelection must not empty
    // the source.
    if (code >= 4 && code <= 11 && selection) m_bKeepSource = 1;
    if (IsRepeatKind()) m_bKeepSource = 1;

    // In rotate mode a press anywhere starts a gesture, even beside the selection; otherwise the
    // press has to hit the selection.
    if ((selection && code != 1) || RotateMode()) {
        if (m_settings.selectionMode == 5) {
            m_nDragKind = 5;
            if (m_block.isNull()) CaptureBlock();
            // The unrolled block is kept so that OnMouseMove can roll by the whole distance from
            // the press instead of adding up small steps.
            m_rollSource = m_block;
            m_bCaptured = 0;
            return;
        }
        if (m_nHandle != 0) {
            // The dragged handle becomes corner B, the opposite corner A.
            const RECT r = SelRect();
            m_ptSelA = POINT{r.left, r.top};
            m_ptSelB = POINT{r.right - 1, r.bottom - 1};
            // Handles 1, 5 and 8 lie on the top or left, so both corners swap; 2 and 4 need one
            // coordinate swapped; 3, 6 and 7 already belong to B. With columns 2 to 6 and rows 3
            // to 9, handle 2 gives A (6, 3) and B (2, 9).
            switch (m_nHandle) {
            case 1: case 5: case 8: std::swap(m_ptSelA, m_ptSelB); break;
            case 2: std::swap(m_ptSelA.x, m_ptSelB.x); break;
            case 4: std::swap(m_ptSelA.y, m_ptSelB.y); break;
            default: break;
            }
            // Returning with drag kind 0 is what makes this a resize in OnMouseMove and
            // OnLButtonUp.
            if (m_settings.selectionFlags[1] != 0) return;
        }
        // In rotate mode the centre handle moves the block; a press elsewhere turns it.
        if (RotateMode() && code != 3) {
            m_nDragKind = 4;
            m_bRotating = 1;
            return;
        }
        m_nDragKind = 2;
        m_bMoving = 1;
        if (!RotateMode() && !m_bBlockChanged) m_bCaptured = 0;
        // A selection restored without its block takes its cells now, so that the move carries them.
        if (m_block.isNull()) CaptureBlock();
        return;
    }

    // A press beside the canvas only drops the selection; with kind 0 and no handle, the moves
    // that follow change no corner.
    if (IsOutsideCanvas(col, row)) {
        ClearSelectionRect();
        return;
    }
    m_nDragKind = 1;
    SetSelectionMode(m_settings, 1);
    s_bNewRectangle = true;
    m_nSelectionSource = kToolSelMove;
    m_ptSelA = m_ptSelB = m_ptSrcA = m_ptSrcB = POINT{col, row};
    m_bKeepSource = 1;
    m_bBlockChanged = 0;
    m_bMoving = 0;
    // The old block goes at once, so the preview draws nothing until the release captures the new
    // one.
    m_block = QImage();
    m_bCaptured = 0;
}

void CSelMove::OnMouseMove(IDrawView*, UINT, int col, int row)
{
    if (m_nPressCount != 1) return;
    m_bMoved = 1;
    if (m_nDragKind == 5) {
        m_ptCur = POINT{col, row};
        m_bBlockChanged = 1;
        m_settings.selectionFlags[1] = 0;
        // Rolling starts from m_rollSource, never from the last result, so dragging back to the
        // press cell restores the block.
        m_block = RollBlock(m_rollSource, long(col) - m_ptPress.x, long(row) - m_ptPress.y, m_settings.selectionFlags[2]);
    } else if (RotateMode()) {
        m_ptCur = POINT{col, row};
        if (m_bRotating) {
            m_nRotationAngle = RotationAngle();
            m_bRotated = 1;
        }
    } else if (m_bMoving) {
        m_ptCur = POINT{col, row};
        m_bBlockChanged = 1;
    } else if (m_nDragKind == 1) {
        POINT p{col, row};
        ClampPoint(p);
        m_ptSelB = p;
    } else if (m_nHandle != 0 && HasSelection()) {
        POINT p{col, row};
        if (m_nWidth > 0) p.x = std::min<LONG>(p.x, m_nWidth - 1);
        if (m_nHeight > 0) p.y = std::min<LONG>(p.y, m_nHeight - 1);
        MoveCornerB(p);
        m_ptCur = p;
    }
}

// Side handles move one coordinate and corner handles both. This relies on OnLButtonDown having
// put the dragged side into corner B.
void CSelMove::MoveCornerB(POINT p)
{
    switch (m_nHandle) {
    case 5: case 7: m_ptSelB.x = p.x; break;
    case 6: case 8: m_ptSelB.y = p.y; break;
    default: m_ptSelB = p; break;
    }
}

void CSelMove::OnLButtonUp(IDrawView* view, UINT flags, int col, int row)
{
    // The capture is given back even when no gesture is open, which is why this call precedes the
    // count check.
    CMoveTool::OnLButtonUp(view, flags, col, row);
    if (m_nPressCount <= 0) return;
    if (m_bMoving && !m_bRotating) {
        m_ptCur = POINT{col, row};
        const long dx = long(m_ptCur.x) - m_ptPress.x, dy = long(m_ptCur.y) - m_ptPress.y;
        if (dx != 0 || dy != 0) {
            m_ptSelA.x += dx; m_ptSelB.x += dx;
            m_ptSelA.y += dy; m_ptSelB.y += dy;
            PullBackOntoCanvas();
        }
    } else if (m_bRotating) {
        m_ptCur = POINT{col, row};
        // The angle is computed with the old base before it is replaced, so the next turn
        // continues from here.
        m_nRotationBase = RotationAngle();
    } else if (m_nDragKind == 1) {
        POINT p{col, row};
        ClampPoint(p);
        m_ptSelB = p;
        // The block is read after the last clamp of corner B, so that its size matches the
        // selection.
        CaptureBlock();
        m_ptSrcA = m_ptSelA;
        m_ptSrcB = m_ptSelB;
        m_bKeepSource = 0; // the block floats and leaves a hole where it was taken
        s_bNewRectangle = false;
        SetSelectionMode(m_settings, 0);
    } else if (m_nHandle != 0 && HasSelection()) {
        POINT p{col, row};
        ClampPoint(p);
        MoveCornerB(p);
        // With a repeat kind the block stays the original piece to be copied or stretched;
        // otherwise it is taken again at the new size.
        if (!IsRepeatKind()) CaptureBlock();
        // A block that was already changed keeps its old source, so the hole stays where its cells
        // came from. Mode 6 keeps it as well, since the copies start there.
        if (!m_bBlockChanged && m_settings.selectionMode != 6) SaveSourceRect();
    }
    m_nPressCount = 0;
    m_bMoving = 0;
}

void CSelMove::PullBackOntoCanvas()
{
    // A block moved wholly off one side of the canvas comes back against that edge, so that its
    // cells are not dropped when it is placed.
    const auto pull = [](LONG& a, LONG& b, long size) {
        if (size <= 0) return;
        const long lo = std::min(a, b), hi = std::max(a, b), extent = hi - lo + 1;
        long shift = 0;
        // On a canvas 20 wide, columns 22 to 25 shift by -6 to 16 to 19, and columns -7 to -4
        // shift by 7 to 0 to 3. A block still partly on the canvas is not moved.
        if (lo >= size) shift = std::max(0L, size - extent) - lo;
        else if (hi < 0) shift = std::min(size - 1, extent - 1) - hi;
        a = LONG(a + shift);
        b = LONG(b + shift);
    };
    pull(m_ptSelA.x, m_ptSelB.x, m_nWidth);
    pull(m_ptSelA.y, m_ptSelB.y, m_nHeight);
}

// Finishes the tool; a mouse release does not, so several drags can adjust the same block first.
void CSelMove::OnLButtonDblClk(IDrawView*, UINT, int, int)
{
    m_bFinished = 1;
    m_bBlockChanged = 1;
}

// The result is the angle swept since the press plus the base of earlier turns, from 0 to 359.
// Pressing right of the centre (0) and dragging below it (90) with base 30 gives 120; from 350 to
// 10 with base 0 gives -340, which becomes 20.
int CSelMove::RotationAngle() const
{
    const long cx = (long(m_ptSelA.x) + m_ptSelB.x) / 2, cy = (long(m_ptSelA.y) + m_ptSelB.y) / 2;
    // The angle of a point about the centre in whole degrees, growing clockwise on the screen;
    // none for the centre itself.
    const auto angleOf = [&](POINT p, int* degrees) {
        const double dx = double(p.x - cx), dy = double(p.y - cy);
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!(distance > 0)) return false;
        // acos covers only 0 to 180 degrees; a point above the centre (dy below 0) takes the
        // mirrored angle.
        int a = static_cast<int>(std::acos(std::clamp(dx / distance, -1.0, 1.0)) * 180.0 / std::numbers::pi);
        if (dy < 0) a = 360 - a;
        *degrees = a;
        return true;
    };
    int current = 0, press = 0;
    // With the pointer (or the press) on the centre the direction is undefined: keep the angle.
    if (!angleOf(m_ptCur, &current) || !angleOf(m_ptPress, &press)) return m_nRotationAngle;
    const int angle = (current + m_nRotationBase - press) % 360;
    return angle < 0 ? angle + 360 : angle;
}

// Bit 1 of the direction allows columns to roll, bit 2 rows; cells pushed out on one side come
// back on the other.
QImage CSelMove::RollBlock(const QImage& source, long dx, long dy, int direction)
{
    if (source.isNull()) return QImage();
    QImage src = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    const long w = src.width(), h = src.height();
    // The second modulo keeps the offset non-negative, as % keeps the sign in C++: with w 5 and dx
    // -2 the offset is 3, and column 0 then reads column 2.
    const long ox = (direction & 1) ? ((dx % w) + w) % w : 0;
    const long oy = (direction & 2) ? ((dy % h) + h) % h : 0;
    if (ox == 0 && oy == 0) return src;
    QImage out(int(w), int(h), QImage::Format_ARGB32);
    if (out.isNull()) return src;
    for (long y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(int((y - oy + h) % h)));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(int(y)));
        for (long x = 0; x < w; ++x) to[x] = from[(x - ox + w) % w];
    }
    return out;
}

// Differs from the base frame by the move offset, so the frame follows the block during a drag.
void CSelMove::DrawFrame(QPainter& painter, int cellSize)
{
    if (!HasSelection() || cellSize <= 0) return;
    const RECT r = SelRect();
    const POINT off = MoveOffset();
    const RECT px = SelectionFramePixels(RECT{r.left + off.x, r.top + off.y, r.right + off.x, r.bottom + off.y}, cellSize);
    painter.save();
    QPen pen(QColor(0, 0, 255)); // COLORREF 0xFF0000
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(QRect(px.left, px.top, std::max(0L, long(px.right - px.left - 1)), std::max(0L, long(px.bottom - px.top - 1))));
    painter.restore();
}

// Covers the cell, one pixel beyond it and the margin on each side: column 4 at cell size 10 gives
// 40 to 51 exclusive.
RECT CSelMove::HandlePixels(long col, long row, int cellSize)
{
    const long m = HandleMargin(cellSize);
    return RECT{LONG(cellSize * col - m), LONG(cellSize * row - m), LONG(cellSize * (col + 1) + m + 1),
                LONG(cellSize * (row + 1) + m + 1)};
}

void CSelMove::DrawHandles(QPainter& painter, int cellSize)
{
    if (!HasSelection() || cellSize <= 0 || RotateMode()) return;
    const RECT r = SelRect();
    const POINT off = MoveOffset();
    const long l = r.left + off.x, t = r.top + off.y, rt = r.right - 1 + off.x, b = r.bottom - 1 + off.y;
    const long midX = (l + rt) / 2, midY = (t + b) / 2;
    const long cells[8][2] = {{l, t}, {l, b}, {rt, b}, {rt, t}, {l, midY}, {midX, b}, {rt, midY}, {midX, t}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const auto& c : cells) {
        const RECT h = HandlePixels(c[0], c[1], cellSize);
        // A white ring between two black ones stays visible on light and dark cells alike.
        FramePixels(painter, Qt::white, h.left, h.top, h.right, h.bottom);
        FramePixels(painter, Qt::black, h.left - 1, h.top - 1, h.right + 1, h.bottom + 1);
        FramePixels(painter, Qt::black, h.left + 1, h.top + 1, h.right - 1, h.bottom - 1);
    }
    painter.restore();
}

void CSelMove::DrawRotationHandle(int cellSize, QPainter& painter)
{
    if (!HasSelection() || cellSize <= 0) return;
    const RECT r = SelRect();
    const POINT off = MoveOffset();
    const RECT h = HandlePixels((long(r.left) + r.right - 1 + 1) / 2 + off.x, (long(r.top) + r.bottom - 1 + 1) / 2 + off.y, cellSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(128, 128, 128));
    EllipsePixels(painter, Qt::white, h.left, h.top, h.right, h.bottom);
    // The grey fill belongs to the white ellipse alone; with the brush still set, the larger black
    // one would paint over it.
    painter.setBrush(Qt::NoBrush);
    EllipsePixels(painter, Qt::black, h.left - 1, h.top - 1, h.right + 1, h.bottom + 1);
    EllipsePixels(painter, Qt::black, h.left + 1, h.top + 1, h.right - 1, h.bottom - 1);
    painter.restore();
}

bool CSelMove::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN || !HasSelection()) return false;
    // The four arrow codes are consecutive (left, up, right, down), so a range test covers them.
    return msg.key == VK_SHIFT || (msg.key >= VK_LEFT && msg.key <= VK_DOWN);
}

bool CSelMove::OnKey(const ToolKeyMessage& msg, IDrawView*)
{
    if (!HasSelection()) return false;
    // Other messages are reported as handled but change nothing.
    if (msg.message != WM_KEYDOWN) return true;
    if (msg.key == VK_SHIFT) {
        m_bKeepSource = 1; // the next move copies
    } else if (msg.key >= VK_LEFT && msg.key <= VK_DOWN) {
        // A step is refused when it would leave no column (or row) of the block on the canvas.
        const RECT r = SelRect();
        long dx = 0, dy = 0;
        switch (msg.key) {
        case VK_LEFT:
            if (r.right - 1 <= 0) return false;
            dx = -1;
            break;
        case VK_RIGHT:
            // On a canvas 20 wide, a block whose left column is 19 cannot step right, since that
            // would take its last visible column away.
            if (m_nWidth > 0 && r.left >= m_nWidth - 1) return false;
            dx = 1;
            break;
        case VK_UP:
            if (r.bottom - 1 <= 0) return false;
            dy = -1;
            break;
        default:
            if (m_nHeight > 0 && r.top >= m_nHeight - 1) return false;
            dy = 1;
            break;
        }
        // The source corners stay behind, so the hole remains where the cells were taken.
        m_ptSelA.x += dx; m_ptSelB.x += dx;
        m_ptSelA.y += dy; m_ptSelB.y += dy;
    } else {
        return true;
    }
    // Flag 1 makes the next press on a handle resize the selection instead of moving the block.
    m_settings.selectionFlags[1] = 1;
    m_bBlockChanged = 1;
    return true;
}

// Unlike the base, a corner with two negative coordinates is accepted: a block moved over the
// top-left edge may have A at (-3, -2) and B at (1, 2). The selection is gone only when all four
// coordinates are -1.
bool CSelMove::HasSelection() const
{
    if (m_nSelectionSource != kToolSelMove) return false;
    return !(m_ptSelA.x == -1 && m_ptSelA.y == -1 && m_ptSelB.x == -1 && m_ptSelB.y == -1);
}

void CSelMove::ClearSelectionRect()
{
    m_region.reset();
    m_ptSelA = m_ptSelB = POINT{-1, -1};
    m_rcGesture = RECT{};
    m_bKeepSource = 1;
    m_nDragKind = 0;
    s_bNewRectangle = false;
}

// Without a picture or a selection the block stays null, and DrawSelection then changes nothing.
void CSelMove::CaptureBlock()
{
    m_block = QImage();
    if (!m_pTarget || !HasSelection()) return;
    m_block = BlockFromRect(*m_pTarget, SelRect());
}

void CSelMove::SaveSourceRect()
{
    const RECT r = SelRect();
    m_ptSrcA = POINT{r.left, r.top};
    m_ptSrcB = POINT{r.right - 1, r.bottom - 1};
}

// Brings back the rectangle the block was last taken from, or returns false if there is none. The
// block is dropped, so the next press on the selection captures its cells afresh.
bool CSelMove::RestoreLastSelection()
{
    if (IsNoPoint(m_ptSrcA) || IsNoPoint(m_ptSrcB)) return false;
    m_ptSelA = m_ptSrcA;
    m_ptSelB = m_ptSrcB;
    m_bCaptured = 1;
    // A turn survives the restore only in rotate mode with selection mode 4.
    if (!(m_settings.selectionMode == 4 && RotateMode())) {
        m_bRotated = 0;
        m_nRotationBase = 0;
        m_nRotationAngle = 0;
    }
    m_settings.selectionFlags[0] = 1;
    m_settings.selectionFlags[1] = 1;
    if (RotateMode()) m_settings.selectionMode = 0;
    m_bBlockChanged = 0;
    m_block = QImage();
    return true;
}

// Clears the gesture, the selection, its source and both blocks, but keeps the selection mode and
// flags 2 to 4, so the chosen way of working stays.
void CSelMove::ResetSelection()
{
    ClearSelection();
    m_ptSelA = m_ptSelB = m_ptSrcA = m_ptSrcB = POINT{-1, -1};
    m_ptPress = m_ptCur = POINT{-1, -1};
    m_rcGesture = RECT{};
    m_nPressCount = 0;
    m_bMoved = 0;
    m_bFinished = 0;
    m_bMoving = 0;
    m_bBlockChanged = 0;
    m_bCaptured = 0;
    m_bRotated = 0;
    m_bRotating = 0;
    m_bKeepSource = 1;
    m_nDragKind = 0;
    s_bNewRectangle = false;
    m_block = QImage();
    m_rollSource = QImage();
    m_nHandle = 0;
    m_nRotationAngle = 0;
    m_nRotationBase = 0;
    m_settings.selectionFlags[0] = 0;
    m_settings.selectionFlags[1] = 0;
}

// Copies the selection flags and mode to the shared settings; the tool's other settings are not
// written back.
void CSelMove::WriteBackSelectionSettings()
{
    SettingsBlock& block = TheDrawSettings().block;
    std::copy(std::begin(m_settings.selectionFlags), std::end(m_settings.selectionFlags), std::begin(block.selectionFlags));
    block.selectionMode = m_settings.selectionMode;
}

std::optional<CCellRegion> CSelMove::GetSelectionRegion() const
{
    if (!HasSelection()) return std::nullopt;
    return CCellRegion::FromRect(SelRect());
}

void CSelMove::SetBlock(const QImage& block)
{
    // copy() makes a deep copy, so later changes to the caller's pixels do not reach the tool.
    m_block = block.isNull() || block.format() == QImage::Format_ARGB32 ? block.copy()
                                                                        : block.convertToFormat(QImage::Format_ARGB32);
}

// Small cells get extra reach so that a handle can still be seen and hit; from size 5 up the cell
// itself is enough.
int CSelMove::HandleMargin(int cellSize)
{
    switch (cellSize) {
    case 1: return 3;
    case 2: return 2;
    case 3: case 4: return 1;
    default: return 0;
    }
}

} // namespace kelvary
