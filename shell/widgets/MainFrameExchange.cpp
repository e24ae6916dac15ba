// The main window's pattern import and export commands, and the file dialog they use.
#include "dialogs/PatternPreview.h"
#include "dialogs/widgets/PatFileDialog.h"
#include "document/PatternExchange.h"
#include "document/SockDoc.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The file choice of the import and export commands: the pattern to import in the dialog that
// previews it, the export's file in a plain save dialog.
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
    QFileDialog dialog(parent);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(DialogNameFilters(request.filter));
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension.mid(request.defaultExtension.startsWith(QLatin1Char('.')) ? 1 : 0));
    if (!(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = dialog.selectedFiles().first();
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
