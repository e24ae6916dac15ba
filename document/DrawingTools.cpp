#include "document/DrawingTools.h"

#include "document/ToolFactory.h"
#include "tools/Cutout.h"
#include "tools/FreePen.h"
#include "tools/MoveMove.h"
#include "tools/SelMove.h"
#include "tools/ToolIds.h"

void RegisterDrawingTools()
{
    RegisterTool(tooltype::kMoveMove, [] { return std::make_unique<CMoveMove>(); });
    RegisterTool(tooltype::kSelMove, [] { return std::make_unique<CSelMove>(); });
    RegisterTool(tooltype::kEreaser, [] { return std::make_unique<CEreaser>(); });
    RegisterTool(tooltype::kFreePen, [] { return std::make_unique<CFreePen>(); });
    RegisterTool(tooltype::kCutout, [] { return std::make_unique<CCutout>(); });
    RegisterTool(tooltype::kMagicWand, [] { return std::make_unique<CMagicWand>(); });
}
