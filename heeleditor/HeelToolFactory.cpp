#include "heeleditor/HeelToolFactory.h"

#include "heeleditor/SelMove.h"

namespace kelvary {

std::unique_ptr<CMoveTool> CreateHeelTool(int type)
{
    std::unique_ptr<CMoveTool> tool;
    switch (type) {
    // One case per tool: case kToolX: tool = std::make_unique<CX>(); break;
    case kToolSelMove: tool = std::make_unique<CSelMove>(); break;
    default:
        break;
    }
    if (tool) tool->m_nType = type;
    return tool;
}

} // namespace kelvary
