// The heel shaping ("normal heel settings"): reshapes the inner edges of the heel picture's colour
// areas into a staircase. From the course in which an area's edge towards the centre column lies
// furthest out, the edge moves inwards by a set number of needles every two courses, upwards and
// downwards, separately for the left and the right half.
#pragma once

#include "heeleditor/HeelExpansion.h"
#include "heeleditor/MoveTool.h"

#include <memory>

namespace kelvary {

class CHeelCanvas;
class CKelvaryDoc;

// The shaped picture of a width x height picture (unpadded, top-down), as a new buffer; an
// unchanged copy when the shaping is not enabled. Null when the size is not positive, the picture
// is missing or the buffer cannot be allocated.
std::unique_ptr<BYTE[]> ShapeHeel(const BYTE* picture, int width, int height, const HeelSettings& settings);

// The shaping as an entry of the undo history: it keeps the settings it was run with and shapes
// the picture it is handed, so undo, redo and the merge into the base replay it exactly.
class CHeelShapingTool : public CMoveTool
{
public:
    explicit CHeelShapingTool(const HeelSettings& settings = HeelSettings());
    std::unique_ptr<CMoveTool> Clone() const override;
    void OnMouseMove(IDrawView* view, UINT flags, int col, int row) override;
    void Apply(CCellLayer& target) override;

    HeelSettings m_heel;
};

// Shapes the canvas's working picture and records it as one undo entry of the document (view 0).
// Nothing happens (false) when the shaping is not enabled or the canvas holds no picture.
bool ApplyHeelShaping(CKelvaryDoc& doc, CHeelCanvas& canvas, const HeelSettings& settings);

} // namespace kelvary
