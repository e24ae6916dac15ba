// The main window's colour commands: the colour context toolbar of a floating block's colours and
// the colour change of the active view.
#include "document/ColourCommands.h"
#include "document/DocumentServices.h"
#include "document/SockDoc.h"
#include "document/widgets/DrawView.h"
#include "patterndata/PatFile.h"
#include "shell/AppContext.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/ContextToolbar.h"
#include "shell/widgets/MainFrame.h"
#include "tools/ToolIds.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace {

// The layer of the view holds marker cells for its colour 1.
bool IsMarkerView(const CDrawView* view)
{
    // The answer depends on the current machine type as well as on the view's kind, so it is asked
    // anew each time and not kept. A null view gives false.
    return view && UsesMarkerColour(GetCurrentMachineType(), view->Kind());
}

} // namespace

void CMainFrame::RegisterColourHandlers()
{
    SetCommandHandler(ID_REPLACE_COLOUR, [this] { DoColourChange(tooltype::kReplaceColor); },
                      [this](QAction& a) { a.setEnabled(IsColourChangeEnabled(GetActiveDrawView())); });
    SetCommandHandler(ID_SWAP_COLOURS, [this] { DoColourChange(tooltype::kSwapColors); },
                      [this](QAction& a) { a.setEnabled(IsColourChangeEnabled(GetActiveDrawView())); });
    SetCommandHandler(ID_REPEAT_COLOUR, [this] { DoRecolour(); },
                      [this](QAction& a) { a.setEnabled(IsRecolourEnabled(GetActiveDrawView())); });
    // Each button stands for the colour flag in its data (set when the toolbar is filled).
    const auto flagOf = [](const QAction* action) {
        // A missing action gives -1, the same value as a button that carries no colour.
        const int flag = action ? action->data().toInt() : -1;
        // The result is used as an index into the document's colour arrays, so anything outside 0
        // to kFloatingColourCount - 1 becomes -1, which the handlers below test for before
        // indexing.
        return flag >= 0 && flag < kFloatingColourCount ? flag : -1;
    };
    for (UINT id = ID_CONTEXT_COLOUR_FIRST; id <= ID_CONTEXT_COLOUR_LAST; ++id) {
        QAction* button = Action(id);
        if (button) {
            button->setCheckable(true);
            // An action without data would read as 0 through toInt and so pass for colour flag 0.
            // The -1 keeps a button idle until the toolbar is filled.
            button->setData(-1);
        }
        SetCommandHandler(
            id,
            [this, button, flagOf] {
                CDrawView* view = GetActiveDrawView();
                auto* doc = dynamic_cast<CSockDoc*>(ActiveDocument());
                // The flag is read from the button at the click, not captured at registration,
                // because each filling of the toolbar may give the same button another colour.
                if (doc && flagOf(button) >= 0)
                    ToggleContextColour(*doc, flagOf(button), IsMarkerView(view));
                UpdateCommandUI();
            },
            [this, flagOf](QAction& a) {
                const auto* doc = dynamic_cast<const CSockDoc*>(ActiveDocument());
                const int flag = flagOf(&a);
                // The sign test must stand before the indexing: -1 converted to size_t would be a
                // huge index.
                a.setEnabled(doc && flag >= 0 && doc->m_bColourPresent[std::size_t(flag)]);
                a.setChecked(doc && flag >= 0 && doc->m_bColourMarked[std::size_t(flag)]);
            });
    }
}

// Showing refills the buttons from the active view and document first; hiding only changes the
// visibility and leaves the buttons' flags as they were.
void CMainFrame::UpdateContextToolbar(bool show)
{
    if (!m_contextToolbar)
        return;
    if (show) {
        const CDrawView* view = GetActiveDrawView();
        const auto* doc = dynamic_cast<const CSockDoc*>(ActiveDocument());
        const ColourLegend legend = view ? view->Legend() : ColourLegend();
        // Hides the whole range first, since the filling loop skips buttons that are not shown and
        // would otherwise leave those of an earlier block visible.
        for (UINT id = ID_CONTEXT_COLOUR_FIRST; id <= ID_CONTEXT_COLOUR_LAST; ++id)
            if (QAction* action = Action(id))
                action->setVisible(false);
        if (view && doc) {
            const auto buttons = ContextColourButtons(*doc, legend, IsMarkerView(view));
            for (int k = 0; k < kContextColourButtons; ++k) {
                const ContextColourButton& button = buttons[std::size_t(k)];
                QAction* action = Action(ID_CONTEXT_COLOUR_FIRST + UINT(k));
                if (!action || !button.shown)
                    continue;
                // Position and flag are separate: if the entry at k = 0 has flag 5, the first
                // button appears at ID_CONTEXT_COLOUR_FIRST, and clicking it toggles colour 5, not
                // colour 0.
                action->setData(button.flag);
                action->setIcon(CContextToolbar::ColourIcon(button.colour));
                action->setIconText(button.label);
                // The enabled and checked states are set here as well as in the update handler, so
                // the bar is right when it appears, without waiting for the next UpdateCommandUI.
                action->setEnabled(true);
                action->setChecked(button.marked);
                action->setVisible(true);
            }
        }
        // The buttons of the column are as wide as the widest.
        int width = 0;
        for (UINT id = ID_CONTEXT_COLOUR_FIRST; id <= ID_CONTEXT_COLOUR_LAST; ++id)
            if (QWidget* widget = m_contextToolbar->widgetForAction(Action(id))) {
                // Drops the minimum left by the previous filling before measuring, so an earlier,
                // wider label does not set the width again.
                widget->setMinimumWidth(0);
                width = std::max(width, widget->sizeHint().width());
            }
        // A second pass is needed because the widest button is known only after all have been
        // measured: hints of 40, 55 and 48 give each button a minimum of 55.
        for (UINT id = ID_CONTEXT_COLOUR_FIRST; id <= ID_CONTEXT_COLOUR_LAST; ++id)
            if (QWidget* widget = m_contextToolbar->widgetForAction(Action(id)))
                widget->setMinimumWidth(width);
        // Has to follow the new minimum widths, as the bar's own size is derived from its buttons.
        m_contextToolbar->adjustSize();
        m_contextToolbar->updateGeometry();
    }
    m_contextToolbar->setVisible(show);
}

// Replacing and swapping share this path: the request is filled from the view, the dialog puts the
// chosen pair into it, and ChangeColours then applies that pair. Any other tool type is ignored.
void CMainFrame::DoColourChange(int toolType)
{
    if (toolType != tooltype::kReplaceColor && toolType != tooltype::kSwapColors)
        return;
    CDrawView* view = GetActiveDrawView();
    if (!view || !view->Document())
        return;
    ColourChangeRequest request;
    request.swap = toolType == tooltype::kSwapColors;
    // The first list holds the colours of the selection, the second the view's legend.
    GetUsedColours(*view, request.usedColours);
    request.legend = view->Legend();
    // A cancelled dialog ends the command here, before anything in the pattern has been changed.
    if (!DocumentDialogs().RunColourChange(request))
        return;
    // The dialog may have let the view go (its document closed meanwhile).
    if (CDrawView* active = GetActiveDrawView(); active == view && view->Document())
        ChangeColours(*view, request.swap ? 1 : 0, request.first, request.second);
}

// Works like DoColourChange, but PrepareRecolour fills the request and can refuse.
void CMainFrame::DoRecolour()
{
    CDrawView* view = GetActiveDrawView();
    RecolourRequest request;
    // The order of the tests matters: the view must exist before it is prepared, and the dialog
    // opens only with a request that PrepareRecolour has accepted.
    if (!view || !PrepareRecolour(*view, request) || !DocumentDialogs().RunRecolour(request))
        return;
    // The dialog may have let the view go (its document closed meanwhile).
    if (CDrawView* active = GetActiveDrawView(); active == view && view->Document())
        ApplyRecolour(*view, request);
}
