// A tool for the types whose class the program does not register yet, for the tests of the
// commands that choose such a tool: it keeps what the tool factory and the commands give it and
// draws nothing.
#pragma once

#include "document/ToolFactory.h"
#include "tools/MoveTool.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace edittest {

class CStandInTool : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CStandInTool>(*this); }
    void OnMouseMove(IToolView*, UINT, int, int) override {}
};

// The stand-in is the tool of each type that has no maker, for the lifetime of the scope.
class CStandInToolScope
{
public:
    CStandInToolScope(std::initializer_list<int> types)
    {
        for (int type : types)
            if (!IsToolRegistered(type) && RegisterTool(type, [] { return std::make_unique<CStandInTool>(); }))
                m_types.push_back(type);
    }
    ~CStandInToolScope()
    {
        for (int type : m_types)
            UnregisterTool(type);
    }
    CStandInToolScope(const CStandInToolScope&) = delete;
    CStandInToolScope& operator=(const CStandInToolScope&) = delete;

private:
    std::vector<int> m_types;
};

} // namespace edittest
