/*
 * Changes colour indexes cell by cell, either within one layer or from a source layer into others.
 * Recolour, reached through Apply, replaces or swaps two colours inside the selection;
 * ApplyLayerSet looks up the cells of layer 0 in sets of colours and writes a mark into the layer
 * of each kind. Both turn colours into table indexes first and cut the working box with
 * ClippedBox, because cells are then reached through plain row pointers.
 */
#include "tools/ColourTools.h"

#include <algorithm>
#include <bitset>

namespace {

// The box cut to the layer and, where known, to the pattern.
RECT ClippedBox(RECT box, const CCellLayer& layer, int patternWidth, int patternHeight)
{
    LONG right = std::min<LONG>(box.right, layer.Width());
    LONG bottom = std::min<LONG>(box.bottom, layer.Height());
    if (patternWidth > 0)
        right = std::min<LONG>(right, patternWidth);
    if (patternHeight > 0)
        bottom = std::min<LONG>(bottom, patternHeight);
    // A box wholly outside comes out with right not above left or bottom not above top, and the
    // callers' loops then do nothing.
    return RECT{std::max<LONG>(box.left, 0), std::max<LONG>(box.top, 0), right, bottom};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Replace and swap

std::unique_ptr<CMoveTool> CReplaceColor::Clone() const
{
    auto copy = std::make_unique<CReplaceColor>();
    copy->m_nToolType = m_nToolType;
    copy->m_ptSel1 = m_ptSel1;
    copy->m_ptSel2 = m_ptSel2;
    copy->m_nMode = m_nMode;
    return copy;
}

void CReplaceColor::Apply(CCellLayer& layer) { Recolour(layer); }

void CReplaceColor::OnMouseMove(IToolView*, UINT, int, int) {}
void CReplaceColor::OnLButtonDown(IToolView*, UINT, int, int) {}
void CReplaceColor::OnLButtonUp(IToolView*, UINT, int, int) {}

void CReplaceColor::Recolour(CCellLayer& layer) const
{
    // Without a region nothing is recoloured, unlike ApplyLayerSet, which then takes the whole
    // pattern.
    if (!m_hSelRgn || m_hSelRgn->IsEmpty() || layer.IsEmpty())
        return;
    if (m_crFrom == CLR_INVALID || m_crTo == CLR_INVALID || m_crFrom == m_crTo)
        return;
    const int a = GetPaletteIndex(m_crFrom), b = GetPaletteIndex(m_crTo);
    if (a < 0 || b < 0)
        return;
    const CCellRegion& region = *m_hSelRgn;
    const RECT box = ClippedBox(region.Box(), layer, m_nLayerWidth, m_nLayerHeight);
    for (LONG y = box.top; y < box.bottom; ++y) {
        // The writing Row gives the layer a buffer of its own if it was shared, and drops its
        // stamp, even when no cell matches.
        BYTE* row = layer.Row(y);
        for (LONG x = box.left; x < box.right; ++x) {
            if (!region.Contains(x, y))
                continue;
            // The else keeps a swapped cell from being turned back: with a = 3, b = 7 and mode 1,
            // a 3 becomes 7 and a 7 becomes 3, while other modes leave the 7.
            if (row[x] == a)
                row[x] = BYTE(b);
            else if (m_nMode == 1 && row[x] == b)
                row[x] = BYTE(a);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Re-colouring

std::unique_ptr<CMoveTool> CChongSe::Clone() const
{
    auto copy = std::make_unique<CChongSe>();
    copy->m_nToolType = m_nToolType;
    return copy;
}

void CChongSe::OnMouseMove(IToolView*, UINT, int, int) {}

void CChongSe::OnLButtonDown(IToolView*, UINT, int, int)
{
    m_bShowBlock = 0;
    if (m_nClicks == 0) {
        m_bReady = 1;
        m_nClicks = 1;
    } else {
        m_bReady = 0;
    }
}

void CChongSe::OnLButtonUp(IToolView*, UINT, int, int) {}

int CChongSe::MarkValue(const QList<tagCOLOROBJ>& legend)
{
    if (legend.isEmpty())
        return 0;
    if (legend.size() == 1)
        return 1;
    // From two entries on, the second one decides; 255 stands for a colour without a table index.
    const int index = GetPaletteIndex(COLORREF(legend[1].m_crColor));
    return index < 0 ? 255 : index;
}

unsigned CChongSe::GivenKinds() const
{
    // Bit k stands for kind k, as in ApplyLayerSet's result; flags starts at kFirstKind, hence the
    // subtraction.
    unsigned kinds = 0;
    for (const ColourSetEntry& entry : m_colourSets)
        for (int k = kFirstKind; k <= kLastKind; ++k)
            if (entry.flags[std::size_t(k - kFirstKind)])
                kinds |= 1u << k;
    return kinds;
}

unsigned CChongSe::ApplyLayerSet(const std::array<CCellLayer*, kLayerSetSize>& layers)
{
    const CCellLayer* source = layers[0];
    if (m_colourSets.empty() || !source || source->IsEmpty())
        return 0;
    const bool whole = !m_hSelRgn;
    const RECT wanted = whole ? RECT{0, 0, m_nLayerWidth, m_nLayerHeight} : m_hSelRgn->Box();
    unsigned written = 0;
    for (int k = kFirstKind; k <= kLastKind; ++k) {
        std::bitset<kColorTableSize> set;
        for (const ColourSetEntry& entry : m_colourSets)
            if (entry.flags[std::size_t(k - kFirstKind)])
                if (const int i = GetPaletteIndex(entry.colour); i >= 0)
                    set.set(std::size_t(i));
        CCellLayer* target = layers[std::size_t(k)];
        const int mark = m_marks[std::size_t(k)];
        if (set.none() || !target || target->IsEmpty() || mark < 0)
            continue;
        RECT box = ClippedBox(wanted, *target, m_nLayerWidth, m_nLayerHeight);
        box.right = std::min<LONG>(box.right, source->Width());
        box.bottom = std::min<LONG>(box.bottom, source->Height());
        for (LONG y = box.top; y < box.bottom; ++y) {
            // A target may share its buffer with the source. The const Row leaves the source's
            // buffer in place, and the writing Row moves the target to its own copy, so marks do
            // not alter the cells still to be read.
            const BYTE* from = source->Row(y);
            BYTE* to = target->Row(y);
            for (LONG x = box.left; x < box.right; ++x)
                if ((whole || m_hSelRgn->Contains(x, y)) && set.test(from[x]))
                    to[x] = BYTE(mark);
        }
        // Set once the kind's layer has been gone through, even if no cell matched.
        written |= 1u << k;
    }
    return written;
}
