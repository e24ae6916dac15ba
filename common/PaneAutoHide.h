// Panes that hide at their side of a main window: which panes may do so, at which side each one
// sits, whether it is pinned (docked as usual) or collapsed to a tab on its side, how wide it
// slides out, and which collapsed pane is slid out now. Kept in the user's settings as one line
// of text; a line that does not describe these panes is refused as a whole.
#pragma once

#include <QString>

#include <optional>
#include <vector>

enum class PaneSide
{
    Left,
    Right,
    Top,
    Bottom,
};

// The bit of a side in a set of sides (left 1, right 2, top 4, bottom 8).
constexpr unsigned PaneSideBit(PaneSide side) { return 1u << unsigned(side); }
inline constexpr unsigned kAllPaneSides = 15;

// A pane that may hide at its side, as the program makes it.
struct AutoHidePaneDef
{
    QString key;          // the pane's name in the saved state: letters, digits and '_'
    unsigned sides = 0;   // the sides it may sit at (PaneSideBit)
    PaneSide side = PaneSide::Right; // where it starts
    bool pinned = true;   // how it starts
    int extent = 200;     // how far it slides out at first (width at the left or right, else height)
};

struct AutoHidePaneState
{
    QString key;
    PaneSide side = PaneSide::Right;
    bool pinned = true;
    int extent = 200;
    bool operator==(const AutoHidePaneState&) const = default;
};

class CAutoHideLayout
{
public:
    // The extents a pane slides out with are kept within these.
    static constexpr int kMinExtent = 40;
    static constexpr int kMaxExtent = 4000;
    // A saved line longer than this is not read.
    static constexpr int kMaxSavedLength = 4096;

    // Panes with a key that is empty, malformed or given twice, or without an allowed side, are
    // left out; a start side that is not allowed becomes the first allowed one.
    explicit CAutoHideLayout(std::vector<AutoHidePaneDef> defs = {});

    const std::vector<AutoHidePaneState>& Panes() const { return m_panes; }
    const AutoHidePaneState* Find(const QString& key) const;
    bool Allows(const QString& key, PaneSide side) const;

    // False for a pane the layout does not know (or a side it may not sit at).
    bool SetPinned(const QString& key, bool pinned);
    bool SetSide(const QString& key, PaneSide side);
    // Kept within kMinExtent..kMaxExtent.
    bool SetExtent(const QString& key, int extent);

    // The collapsed panes of a side, in the order the program made them.
    std::vector<QString> CollapsedAt(PaneSide side) const;

    // --- sliding out
    // The collapsed pane slid out now; empty when none is.
    const QString& Shown() const { return m_shown; }
    // A collapsed pane slides out (another one slid out goes back); false for a pinned or
    // unknown pane.
    bool SlideOut(const QString& key);
    void SlideBack() { m_shown.clear(); }
    // The slid-out pane goes back once it has lost the focus and the pointer is not over it or
    // its tab.
    bool ShouldSlideBack(bool focusInside, bool pointerOver) const
    {
        return !m_shown.isEmpty() && !focusInside && !pointerOver;
    }

    // --- the saved state
    // "1;<key>=<side><pinned>,<extent>;..." with side L, R, T or B and pinned 1 or 0.
    QString Serialise() const;
    // Takes a saved line when it names each pane of the layout once, at an allowed side, with a
    // pinned mark and an extent in range; otherwise every pane takes its start state and the
    // result is false. Nothing is slid out afterwards.
    bool Restore(const QString& text);
    // Every pane as it starts.
    void Reset();
    // The saved line parsed against the panes; nullopt when it is broken or stale.
    std::optional<std::vector<AutoHidePaneState>> Parse(const QString& text) const;

private:
    AutoHidePaneState* FindMutable(const QString& key);

    std::vector<AutoHidePaneDef> m_defs;
    std::vector<AutoHidePaneState> m_panes;
    QString m_shown;
};

// The letter of a side in the saved state, and the side of a letter.
QChar PaneSideLetter(PaneSide side);
std::optional<PaneSide> PaneSideFromLetter(QChar letter);
