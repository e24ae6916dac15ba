// The main window's pattern import and export commands, and the file dialog they use.
#include "dialogs/PatternPreview.h"
#include "dialogs/widgets/PatFileDialog.h"
#include "document/PatternExchange.h"
#include "document/SockDoc.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace {

// The file choice of the import and export commands: the pattern to import in the dialog that
// previews it, the export's file in the pattern save dialog, whose extension follows the type
// chosen in its filter.
bool ChooseExchangeFile(QWidget* parent, FileDialogRequest& request)
{
    if (request.open) {
        QString path = request.fileName;
        if (!RunSockFileDialog(parent, request.title, request.filter, path) || path.isEmpty())
            return false;
        request.fileName = path;
        request.fileTitle = QFileInfo(path).completeBaseName();
        return true;
    }
    if (!CPatternFileDialogs([parent] { return parent; }).Run(request))
        return false;
    request.fileTitle = QFileInfo(request.fileName).completeBaseName();
    return true;
}

} // namespace

void CMainFrame::RegisterExchangeHandlers()
{
    // The dialog opens over the window that is active then, so the chooser outlives no window.
    SetPatternExchangeFileChooser(
        [](FileDialogRequest& request) { return ChooseExchangeFile(QApplication::activeWindow(), request); });
    SetCommandHandler(ID_IMPORT_PATTERN,
                      [this] {
                          if (CSockDoc* doc = ActiveSockDoc())
                              ImportPattern(*doc);
                          UpdateCommandUI();
                      },
                      [this](QAction& a) {
                          const CSockDoc* doc = ActiveSockDoc();
                          a.setEnabled(doc && doc->m_pData && doc->m_pData->m_pCells);
                      });
    SetCommandHandler(ID_EXPORT_PATTERN,
                      [this] {
                          if (CSockDoc* doc = ActiveSockDoc())
                              ExportPattern(*doc);
                      },
                      [this](QAction& a) {
                          const CSockDoc* doc = ActiveSockDoc();
                          a.setEnabled(doc && doc->m_pData);
                      });
}
