// The text tool: the text of the settings drawn into the layer in the foreground colour, one cell
// per pixel of its glyphs, with its top-left corner at the anchor cell. In normal mode the text
// follows the mouse and a click places it; in rotate mode the first click fixes the anchor and
// the second the angle the mouse has turned it to. It can be flipped and turned by 90 degrees
// (vertical text) from the settings.
#pragma once

#include "tools/MoveTool.h"

#include <QFont>
#include <QString>

class CText : public CMoveTool
{
public:
    CText() = default;

    // A text tool at the same cells and anchor with the same settings (the document's next tool,
    // so that the next text follows the mouse with the same font, colour and flip).
    std::unique_ptr<CMoveTool> Clone() const override;
    // Start, current cell and selection -1; not ready, not shown, no clicks, no block; the
    // anchor stays. Returns 1.
    int Reset() override;
    // The text on the visible cells (cell (0, 0) = layer cell m_ptScroll) while it is shown.
    void DrawPreview(CCellLayer& overlay) override;
    // The text drawn into the layer.
    void Apply(CCellLayer& layer) override;
    // Normal mode: the text follows the mouse (not shown on the control strip). Rotate mode: the
    // anchor follows until the first click, then the angle follows the mouse.
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // Ignored while the text is empty; counts a press on 0..pattern width × 0..pattern height
    // (both ends included); the first one fixes the anchor in rotate mode.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // A non-empty text is ready after a click in normal mode, after the second in rotate mode.
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    // Reset.
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The dotted frame around the text and, in rotate mode, the angle's sector and its label.
    void DrawFrame(QPainter& painter, int cellSize) override;
    // Key-downs of Ctrl+Break, Enter, Escape and the arrows.
    bool WantsKey(const ToolKeyMessage& msg) override;
    // Enter: ready when the text is not empty (the result); Escape and Ctrl+Break: Reset.
    int OnKey(const ToolKeyMessage& msg, IToolView* view) override;
    bool KeepAfterCommit() const override { return true; }
    // No text, a text without a glyph cell (blanks), the foreground the background colour, or
    // a text whose every cell target already holds in that colour (the same text placed again
    // where it stands).
    bool ChangesNothing(const CCellLayer* target) const override;

    // The angle from the anchor to m_ptCur, clockwise on the screen from "right", in degrees;
    // 0 outside rotate mode or before the first click.
    float DragAngle() const;
    // The text is turned: rotate mode, or a vertical-text angle that is not a multiple of 360.
    bool IsTurned() const;
    // The angle the text is drawn at: the dragged one in rotate mode, else the vertical-text one.
    double TurnAngle() const;
    // The text's cells flipped by the settings (1 where a glyph covers the cell); rendered once
    // per text, font and flip and kept with the tool, so that replays draw the same cells.
    const CCellLayer& TextMask() const;
    // Draws the text into layer with every cell moved by shift: the foreground colour's index
    // (the nearest table entry) on the glyphs' cells, turned about the anchor; nothing when the
    // foreground is the background colour (the colour key removes every cell).
    void RenderText(CCellLayer& layer, POINT shift);

    // The font a LOGFONT describes, its height in cells (pixels); a roman family falls back to
    // an installed serif face where the named one is missing.
    static QFont FontFromLogFont(const LOGFONT& lf);

    POINT m_ptAnchor{0, 0}; // the cell at which the text's top-left corner is placed

private:
    // RenderText without writing the text colours into the settings.
    void DrawText(CCellLayer& layer, POINT shift) const;
    // The mask cache: the text, font and flip it was rendered for.
    struct MaskCache
    {
        bool valid = false;
        QString text;
        LOGFONT lf;
        int flip = 0;
        CCellLayer unflipped;
        CCellLayer mask;
    };
    mutable MaskCache m_mask;
};
