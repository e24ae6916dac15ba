// The tool factory: makes the tool object of a tool type id. The drawing tools register their
// makers here (a table, so that the document does not depend on every tool class); a type with
// no tool object (27, 32, 34, anything outside 0..35) or with no maker registered makes nothing.
#pragma once

#include "tools/MoveTool.h"

#include <functional>
#include <memory>

using ToolMaker = std::function<std::unique_ptr<CMoveTool>()>;

// Enters the maker of a type, replacing an earlier one; false (nothing entered) for a type that
// has no tool object or an empty maker.
bool RegisterTool(int type, ToolMaker maker);
// Removes the maker of a type.
void UnregisterTool(int type);
bool IsToolRegistered(int type);
// A new tool of the type, or NULL (no tool object, nothing registered, or the maker failed).
// The tool's m_nToolType is left to the caller.
std::unique_ptr<CMoveTool> CreateTool(int type);
