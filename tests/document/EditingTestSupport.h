// Pieces of the tool and history tests: small tools of our own registered in the tool factory,
// views that count their repaints, and a shell that answers the tool box and active view.
#pragma once

#include "document/DocumentDoubles.h"
#include "document/SockDoc.h"
#include "document/ToolFactory.h"
#include "document/UndoHistory.h"
#include "tools/Raster.h"
#include "tools/ToolIds.h"

#include <span>
#include <vector>

namespace edittest {

// A pen: sets the cells along its drag to its colour.
class CTestPen : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CTestPen>(*this); }
    void OnMouseMove(IToolView*, UINT, int col, int row) override { m_points.push_back(POINT{col, row}); }
    void Apply(CCellLayer& layer) override
    {
        raster::Pen pen;
        pen.index = m_nColour;
        if (m_points.size() == 1)
            layer.Set(m_points[0].x, m_points[0].y, m_nColour);
        else
            raster::DrawPolyline(layer, std::span<const POINT>(m_points), pen);
    }
    bool KeepAfterCommit() const override { return m_bKeep; }

    std::vector<POINT> m_points;
    BYTE m_nColour = 1;
    bool m_bKeep = false;
};

// A selection tool: the base selection model is all it needs.
class CTestSelect : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CTestSelect>(*this); }
    void OnMouseMove(IToolView*, UINT, int, int) override {}
};

// Crops every layer it is applied to to its size.
class CTestResize : public CMoveTool
{
public:
    std::unique_ptr<CMoveTool> Clone() const override { return std::make_unique<CTestResize>(*this); }
    void OnMouseMove(IToolView*, UINT, int, int) override {}
    void Apply(CCellLayer& layer) override { ResizeLayerCrop(layer, m_nNewWidth, m_nNewHeight); }
    int m_nNewWidth = 0;
    int m_nNewHeight = 0;
};

// Registers the test tools for the lifetime of the object and takes them out again.
class CTestToolScope
{
public:
    CTestToolScope()
    {
        for (int type : {0, 2, 4, 5, 6, 7, 11, 14, 16, 18})
            RegisterTool(type, [] { return std::make_unique<CTestPen>(); });
        for (int type : {1, 3, 15, 17, 19, 21, 22})
            RegisterTool(type, [] { return std::make_unique<CTestSelect>(); });
        RegisterTool(tooltype::kResize, [] { return std::make_unique<CTestResize>(); });
    }
    ~CTestToolScope()
    {
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
    }
};

class CCountingView : public CLayerView
{
public:
    using CLayerView::CLayerView;
    void Invalidate() override { ++invalidations; }
    void UpdateLayerSize() override { ++sizeUpdates; }
    // A layer of another kind the view paints with its own (-1: none), as a merged layer.
    bool ShowsLayer(int kind) const override { return kind == Kind() || kind == alsoShows; }
    int invalidations = 0;
    int sizeUpdates = 0;
    int alsoShows = -1;
};

class CEditingShell : public CFakeDocumentShell
{
public:
    int ActiveViewKind() const override { return activeKind; }
    int ToolBoxToolId() const override { return toolBoxId; }
    void ActivateTool(int id) override { activated.push_back(id); }
    void UpdateContextToolbar(bool show) override { contextToolbar.push_back(show); }
    void RepaintColourBar() override { ++colourBarRepaints; }

    int activeKind = -1;
    int toolBoxId = 5;
    std::vector<int> activated;
    std::vector<bool> contextToolbar;
    int colourBarRepaints = 0;
};

} // namespace edittest
