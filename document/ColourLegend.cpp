// The colour legends of the pattern views.
#include "document/ColourLegend.h"

ColourLegend BuildLegend(int /*kind*/, const LegendContext& /*context*/) { return {}; }

ColourLegend BuildLegend(int /*kind*/) { return {}; }

int FindLegendPos(const ColourLegend& /*legend*/, COLORREF /*colour*/) { return -1; }

QString GetLegendName(const ColourLegend& /*legend*/, COLORREF /*colour*/) { return {}; }

int CollectLayerColours(const CCellLayer& /*layer*/, const ColourLegend& /*legend*/, QList<COLORREF>& /*found*/)
{
    return 0;
}
