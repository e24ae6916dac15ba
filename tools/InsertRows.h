// The row-and-column tool: a left click inserts empty rows or columns at the clicked cell, a right
// click removes them. The layer keeps its size: inserted rows push the bottom rows out, removed
// rows leave empty rows at the bottom, and the same holds for columns at the right edge. Empty
// cells take the key colour. The click is the whole operation.
//
// The settings choose the operation: m_nButton (1 left: insert, 2 right: remove), m_bColumns
// (0 rows, 1 columns) and m_nInsertCount (how many; 0 does nothing).
#pragma once

#include "tools/MoveTool.h"

class CInsertNullRow : public CMoveTool
{
public:
    CInsertNullRow() = default;

    // The same clicked cell, settings and ready flag.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Inserts or removes rows or columns of layer at m_ptStart.
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // A press on a cell of the pattern (strict bounds) makes it the clicked cell and the tool
    // ready; no mouse capture.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    void OnRButtonDown(IToolView* view, UINT flags, int col, int row) override;
    // The release ends the operation (m_bReady 0).
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    void OnRButtonUp(IToolView* view, UINT flags, int col, int row) override;

    // The four operations on one layer, at row or column at, count k; fill is the colour index of
    // empty cells. Rows are removed against the given height (the pattern's), never beyond the
    // layer's own.
    static void InsertRows(CCellLayer& layer, int y, int k, BYTE fill);
    static void RemoveRows(CCellLayer& layer, int y, int k, int patternHeight, BYTE fill);
    static void InsertColumns(CCellLayer& layer, int x, int k, BYTE fill);
    static void RemoveColumns(CCellLayer& layer, int x, int k, BYTE fill);

private:
    void Press(int col, int row);
};
