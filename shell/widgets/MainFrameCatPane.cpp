// The main window's side of the docked chain editor: what it is loaded with, when, and where
// its writes may go.
#include "shell/widgets/MainFrame.h"

#include "chain/widgets/CatPaneDlg.h"
#include "document/DocumentServices.h"
#include "document/SockDoc.h"
#include "document/widgets/ChildFrame.h"
#include "shell/FrameCommands.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QPointer>

namespace {

// A left-button release on the dock of the chain editor (its title and frame) gives the pane its
// working extent again, once the dock has finished its own handling. The filter moves to the
// dock the pane is put into.
class CCatPaneRelease : public QObject
{
public:
    CCatPaneRelease(QWidget* pane, CMainFrame* frame) : QObject(pane), m_frame(frame) { pane->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ParentChange && watched == parent()) {
            if (m_dock)
                m_dock->removeEventFilter(this);
            m_dock = qobject_cast<QDockWidget*>(static_cast<QWidget*>(watched)->parentWidget());
            if (m_dock)
                m_dock->installEventFilter(this);
        } else if (event->type() == QEvent::MouseButtonRelease && watched == m_dock
                   && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QMetaObject::invokeMethod(m_frame, &CMainFrame::ResizeCatPane, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame* m_frame;
    QPointer<QDockWidget> m_dock;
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
            DensityRequest request;
            request.cylinder = cylinder;
            request.edge = edge;
            request.sinker = sinker;
            if (!DocumentDialogs().RunDensity(request))
                return false;
            cylinder = request.cylinder;
            edge = request.edge;
            sinker = request.sinker;
            return true;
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
    CCATPaneDlg* dialog = m_pCatPane ? m_pCatPane->Dialog() : nullptr;
    if (dialog && m_pCatDoc && IsDocumentOpen(m_pCatDoc))
        dialog->Flush();
}

bool CMainFrame::FlushCatPaneInto(const CDocument* document, bool quiet)
{
    CCATPaneDlg* dialog = m_pCatPane ? m_pCatPane->Dialog() : nullptr;
    if (!dialog || !document || document != m_pCatDoc || !IsDocumentOpen(m_pCatDoc))
        return true;
    return dialog->Flush(quiet);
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
