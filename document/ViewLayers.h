// The two layers of a pattern view: the base copy (the layer as loaded or last rebuilt, where
// undo replays start) and the working copy (shown, and drawn on by the tools); and the view as
// the document sees it.
#pragma once

#include "patterndata/PatternData.h"
#include "tools/CellLayer.h"

#include <QHash>
#include <QString>

// The number of view kinds: 0..12 pattern layers, 13 the control strip.
constexpr int kViewKindCount = 14;
constexpr int kControlStripKind = 13;
// Control-strip columns that map to row bytes.
constexpr int kControlStripColumns = 7;

class CViewLayers
{
public:
    // Builds both layers of a kind from the pattern: kinds 0..12 width × height from the cell
    // byte of the kind, kind 13 stripColumns × height from the row bytes of the strip columns
    // (columns beyond the seventh stay 0). Without cells or rows the layer stays all 0; without
    // pattern data (or for an unknown kind) nothing changes and the result is false.
    bool LoadLayerFromData(int kind, const CBASEDATA* data, int stripColumns = kControlStripColumns);

    // A copy of the working layer (top row first, rows padded to four bytes).
    CCellLayer GetLayerBits() const { return m_bmpWork; }
    // The working copy starts again from the base copy, or the base copy takes the working copy.
    // The two hold one buffer until either is written to, so that a layer no action has touched
    // costs its bytes once.
    void ResetWorkFromBase() { m_bmpWork.ShareFrom(m_bmpBase); }
    void CommitWorkToBase() { m_bmpBase.ShareFrom(m_bmpWork); }

    CCellLayer m_bmpBase;
    CCellLayer m_bmpWork;
};

// A view of one kind, as the document uses it: its kind, its layers and the tip text of a cell.
class IDocumentView
{
public:
    virtual ~IDocumentView() = default;
    virtual int Kind() const = 0;
    virtual CViewLayers& Layers() = 0;
    virtual const CViewLayers& Layers() const = 0;
    // The tip text of a cell of the working layer (its colour's name); empty when it has none.
    virtual QString GetCellText(int x, int y) const = 0;
    // The view is repainted; the working layer changed size (scroll range and canvas follow).
    virtual void Invalidate() {}
    // Whether the view paints the working layer of the kind: its own, or another one it shows
    // with it (a merged layer, the layer drawn into, a column derived from another layer).
    virtual bool ShowsLayer(int kind) const { return kind == Kind(); }
    virtual void UpdateLayerSize() {}
};

// A view without a window: layers and a table of cell value → name for the tips. The pattern
// views of the programs derive from the same interface.
class CLayerView : public IDocumentView
{
public:
    explicit CLayerView(int kind) : m_nKind(kind) {}
    int Kind() const override { return m_nKind; }
    CViewLayers& Layers() override { return m_layers; }
    const CViewLayers& Layers() const override { return m_layers; }
    QString GetCellText(int x, int y) const override;

    QHash<int, QString> m_cellNames; // cell value → tip text

private:
    int m_nKind;
    CViewLayers m_layers;
};
