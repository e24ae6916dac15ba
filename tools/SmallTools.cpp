/*
 * Runs five small tools behind the CMoveTool interface: mouse and key handlers record positions
 * and flags, and Apply writes the result into a cell layer. The picture and the pasted block each
 * use one drawing helper for both preview and placing, with minus the scroll position as shift for
 * the overlay and zero for the layer. A pasted block's place is its selection rectangle plus
 * m_ptCur minus m_ptStart, so code that changes one of these points must mind that difference.
 * m_nClicks marks a drag in progress, and m_bReady a tool whose result can be committed.
 */
#include "tools/SmallTools.h"
#include "tools/Coordinates.h"

#include <algorithm>

namespace {

constexpr int kControlStripViewKind = 13;

using toolcoords::Shifted;

// The virtual key codes of left, up, right and down are consecutive, so one range test covers the
// four arrows.
bool IsArrow(UINT key) { return key >= VK_LEFT && key <= VK_DOWN; }

} // namespace

// --- Colour picker -------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CPickMove::Clone() const
{
    return std::make_unique<CPickMove>();
}

void CPickMove::OnMouseMove(IToolView*, UINT, int, int) {}
void CPickMove::OnLButtonDown(IToolView*, UINT, int, int) {}
void CPickMove::OnLButtonUp(IToolView*, UINT, int, int) {}

// --- Picture -------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CLoadImg::Clone() const
{
    return std::make_unique<CLoadImg>();
}

void CLoadImg::SetPicture(const CCellLayer& picture)
{
    // The size is kept beside the copied cells, and DrawPicture takes the height from
    // m_nPictureHeight. Replacing the cells without the height would therefore put the picture on
    // the wrong row.
    m_bmpPicture = picture;
    m_nPictureWidth = picture.Width();
    m_nPictureHeight = picture.Height();
    m_bShowBlock = picture.IsEmpty() ? 0 : 1;
}

void CLoadImg::DrawPicture(CCellLayer& layer, POINT shift) const
{
    if (m_bmpPicture.IsEmpty()) return;
    // Rows grow downwards, so the top row is the mouse row less the height plus 1: with the mouse
    // at row 10 and a picture 4 rows high, the copy starts at row 7 and ends at row 10.
    const POINT at{Shifted(m_ptCur.x, shift.x), Shifted(qint64(m_ptCur.y) - m_nPictureHeight + 1, shift.y)};
    raster::CopyBlock(layer, at, m_bmpPicture);
}

void CLoadImg::DrawPreview(CCellLayer& overlay)
{
    // The overlay starts at the first visible cell: scrolled to column 20, a picture at layer
    // column 25 is drawn at overlay column 5.
    if (m_bShowBlock) DrawPicture(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CLoadImg::Apply(CCellLayer& layer)
{
    // m_bShowBlock is not consulted, because the press that makes the tool ready has already
    // switched the preview off.
    DrawPicture(layer, POINT{0, 0});
}

void CLoadImg::OnMouseMove(IToolView*, UINT, int col, int row)
{
    m_ptStart = m_ptCur = POINT{col, row};
}

void CLoadImg::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (view) view->SetMouseCapture();
    m_ptStart = m_ptCur = POINT{col, row};
    m_bShowBlock = 0;
    m_bReady = 0;
    // Readiness is granted only while the count is 0. The count then stays at 1, so another press
    // on the same tool leaves m_bReady at 0.
    if (m_nClicks == 0) {
        m_nClicks = 1;
        m_bReady = 1;
    }
}

// --- Resize --------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CResize::Clone() const
{
    // A new CResize is set to crop to 0 by 0 cells, so the mode and both sizes have to be carried
    // over before the copy can be applied.
    auto copy = std::make_unique<CResize>();
    copy->m_nToolType = m_nToolType;
    copy->m_nResizeMode = m_nResizeMode;
    copy->m_nNewWidth = m_nNewWidth;
    copy->m_nNewHeight = m_nNewHeight;
    copy->m_bReady = m_bReady;
    return copy;
}

void CResize::Apply(CCellLayer& layer)
{
    // The strip's columns are the machine's control columns: only its courses follow the pattern.
    // Its own width is taken, so that every replay gives the same strip.
    const int width = m_nViewKind == kControlStripViewKind ? layer.Width() : m_nNewWidth;
    // For a strip 40 columns wide and a new size of 100 by 200, the strip comes out 40 by 200 and
    // any other layer 100 by 200.
    if (m_nResizeMode == kCrop)
        ResizeLayerCrop(layer, width, m_nNewHeight);
    else if (m_nResizeMode == kStretch)
        ResizeLayerStretch(layer, width, m_nNewHeight);
}

void CResize::OnMouseMove(IToolView*, UINT, int, int) {}

// --- Clear ---------------------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CClear::Clone() const
{
    return std::make_unique<CClear>();
}

void CClear::Apply(CCellLayer& layer)
{
    DrawSelection(layer);
}

void CClear::OnMouseMove(IToolView*, UINT, int, int) {}

// --- Clipboard block -----------------------------------------------------------------------------

std::unique_ptr<CMoveTool> CClipboardMove::Clone() const
{
    return std::make_unique<CClipboardMove>();
}

void CClipboardMove::SetUpCut(const CCellLayer* layer, const CCellRegion& region)
{
    // The cut needs no input from the user, so the tool is ready at once; presses and keys are
    // ignored in this state.
    m_nPasteState = kClearCut;
    m_pTarget = layer;
    SetSelRgn(region);
    m_bReady = 1;
}

void CClipboardMove::SetUpPaste(const CFloatingBlock& block, POINT firstVisible)
{
    m_nPasteState = kPasted;
    CopyFloatingBitmap(block);
    // The corners are inclusive, hence the minus 1: a block 5 cells wide placed at column 10
    // covers columns 10 to 14. The drag points are not touched, so the block appears at
    // firstVisible only while they are equal, as Reset leaves them.
    SetSelRect(firstVisible.x, firstVisible.y, Shifted(firstVisible.x, qint64(block.Width()) - 1),
               Shifted(firstVisible.y, qint64(block.Height()) - 1));
    m_bShowBlock = 1;
}

int CClipboardMove::Reset()
{
    m_nClicks = 0;
    // Equal points mean a drag offset of zero, so the next block starts exactly on its selection
    // rectangle.
    m_ptStart = m_ptCur = POINT{-1, -1};
    ClearSelection();
    m_hBlock = CFloatingBlock();
    m_bCaptured = 0;
    m_bReady = 0;
    m_bShowBlock = 0;
    return 1;
}

RECT* CClipboardMove::GetSelRect(RECT* out) const
{
    if (!out) return out;
    CMoveTool::GetSelRect(out);
    if (!HasSelection()) return out;
    // The difference is taken in 64 bits so that distant points cannot overflow it. A selection
    // over columns 10 to 14, picked up at 11 and now at 15, is moved by 4 and reported as 14 to
    // 18.
    const qint64 dx = qint64(m_ptCur.x) - m_ptStart.x, dy = qint64(m_ptCur.y) - m_ptStart.y;
    *out = RECT{Shifted(out->left, dx), Shifted(out->top, dy), Shifted(out->right, dx), Shifted(out->bottom, dy)};
    return out;
}

void CClipboardMove::DrawPastedBlock(CCellLayer& layer, POINT shift)
{
    if (m_nPasteState != kPasted || !m_hBlock.IsValid()) return;
    const qint64 dx = qint64(m_ptCur.x) - m_ptStart.x, dy = qint64(m_ptCur.y) - m_ptStart.y;
    // The two selection corners may be in either order, so the smaller coordinates give the
    // block's top-left cell.
    const POINT at{Shifted(std::min(m_ptSel1.x, m_ptSel2.x), dx + shift.x),
                   Shifted(std::min(m_ptSel1.y, m_ptSel2.y), dy + shift.y)};
    raster::CopyFilter filter = BuildTransparentRemap();
    SetColorKey(filter);
    raster::CopyBlock(layer, at, m_hBlock.m_cells, filter);
}

void CClipboardMove::DrawPreview(CCellLayer& overlay)
{
    if (m_nPasteState == kPasted && m_bShowBlock) DrawPastedBlock(overlay, POINT{-m_ptScroll.x, -m_ptScroll.y});
}

void CClipboardMove::Apply(CCellLayer& layer)
{
    if (m_nPasteState == kClearCut) {
        // A cut without a region clears nothing.
        if (m_hSelRgn) ClearRegionCells(layer, *m_hSelRgn);
    } else if (m_nPasteState == kPasted) {
        DrawPastedBlock(layer, POINT{0, 0});
    }
}

void CClipboardMove::OnMouseMove(IToolView*, UINT, int col, int row)
{
    // The block follows the mouse only between a press inside it and the release; other moves must
    // not change its offset.
    if (m_nClicks != 1) return;
    m_ptCur = POINT{col, row};
    // With no block shown, the move stretches the rectangle by its second corner instead.
    if (!m_bShowBlock) m_ptSel2 = POINT{col, row};
}

void CClipboardMove::OnLButtonDown(IToolView* view, UINT, int col, int row)
{
    if (m_nPasteState != kPasted) return;
    if (view) view->SetMouseCapture();
    if (m_nClicks != 0) {
        // A drag whose release was not seen (the button went up outside the window) ends here,
        // the block staying under the press.
        m_ptCur = POINT{col, row};
        m_nClicks = 0;
        SetSelRect(std::min(m_ptSel1.x, m_ptSel2.x), std::min(m_ptSel1.y, m_ptSel2.y),
                   std::max(m_ptSel1.x, m_ptSel2.x), std::max(m_ptSel1.y, m_ptSel2.y));
        if (m_bShowBlock) {
            if (view) view->ReleaseMouseCapture();
        } else {
            m_ptSel2 = POINT{col, row};
        }
        return;
    }
    RECT r;
    // This is the rectangle with the drag offset included, so the press is tested against the
    // place where the block is drawn and not where it was pasted.
    GetSelRect(&r);
    if (!IsPointInRect(col, row, r.left, r.top, r.right, r.bottom)) {
        // Outside: the block is placed where it is.
        m_bReady = 1;
        // The capture was taken before the hit test, and no drag starts here, so it goes back at
        // once.
        if (view) view->ReleaseMouseCapture();
    } else {
        ++m_nClicks;
        m_bShowBlock = 1;
        m_bReady = 0;
    }
    // The block keeps its offset from the drag start.
    const qint64 dx = qint64(m_ptCur.x) - m_ptStart.x, dy = qint64(m_ptCur.y) - m_ptStart.y;
    m_ptCur = POINT{col, row};
    // Setting both points to the press would throw the block back to its pasted place. If it was
    // moved by 4 columns earlier and is pressed at column 16, m_ptCur becomes 16 and m_ptStart 12,
    // which keeps the 4.
    m_ptStart = POINT{Shifted(col, -dx), Shifted(row, -dy)};
}

void CClipboardMove::OnLButtonUp(IToolView* view, UINT, int col, int row)
{
    if (view) view->ReleaseMouseCapture();
    // The capture is given back before this test, whatever the state. Without a drag m_ptCur must
    // stay as it is, or a stray release would shift the block.
    if (m_nPasteState != kPasted || m_nClicks == 0) return;
    // The drop: the block stays where the mouse let it go, and the next press outside places it
    // there.
    m_ptCur = POINT{col, row};
    m_nClicks = 0;
}

void CClipboardMove::OnLButtonDblClk(IToolView* view, UINT, int, int)
{
    if (view) view->ReleaseMouseCapture();
}

void CClipboardMove::OnRButtonDown(IToolView*, UINT, int, int)
{
    if (m_nPasteState == kPasted) Reset();
}

void CClipboardMove::DrawFrame(QPainter& painter, int cellSize)
{
    RECT r;
    // GetSelRect returns the pointer it was given, which is not null here, and r already includes
    // the drag, so the frame moves with the block.
    DrawMarquee(cellSize, *GetSelRect(&r), painter);
}

bool CClipboardMove::WantsKey(const ToolKeyMessage& msg)
{
    if (msg.message != WM_KEYDOWN || m_nPasteState != kPasted || !HasSelection()) return false;
    return msg.key == VK_CANCEL || msg.key == VK_RETURN || msg.key == VK_ESCAPE || IsArrow(msg.key);
}

int CClipboardMove::OnKey(const ToolKeyMessage& msg, IToolView*)
{
    if (msg.message != WM_KEYDOWN || m_nPasteState != kPasted || !HasSelection()) return 0;
    switch (msg.key) {
    case VK_RETURN:
        m_bReady = HasFloatingBitmap() ? 1 : 0;
        return m_bReady;
    // Only m_ptCur moves, which changes the offset by one cell; the selection corners keep the
    // place where the block was pasted.
    case VK_LEFT: m_ptCur.x = Shifted(m_ptCur.x, -1); return 1;
    case VK_UP: m_ptCur.y = Shifted(m_ptCur.y, -1); return 1;
    case VK_RIGHT: m_ptCur.x = Shifted(m_ptCur.x, 1); return 1;
    case VK_DOWN: m_ptCur.y = Shifted(m_ptCur.y, 1); return 1;
    default: return 0;
    }
}
