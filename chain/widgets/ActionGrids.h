// The valve grid and the selector grid of an action, as both action editors show them (the
// chain editor's action area and the action editor): their columns, their rows built from the
// rows of a chain edit session, and the values read back from an edited cell.
#pragma once

#include "chain/ChainEditSession.h"

#include <QStringList>

#include <memory>

class CGridItem;
class CGridItemEx;
class CTipGridCtrl;
class QPoint;
class QVariant;
class QWidget;

// The cells and grids every table of the chain editors is made of.
namespace chaingrids {
// A grey read-only label cell.
std::unique_ptr<CGridItem> HeadingCell(const QVariant& value);
// A drop-down of the options with option index current; the text cannot be typed.
std::unique_ptr<CGridItemEx> OptionCell(const QStringList& options, int index, bool readOnly);
// A grid with a centred header, no row header and a context menu of its own.
CTipGridCtrl* MakeGrid(int id, QWidget* parent);
} // namespace chaingrids

CTipGridCtrl* MakeValveGrid(QWidget* parent);
CTipGridCtrl* MakeSelectorGrid(QWidget* parent, int totalNeedles);
// The width of the selector grid's needle-selection column for a total needle count: one pixel
// a needle, at least 200 and at most one row's bits.
int SelectorColumnWidth(int totalNeedles);

// Refills both grids from the session's current action; the cells are editable with the
// session's edit right. valveNames are numbered ("n" or "n:name"), states the state list.
void FillActionGrids(CTipGridCtrl* valves, CTipGridCtrl* selectors, const CChainEditSession& session,
                     const QStringList& valveNames, const QStringList& states);

// The value of an edited cell as the session takes it: the valve number of column 1, the
// option index of column 3, else the number.
long long ValveCellValue(CTipGridCtrl* valves, int row, int column);
long long SelectorCellValue(CTipGridCtrl* selectors, int row, int column);

// The selector grid's menu of the three selector modes (1..3) for the selector row current of
// the session (-1: none selected, told with message 550), at pos of the grid: the mode chosen,
// 0 for none.
int ChooseSelectorMode(CTipGridCtrl* selectors, const QPoint& pos, const CChainEditSession& session, int current,
                       const QString& caption);
