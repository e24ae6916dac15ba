// The heel editor's tool framework: the base of every drawing tool of Kelvary and the helpers the
// tools share. A tool turns one gesture on the canvas (in cell coordinates) into a change of the
// heel picture; the view feeds it the mouse and keys, lets it draw a preview, and commits it when
// it reports the gesture finished. A committed tool can replay its change any number of times
// (undo and redo replay from the base picture), so Apply reads nothing but the tool's own state and
// the picture it is handed.
#pragma once

#include "heeleditor/DrawSettings.h"
#include "platform/WinTypes.h"
#include "tools/CellLayer.h"
#include "tools/CellRegion.h"
#include "tools/ToolInput.h"

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kelvary {

// Type ids under which the view creates its tools.
enum HeelToolType : int
{
    kToolNone = -1,
    kToolMoveMove = 0,
    kToolSelMove = 1,
    kToolEreaser = 2,
    kToolFreePen = 3,
    kToolLine = 4,
    kToolRectangle = 5,
    kToolInsertNullRow = 6,
    kToolInsertNullCol = 7,
    kToolFillFlood = 8,
    kToolDesign = 9,
    kToolResize = 18,
    kToolClipboardMove = 22,
    // The heel shaping of the settings pane, kept in the undo history (not in the tool box).
    kToolHeelShaping = 40,
};

// The canvas view as the tools see it: the mouse capture, the canvas size and the pointer
// (the pattern editor's tool view), and the one message a tool sends back to its view.
class IDrawView : public ::IToolView
{
public:
    // Delivers a left-button release at the cell to the view, as if the button had been let go
    // there (the pen's keyboard stroke ends so).
    virtual void SendLButtonUp(POINT cell) = 0;
};

// Number of view modes a tool keeps a changed mark for (the heel editor has only mode 0).
inline constexpr int kViewModeCount = 4;

class CMoveTool
{
public:
    CMoveTool();
    virtual ~CMoveTool() = default;
    CMoveTool(const CMoveTool&) = default;
    CMoveTool& operator=(const CMoveTool&) = default;

    // The tool operations, in the order of the interface.
    virtual std::unique_ptr<CMoveTool> Clone() const = 0;
    // Back to the state of a fresh tool (also run by the constructor).
    virtual void Init();
    // Clears the gesture.
    virtual int Reset();
    // Draws the gesture in progress into a copy of the visible cells (pixel (0, 0) is the first
    // visible cell: subtract m_nFirstCol and m_nFirstRow).
    virtual void DrawPreview(CCellLayer& visible);
    // Draws the finished change into the picture in cell coordinates. Tools that change the
    // canvas size replace the picture through the reference.
    virtual void Apply(CCellLayer& target);
    virtual void OnMouseMove(IDrawView* view, UINT flags, int col, int row) = 0;
    virtual void OnLButtonDown(IDrawView* view, UINT flags, int col, int row);
    virtual void OnLButtonUp(IDrawView* view, UINT flags, int col, int row);
    virtual void OnLButtonDblClk(IDrawView* view, UINT flags, int col, int row);
    virtual void OnRButtonDown(IDrawView* view, UINT flags, int col, int row);
    virtual void OnRButtonUp(IDrawView* view, UINT flags, int col, int row);
    // Marks the tool for a fixed-size drawing mode; nothing in the program reads the mark.
    virtual void SetStampMode();
    // Draws the selection frame in view pixels: a dotted line through the centres of the corner
    // cells, when the tool has a selection.
    virtual void DrawFrame(QPainter& painter, int cellSize);
    virtual int HitTest(int col, int row, bool hasSelection);
    virtual void MarkChanged(int viewMode);
    virtual bool IsDrawingTool() const;
    virtual bool WantsKey(const ToolKeyMessage& msg);
    virtual bool OnKey(const ToolKeyMessage& msg, IDrawView* view);
    // True when a selection was made with the selection tool and both corners are set.
    virtual bool HasSelection() const;
    // Fills the selection rectangle with entry 0.
    virtual void FillSelection(CCellLayer& target);
    // Drops the region and both selection corners; returns -1.
    virtual int ClearSelection();

    // Whether the changed mark of a view mode is set.
    bool IsChanged(int viewMode) const;
    // Moves a point outside the canvas onto its nearest edge cell (column and row separately),
    // when the canvas size is known.
    void ClampPoint(POINT& point) const;
    // The normalised selection rectangle (right and bottom exclusive); empty without both corners.
    RECT SelectionRect() const;

    // State. Cells count from the top-left cell (0, 0); -1 means no point.
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nCellSize = 0;
    int m_nPressCount = 0;
    int m_bMoved = 0;
    int m_bFinished = 0;
    int m_bLeftButton = 1;
    COLORREF m_crFore = 0;
    COLORREF m_crBack = 0;
    COLORREF m_crEraser = 0;
    POINT m_ptSelA{-1, -1};
    POINT m_ptSelB{-1, -1};
    POINT m_ptSrcA{-1, -1};
    POINT m_ptSrcB{-1, -1};
    int m_nType = kToolNone;
    int m_bSizeChanging = 0;
    int m_nSelectionSource = -1;
    int m_nViewMode = -1;
    int m_nFirstCol = 0;
    int m_nFirstRow = 0;
    std::array<BYTE, kViewModeCount> m_changed{};
    SettingsBlock m_settings;
    // The view's working picture (not owned); the tools that look at the picture during a gesture
    // read it here. Apply never uses it: it writes the picture it is handed.
    CCellLayer* m_pTarget = nullptr;
    POINT m_ptPress{-1, -1};
    POINT m_ptCur{-1, -1};
    RECT m_rcGesture{};
    // The clipboard tool's cut region.
    std::optional<CCellRegion> m_region;
    bool m_bStampMode = false;
};

// A line from press constrained to the nearest fixed direction (0, 30, 45, 60, 90, 120, 135, 150,
// 180 degrees and their negatives, y downwards), of the same length, truncated to whole cells;
// for 90, -90, 135 and -45 degrees the x coordinate is one more.
POINT SnapAngle(POINT press, POINT current);

// One period of a dashed area fill: line type dash cells of the foreground colour followed by
// line gap cells of 0 (no colour). Empty when the period is not positive.
std::vector<COLORREF> DashBitmap(const SettingsBlock& settings, COLORREF foreground);

// Sets every cell of the picture inside the region to 0.
void ClearRegionCells(CCellLayer& picture, const CCellRegion& region);

// Replaces the picture by one of the given size holding the old cells unscaled from the top-left
// corner, cut or padded with 0. A refused size (or one below 1) leaves the picture as it is (false).
bool ResizeLayerCrop(CCellLayer& picture, int width, int height);

// The view-pixel rectangle of the selection frame for the normalised corner cells (right and
// bottom exclusive, as a frame rectangle is drawn), at a cell size.
RECT SelectionFramePixels(const RECT& cells, int cellSize);

// A floating block: one ARGB pixel per cell. Cells of the region carry their table colour with
// alpha 255, the other cells of its box RGB(1, 1, 1) with alpha 0. Null for an empty region.
QImage BlockFromCells(const CCellLayer& picture, const CCellRegion& region);
// The same for a rectangle (right and bottom exclusive); cells outside the picture are alpha 0.
QImage BlockFromRect(const CCellLayer& picture, const RECT& rect);
// Draws a block with its top-left pixel on cell `at`: every opaque pixel whose colour is in the
// table sets its cell to that index; other pixels and cells outside the picture are left alone.
void DrawBlock(CCellLayer& picture, const QImage& block, POINT at);

} // namespace kelvary
