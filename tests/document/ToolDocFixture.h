// A pattern document with windowless views for the tests of the real drawing tools: the tools
// are made by the tool factory as the program registers them, mouse and key messages go through
// the views' own routing (at a cell size of 8 unless a test sets another, nothing scrolled: the
// helpers take cells and press the middle of the cell), actions
// are committed into the undo history, and a helper checks that undo, redo and the fold of the
// oldest action give the same cells.
#pragma once

#include "document/DrawingTools.h"
#include "document/ViewInput.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/document/InputViewDouble.h"
#include "tests/tools/CellPictures.h"
#include "tools/FreePen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace edittest {

class ToolDocFixture : public ::testing::Test
{
protected:
    static constexpr int kDefaultWidth = 12;
    static constexpr int kDefaultHeight = 8;
    // The layer of the default size with every cell 0.
    static constexpr std::string_view kBlank = "............\n"
                                               "............\n"
                                               "............\n"
                                               "............\n"
                                               "............\n"
                                               "............\n"
                                               "............\n"
                                               "............\n";

    ToolDocFixture()
    {
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
        RegisterDrawingTools();
        m_savedSettings = *GetToolSettings();
        g_bKeyboardDraw = false;
        SetDocumentShell(&shell);
        shell.machineType = 0;
        shell.toolBoxId = tooltype::kSelMove;
        MakeDocument(kDefaultWidth, kDefaultHeight);
        ToolSettingsEx& settings = *GetToolSettings();
        settings.m_crFore = ColorTable[1];
        settings.m_crBack = ColorTable[0];
        settings.m_bBitmapTransparent = 0;
    }
    ~ToolDocFixture() override
    {
        DropDocument();
        SetDocumentShell(nullptr);
        static_cast<ToolSettings&>(*GetToolSettings()) = m_savedSettings;
        g_bKeyboardDraw = false;
        for (int type = 0; type < tooltype::kCount; ++type)
            UnregisterTool(type);
    }

    // A new document of the size with a view of every kind (the strip 7 columns wide); every
    // layer blank.
    void MakeDocument(int width, int height)
    {
        DropDocument();
        doc = std::make_unique<CSockDoc>();
        doc->m_pData = std::make_unique<CBASEDATA>();
        doc->m_pData->Create(PatternSizeRecord{DWORD(width), DWORD(height), 6, 0, 8, 8, 20});
        for (int kind = 0; kind < kViewKindCount; ++kind) {
            const bool strip = kind == kControlStripKind;
            views.push_back(std::make_unique<CFakeView>(kind, doc.get(), strip ? QSize(7, height) : QSize(width, height),
                                                        QSize(width * 20 + 40, height * 20 + 40)));
            views.back()->SetCellSize(m_nCellSize);
            doc->AttachView(views.back().get());
        }
        doc->SetDrawTarget(0);
    }

    // The layer of a view (work and base) becomes the picture (see CellPictures.h); the picture
    // must have the document's size.
    void SetLayer(std::string_view picture, int kind = 0)
    {
        const CCellLayer layer = cellpictures::FromPicture(picture);
        ASSERT_EQ(layer.Width(), int(doc->m_pData->m_nWidth));
        ASSERT_EQ(layer.Height(), int(doc->m_pData->m_nHeight));
        View(kind).Layers().m_bmpWork = layer;
        View(kind).Layers().m_bmpBase = layer;
    }
    std::string Picture(int kind = 0) { return cellpictures::ToPicture(View(kind).Layers().m_bmpWork); }
    std::string BasePicture(int kind = 0) { return cellpictures::ToPicture(View(kind).Layers().m_bmpBase); }

    CFakeView& View(int kind = 0) { return *views[std::size_t(kind)]; }
    CMoveTool* Tool() { return doc->GetTool(); }
    template <class T> T* ToolAs() { return dynamic_cast<T*>(doc->GetTool()); }
    int UndoCount() const { return int(doc->Editing().UndoNames().size()); }

    // The tool box picks a tool (the document keeps it after every commit) for a view.
    void Choose(int type, int kind = 0, bool keepSelection = false)
    {
        shell.toolBoxId = type;
        shell.activeKind = kind;
        doc->SetTool(type, keepSelection);
        ASSERT_TRUE(doc->GetTool()) << "no tool of type " << type;
        doc->GetTool()->m_nViewKind = kind;
    }

    // Every view shows its cells at the size (1..20; the views stay unscrolled).
    void SetCellSize(int z)
    {
        m_nCellSize = z;
        for (auto& view : views)
            view->SetCellSize(z);
    }
    // The client point in the middle of a cell.
    QPoint At(int col, int row) const { return QPoint(col * m_nCellSize + m_nCellSize / 2, row * m_nCellSize + m_nCellSize / 2); }

    // Mouse and keys as the view hands them on.
    void Down(int col, int row, int kind = 0, UINT extra = 0)
    {
        viewinput::OnLButtonDown(View(kind), MK_LBUTTON | extra, At(col, row));
    }
    void Move(int col, int row, int kind = 0, UINT buttons = MK_LBUTTON)
    {
        viewinput::OnMouseMove(View(kind), buttons, At(col, row));
    }
    void Up(int col, int row, int kind = 0) { viewinput::OnLButtonUp(View(kind), 0, At(col, row)); }
    void DblClk(int col, int row, int kind = 0) { viewinput::OnLButtonDblClk(View(kind), MK_LBUTTON, At(col, row)); }
    void RightDown(int col, int row, int kind = 0) { viewinput::OnRButtonDown(View(kind), MK_RBUTTON, At(col, row)); }
    bool Key(UINT key, int kind = 0, UINT modifiers = 0)
    {
        return viewinput::OnKeyDown(View(kind), ToolKeyMessage{WM_KEYDOWN, key, modifiers});
    }
    // A press, moves through the cells with the button held, and the release at the last cell.
    void Drag(std::initializer_list<POINT> cells, int kind = 0)
    {
        const POINT* p = cells.begin();
        Down(p->x, p->y, kind);
        for (++p; p != cells.end(); ++p)
            Move(p->x, p->y, kind);
        Up((p - 1)->x, (p - 1)->y, kind);
    }

    // The last action replays to the same cells: undo gives back what was there before it, redo
    // the cells it made, and after fifteen more actions (single cells painted at the given
    // spare cell, which the action must not touch) have folded it into the base copy, undoing
    // those fifteen gives its cells again, now from the base.
    void ExpectReplaysSame(std::string_view before, POINT spare, int kind = 0)
    {
        const std::string after = Picture(kind);
        const int toolBox = shell.toolBoxId;
        ASSERT_GE(UndoCount(), 1);
        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Picture(kind), before) << "undo";
        EXPECT_EQ(doc->Redo(1), 1);
        EXPECT_EQ(Picture(kind), after) << "redo";
        for (int i = 0; i < 15; ++i)
            PaintSpareCell(spare, BYTE(1 + i % 5), kind);
        EXPECT_EQ(doc->Undo(15), 15);
        EXPECT_EQ(Picture(kind), after) << "after the fold";
        EXPECT_EQ(BasePicture(kind), after) << "the fold wrote the base copy";
        Choose(toolBox, kind);
    }

    // One committed action: the pen paints one cell of a view.
    void PaintSpareCell(POINT cell, BYTE colour, int kind = 0)
    {
        shell.toolBoxId = tooltype::kFreePen;
        doc->SetTool(tooltype::kFreePen, false);
        CMoveTool* pen = doc->GetTool();
        ASSERT_TRUE(pen);
        pen->m_nViewKind = kind;
        GetToolSettings()->m_crFore = ColorTable[colour];
        Down(cell.x, cell.y, kind);
        Up(cell.x, cell.y, kind);
    }

    CEditingShell shell;
    std::unique_ptr<CSockDoc> doc;
    std::vector<std::unique_ptr<CFakeView>> views;

private:
    void DropDocument()
    {
        if (doc)
            for (auto& view : views)
                doc->DetachView(view.get());
        doc.reset();
        views.clear();
    }

    ToolSettings m_savedSettings;
    int m_nCellSize = 8;
};

} // namespace edittest
