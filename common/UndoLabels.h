// What the undo and redo drop-downs decide without a window: how many names a pointer over the
// list selects, and the label under the list ("撤消%d个动作" with the count).
#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The two drop-downs: the names of the undoable or of the redoable actions.
enum class UndoMode
{
    Undo = 1,
    Redo = 2,
};

// The label formats in the string table ("%d" stands for the count).
constexpr UINT IDS_UNDO_N_ACTIONS = 106;
constexpr UINT IDS_REDO_N_ACTIONS = 107;

// The label format of a mode from the loaded string table ("Undo %d actions" / "Redo %d
// actions" when the table lacks it).
QString UndoLabelFormat(UndoMode mode);

// The number of names the pointer over item `hovered` (0-based) selects: the names 0..hovered,
// always counted from the newest. 0 when the pointer is over no name.
int UndoSelectionCount(int hovered, int count);

// The label for n names: the format with its first "%d" replaced by n; the rest of the format is
// shown as it stands (a format from a table file is never read as printf directives). Empty
// for n <= 0.
QString UndoLabelText(const QString& format, int n);
