/*
 * Moves command and valve rows between the grids and the system clipboard, and decides which row
 * commands a menu or key gives. Reads check the format and then decode, and a failure of either
 * gives an empty list. A menu item carries its command as a number, which GridClipCommandOf reads
 * back from the chosen action. The menu decodes the clipboard before it offers Paste, while the
 * key looks only at the format, so a paste by key can still find no rows.
 */
#include "chain/widgets/GridClipboard.h"

#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

// The texts of the row commands of the grid menus.
constexpr UINT IDS_MENU_COPY = 47803;
constexpr UINT IDS_MENU_PASTE = 47804;
constexpr UINT IDS_MENU_SELECT_ALL = 47805;
constexpr UINT IDS_MENU_CLEAR = 47806;

} // namespace

// The clipboard owns this object and may replace it when its content changes, so callers fetch it
// anew and do not keep it.
const QMimeData* ClipboardData() { return QGuiApplication::clipboard()->mimeData(); }

void PutOnClipboard(const QString& format, const QByteArray& block, const QString& kindFormat, const QByteArray& kind)
{
    // Both blocks go into one object, because setMimeData replaces the whole content; a second
    // call would drop the first block. The clipboard takes ownership, so nothing is deleted here.
    auto* data = new QMimeData;
    data->setData(format, block);
    if (!kindFormat.isEmpty())
        data->setData(kindFormat, kind);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardHas(const QString& format)
{
    const QMimeData* data = ClipboardData();
    return data && data->hasFormat(format);
}

std::vector<BIT_CMD_UNION> ClipboardCommandRows()
{
    const QMimeData* data = ClipboardData();
    if (!data || !data->hasFormat(CommandRowsFormat()))
        return {};
    return DecodeCommandRows(data->data(CommandRowsFormat())).value_or(std::vector<BIT_CMD_UNION>{});
}

std::vector<tagValveRowData> ClipboardValveRows(std::optional<bool>* kind)
{
    const QMimeData* data = ClipboardData();
    if (!data || !data->hasFormat(ValveRowsFormat()))
        return {};
    // Without a kind block the caller's value stays as it was. The kind is set before the rows are
    // decoded, so it can be filled even when the returned list is empty.
    if (kind && data->hasFormat(ValveRowsKindFormat()))
        *kind = DecodeValveRowsKind(data->data(ValveRowsKindFormat()));
    return DecodeValveRows(data->data(ValveRowsFormat())).value_or(std::vector<tagValveRowData>{});
}

void PutCommandRowsOnClipboard(const std::vector<BIT_CMD_UNION>& rows)
{
    PutOnClipboard(CommandRowsFormat(), EncodeCommandRows(rows));
}

void PutValveRowsOnClipboard(const std::vector<tagValveRowData>& rows, bool fromHeelAction)
{
    PutOnClipboard(ValveRowsFormat(), EncodeValveRows(rows), ValveRowsKindFormat(), EncodeValveRowsKind(fromHeelAction));
}

std::set<int> SelectedGridRows(CTipGridCtrl* grid)
{
    std::set<int> rows;
    CGridCtrlExt::GetSelectedRowSet(*grid, rows);
    return rows;
}

int GridPasteRow(CTipGridCtrl* grid, int rows)
{
    const std::set<int> selected = SelectedGridRows(grid);
    // The set is sorted, so its first element is the topmost selected row: rows 4 and 2 selected
    // give 2. The minimum keeps a selection below the data within it, so row 5 of a grid with 3
    // rows gives 3.
    return selected.empty() ? rows : std::min(*selected.begin(), rows);
}

void AddGridClipItem(QMenu& menu, GridClipCommand command)
{
    QString text;
    switch (command) {
    case kGridCmdCopy: text = LoadResString(IDS_MENU_COPY, QStringLiteral("Copy")); break;
    case kGridCmdPaste: text = LoadResString(IDS_MENU_PASTE, QStringLiteral("Paste")); break;
    case kGridCmdSelectAll: text = LoadResString(IDS_MENU_SELECT_ALL, QStringLiteral("Select All")); break;
    case kGridCmdClear: text = LoadResString(IDS_MENU_CLEAR, QStringLiteral("Clear")); break;
    default: return;
    }
    menu.addAction(text)->setData(int(command));
}

GridClipCommand GridClipCommandOf(const QAction* chosen)
{
    // A menu closed without a choice gives a null action and so 0, which is kGridCmdNone.
    const int command = chosen ? chosen->data().toInt() : 0;
    // Only the known numbers are converted, so data that another item of the same menu carries
    // does not become a row command.
    switch (command) {
    case kGridCmdCopy:
    case kGridCmdPaste:
    case kGridCmdSelectAll:
    case kGridCmdClear: return GridClipCommand(command);
    default: return kGridCmdNone;
    }
}

void AddGridClipItems(QMenu& menu, bool commandRows, int rows, bool selected)
{
    const int limit = commandRows ? kCommandSetRows : kValveRows;
    const bool readable = commandRows ? !ClipboardCommandRows().empty() : !ClipboardValveRows(nullptr).empty();
    if (selected)
        AddGridClipItem(menu, kGridCmdCopy);
    // One free row is enough: at limit - 1 rows Paste is offered even when the clipboard holds
    // more rows than fit.
    if (readable && rows < limit)
        AddGridClipItem(menu, kGridCmdPaste);
    if (commandRows || rows > 0) {
        AddGridClipItem(menu, kGridCmdSelectAll);
        AddGridClipItem(menu, kGridCmdClear);
    }
}

GridClipCommand GridKeyCommand(const QKeyEvent& key, bool commandRows)
{
    // Only Ctrl is tested, so Ctrl+Shift+C also counts as copy.
    if (!(key.modifiers() & Qt::ControlModifier))
        return kGridCmdNone;
    switch (key.key()) {
    case Qt::Key_A: return kGridCmdSelectAll;
    case Qt::Key_C: return kGridCmdCopy;
    case Qt::Key_V: return ClipboardHas(commandRows ? CommandRowsFormat() : ValveRowsFormat()) ? kGridCmdPaste : kGridCmdNone;
    default: return kGridCmdNone;
    }
}
