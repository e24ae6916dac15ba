// Creates the heel editor's tools by type id.
#pragma once

#include "heeleditor/MoveTool.h"

#include <memory>

namespace kelvary {

// A fresh tool of the type with its type id set; null for a type the editor does not know.
std::unique_ptr<CMoveTool> CreateHeelTool(int type);

} // namespace kelvary
