// The colour bar without its window: where its cells, labels, separators, swatches and glyphs lie,
// what a point or a typed number hits, and how a picked colour reaches the settings, the bound
// view and the current tool. The bar widget paints and routes its events through these.
#pragma once

#include "document/ColourLegend.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class IInputView;

// One cell of the colour bar.
struct tagColorCell
{
    int m_nIndex = -1;       // position in the bar's cells; -1 in a fresh cell
    tagCOLOROBJ m_colour;    // the legend entry the cell shows
    RECT m_rcCell{};         // the 33 × 33 cell; empty: neither drawn nor hit
    RECT m_rcLabel{};        // where the cell's group label is drawn
    QString m_strLabel;      // the group label (empty: none)
};

namespace colourbar {

// The fixed places of the bar, in its client coordinates. The swatch and glyph rectangles are
// drawn and hit moved by kSwatchOffset.
inline constexpr RECT kForeSwatch{3, 18, 31, 46};
inline constexpr RECT kBackSwatch{16, 30, 45, 59};
inline constexpr RECT kSwapGlyph{33, 17, 44, 28};
inline constexpr RECT kResetGlyph{2, 50, 13, 61};
inline constexpr RECT kForeName{3, 2, 44, 14};
inline constexpr RECT kSwatchArea{3, 3, 65, 65};
inline constexpr POINT kSwatchOffset{3, 3};
// The first cell and its label; every further slot lies 33 pixels to the right.
inline constexpr RECT kFirstCell{102, 23, 135, 56};
inline constexpr RECT kFirstLabel{84, 3, 154, 23};
inline constexpr int kSlotWidth = 33;
// Two digit keys closer than this make one number.
inline constexpr qint64 kTwoDigitMs = 500;
// The hand-over button's size.
inline constexpr QSize kHandOverButton{100, 35};

// A rectangle moved by (dx, dy); a swatch or glyph rectangle where it is drawn and hit.
RECT Moved(const RECT& rect, int dx, int dy);
inline RECT Placed(const RECT& rect) { return Moved(rect, kSwatchOffset.x, kSwatchOffset.y); }
bool IsEmpty(const RECT& rect);
// The point lies in the rectangle (right and bottom exclusive).
bool Holds(const RECT& rect, POINT point);

// The number of colour groups the bar lays out: 7 for types 48 and 53, else 6.
int GroupCount(int machineType);
// The colour-slot names of a machine type; the built-in names when the string table lacks them
// (or holds fewer).
QStringList SlotNames(int machineType);

// What the cells are built from.
struct LayoutInput
{
    bool bound = false;              // a view is bound
    int viewKind = -1;
    ColourLegend legend;
    const WORD* columnMap = nullptr; // the current file type's handler map
    int columnMapCount = 0;
    int machineType = -1;
    QStringList slotNames;
    COLORREF foreground = CLR_INVALID;
};

struct Layout
{
    QList<tagColorCell> cells;
    std::vector<unsigned> separators; // one x per colour group of the main layer; 0: none
    RECT highlight{};
};

// The cells of the bound view's legend: for the main layer grouped by colour feed (each group
// followed by an empty slot and a separator, then the background and the empty marker, and for
// the 7F terry types the tuck feeder), one row for the other kinds. Nothing without a bound view,
// a column map or a legend; a legend shorter than the map's columns shows what it has.
Layout RebuildCells(const LayoutInput& input);

// The first cell holding the point; -1 when none does.
int HitTestCell(const QList<tagColorCell>& cells, POINT point);
// The first cell showing a colour; -1 when none does.
int FindCell(const QList<tagColorCell>& cells, COLORREF colour);
// The number a cell carries, -1 for none: position mod 20 + 1 in the main layer (whose last two
// cells carry none), the control strip and kind 1; position mod 20 in the other kinds.
int CellNumber(int viewKind, int index, int cellCount);
// Inside a cell: the frame picture's top-left corner, the colour and the number's rectangles,
// and the square of the red "used" mark below the cell.
POINT FrameOrigin(const RECT& cell);
RECT ColourRect(const RECT& cell);
RECT NumberRect(const RECT& cell);
RECT UsedMarkRect(const RECT& cell);
// Where the foreground colour's name is drawn: centred in its place when it fits, else from the
// place's left edge on, up to right.
RECT ForegroundNameRect(int textWidth, int right);

// The left edges of label texts, each centred on its centre unless that would bring it closer
// than gap to the one before, in which case it follows that one. Labels are given left to right
// as (centre, text width).
std::vector<int> SpreadLabels(const std::vector<std::pair<int, int>>& labels, int gap);

// The hand-over button is shown for the heel-jacquard layer (kind 11) of types 48 and 52.
bool ShowsHandOverButton(int machineType, int viewKind);
// Its place: centred vertically, its left edge two button widths left of the client's right edge.
RECT HandOverButtonRect(QSize client);

// Numbers typed with the digit keys: a digit within 500 ms of the previous one adds ten times the
// number typed last.
class CDigitKeys
{
public:
    // The cell the digit picks (its number d - 1), or -1 when the number is not 1..cellCount
    // (the key is then not used and the number typed last stays).
    int OnDigit(int digit, qint64 tickMs, int cellCount);
    int LastNumber() const { return m_nLastNumber; }

private:
    qint64 m_nLastTick = 0;
    int m_nLastNumber = 0;
};

// Picking colours. The settings take the colour; the bound view (none: only the settings)
// remembers its legend position; the current tool of the active view's document takes the
// settings.
void SetForegroundColour(IInputView* bound, COLORREF colour);
void SetBackgroundColour(IInputView* bound, COLORREF colour);
// The reset glyph: red foreground, white background, the bound view's positions 1 and 0. The swap
// glyph: the two colours and the bound view's two positions exchange. The tool takes them the next
// time the view hands it the settings.
void ResetColours(IInputView* bound);
void SwapColours(IInputView* bound);

} // namespace colourbar
