// A pattern view without a window for the tests of the input routing and the colour commands.
#pragma once

#include "document/ColourCommands.h"
#include "document/LayerExchange.h"
#include "document/ViewInput.h"

#include <QSize>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace edittest {

// A view without a window: scroll positions stay within pixel size less client size.
class CFakeView : public IInputView
{
public:
    // The view starts unscrolled at a cell size of 1 and does not attach itself to the document;
    // whoever creates it calls AttachView.
    CFakeView(int kind, CSockDoc* doc, QSize cells, QSize client) : m_kind(kind), m_doc(doc), m_cells(cells), m_client(client)
    {
        // Work and base layers start with the same cells and the view's own size.
        m_layers.m_bmpWork = CCellLayer(cells.width(), cells.height());
        m_layers.m_bmpBase = m_layers.m_bmpWork;
    }

    int Kind() const override { return m_kind; }
    CViewLayers& Layers() override { return m_layers; }
    const CViewLayers& Layers() const override { return m_layers; }
    QString GetCellText(int x, int y) const override { return viewinput::GetCellText(*this, x, y); }
    void Invalidate() override { ++invalidations; }

    void SetMouseCapture() override { m_captured = true; }
    void ReleaseMouseCapture() override { m_captured = false; }
    bool HasMouseCapture() const override { return m_captured; }
    // Width and height come from the view's own cells, not from the document, so a strip built 7
    // columns wide reports 7.
    int PatternWidth() const override { return m_cells.width(); }
    int PatternHeight() const override { return m_cells.height(); }
    // Worked out from the client point on each call, so a new cursor position needs no other
    // update.
    POINT CursorCell() const override { return viewinput::ClientToCell(*this, cursor); }
    void MoveCursorByArrowKey(const ToolKeyMessage& message) override { viewinput::MoveCursorByArrowKey(*this, message); }

    CSockDoc* Document() const override { return m_doc; }
    bool IsInitialised() const override { return true; }
    int CellSize() const override { return m_z; }
    void SetCellSize(int z) override
    {
        m_z = z;
        // A new cell size changes the scroll range, so the old position is clamped again. With 12
        // x 8 cells and a 100 x 100 client, going from size 20 to 10 pulls (140, 60) back to (20,
        // 0).
        SetScrollPos(m_scroll);
    }
    QSize LayerSize() const override { return m_cells; }
    QSize PixelSize() const override { return m_cells * m_z; }
    QPoint ScrollPos() const override { return m_scroll; }
    void SetScrollPos(QPoint p) override
    {
        // A client larger than the pixels gives a negative difference; raising it to 0 keeps the
        // upper bound valid for std::clamp and leaves (0, 0) as the sole position.
        const QSize max = (PixelSize() - m_client).expandedTo(QSize(0, 0));
        m_scroll = QPoint(std::clamp(p.x(), 0, max.width()), std::clamp(p.y(), 0, max.height()));
        // Runs after the clamped position is stored, and also when that position did not change. A
        // callback that always sets the scroll position again would recurse without end.
        if (onScrollSet)
            onScrollSet();
    }
    QSize ClientSize() const override { return m_client; }
    void SetClient(QSize client)
    {
        m_client = client;
        // A larger client shortens the scroll range, so the position must be clamped again.
        SetScrollPos(m_scroll);
    }
    QPoint ZoomScroll() const override { return zoomScroll; }
    const ColourLegend& Legend() const override { return legend; }
    int ForeLegendPos() const override { return fore; }
    int BackLegendPos() const override { return back; }
    void SetLegendPos(bool foreground, int position) override { (foreground ? fore : back) = position; }
    QPoint CursorPos() const override { return cursor; }
    void MoveCursorTo(QPoint client) override { cursor = client; }
    std::optional<QSize> PatternPaneClient() const override { return patternPane; }
    void ShowStringMessage(UINT id) override { messages.push_back(id); }
    // The Delete key counts; it runs the delete command when a test asks for it.
    void RunDeleteCommand() override
    {
        ++deletes;
        if (runDeletes)
            exchange::DeleteInView(*this);
    }
    // The clipboard's fill picture: none unless a test puts one there.
    bool TakeClipboardFillPicture(CCellLayer& picture) override
    {
        // On false the caller's picture stays untouched; on true the stored one remains for later
        // calls.
        if (!clipboardPicture) return false;
        picture = *clipboardPicture;
        return true;
    }
    void EndTextEdit() override { ++textEditEnds; }
    // The floating block's colours as the program reads them, when a test asks for it.
    void RefreshFloatingColours() override
    {
        // The leading :: is needed because this method hides the free function of the same name.
        if (readFloatingColours && m_doc)
            ::RefreshFloatingColours(*m_doc, m_kind);
    }

    ColourLegend legend;
    int fore = 1;
    int back = 0;
    QPoint cursor;
    QPoint zoomScroll;
    std::optional<QSize> patternPane;
    std::vector<UINT> messages;
    int deletes = 0;
    bool runDeletes = false;
    std::optional<CCellLayer> clipboardPicture;
    int textEditEnds = 0;
    bool readFloatingColours = false;
    int invalidations = 0;
    std::function<void()> onScrollSet;

private:
    int m_kind;
    // Not owned; the document must outlive any call that uses it.
    CSockDoc* m_doc;
    QSize m_cells;
    QSize m_client;
    CViewLayers m_layers;
    int m_z = 1;
    QPoint m_scroll;
    bool m_captured = false;
};

} // namespace edittest
