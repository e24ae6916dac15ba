/*
 * Maps a type id to a default-constructed tool and stamps the id on it, so the caller gets an
 * object whose m_nType matches the request.
 */
#include "heeleditor/HeelToolFactory.h"

#include "heeleditor/ClipboardMove.h"
#include "heeleditor/FillFlood.h"
#include "heeleditor/FreePen.h"
#include "heeleditor/IdleTools.h"
#include "heeleditor/InsertTools.h"
#include "heeleditor/LineRect.h"
#include "heeleditor/SelMove.h"

namespace kelvary {

std::unique_ptr<CMoveTool> CreateHeelTool(int type)
{
    std::unique_ptr<CMoveTool> tool;
    switch (type) {
    // One case per tool: case kToolX: tool = std::make_unique<CX>(); break;
    case kToolMoveMove: tool = std::make_unique<CMoveMove>(); break;
    case kToolInsertNullRow: tool = std::make_unique<CInsertNullRow>(); break;
    case kToolInsertNullCol: tool = std::make_unique<CInsertNullCol>(); break;
    case kToolDesign: tool = std::make_unique<CDesign>(); break;
    // This resize tool starts with a size of 0 by 0 and unfinished, and its Apply does nothing
    // until a real size is set; the constructor with arguments makes a ready one.
    case kToolResize: tool = std::make_unique<CResize>(); break;
    case kToolClipboardMove: tool = std::make_unique<CClipboardMove>(); break;
    case kToolSelMove: tool = std::make_unique<CSelMove>(); break;
    case kToolEreaser: tool = std::make_unique<CEreaser>(); break;
    case kToolFreePen: tool = std::make_unique<CFreePen>(); break;
    case kToolLine: tool = std::make_unique<CLine>(); break;
    case kToolRectangle: tool = std::make_unique<CRectangle>(); break;
    case kToolFillFlood: tool = std::make_unique<CFillFlood>(); break;
    // Unlisted ids, such as kToolHeelShaping, end here and give null, so callers must test the
    // result.
    default:
        break;
    }
    if (tool) tool->m_nType = type;
    return tool;
}

} // namespace kelvary
