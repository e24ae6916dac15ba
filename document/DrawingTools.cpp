#include "document/DrawingTools.h"

#include "document/ToolFactory.h"
#include "tools/Border.h"
#include "tools/FreePen.h"
#include "tools/MoveMove.h"
#include "tools/SelMove.h"
#include "tools/SmallTools.h"
#include "tools/Sync.h"
#include "tools/ToolIds.h"

void RegisterDrawingTools()
{
    RegisterTool(tooltype::kMoveMove, [] { return std::make_unique<CMoveMove>(); });
    RegisterTool(tooltype::kSelMove, [] { return std::make_unique<CSelMove>(); });
    RegisterTool(tooltype::kEreaser, [] { return std::make_unique<CEreaser>(); });
    RegisterTool(tooltype::kFreePen, [] { return std::make_unique<CFreePen>(); });
    RegisterTool(tooltype::kPickMove, [] { return std::make_unique<CPickMove>(); });
    RegisterTool(tooltype::kBorder, [] { return std::make_unique<CBorder>(); });
    RegisterTool(tooltype::kLoadImg, [] { return std::make_unique<CLoadImg>(); });
    RegisterTool(tooltype::kResize, [] { return std::make_unique<CResize>(); });
    RegisterTool(tooltype::kClear, [] { return std::make_unique<CClear>(); });
    RegisterTool(tooltype::kClipboardMove, [] { return std::make_unique<CClipboardMove>(); });
    RegisterTool(tooltype::kSync, [] { return std::make_unique<CSync>(); });
}
