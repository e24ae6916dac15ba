/*
 * Carries cut, copy and paste through one tool whose mode decides which handlers act. Cut and copy
 * do their work in Apply, which hands the block to the clipboard on the first run and, for a cut,
 * clears the region each time. A paste floats instead: the mouse handlers record a press point and
 * a current point, PastePosition adds their difference to the selection rectangle, and both
 * DrawPreview and Apply draw the block there. One of the Set methods has to run first, since it
 * supplies the mode and the block.
 */
#include "heeleditor/ClipboardMove.h"

#include "heeleditor/HeelClipboard.h"

namespace kelvary {

CClipboardMove::CClipboardMove() { m_nType = kToolClipboardMove; }

void CClipboardMove::SetCut(const CCellRegion& region, const QImage& block, bool clearSource)
{
    m_nType = kToolClipboardMove;
    m_nMode = kClipboardCut;
    m_region = region;
    m_block = block;
    m_bClearSource = clearSource ? 1 : 0;
    m_bFinished = 1;
}

void CClipboardMove::SetCopy(const QImage& block)
{
    m_nType = kToolClipboardMove;
    m_nMode = kClipboardCopy;
    m_block = block;
    m_bClearSource = 0;
    m_bFinished = 1;
}

// The selection corners are both inclusive, hence the minus one: a 4 by 3 picture with first
// visible cell (10, 5) spans (10, 5) to (13, 7). A null picture returns early, leaving the
// rectangle and both flags untouched.
void CClipboardMove::SetPaste(const QImage& picture, POINT firstVisible)
{
    m_nType = kToolClipboardMove;
    m_nMode = kClipboardPaste;
    SetPasteBlock(picture);
    if (m_block.isNull()) return;
    m_ptSelA = firstVisible;
    m_ptSelB = POINT{firstVisible.x + m_block.width() - 1, firstVisible.y + m_block.height() - 1};
    m_bFinished = 1;
    m_bMoved = 1;
}

void CClipboardMove::SetPasteBlock(const QImage& picture)
{
    m_block = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<CMoveTool> CClipboardMove::Clone() const
{
    // A full copy, so that a clone replays the same action and never writes the clipboard again.
    return std::make_unique<CClipboardMove>(*this);
}

// The mode is kept, so a cancelled paste stays in paste mode, but without a block presses, preview
// and Apply do nothing.
int CClipboardMove::Reset()
{
    m_ptPress = m_ptCur = POINT{-1, -1};
    m_nPressCount = 0;
    ClearSelection();
    m_block = QImage();
    m_bFinished = 0;
    m_bMoved = 0;
    return 1;
}

// With the rectangle at (10, 5), a press at (12, 6) and the pointer at (15, 10), the block lands
// at (13, 9). Negative points mean no gesture yet, so the rectangle's own corner is used.
POINT CClipboardMove::PastePosition() const
{
    const RECT r = SelectionRect();
    POINT at{r.left, r.top};
    if (m_ptPress.x >= 0 && m_ptCur.x >= 0) {
        at.x += m_ptCur.x - m_ptPress.x;
        at.y += m_ptCur.y - m_ptPress.y;
    }
    return at;
}

void CClipboardMove::DrawPreview(CCellLayer& visible)
{
    if (m_nMode != kClipboardPaste || !m_bMoved || m_block.isNull()) return;
    const POINT at = PastePosition();
    // The position is in canvas cells while the layer starts at the first visible cell: (13, 9)
    // with first cell (10, 5) is drawn at (3, 4).
    DrawBlock(visible, m_block, POINT{at.x - m_nFirstCol, at.y - m_nFirstRow});
}

void CClipboardMove::Apply(CCellLayer& target)
{
    if (target.IsEmpty()) return;
    if (m_nMode == kClipboardPaste) {
        // DrawBlock clips: the parts of a large picture beyond the canvas are dropped.
        if (!m_block.isNull()) DrawBlock(target, m_block, PastePosition());
        return;
    }
    if (!m_bClipboardWritten) {
        m_bClipboardWritten = true;
        HeelClipboardSetImage(m_block);
        // The clipboard holds its own copy now.
        m_block = QImage();
    }
    if (m_nMode == kClipboardCut && m_bClearSource && m_region) ClearRegionCells(target, *m_region);
}

bool CClipboardMove::InsideBlock(int col, int row) const
{
    const RECT r = SelectionRect();
    return col >= r.left && col < r.right && row >= r.top && row < r.bottom;
}

void CClipboardMove::OnMouseMove(IDrawView*, UINT, int col, int row)
{
    // A drag lasts from one press to the next, not until the button is released, so the block
    // follows the pointer only while the count is 1.
    if (m_nPressCount == 1) m_ptCur = POINT{col, row};
}

void CClipboardMove::OnLButtonDown(IDrawView* view, UINT, int col, int row)
{
    if (m_nMode != kClipboardPaste || m_block.isNull()) return;
    if (m_nPressCount == 0) {
        if (view) view->SetMouseCapture();
        if (InsideBlock(col, row)) {
            // Dragging the block.
            m_bMoved = 1;
            m_bFinished = 0;
            m_nPressCount = 1;
        } else {
            // Placed where it stands.
            m_bFinished = 1;
            m_bMoved = 0;
        }
        // Equal points make the offset zero, so a press outside the block leaves it where the
        // rectangle stands.
        m_ptPress = m_ptCur = POINT{col, row};
        return;
    }
    // The second press places the dragged block.
    m_ptCur = POINT{col, row};
    // Only the count is cleared; the press and current points stay, because PastePosition still
    // needs their offset when Apply draws the block.
    m_nPressCount = 0;
    const RECT r = SelectionRect();
    m_ptSelA = POINT{r.left, r.top};
    m_ptSelB = POINT{r.right - 1, r.bottom - 1};
    m_bFinished = 1;
    m_bMoved = 0;
    if (view) view->ReleaseMouseCapture();
}

void CClipboardMove::OnLButtonUp(IDrawView*, UINT, int, int) {}

void CClipboardMove::OnLButtonDblClk(IDrawView* view, UINT, int col, int row)
{
    if (m_nMode != kClipboardPaste) return;
    if (!m_block.isNull() && InsideBlock(col, row)) {
        m_bFinished = 1;
        m_bMoved = 0;
    } else {
        Reset();
    }
    if (view) view->ReleaseMouseCapture();
}

void CClipboardMove::DrawFrame(QPainter& painter, int cellSize)
{
    if (m_nMode != kClipboardPaste || m_block.isNull()) return;
    // The base frame is drawn for a selection; the pasted block's rectangle counts as one.
    const int source = m_nSelectionSource;
    m_nSelectionSource = kToolSelMove;
    CMoveTool::DrawFrame(painter, cellSize);
    m_nSelectionSource = source;
}

bool CClipboardMove::IsDrawingTool() const { return false; }

} // namespace kelvary
