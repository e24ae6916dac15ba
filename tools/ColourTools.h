// The two dialog-driven colour tools. Neither follows the mouse nor shows a preview: the view sets
// them up after their dialog and commits them at once.
//
// CReplaceColor (types 23 and 24): replaces one colour by another (mode 0), or exchanges the two
// (mode 1), in the cells of the selection region of the layer it is applied to.
// CChongSe (type 28, re-colouring): marks needle selections in the layers of kinds 3..12: every
// cell whose colour in the main layer (kind 0) belongs to the colour set chosen for a layer gets
// that layer's mark value.
#pragma once

#include "common/ColorTable.h"
#include "tools/MoveTool.h"

#include <QList>

#include <array>
#include <vector>

class CReplaceColor : public CMoveTool
{
public:
    CReplaceColor() = default;

    // The tool type, the selection corners and the mode; not the colours.
    std::unique_ptr<CMoveTool> Clone() const override;
    // Recolour on layer.
    void Apply(CCellLayer& layer) override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    bool IsDialogDriven() const override { return true; }
    bool IsCanvasTool() const override { return false; }

    // In the cells of the region's box (cut to the layer and, once known, to the pattern) that lie
    // in the region: m_crFrom becomes m_crTo, and in swap mode m_crTo becomes m_crFrom. Nothing
    // without a region, with an unset or equal pair, or with a colour the colour table lacks.
    void Recolour(CCellLayer& layer) const;

    COLORREF m_crFrom = CLR_INVALID; // the colour to replace; unset
    COLORREF m_crTo = CLR_INVALID;   // the colour it becomes (or is exchanged with); unset
    int m_nMode = 0;                 // 0 replace, 1 swap
};

// One colour of a re-colouring and the layers it goes to: flag j set sends it to layer kind j + 3
// (j = 0..9; the last two bytes are never used).
struct ColourSetEntry
{
    COLORREF colour = 0;
    std::array<BYTE, 12> flags{};
    friend bool operator==(const ColourSetEntry&, const ColourSetEntry&) = default;
};

class CChongSe : public CMoveTool
{
public:
    static constexpr int kFirstKind = 3;
    static constexpr int kLastKind = 12;

    CChongSe() { m_marks.fill(-1); }

    // A new, empty tool.
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IToolView* view, UINT flags, int col, int row) override;
    // The first press makes the tool ready, later ones take that back.
    void OnLButtonDown(IToolView* view, UINT flags, int col, int row) override;
    void OnLButtonUp(IToolView* view, UINT flags, int col, int row) override;
    bool IsDialogDriven() const override { return true; }
    bool IsCanvasTool() const override { return false; }
    bool DrawsLayerSet() const override { return true; }
    // Reads the main layer of the set and marks the layers of kinds 3..12 of the same set (see
    // the class comment). The box is the region's, or the whole pattern without one; cells
    // outside the region are never touched. A kind without a colour, without a layer in the set
    // or without a mark value is left alone. Returns the kinds it wrote to.
    unsigned ApplyLayerSet(const std::array<CCellLayer*, kLayerSetSize>& layers) override;

    // The mark value a layer takes from its legend: 0 for an empty legend, 1 for one entry, else
    // the table index of the second entry's colour (255 when the table lacks it).
    static int MarkValue(const QList<tagCOLOROBJ>& legend);
    // The kinds some colour goes to (bit k for kind k).
    unsigned GivenKinds() const;

    std::vector<ColourSetEntry> m_colourSets; // the colours and the layers each goes to
    std::array<int, 13> m_marks;              // per view kind: its mark value, -1 for no view
};
