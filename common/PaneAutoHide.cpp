/*
 * Holds the side, pinned mark and extent of a fixed set of panes, and the key of the one collapsed
 * pane that is slid out. The constructor filters the definitions into m_defs, and Reset builds
 * m_panes from them in the same order. Later calls change the states but add or remove no pane,
 * which Parse relies on when it compares counts. Serialise writes the states as one line; Restore
 * parses such a line on a copy, so a refused line leads to the start states and not to a mixture.
 */
#include "common/PaneAutoHide.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr char kFormatVersion[] = "1";

// The allowed characters leave out ';', '=' and ',', the separators of the saved line, so keys
// need no escaping there. The ranges are compared by hand to admit ASCII letters and digits only.
bool IsValidKey(const QString& key)
{
    if (key.isEmpty() || key.size() > 64)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    });
}

// The order of this list decides which side replaces a start side that is not allowed.
std::optional<PaneSide> FirstSide(unsigned sides)
{
    for (PaneSide side : {PaneSide::Left, PaneSide::Right, PaneSide::Top, PaneSide::Bottom})
        if (sides & PaneSideBit(side))
            return side;
    return std::nullopt;
}

AutoHidePaneState StartState(const AutoHidePaneDef& def)
{
    return {def.key, def.side, def.pinned, std::clamp(def.extent, CAutoHideLayout::kMinExtent, CAutoHideLayout::kMaxExtent)};
}

} // namespace

QChar PaneSideLetter(PaneSide side)
{
    switch (side) {
    case PaneSide::Left: return QLatin1Char('L');
    case PaneSide::Right: return QLatin1Char('R');
    case PaneSide::Top: return QLatin1Char('T');
    case PaneSide::Bottom: return QLatin1Char('B');
    }
    // Reached only by a value outside the enum.
    return QLatin1Char('R');
}

// Searches with PaneSideLetter, so both directions share one table. Case counts: 'l' is no side.
std::optional<PaneSide> PaneSideFromLetter(QChar letter)
{
    for (PaneSide side : {PaneSide::Left, PaneSide::Right, PaneSide::Top, PaneSide::Bottom})
        if (PaneSideLetter(side) == letter)
            return side;
    return std::nullopt;
}

CAutoHideLayout::CAutoHideLayout(std::vector<AutoHidePaneDef> defs)
{
    for (AutoHidePaneDef& def : defs) {
        // Unknown bits are dropped before the test for a side, so a set of just 16 counts as
        // having none.
        def.sides &= kAllPaneSides;
        const std::optional<PaneSide> first = FirstSide(def.sides);
        // Compares with the panes accepted so far, so the first of two equal keys stays.
        const bool twice = std::any_of(m_defs.begin(), m_defs.end(), [&](const AutoHidePaneDef& d) { return d.key == def.key; });
        if (!first || !IsValidKey(def.key) || twice)
            continue;
        // With sides 12 (top and bottom) and a start at the right, the pane starts at the top.
        if (!(def.sides & PaneSideBit(def.side)))
            def.side = *first;
        m_defs.push_back(def);
    }
    Reset();
}

void CAutoHideLayout::Reset()
{
    m_panes.clear();
    for (const AutoHidePaneDef& def : m_defs)
        m_panes.push_back(StartState(def));
    m_shown.clear();
}

// The result points into m_panes; Reset and Restore replace those elements, so it must not be kept
// across them.
const AutoHidePaneState* CAutoHideLayout::Find(const QString& key) const
{
    for (const AutoHidePaneState& pane : m_panes)
        if (pane.key == key)
            return &pane;
    return nullptr;
}

AutoHidePaneState* CAutoHideLayout::FindMutable(const QString& key)
{
    return const_cast<AutoHidePaneState*>(Find(key));
}

bool CAutoHideLayout::Allows(const QString& key, PaneSide side) const
{
    for (const AutoHidePaneDef& def : m_defs)
        if (def.key == key)
            return (def.sides & PaneSideBit(side)) != 0;
    return false;
}

bool CAutoHideLayout::SetPinned(const QString& key, bool pinned)
{
    AutoHidePaneState* pane = FindMutable(key);
    if (!pane)
        return false;
    pane->pinned = pinned;
    // Keeps the rule that m_shown is empty or names a collapsed pane.
    if (pinned && m_shown == key)
        m_shown.clear();
    return true;
}

bool CAutoHideLayout::SetSide(const QString& key, PaneSide side)
{
    AutoHidePaneState* pane = FindMutable(key);
    if (!pane || !Allows(key, side))
        return false;
    pane->side = side;
    return true;
}

bool CAutoHideLayout::SetExtent(const QString& key, int extent)
{
    AutoHidePaneState* pane = FindMutable(key);
    if (!pane)
        return false;
    // A value out of range is moved to the nearest limit and still counts as success: 10 becomes
    // 40.
    pane->extent = std::clamp(extent, kMinExtent, kMaxExtent);
    return true;
}

std::vector<QString> CAutoHideLayout::CollapsedAt(PaneSide side) const
{
    std::vector<QString> keys;
    for (const AutoHidePaneState& pane : m_panes)
        if (!pane.pinned && pane.side == side)
            keys.push_back(pane.key);
    return keys;
}

bool CAutoHideLayout::SlideOut(const QString& key)
{
    const AutoHidePaneState* pane = Find(key);
    if (!pane || pane->pinned)
        return false;
    m_shown = key;
    return true;
}

QString CAutoHideLayout::Serialise() const
{
    QStringList parts{QString::fromLatin1(kFormatVersion)};
    // A pane "tools" collapsed at the left with extent 200 gives "tools=L0,200". A key cannot hold
    // '%', so the chained arg calls replace only their own markers.
    for (const AutoHidePaneState& pane : m_panes)
        parts << QStringLiteral("%1=%2%3,%4")
                     .arg(pane.key)
                     .arg(PaneSideLetter(pane.side))
                     .arg(pane.pinned ? QLatin1Char('1') : QLatin1Char('0'))
                     .arg(pane.extent);
    return parts.join(QLatin1Char(';'));
}

std::optional<std::vector<AutoHidePaneState>> CAutoHideLayout::Parse(const QString& text) const
{
    if (text.isEmpty() || text.size() > kMaxSavedLength)
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(';'));
    // With the right number of parts, and unknown or repeated keys refused below, each pane is
    // named exactly once.
    if (parts.first() != QLatin1String(kFormatVersion) || parts.size() != qsizetype(m_defs.size()) + 1)
        return std::nullopt;
    std::vector<AutoHidePaneState> panes = m_panes;
    std::vector<bool> seen(panes.size(), false);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // Refuses a part without '=' (-1) and one with an empty key (0).
        if (equals <= 0)
            return std::nullopt;
        const QString key = part.left(equals);
        const QString value = part.mid(equals + 1);
        const auto at = std::find_if(panes.begin(), panes.end(), [&](const AutoHidePaneState& p) { return p.key == key; });
        if (at == panes.end() || seen[std::size_t(at - panes.begin())])
            return std::nullopt;
        seen[std::size_t(at - panes.begin())] = true;
        // <side><pinned>,<extent>: the extent is one to four digits, nothing else.
        if (value.size() < 4 || value.size() > 7 || value[2] != QLatin1Char(','))
            return std::nullopt;
        const std::optional<PaneSide> side = PaneSideFromLetter(value[0]);
        if (!side || !Allows(key, *side))
            return std::nullopt;
        if (value[1] != QLatin1Char('0') && value[1] != QLatin1Char('1'))
            return std::nullopt;
        const QString digits = value.mid(3);
        // QChar::isDigit also accepts the digits of other scripts, hence the second test.
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            return std::nullopt;
        // At most four digits get here, so the conversion cannot overflow; the range test is still
        // needed, as 39 and 4001 pass the digit test.
        const int extent = digits.toInt();
        if (extent < kMinExtent || extent > kMaxExtent)
            return std::nullopt;
        at->side = *side;
        at->pinned = value[1] == QLatin1Char('1');
        at->extent = extent;
    }
    return panes;
}

bool CAutoHideLayout::Restore(const QString& text)
{
    std::optional<std::vector<AutoHidePaneState>> panes = Parse(text);
    // Runs for a good line too, where it clears m_shown before the parsed states replace the start
    // states.
    Reset();
    if (!panes)
        return false;
    m_panes = std::move(*panes);
    return true;
}
