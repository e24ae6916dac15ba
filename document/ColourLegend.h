// The colour legend of a pattern view: the colours its layer may hold, each with its name.
#pragma once

#include "common/ColorTable.h"
#include "tools/CellLayer.h"

#include <QList>
#include <QString>
#include <QStringList>

using ColourLegend = QList<tagCOLOROBJ>;

// What a legend is built from.
struct LegendContext
{
    int machineType = -1;
    const WORD* columnMap = nullptr; // the current file type's handler column map
    int columnMapCount = 0;
    int colourGroups = 0;            // the machine type's colour group count
    QStringList feederNames;
};
// The legend of a view kind (empty for the control strip and unknown kinds).
ColourLegend BuildLegend(int kind, const LegendContext& context);
// The same from the current machine, client and file type (through the document's shell).
ColourLegend BuildLegend(int kind);

// The first position holding colour; -1 when none.
int FindLegendPos(const ColourLegend& legend, COLORREF colour);
// The name of the first entry with colour; empty when none or for -1.
QString GetLegendName(const ColourLegend& legend, COLORREF colour);

// The name of a cell of a view's working layer, for the status bar and the tips: the strip cell
// text for the control strip, else the legend name of the cell's colour, or "无效" (string 590)
// when the legend lacks it; empty outside the layer.
QString GetCellText(int kind, const CCellLayer& layer, const ColourLegend& legend, int col, int row,
                    int lastControlColumn);

// The distinct colours of the layer that the legend holds, collected until every legend colour
// has been met; colours outside the legend do not count. Returns how many were found.
int CollectLayerColours(const CCellLayer& layer, const ColourLegend& legend, QList<COLORREF>& found);

// The used colours of the layers met lately, so that a layer whose cells come back (an undo and
// its redo) is not read again. A layer is known by its stamp, with the legend it was read with.
class CUsedColourCache
{
public:
    // The colours CollectLayerColours finds in the layer, read only when this layer's cells and
    // legend are not among the last few.
    const QList<COLORREF>& Get(const CCellLayer& layer, const ColourLegend& legend);
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        quint64 stamp = 0;
        QList<qint32> legend; // the legend's colours in order
        QList<COLORREF> used;
    };
    static constexpr int kEntries = 4;
    QList<Entry> m_entries; // the most recent first
};
