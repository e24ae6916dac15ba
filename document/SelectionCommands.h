// The commands that work the selections from the window: select all lifts the whole layer of a
// view as a floating block, delete erases what a block was lifted from, and the copy switch turns
// moving the block into copying it and back.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

class CSockDoc;
class IInputView;

// Its two texts: "开启复制" while the block moves, "禁止复制" while it is copied.
constexpr UINT IDS_COPY_SWITCH_NAMES = 812;

// Select all in a view: the tool box chooses the selection tool; the document's selection tool
// then works on the view's layer and lifts all of it (move mode). The colour context toolbar
// follows the block (never for the control strip). False when the document has no selection tool
// afterwards.
bool SelectAllInView(IInputView& view);

// Delete in a view: the cells the current tool's block was lifted from (the rectangle selection,
// the lasso and the magic wand, and the rotate, flip and roll tools holding a selection) are
// erased where they hold a marked colour (every cell when no colour is marked), as one undoable
// action; the block is placed nowhere and the selection is dropped. A block the designer made a
// copy, and a block that did not come from the layer, are only dropped. True when cells were
// erased.
bool DeleteSelectionInView(IInputView& view);

// The copy switch applies: the document's tool is the rectangle selection with a selection and a
// floating block.
bool CanToggleCopySwitch(const CSockDoc& doc);
// Copying on when it was off, off when it was on; false (nothing changed) when the switch does not
// apply. The document's views repaint.
bool ToggleCopySwitch(CSockDoc& doc);
// The switch's text while it applies: the line of string 812 that names what choosing it does
// (empty when the table's list does not have exactly two lines).
QString CopySwitchText(const CSockDoc& doc);
