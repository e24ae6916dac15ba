// The heel editor's rectangle selection: a rectangle of cells becomes a floating block that can be
// moved, copied, resized by its eight handles, rotated, rolled inside its rectangle, repeated along a
// line or a grid, or stretched; a double click commits it.
#pragma once

#include "heeleditor/MoveTool.h"

#include <QImage>
#include <optional>

namespace kelvary {

class CSelMove : public CMoveTool
{
public:
    CSelMove();

    std::unique_ptr<CMoveTool> Clone() const override;
    void DrawPreview(CCellLayer& visible) override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDblClk(IDrawView* view, UINT flags, int col, int row) override;
    void DrawFrame(QPainter& painter, int cellSize) override;
    int HitTest(int col, int row, bool hasSelection) override;
    bool WantsKey(const ToolKeyMessage& msg) override;
    bool OnKey(const ToolKeyMessage& msg, IDrawView* view) override;
    bool HasSelection() const override;
    // Drops the rectangle and the gesture: no selection, keep source set, no drag.
    virtual void ClearSelectionRect();

    // Operations the view calls.
    void DrawHandles(QPainter& painter, int cellSize);
    void DrawRotationHandle(int cellSize, QPainter& painter);
    // The block becomes a copy of the selected cells of the target picture.
    void CaptureBlock();
    void SaveSourceRect();
    bool RestoreLastSelection();
    void ResetSelection();
    // Copies the tool's selection group into the program's drawing settings.
    void WriteBackSelectionSettings();
    // The selected cells as a region; none without a selection.
    std::optional<CCellRegion> GetSelectionRegion() const;
    // The block becomes a copy of the image (32-bit, one pixel per cell).
    void SetBlock(const QImage& block);
    const QImage& Block() const { return m_block; }

    // Handle margin in cells for a cell size: 3 for 1, 2 for 2, 1 for 3 and 4, else 0.
    static int HandleMargin(int cellSize);
    // The angle of the rotation gesture in degrees (0..359): the turn from the press point to the
    // current point about the selection's centre, added to the rotation base. With either point on
    // the centre the direction is undefined and the current angle is kept.
    int RotationAngle() const;
    // The block rolled cyclically by (dx, dy): direction bit 1 rolls the columns, bit 2 the rows;
    // a positive offset moves the cells right (down), what leaves one side enters at the other.
    static QImage RollBlock(const QImage& source, long dx, long dy, int direction);
    // The selection rectangle with its corners in either order (right and bottom exclusive).
    RECT SelRect() const;

    int m_nDragKind = 0; // 0 none, 1 new rectangle, 2 moving, 4 rotating, 5 rolling
    BYTE m_bMoving = 0;
    BYTE m_bBlockChanged = 0;
    BYTE m_bCaptured = 0;
    BYTE m_bRotated = 0;
    BYTE m_bKeepSource = 1;
    int m_nHandle = 0;
    int m_nRotationAngle = 0;
    int m_nRotationBase = 0;
    QImage m_rollSource;
    QImage m_block;
    BYTE m_bRotating = 0;

    // Set while a new rectangle is being drawn (one flag for the whole program).
    static bool s_bNewRectangle;

private:
    // Selection flag 5: the block is turned instead of framed.
    bool RotateMode() const;
    // Selection flag 4: 1 along a line, 2 grid, 3 stretch.
    int RepeatKind() const;
    bool IsRepeatKind() const;
    // The last gesture dragged a handle (not a move, turn or roll started on one).
    bool IsHandleDrag() const;
    // Current minus press point while the block is dragged, else (0, 0).
    POINT MoveOffset() const;
    bool IsOutsideCanvas(int col, int row) const;
    // The block drawing of Apply and the preview, every position shifted by (shiftX, shiftY).
    void DrawSelection(CCellLayer& picture, long shiftX, long shiftY) const;
    // Corner B follows the dragged handle: the edge handles change one coordinate only.
    void MoveCornerB(POINT p);
    void PullBackOntoCanvas();
    // A handle square in view pixels around a cell (right and bottom exclusive).
    static RECT HandlePixels(long col, long row, int cellSize);
};

} // namespace kelvary
