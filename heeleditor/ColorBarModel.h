// The heel editor's colour bar without its window: where the swatches, the two buttons and the ten
// colour cells lie, what a click or a hover hits, the foreground and background colours, and which
// colour change the bar announces to the main frame.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <vector>

namespace kelvary {

// One colour cell of the bar.
struct tagColorCell
{
    int m_nIndex = -1;     // colour index the cell offers
    COLORREF m_color = 0;  // its table colour
    QString m_strName;     // shown in the cell and as its tooltip
    RECT m_rcCell{};       // the cell; empty: neither drawn nor hit
    RECT m_rcSecond{};
    QString m_strTip;      // drawn over the name (empty in this bar)
};

// Which colour a change is for, as the main frame's colour message takes it.
enum class ColourSlot
{
    Foreground = 0,
    Background = 1,
};

// A colour the bar announces to the main frame.
struct ColourChange
{
    ColourSlot slot = ColourSlot::Foreground;
    COLORREF color = 0;
    bool operator==(const ColourChange&) const = default;
};

class CColorBarModel
{
public:
    // Fixed places, in the bar's client coordinates. The swatches and the two buttons are drawn
    // and hit moved by the swatch area's top-left corner (Placed).
    static constexpr RECT kForeSwatch{3, 18, 31, 46};
    static constexpr RECT kBackSwatch{16, 30, 45, 59};
    static constexpr RECT kResetButton{2, 50, 13, 61};
    static constexpr RECT kSwapButton{33, 17, 44, 28};
    static constexpr RECT kCaption{3, 2, 44, 14};
    static constexpr RECT kSwatchArea{3, 3, 65, 65};
    static constexpr int kCellCount = 10;
    // Where the reset and swap icons start in the icon strip.
    static constexpr int kResetIconX = 0;
    static constexpr int kSwapIconX = 11;

    // The rectangle where a swatch or button is drawn and hit.
    static RECT Placed(const RECT& rect);
    // Cell i's rectangle: (102 + 33 i, 23)-(135 + 33 i, 56).
    static RECT CellRect(int i);

    // Takes the colours the drawing settings start with.
    CColorBarModel(COLORREF foreground, COLORREF background);

    COLORREF Foreground() const { return m_clrForeground; }
    COLORREF Background() const { return m_clrBackground; }
    // Store a colour that differs from the current one; the change to announce, none when equal.
    std::vector<ColourChange> SetForeground(COLORREF color);
    std::vector<ColourChange> SetBackground(COLORREF color);

    // Builds the ten cells for colour indices 0..9 from the heel colour table.
    void RebuildCells();
    const std::array<tagColorCell, kCellCount>& Cells() const { return m_cells; }
    // The cell under a point; -1 for none.
    int CellAt(POINT point) const;

    // Left button: reset button (foreground entry 1, background entry 0), swap button (exchanged,
    // both announced), else a cell (picked, its colour the foreground).
    std::vector<ColourChange> LeftClick(POINT point);
    // Right button on a cell: its colour the background.
    std::vector<ColourChange> RightClick(POINT point);
    // Mouse move: true when the hot cell changed (the bar repaints). The tooltip then reads
    // ToolTip(): the hot cell's name, empty (tooltip off) away from the cells.
    bool MouseMove(POINT point);

    int HotCell() const { return m_nHotCell; }
    RECT HotRect() const { return m_rcHot; }
    const QString& ToolTip() const { return m_strToolTip; }
    int PickedIndex() const { return m_nPickedIndex; }
    const QString& PickedName() const { return m_strPickedName; }

private:
    COLORREF m_clrForeground;
    COLORREF m_clrBackground;
    int m_nPickedIndex = -1;
    QString m_strPickedName;
    int m_nHotCell = -1;
    RECT m_rcHot{};
    QString m_strToolTip;
    std::array<tagColorCell, kCellCount> m_cells{};
};

} // namespace kelvary
