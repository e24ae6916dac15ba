// The tools that change the structure of the heel picture rather than draw on it: a blank row
// inserted or removed at the clicked row, columns inserted or removed at the clicked column (as a
// block, or by a repeating pattern over a range of columns), and the canvas-size change of the
// adjust-height command. The left button inserts, the right button removes: the view clears
// m_bLeftButton before a right-button press. Rows and columns are finished by the press itself,
// so that every click is one undo entry.
#pragma once

#include "heeleditor/MoveTool.h"

namespace kelvary {

// Inserts a blank row at the press row (the rows below move down one) or removes it (the rows
// below move up one). The picture keeps its size, and its last row always stays blank.
class CInsertNullRow : public CMoveTool
{
public:
    CInsertNullRow();
    std::unique_ptr<CMoveTool> Clone() const override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void OnRButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnRButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void MarkChanged(int viewMode) override;

    // The picture's size as the last Apply found it.
    int m_nAppliedWidth = 0;
    int m_nAppliedHeight = 0;

private:
    void Press(int col, int row, bool left);
};

// Inserts or removes columns. Plain mode (column pattern off): insert count blank columns at the
// press column, or remove count columns there, within the picture's width. Pattern mode: runs of
// columns inserted before (or removed between) groups of kept columns across the range of the
// settings, in the band of rows of the settings; see Apply.
class CInsertNullCol : public CMoveTool
{
public:
    CInsertNullCol();
    std::unique_ptr<CMoveTool> Clone() const override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void OnRButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnRButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void MarkChanged(int viewMode) override;

    // The clipboard's picture as colour indices, read once at an insertion press in pattern mode
    // with the clipboard picture on (empty otherwise), so that replays do not depend on what the
    // clipboard holds later. A pixel that is transparent or whose colour is not in the colour
    // table becomes 0 (a blank cell).
    CCellLayer m_clipCells;

private:
    void Press(int col, int row, bool left);
    void ApplyPlain(CCellLayer& target) const;
    void ApplyPatternInsert(CCellLayer& target) const;
    void ApplyPatternRemove(CCellLayer& target) const;
    void ApplyMarkedRemove(CCellLayer& target) const;
};

// Changes the canvas size for the adjust-height command: created finished, with mode 0 it cuts or
// pads the picture to the new size keeping the cells in place from the top-left cell; any other
// mode does nothing.
class CResize : public CMoveTool
{
public:
    CResize();
    CResize(int width, int height, int mode = 0);
    std::unique_ptr<CMoveTool> Clone() const override;
    void Apply(CCellLayer& target) override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IDrawView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IDrawView* view, UINT flags, int col, int row) override;
    void MarkChanged(int viewMode) override;
    bool IsDrawingTool() const override;

    int m_nMode = 0;
    int m_nNewWidth = 0;
    int m_nNewHeight = 0;
};

} // namespace kelvary
