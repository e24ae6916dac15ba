/*
 * Keeps one maker function per tool type and calls it to build a tool, so a type yields a tool
 * only while a maker is registered for it.
 */
#include "document/ToolFactory.h"

#include "tools/ToolIds.h"

#include <array>
#include <new>

namespace {

std::array<ToolMaker, tooltype::kCount>& Makers()
{
    // Built on the first call, so even a registration during static initialisation finds the array
    // ready.
    static std::array<ToolMaker, tooltype::kCount> makers;
    return makers;
}

} // namespace

bool RegisterTool(int type, ToolMaker maker)
{
    if (!tooltype::HasToolObject(type) || !maker)
        return false;
    // A second registration of a type replaces the first.
    Makers()[std::size_t(type)] = std::move(maker);
    return true;
}

void UnregisterTool(int type)
{
    if (type >= 0 && type < tooltype::kCount)
        Makers()[std::size_t(type)] = nullptr;
}

bool IsToolRegistered(int type)
{
    return tooltype::HasToolObject(type) && Makers()[std::size_t(type)] != nullptr;
}

std::unique_ptr<CMoveTool> CreateTool(int type)
{
    if (!IsToolRegistered(type))
        return nullptr;
    try {
        // Exceptions other than a failed allocation pass through to the caller.
        return Makers()[std::size_t(type)]();
    } catch (const std::bad_alloc&) {
        // A failed allocation leaves the document without a tool, as an unknown id does.
        return nullptr;
    }
}
