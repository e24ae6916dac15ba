// Choosing a drawing tool for a document, as the tool box and the pattern view do: a moved block
// that still floats in the rectangle selection, the lasso or the magic wand is dropped into the
// layer first, so that it is not lost (and the next tool does not take the cells under the moved
// outline for it), and the document then goes on with the chosen tool.
#pragma once

class CMoveTool;
class CSockDoc;

// The tool is the rectangle selection (type 1), the lasso (21) or the magic wand (22) holding a
// block that was moved and is not committed yet: for the rectangle a selection, a floating block
// and its moved flag; for the other two a block no longer where it was lifted.
bool HoldsMovedBlock(const CMoveTool* tool);

// Makes toolId the document's tool. When the current tool holds a moved block, the block is
// committed first as one undoable action (viewKind: the kind of the active pattern view, -1 when
// none); either way the document ends with a tool of toolId, the selection going over to the
// tools that take one. Every view of the document is repainted. True when a block was committed.
bool SelectTool(CSockDoc& doc, int toolId, int viewKind);
