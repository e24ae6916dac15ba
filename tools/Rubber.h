// The rubber pattern tool: fills a dragged rectangle with the two-colour pattern of the rubber
// thread (mesh, vertical stripes or mosaic in the on:off ratio of the settings), tiled from the
// press cell.
#pragma once

#include "tools/MoveTool.h"

class CRubber : public CMoveTool
{
public:
    CRubber() = default;

    // A new, empty rubber tool.
    std::unique_ptr<CMoveTool> Clone() const override;
    // The filled rectangle while it is dragged, shifted onto the visible cells.
    void DrawPreview(CCellLayer& overlay) override;
    // The filled rectangle with the pattern built at the press; only cells of layer are written.
    void Apply(CCellLayer& layer) override;
    // Moves the opposite corner while the button is held.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Fixes the start and builds the pattern from the colours and the ratio of this moment.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Finishes the rectangle.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;

    // The patterns, fore and back being cell indices; empty when on + off is 0.
    // Mesh: 2 columns × (on + off) rows; column 0 on fore cells then back, column 1 off back
    // cells then fore.
    static CCellLayer BuildMeshBitmap(int on, int off, BYTE fore, BYTE back);
    // Stripes: (on + off) columns × 1 row, on fore columns then back.
    static CCellLayer BuildStripeBitmap(int on, int off, BYTE fore, BYTE back);
    // Mosaic: (on + off) square, fore with on × on fore blocks at (0, 0) and (off, on) and
    // off × off back blocks at (0, on) and (on, 0), the later block winning.
    static CCellLayer BuildMosaicBitmap(int on, int off, BYTE fore, BYTE back);

    CCellLayer m_hStroke; // the pattern of the drag, built at its press

private:
    void FillStroke(CCellLayer& layer, POINT shift) const;
};
