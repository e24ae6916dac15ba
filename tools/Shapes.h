// The shape tools: rectangle, ellipse, rounded rectangle and rhombus spanned by one drag, and the
// filled polygon built from clicked vertices.
//
// A shape is filled by the settings' fill mode (0 none, 1 foreground, 2 background, 3 the area
// pattern held in m_hBlock, 4 the template picture the view hands over at the press in
// m_hPattern) and outlined with the pen width in the foreground colour. With a picture fill only
// the picture is drawn, no outline. Holding Shift turns the drag into a square (or circle): the
// Shift state comes from the mouse messages and is kept in the tool, so the committed shape and
// every later replay of it draw the same cells.
#pragma once

#include "tools/MoveTool.h"

#include <vector>

// What the four drag shapes share: the drag from the press to the release and the fills.
class CDragShape : public CMoveTool
{
public:
    // The shape while it is dragged, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The finished shape, from what the tool stored.
    void Apply(CCellLayer& layer) override;
    // Moves the current corner while the drag runs.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Starts the drag at a cell within the pattern or one beyond its right or bottom edge.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Ends the drag: the tool is ready to be committed.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;

    // The drag's two corners, made a square when m_bSquare is set.
    void Corners(POINT& c1, POINT& c2) const;

    BYTE m_bSquare = 0; // Shift was held at the last mouse message of the drag

protected:
    CDragShape() = default;

private:
    // The rectangle tool shows its preview from the press, the others from the first move.
    virtual bool ShowsAtPress() const { return false; }
    // Draws the shape of the cells left..right × top..bottom (inclusive). picture: the brush of a
    // picture fill, else nullptr (colour fill and outline from the settings).
    virtual void DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const = 0;
    // Draws the shape with every stored point moved by shift.
    void DrawShape(CCellLayer& layer, POINT shift) const;
};

// The rectangle: filled over the whole box, its outline inside it.
class CRectangle : public CDragShape
{
public:
    CRectangle() = default;
    std::unique_ptr<CMoveTool> Clone() const override;

private:
    bool ShowsAtPress() const override { return true; }
    void DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const override;
};

// The ellipse inscribed in the box; its outline is centred on the ellipse.
class CEllipse : public CDragShape
{
public:
    CEllipse() = default;
    std::unique_ptr<CMoveTool> Clone() const override;

private:
    void DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const override;
};

// The rectangle with corners rounded by an m_nCorner × m_nCorner ellipse.
class CRoundRect : public CDragShape
{
public:
    CRoundRect() = default;
    std::unique_ptr<CMoveTool> Clone() const override;

    int m_nCorner = 8; // corner ellipse, cells across and down

private:
    void DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const override;
};

// The rhombus touching the four sides of the box (tips two cells wide for even sizes).
class CRhomb : public CDragShape
{
public:
    CRhomb() = default;
    std::unique_ptr<CMoveTool> Clone() const override;

private:
    void DrawBox(CCellLayer& layer, const RECT& cells, const raster::Brush* picture) const override;
};

// The filled polygon: every press adds a vertex, the double click finishes it. Its outline is one
// cell wide whatever the pen width; the filled and outline switches do not apply to it.
class CFillPolygen : public CMoveTool
{
public:
    CFillPolygen() = default;

    std::unique_ptr<CMoveTool> Clone() const override;
    // Drops the vertices and the drag state.
    int Reset() override;
    // The polygon with the rubber-band point while it is built, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The finished polygon, from the stored vertices.
    void Apply(CCellLayer& layer) override;
    // Moves the rubber-band point.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Adds a vertex (the first press starts a new polygon).
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Finishes the polygon: the tool is ready to be committed.
    void OnLButtonDblClk(IToolView* view, UINT flags, int col, int row) override;

    std::vector<POINT> m_points; // the vertices in the order they were clicked

private:
    // The polygon through the vertices and m_ptCur, every point moved by shift.
    void DrawPolygon(CCellLayer& layer, POINT shift) const;
};
