/*
 * Fills the tool factory with a maker for each drawing tool, keyed by tool type id, so that code
 * which wants a tool needs only the id and the common base CMoveTool, not the header of the tool's
 * class. A maker returns a new object in a unique_ptr, and the receiver owns it. The same call
 * installs the callback that hands a colour-change tool its two colours and its mode. Both have to
 * be in place before the first tool is asked for.
 */
#include "document/DrawingTools.h"

#include "document/ColourCommands.h"
#include "document/ToolFactory.h"
#include "tools/Border.h"
#include "tools/ColourTools.h"
#include "tools/CopyTools.h"
#include "tools/Cutout.h"
#include "tools/FillFlood.h"
#include "tools/FreePen.h"
#include "tools/InsertRows.h"
#include "tools/Line.h"
#include "tools/MoveMove.h"
#include "tools/Rotate.h"
#include "tools/Rubber.h"
#include "tools/SelMove.h"
#include "tools/Shapes.h"
#include "tools/SmallTools.h"
#include "tools/Sync.h"
#include "tools/Text.h"
#include "tools/ToolIds.h"

// The makers capture nothing and run only when the factory calls them, so registering builds no
// tool and the order of the entries carries no meaning here.
void RegisterDrawingTools()
{
    RegisterTool(tooltype::kMoveMove, [] { return std::make_unique<CMoveMove>(); });
    RegisterTool(tooltype::kSelMove, [] { return std::make_unique<CSelMove>(); });
    RegisterTool(tooltype::kFillFlood, [] { return std::make_unique<CFillFlood>(); });
    RegisterTool(tooltype::kText, [] { return std::make_unique<CText>(); });
    RegisterTool(tooltype::kEreaser, [] { return std::make_unique<CEreaser>(); });
    RegisterTool(tooltype::kFreePen, [] { return std::make_unique<CFreePen>(); });
    RegisterTool(tooltype::kMultipleCopy, [] { return std::make_unique<CMultipleCopy>(); });
    RegisterTool(tooltype::kSelectCopy, [] { return std::make_unique<CSelectCopy>(); });
    RegisterTool(tooltype::kMirrorV, [] { return std::make_unique<CMirrorV>(); });
    RegisterTool(tooltype::kRotate, [] { return std::make_unique<CRotate>(); });
    RegisterTool(tooltype::kFlip, [] { return std::make_unique<CFlip>(); });
    RegisterTool(tooltype::kRoll, [] { return std::make_unique<CRoll>(); });
    RegisterTool(tooltype::kCutout, [] { return std::make_unique<CCutout>(); });
    RegisterTool(tooltype::kMagicWand, [] { return std::make_unique<CMagicWand>(); });
    RegisterTool(tooltype::kPickMove, [] { return std::make_unique<CPickMove>(); });
    RegisterTool(tooltype::kBorder, [] { return std::make_unique<CBorder>(); });
    RegisterTool(tooltype::kLoadImg, [] { return std::make_unique<CLoadImg>(); });
    RegisterTool(tooltype::kResize, [] { return std::make_unique<CResize>(); });
    RegisterTool(tooltype::kClear, [] { return std::make_unique<CClear>(); });
    RegisterTool(tooltype::kClipboardMove, [] { return std::make_unique<CClipboardMove>(); });
    RegisterTool(tooltype::kSync, [] { return std::make_unique<CSync>(); });
    RegisterTool(tooltype::kLine, [] { return std::make_unique<CLine>(); });
    RegisterTool(tooltype::kRubber, [] { return std::make_unique<CRubber>(); });
    RegisterTool(tooltype::kCurveLine, [] { return std::make_unique<CCurveLine>(); });
    RegisterTool(tooltype::kInsertNullRow, [] { return std::make_unique<CInsertNullRow>(); });
    RegisterTool(tooltype::kReplaceColor, [] { return std::make_unique<CReplaceColor>(); });
    // This id and the one above make the same class, so the cast to CReplaceColor in the setup
    // below matches a tool made under either of them.
    RegisterTool(tooltype::kSwapColors, [] { return std::make_unique<CReplaceColor>(); });
    RegisterTool(tooltype::kChongSe, [] { return std::make_unique<CChongSe>(); });
    // The callback gets the tool as a CMoveTool reference, which keeps CReplaceColor out of the
    // code that starts a colour change.
    SetColourChangeSetup([](CMoveTool& tool, COLORREF from, COLORREF to, int mode) {
        // The pointer form of dynamic_cast yields null for a tool of an unrelated class; such a
        // tool is left as it is, without an error.
        if (auto* change = dynamic_cast<CReplaceColor*>(&tool)) {
            change->m_crFrom = from;
            change->m_crTo = to;
            change->m_nMode = mode;
        }
    });
    RegisterTool(tooltype::kRectangle, [] { return std::make_unique<CRectangle>(); });
    RegisterTool(tooltype::kEllipse, [] { return std::make_unique<CEllipse>(); });
    RegisterTool(tooltype::kRoundRect, [] { return std::make_unique<CRoundRect>(); });
    RegisterTool(tooltype::kRhomb, [] { return std::make_unique<CRhomb>(); });
    RegisterTool(tooltype::kFillPolygen, [] { return std::make_unique<CFillPolygen>(); });
}
