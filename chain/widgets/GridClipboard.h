// The system clipboard as the grids of the chain editor and the action editor use it: command
// and valve rows under their own formats (chain/ChainClipboard.h), read only when a block is
// readable, and the row commands of the grid menus with their texts.
#pragma once

#include "chain/ChainClipboard.h"

#include <optional>
#include <set>
#include <vector>

class CTipGridCtrl;
class QAction;
class QKeyEvent;
class QMenu;
class QMimeData;

// The command each row item of a grid menu stands for.
enum GridClipCommand
{
    kGridCmdNone = 0,
    kGridCmdClear = 57633,
    kGridCmdCopy = 57634,
    kGridCmdPaste = 57637,
    kGridCmdSelectAll = 57642,
};

// What the clipboard holds (may be null), and a block put on it under its format (with the
// companion block when kindFormat is given).
const QMimeData* ClipboardData();
void PutOnClipboard(const QString& format, const QByteArray& block, const QString& kindFormat = {},
                    const QByteArray& kind = {});
bool ClipboardHas(const QString& format);
// The rows on the clipboard; empty when there are none or the block is not readable.
std::vector<BIT_CMD_UNION> ClipboardCommandRows();
// kind, when given, gets whether the rows came from a heel action (when the clipboard says).
std::vector<tagValveRowData> ClipboardValveRows(std::optional<bool>* kind);
void PutCommandRowsOnClipboard(const std::vector<BIT_CMD_UNION>& rows);
void PutValveRowsOnClipboard(const std::vector<tagValveRowData>& rows, bool fromHeelAction);

// The grid's selected rows, and the row a paste goes to: the first selected row, or the row
// count when none is selected (a paste appends).
std::set<int> SelectedGridRows(CTipGridCtrl* grid);
int GridPasteRow(CTipGridCtrl* grid, int rows);

// Adds the item of a row command ("复制", "粘贴", "全选", "清空") to a grid menu; the chosen
// item's command is GridClipCommandOf.
void AddGridClipItem(QMenu& menu, GridClipCommand command);
GridClipCommand GridClipCommandOf(const QAction* chosen);

// The row items of the menu of a grid of command rows (commandRows) or of valve rows holding
// rows rows: Copy with a row selected, Paste when the clipboard holds readable rows of the
// grid's kind and the grid has room for one more, Select all and Clear when the grid has rows
// (a command grid always offers them).
void AddGridClipItems(QMenu& menu, bool commandRows, int rows, bool selected);
// The row command of a key pressed in such a grid: Ctrl+A selects all, Ctrl+C copies and
// Ctrl+V pastes, the paste only while the clipboard holds rows of the grid's kind (anything else
// is left to the grid); kGridCmdNone for every other key.
GridClipCommand GridKeyCommand(const QKeyEvent& key, bool commandRows);
