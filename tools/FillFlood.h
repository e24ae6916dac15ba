// The flood fill tool: one click pours the foreground colour, or a picture tiled over the layer
// from its top-left cell, into the area of equal, 4-connected cells around the clicked cell.
#pragma once

#include "tools/MoveTool.h"

class CFillFlood : public CMoveTool
{
public:
    CFillFlood() = default;

    // The same click with the same settings and pictures (a replay of it fills the same area).
    std::unique_ptr<CMoveTool> Clone() const override;
    // The fill, found in layer and written into it (DoFill).
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Takes the capture; a press on a cell of 0..pattern width × 0..pattern height (both ends
    // included) becomes the seed and makes the tool ready.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // Gives the capture back. The fill is committed at the press; a fill the view did not
    // commit there (no picture on the clipboard) is dropped, so the release does not commit it.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;

    // By the fill source of the settings: 0 the foreground colour (FillWithColour), 1 the
    // clipboard picture m_hPicture, 2 the template picture m_hPattern (FillWithPicture). A seed
    // outside layer changes nothing.
    void DoFill(CCellLayer& layer) const;
    // The area of the seed takes the foreground colour's index (the nearest table entry) through
    // the flood-fill engine, on the layer's own rows.
    void FillWithColour(CCellLayer& layer) const;
    // The area of the seed shows picture, tiled from the layer's top-left cell over the pattern's
    // cells (m_nLayerWidth × m_nLayerHeight; cells of the area beyond them keep their value).
    // Nothing for an empty picture.
    void FillWithPicture(CCellLayer& layer, const CCellLayer& picture) const;

    // The scan-line seed fill of the picture: every cell 4-connected to seed through cells of
    // the seed's value (as they were before the fill) takes the picture's cell
    // ((x mod picture width), (y mod picture height)) where x < tileWidth and y < tileHeight.
    // Works in place on the layer's rows; visited marks keep a cell whose new value equals the
    // seed's from being taken again, and the pending seeds grow as the area needs. Nothing for a
    // seed outside the layer or an empty picture.
    static void ScanLineFill(CCellLayer& layer, POINT seed, const CCellLayer& picture, int tileWidth, int tileHeight);
};
