// The main window's side of the docked chain editor: what it is loaded with, when, and where
// its writes may go.
#include "shell/widgets/MainFrame.h"

#include "chain/widgets/CatPaneDlg.h"
#include "document/DocumentServices.h"
#include "document/SockDoc.h"
#include "document/widgets/ChildFrame.h"
#include "shell/FrameCommands.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QMouseEvent>

namespace {

// A left-button release anywhere on the chain editor's dock (its title and frame, or any field,
// tree, grid or button of the editor inside it) gives the pane its working extent again, once the
// release has been handled. The editor's children take their releases themselves, so the filter
// watches the application's releases and keeps those inside the chain pane's dock; several
// releases of one click (a child's passed on to its parents) lay the pane out once.
class CCatPaneRelease : public QObject
{
public:
    CCatPaneRelease(QWidget* pane, CMainFrame* frame) : QObject(pane), m_frame(frame)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType()
            || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || m_bQueued)
            return false;
        QDockWidget* dock = m_frame->Pane(ID_CHAIN_PANE);
        auto* widget = static_cast<QWidget*>(watched);
        if (!dock || (widget != dock && !dock->isAncestorOf(widget)))
            return false;
        m_bQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bQueued = false;
                m_frame->ResizeCatPane();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    CMainFrame* m_frame;
    bool m_bQueued = false;
};

} // namespace

QWidget* CMainFrame::MakeCatPane()
{
    m_pCatPane = new CCATPane([this] {
        const IDocumentShell& shell = DocumentShell();
        ChainEditorSetup setup;
        setup.machineType = shell.CurrentMachineType();
        setup.commandCodes = shell.CurrentCommandCodes();
        setup.valveNames = shell.CurrentValveNames();
        auto dialog = std::make_unique<CCATPaneDlg>(std::move(setup));
        // "编辑动作" is the action-level chain command of the window.
        dialog->SetEditActionsHandler([this] { RunCommand(ID_CHAIN_ACTION_EDIT); });
        dialog->SetDensityEditor([](std::array<BYTE, 16>& cylinder, std::array<BYTE, 16>& edge, std::array<BYTE, 16>& sinker) {
            return RunDensityTables(DocumentDialogs(), cylinder, edge, sinker);
        });
        return dialog;
    });
    new CCatPaneRelease(m_pCatPane, this);
    return m_pCatPane;
}

bool CMainFrame::IsDocumentOpen(const CDocument* document) const
{
    if (!document)
        return false;
    const auto it = m_documentWindows.find(const_cast<CDocument*>(document));
    return it != m_documentWindows.end() && it->second && it->second->Document() == document;
}

void CMainFrame::FlushCatPane()
{
    FlushCatPaneInto(m_pCatDoc, false);
}

bool CMainFrame::FlushCatPaneInto(const CDocument* document, bool quiet, const QString& refusalNote)
{
    CCATPaneDlg* dialog = m_pCatPane ? m_pCatPane->Dialog() : nullptr;
    if (!dialog || !document || document != m_pCatDoc || !IsDocumentOpen(m_pCatDoc))
        return true;
    return dialog->Flush(quiet, refusalNote);
}

void CMainFrame::UpdateCatPane()
{
    CCATPaneDlg* dialog = m_pCatPane ? m_pCatPane->Dialog() : nullptr;
    if (!dialog)
        return;
    // What the pane holds goes into the document it came from; newer changes made there stay.
    FlushCatPane();
    // The views of the old document mark courses from their own chain again.
    if (m_pCatDoc && IsDocumentOpen(m_pCatDoc))
        m_pCatDoc->OnChainEditorClosed(&dialog->Chain());
    CSockDoc* doc = ActiveSockDoc();
    if (doc && !IsDocumentOpen(doc))
        doc = nullptr;
    m_pCatDoc = doc;
    CCATPaneDlg::Document loaded;
    if (doc) {
        // Every write asks again whether the document and its chain block are still there.
        loaded.chainBlock = [this, doc]() -> PatternMainBlock* {
            return doc == m_pCatDoc && IsDocumentOpen(doc) && doc->m_pData ? doc->GetChainBlock() : nullptr;
        };
        loaded.markModified = [this, doc] {
            if (doc == m_pCatDoc && IsDocumentOpen(doc)) {
                doc->SetModifiedFlag(TRUE);
                doc->m_bCatStale = 1;
            }
        };
        loaded.patternHeight = doc->m_pData ? int(doc->m_pData->m_nHeight) : 0;
        loaded.publishPart = [this, doc](PatternMainBlock* block, int part) {
            if (doc != m_pCatDoc || !IsDocumentOpen(doc))
                return;
            doc->SetCatChain(block, part);
            for (IDocumentView* view : doc->m_pViews)
                if (view)
                    view->Invalidate();
        };
    }
    dialog->LoadDocument(std::move(loaded));
}

void CMainFrame::OnCatDocumentClosing(CDocument* document)
{
    if (!m_pCatDoc || document != m_pCatDoc)
        return;
    // The pane keeps nothing of a document that goes: a default chain until the next one.
    m_pCatDoc = nullptr;
    if (CCATPaneDlg* dialog = m_pCatPane ? m_pCatPane->Dialog() : nullptr)
        dialog->LoadDocument({});
}

void CMainFrame::ReinitializeCatPane()
{
    if (!m_pCatPane)
        return;
    FlushCatPane();
    if (CCATPaneDlg* dialog = m_pCatPane->Dialog(); dialog && m_pCatDoc && IsDocumentOpen(m_pCatDoc))
        m_pCatDoc->OnChainEditorClosed(&dialog->Chain());
    m_pCatDoc = nullptr;
    m_pCatPane->Reinitialize();
    UpdateCatPane();
}
