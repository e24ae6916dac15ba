// Choosing a drawing tool for a document, as the tool box and the pattern view do: a block that
// still floats (moved by the rectangle selection, the lasso or the magic wand; pasted, imported
// or handed back from the heel editor; turned, flipped or rolled and not yet placed) is dropped
// into the layer first, as a click outside it would, so that it is not lost (and the next tool
// does not take the cells under the moved outline for it), and the document then goes on with
// the chosen tool.
#pragma once

#include <QString>

class CMoveTool;
class CSockDoc;

// The tool holds a block the designer has placed on the pattern but not committed yet:
// - the rectangle selection (type 1): a selection, a floating block and its moved flag;
// - the lasso (21) and the magic wand (22): a block no longer where it was lifted;
// - the clipboard tool (30): a pasted block (the clipboard, a picture, the heel);
// - rotate (17), flip (18) and roll (19): the block they lifted, turned, flipped, rolled or
//   picked up; a copy stamped already that only follows the mouse (no selection) is not one.
bool HoldsFloatingBlock(const CMoveTool* tool);

// When the document's tool holds a floating block, it is committed as one undoable action
// where it is shown (viewKind: the kind of the pattern view, -1 for the tool's own view). True
// when a block was committed; the document then has the tool the history made next.
bool CommitFloatingBlock(CSockDoc& doc, int viewKind = -1);

// Places a floating block before a command that needs the layers as shown (a save, a hand-over).
// False when the block could not be placed (it holds colours the layer it would go into lacks)
// and goes on floating: the command must stop. note ends the message that says so (empty: none).
bool PlaceFloatingBlockBefore(CSockDoc& doc, const QString& note = QString());

// Makes toolId the document's tool. A floating block is committed first (CommitFloatingBlock);
// either way the document ends with a tool of toolId, the selection going over to the tools that
// take one. Every view of the document is repainted. True when a block was committed.
bool SelectTool(CSockDoc& doc, int toolId, int viewKind);
