// The clipboard commands as undoable tool actions. A cut or a copy puts the selected block on the
// clipboard when it is first applied (a cut also clears the selected cells, on every replay); a
// paste floats the clipboard's picture over the canvas until the designer places it.
//
// How the view sets the tool up (the factory's fresh tool is in copy mode with nothing to do):
//  - cut:   SetCut(region, block, clearSource), then MarkChanged and commit at once;
//  - copy:  SetCopy(block), then MarkChanged and commit at once;
//  - paste: SetPaste(picture, first visible cell); the block shows at once at the top-left of the
//           visible area and the view commits the tool after the release that finishes it.
// Each of them leaves the tool finished (a paste also moved, so that its preview shows).
#pragma once

#include "heeleditor/MoveTool.h"

#include <QImage>

namespace kelvary {

enum ClipboardMode : int
{
    kClipboardCut = 0,
    kClipboardCopy = 1,
    kClipboardPaste = 2,
};

class CClipboardMove : public CMoveTool
{
public:
    CClipboardMove();

    // Cut: the block to put on the clipboard (as BlockFromCells builds it) and the cut region,
    // whose cells become 0 when clearSource is set.
    void SetCut(const CCellRegion& region, const QImage& block, bool clearSource);
    // Copy: the block to put on the clipboard; the picture is not changed.
    void SetCopy(const QImage& block);
    // Paste: floats a copy of the picture with its top-left cell on the first visible cell.
    void SetPaste(const QImage& picture, POINT firstVisible);
    // Replaces the block by a 32-bit copy of the picture (a null picture drops the block).
    void SetPasteBlock(const QImage& picture);

    std::unique_ptr<CMoveTool> Clone() const override;
    // Cancels a paste: no gesture, no block, no rectangle, neither finished nor moved.
    int Reset() override;
    // A paste being placed: the block at its current place, shifted by the first visible cell.
    void DrawPreview(CCellLayer& visible) override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDblClk(IDrawView* view, UINT flags, int col, int row) override;
    // The frame around the pasted block's rectangle.
    void DrawFrame(QPainter& painter, int cellSize) override;
    bool IsDrawingTool() const override;

    // The top-left cell at which a paste lands: its rectangle's top-left moved by the drag.
    POINT PastePosition() const;

    int m_nMode = kClipboardCopy;
    int m_bClearSource = 0;
    // The block for the clipboard, or the pasted picture (ARGB32).
    QImage m_block;
    // Set by the first Apply of a cut or copy, which puts the block on the clipboard: replays
    // (undo, redo, the merge into the base) must not overwrite what was copied since.
    bool m_bClipboardWritten = false;

private:
    bool InsideBlock(int col, int row) const;
};

} // namespace kelvary
