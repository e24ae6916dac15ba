// The base of every drawing tool: the state a tool keeps between mouse and key messages, the
// selection and floating-block model, and the routines the tools share.
//
// How the document drives a tool: the view forwards mouse and key messages in cell coordinates
// (OnLButtonDown, OnMouseMove, ... with the view), lets the tool paint its preview on an overlay of
// the visible cells (DrawPreview) and its frame on the screen (DrawFrame). When the tool sets
// m_bReady, the document commits it: it calls Apply once for every layer the action writes (the
// view's work layer now, the base copies when the undo history replays or folds it), so a tool
// writes only into the layer Apply gives it, never into a layer it remembers. The finished tool
// then lives on in the undo history (Clone gives the next tool where a tool keeps its state).
#pragma once

#include "platform/WinTypes.h"
#include "tools/CellLayer.h"
#include "tools/CellRegion.h"
#include "tools/FloatingBlock.h"
#include "tools/Raster.h"
#include "tools/ToolInput.h"
#include "tools/ToolSettings.h"

#include <array>
#include <bitset>
#include <memory>
#include <optional>

class QPainter;

class CMoveTool
{
public:
    // The view kinds a layer set holds: the thirteen pattern kinds and the control strip.
    static constexpr int kLayerSetSize = 14;

    virtual ~CMoveTool() = default;

    // --- Operations a tool may override ------------------------------------------------------

    // A new tool of the same class holding the same state (the document's next tool after a
    // commit that keeps the tool).
    virtual std::unique_ptr<CMoveTool> Clone() const = 0;
    // Cancels the operation in progress (Escape, undo): drag and selection state cleared, the
    // floating block and the region dropped. Returns 1; tools that could not cancel return 0.
    virtual int Reset();
    // Draws the operation in progress on overlay, a copy of the visible cells whose cell (0, 0) is
    // layer cell m_ptScroll. Never touches the document. Nothing by default.
    virtual void DrawPreview(CCellLayer& overlay);
    // Draws the finished operation into layer, one of the layers the action writes (called once
    // per layer, also on replays of the undo history). Nothing by default.
    virtual void Apply(CCellLayer& layer);
    // A tool whose one action reads one layer and writes others (re-colouring) draws through
    // ApplyLayerSet instead of Apply: the document hands it every layer of one generation at
    // once, all working copies (the commit, undo and redo) or all base copies (the fold).
    virtual bool DrawsLayerSet() const;
    // layers[k] is the layer of view kind k, null where there is none. Returns the kinds it wrote
    // to as bits (1 << k). Nothing by default.
    virtual unsigned ApplyLayerSet(const std::array<CCellLayer*, kLayerSetSize>& layers);
    // The mouse moved to cell (col, row) of view; flags are the MK_ flags.
    virtual void OnMouseMove(IToolView* view, UINT flags, int col, int row) = 0;
    // A left press: by default takes the mouse capture for the view.
    virtual void OnLButtonDown(IToolView* view, UINT flags, int col, int row);
    // A left release: by default gives the mouse capture back.
    virtual void OnLButtonUp(IToolView* view, UINT flags, int col, int row);
    // A left double click, a right press and a right release: nothing by default.
    virtual void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row);
    virtual void OnRButtonDown(IToolView* view, UINT flags, int col, int row);
    virtual void OnRButtonUp(IToolView* view, UINT flags, int col, int row);
    // Paints the selection frame or the floating block's outline over the view's canvas (one
    // cellSize × cellSize square per cell, canvas origin at cell (0, 0)). Nothing by default.
    virtual void DrawFrame(QPainter& painter, int cellSize);
    // The cursor for a hit code of the tool's handles; 0 (none) by default.
    virtual int SetHandleCursor(int hit);
    // Which handle of the selection cell (col, row) hits; 0 (none) by default.
    virtual int HitTestHandle(int col, int row, int flag);
    // Whether a press at (col, row) lies outside the lifted block, so that the view commits the
    // block first; false by default.
    virtual bool IsClickOutside(int col, int row, IToolView* view);
    // Whether the tool handles the key message; false by default.
    virtual bool WantsKey(const ToolKeyMessage& msg);
    // Handles a key message; non-zero when handled. 0 by default.
    virtual int OnKey(const ToolKeyMessage& msg, IToolView* view);
    // Both selection corners are set.
    virtual bool HasSelection() const;
    // The tool acts through a dialog rather than on the canvas; false by default.
    virtual bool IsDialogDriven() const;
    // The tool draws on the canvas; true by default.
    virtual bool IsCanvasTool() const;
    // After a commit the document goes on with a Clone of this tool; false by default.
    virtual bool KeepAfterCommit() const;
    // The finished operation would change no cell, so the document commits nothing and makes
    // no undo entry; false by default. target: the layer the commit would write, when it writes
    // one (null when not known).
    virtual bool ChangesNothing(const CCellLayer* /*target*/) const { return false; }
    // The tool holds a floating block the erase command can remove; false by default.
    virtual bool HasFloatingBlock() const;
    // Selects the cells of region inside the rectangle (x1, y1)-(x2, y2) of layer and builds the
    // floating block from them: cells outside the region are empty. The tool keeps the region.
    // Nothing without a layer. The rectangle is normalised and cut to the layer.
    virtual void SetSelectionRgn(const CCellLayer* layer, CCellRegion region, int x1, int y1, int x2, int y2);
    // Selects the rectangle (x1, y1)-(x2, y2) of layer (corners inclusive, in any order; all four
    // -1 select the whole layer) and captures its cells as the floating block. Nothing without a
    // layer.
    virtual void SetSelection(const CCellLayer* layer, int x1, int y1, int x2, int y2);
    // Replaces the floating block by a copy of block (a picture, the clipboard); the block is not
    // one captured from the layer. Returns the new block.
    virtual const CFloatingBlock& SetFloatingBitmap(const CFloatingBlock& block);
    // Called at the end of SetSelection and SetSelectionRgn; nothing by default.
    virtual void OnSelectionSet();
    // Erases the source of the floating block in layer: within the selection (only the region's
    // cells for a region selection) every cell whose block colour is marked, or every cell when no
    // colour is marked or there is no block, becomes the key colour; the other cells get their
    // block colour back. Cells outside the region are never touched.
    virtual void DrawSelection(CCellLayer& layer);
    // Drops the selection: corners -1, block hidden. Returns -1.
    virtual int ClearSelection();
    // The normalised selection into out (corners inclusive: right and bottom are the last selected
    // column and row); all four -1 without a selection. Returns out.
    virtual RECT* GetSelRect(RECT* out) const;
    // A region of every selected cell; none without a selection.
    virtual std::optional<CCellRegion> GetSelRgn() const;

    // --- Shared routines -------------------------------------------------------------------------

    // Resets every base member to its starting value (the constructor calls it).
    void Init();
    // Forwards a mouse move to OnMouseMove only when the cell or the flags differ from the last
    // move forwarded (the view calls this for every mouse move). True when forwarded.
    bool RouteMouseMove(IToolView* view, UINT flags, int col, int row);
    // Stores the four corner coordinates as given.
    void SetSelRect(int x1, int y1, int x2, int y2);
    // Replaces the selection region by a copy of region (none: no region).
    void SetSelRgn(const std::optional<CCellRegion>& region);
    // The tool holds a floating block.
    bool HasFloatingBitmap() const { return m_hBlock.IsValid(); }
    // Replaces the pattern of pattern fills by a copy of pattern.
    void SetPatternBitmap(const CCellLayer& pattern);
    // Replaces the floating block by a copy of block (the clipboard's block).
    void CopyFloatingBitmap(const CFloatingBlock& block);
    // The selected cells of m_pTarget as a block; no block without a selection or a target.
    // Sets m_bCaptured when there is both.
    CFloatingBlock CaptureSelection();
    // The filter for placing a block: unmarked colours are left out, and so are the empty cells
    // of block (m_hBlock when null); the filter points at that block's mask, so the block must
    // outlive it. Adds g_KeyColor to the unmarked colours of the tool's settings.
    raster::CopyFilter BuildTransparentRemap(const CFloatingBlock* block = nullptr);
    // With bitmap transparency on, makes the key colour (white) a colour key of filter.
    void SetColorKey(raster::CopyFilter& filter) const;
    // Keeps the selection when it touches the area 0..width × 0..height, its corners outside the
    // area moved to the nearest edge cell; a selection wholly outside is dropped.
    void ClipSelection(int width, int height);
    // Moves a point outside the pattern (m_nLayerWidth × m_nLayerHeight) onto its nearest edge
    // cell; nothing while the pattern size is unknown.
    void ClampPoint(POINT& point) const;
    // The colour-table index of the key colour.
    int KeyIndex() const;
    // The colour-table indices Apply writes into a layer of width × height: the action is drawn
    // on two scratch layers of that size, one all 0 and one all 255, and a cell Apply writes
    // holds the same index in both. No other layer is touched. None for a size a layer refuses.
    // For the tools whose Apply does not read the layer it is given (a floating block placed).
    std::bitset<256> IndicesApplyWrites(int width, int height);

    // Sets to 0 every cell of layer inside region.
    static void ClearRegionCells(CCellLayer& layer, const CCellRegion& region);
    // The layer made width × height: cropped (cells kept from the top-left, new cells 0) or
    // stretched (nearest cell). False, and the layer unchanged, for a size a layer refuses or
    // below 1.
    static bool ResizeLayerCrop(CCellLayer& layer, int width, int height);
    static bool ResizeLayerStretch(CCellLayer& layer, int width, int height);
    // A block of the region's bounding box, the region's cells taken from layer and every other
    // cell empty. No block for no region, an empty region or an empty layer. Used for colour
    // transforms of a region selection.
    static CFloatingBlock CreateRegionBitmap(const CCellRegion* region, const CCellLayer* layer);
    // Paints the dash-dot selection frame through the centres of the corner cells of sel (corners
    // inclusive), inverting the pixels under it; nothing for (-1, -1, -1, -1).
    static void DrawMarquee(int cellSize, const RECT& sel, QPainter& painter);
    // Paints a handle box on the pixel rectangle left..right-1 × top..bottom-1: a white frame on
    // its edges with black frames one pixel outside and one pixel inside.
    static void DrawHandleBox(QPainter& painter, qint64 left, qint64 top, qint64 right, qint64 bottom);
    // left <= x <= right and top <= y <= bottom.
    static bool IsPointInRect(int x, int y, int left, int top, int right, int bottom);
    // The view holds the mouse capture and the cell lies in 0..pattern width × 0..pattern height
    // (both ends included; writes are clipped to the layer anyway).
    static bool IsDragInLayer(const IToolView* view, int col, int row);
    // Makes the drag from start to end a square (Shift held on shape tools): the longer side is
    // cut to the shorter one, on the side it was.
    static void ConstrainSquare(POINT start, POINT& end);
    // The eight points of the rhombus tool's outline for the cells x1..x2 × y1..y2 (either order),
    // clockwise from the top (coordinates beyond ±2^30 are taken as ±2^30).
    static std::array<POINT, 8> RhombPoints(int x1, int x2, int y1, int y2);

    // --- State -----------------------------------------------------------------------------------

    int m_bReady = 0;             // commit flag: the operation is finished and must be committed
    int m_bShowBlock = 0;         // floating flag: the selection or floating block is shown
    int m_nCellSize = 1;          // the view's cell size in pixels (set by the view)
    ToolSettings m_settings;      // the tool's copy of the drawing settings
    POINT m_ptSel1{-1, -1};       // first selection corner; -1 = not set
    POINT m_ptSel2{-1, -1};       // opposite selection corner, stored as given
    int m_nLayerWidth = 0;        // pattern size in cells
    int m_nLayerHeight = 0;
    float m_fAngle = 0;           // rotation angle in degrees (rotate family, text)
    int m_nClicks = 0;            // presses of the operation in progress
    BYTE m_bDragging = 0;         // a drag is in progress
    BYTE m_bFlagA = 0;            // two flags each tool gives its own meaning
    BYTE m_bFlagB = 0;
    int m_nToolType = -1;         // tool type id 0..35; -1 until the factory sets it
    int m_nViewKind = -1;         // kind of the view the tool draws on; -1 until set
    POINT m_ptScroll{0, 0};       // first visible cell of the view
    std::optional<CCellRegion> m_hSelRgn; // region of a lasso or magic-wand selection
    COLORREF m_crKey = 0xFFFFFF;  // key colour: the colour erased cells take
    const CCellLayer* m_pTarget = nullptr; // layer the selection was taken from (not owned, read only)
    CFloatingBlock m_hBlock;      // the floating block
    CCellLayer m_hPattern;        // template-shape pattern of pattern fills
    CCellLayer m_hPicture;        // clipboard picture used as fill pattern
    POINT m_ptStart{-1, -1};      // cell where the drag started; -1 = none
    POINT m_ptCur{-1, -1};        // current cell of the drag; -1 = none
    int m_bCaptured = 0;          // changed flag: m_hBlock was captured from the layer, its colours
                                  // are still to be read

protected:
    CMoveTool();
    CMoveTool(const CMoveTool&) = default;
    CMoveTool& operator=(const CMoveTool&) = default;

private:
    // The selection's columns and rows (inclusive), normalised.
    RECT NormalisedSelection() const;

    POINT m_ptLastMove{-1, -1}; // last cell RouteMouseMove forwarded
    UINT m_nLastMoveFlags = 0;
    bool m_bMoveForwarded = false;
};
