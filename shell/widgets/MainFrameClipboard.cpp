// The main window's picture and clipboard commands for the active pattern view: cut, copy, paste,
// delete and clear, picture import and export, the printable copy and the copy into another view.
#include "document/LayerExchange.h"
#include "document/SockDoc.h"
#include "document/ViewContextMenu.h"
#include "document/ViewInput.h"
#include "document/widgets/DrawView.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/MainFrame.h"
#include "tools/MoveTool.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The view has a document.
bool HasDocument(const CDrawView* view) { return view && view->Document(); }

// A pattern view (kinds 0..12) with a work layer.
bool IsPatternView(const CDrawView* view)
{
    // HasDocument has to come first: it turns a null view into false before Kind and Layers are
    // read through the pointer. Kinds 0 and 12 both still count as pattern views, while 13 or a
    // negative kind does not.
    return HasDocument(view) && view->Kind() >= 0 && view->Kind() <= 12 && !view->Layers().m_bmpWork.IsEmpty();
}

// Null stands for a missing view, a missing document or a null from GetTool alike, so callers need
// one test of the result before they ask for a selection or a floating block.
const CMoveTool* ToolOf(const CDrawView* view)
{
    return HasDocument(view) ? view->Document()->GetTool() : nullptr;
}

// Takes over the data in every case: on a false return the unique_ptr still deletes it, so the
// caller has nothing to free.
bool PutOnClipboard(std::unique_ptr<QMimeData> data)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !data)
        return false;
    // The clipboard becomes the owner of the data object. Passing get() instead of release() would
    // leave two owners and have it deleted twice.
    clipboard->setMimeData(data.release());
    return true;
}

} // namespace

// Returns an empty string when the dialog is cancelled or yields no file, which the export
// commands take as the sign to write nothing. The dialog is modal but runs its own event loop, so
// a caller must check its view again afterwards.
QString CMainFrame::AskBmpSaveName()
{
    // Asks before overwriting; a name without extension gets ".bmp".
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts the name of a file that does not exist yet, as a first export needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(exchange::BmpSaveFilter());
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void CMainFrame::RegisterClipboardHandlers()
{
    using namespace exchange;
    // The handlers run long after this loop has ended, so they hold their own copy of the flag,
    // not a reference to the loop variable.
    for (const bool cut : {true, false})
        SetCommandHandler(
            cut ? ID_EDIT_CUT : ID_EDIT_COPY,
            [this, cut] {
                if (CDrawView* view = GetActiveDrawView(); HasDocument(view))
                    CopyOrCutSelection(*view, cut, PutOnClipboard);
                UpdateCommandUI();
            },
            [this](QAction& a) {
                const CDrawView* view = GetActiveDrawView();
                a.setEnabled(HasDocument(view) && HasSelectionBlock(*view));
            });
    SetCommandHandler(
        ID_EDIT_PASTE,
        [this] {
            if (CDrawView* view = GetActiveDrawView(); HasDocument(view))
                PasteIntoView(*view, QGuiApplication::clipboard()->mimeData());
            UpdateCommandUI();
        },
        [this](QAction& a) {
            // Without a document the test stops at its first half and the clipboard's data is not
            // examined.
            a.setEnabled(HasDocument(GetActiveDrawView()) && OffersPicture(QGuiApplication::clipboard()->mimeData()));
        });
    SetCommandHandler(
        ID_EDIT_CLEAR,
        [this] {
            if (CDrawView* view = GetActiveDrawView(); HasDocument(view))
                DeleteInView(*view);
            UpdateCommandUI();
        },
        [this](QAction& a) {
            const CMoveTool* tool = ToolOf(GetActiveDrawView());
            // Either a floating block or a plain selection is enough here, unlike the export of a
            // selection below, which needs a floating block.
            a.setEnabled(tool && (tool->HasFloatingBitmap() || tool->HasSelection()));
        });
    SetCommandHandler(
        ID_EDIT_CLEAR_ALL,
        [this] {
            if (CDrawView* view = GetActiveDrawView(); HasDocument(view))
                ClearInView(*view);
            UpdateCommandUI();
        },
        [this](QAction& a) { a.setEnabled(HasDocument(GetActiveDrawView())); });
    SetCommandHandler(
        ID_IMPORT_BITMAP,
        [this] {
            if (CDrawView* view = GetActiveDrawView(); IsPatternView(view))
                ImportPicture(*view);
            UpdateCommandUI();
        },
        [this](QAction& a) { a.setEnabled(IsPatternView(GetActiveDrawView())); });
    SetCommandHandler(
        ID_EXPORT_BITMAP,
        [this] {
            CDrawView* view = GetActiveDrawView();
            if (!IsPatternView(view))
                return;
            const QString path = AskBmpSaveName();
            // The pointer from before the dialog is only compared, not followed, until it is known
            // to be the active view still. If another view became active or this one was closed
            // meanwhile, nothing is written.
            if (!path.isEmpty() && GetActiveDrawView() == view)
                ExportLayer(*view, path);
        },
        [this](QAction& a) { a.setEnabled(IsPatternView(GetActiveDrawView())); });
    SetCommandHandler(
        ID_EXPORT_SELECTION,
        [this] {
            CDrawView* view = GetActiveDrawView();
            const CMoveTool* tool = ToolOf(view);
            // Tested before the dialog, so the user is not asked for a file name when there is no
            // floating block to write.
            if (!tool || !tool->HasFloatingBitmap())
                return;
            const QString path = AskBmpSaveName();
            if (!path.isEmpty() && GetActiveDrawView() == view)
                ExportFloatingBlock(*view, path);
        },
        [this](QAction& a) {
            const CMoveTool* tool = ToolOf(GetActiveDrawView());
            a.setEnabled(tool && tool->HasFloatingBitmap());
        });
    SetCommandHandler(
        ID_SAVE_PRINT_DOCUMENT,
        [this] {
            CDrawView* view = GetActiveDrawView();
            if (!IsPatternView(view))
                return;
            const QString path = AskBmpSaveName();
            if (!path.isEmpty() && GetActiveDrawView() == view)
                ExportPrintDocument(*view, path);
        },
        [this](QAction& a) { a.setEnabled(IsPatternView(GetActiveDrawView())); });
    // The range includes its last id, and each pass registers a handler with its own copy of the
    // id.
    for (UINT id = ctxcmd::kTransferFirst; id <= ctxcmd::kTransferLast; ++id)
        SetCommandHandler(
            id,
            [this, id] {
                // The target is worked out when the command runs, from the id and the kind of the
                // view active at that moment, so it cannot be fixed at registration.
                if (CDrawView* view = GetActiveDrawView(); HasDocument(view))
                    TransferToView(*view, TransferTargetKind(id, view->Kind()));
                UpdateCommandUI();
            },
            [this](QAction& a) { a.setEnabled(HasDocument(GetActiveDrawView())); });
}
