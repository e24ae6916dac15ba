// The main window's help commands: Help Topics and F1 open the installation's help document with
// the desktop's viewer (or say that none is installed), Shift+F1 and the help button start the
// context help.
#include "shell/widgets/MainFrame.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "shell/FrameCommands.h"
#include "shell/HelpCommands.h"
#include "shell/widgets/ContextHelpMode.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusTipEvent>

namespace {

// The help document carries the program's name.
constexpr char kHelpDocumentName[] = "Hosmera";

void OpenHelp(CMainFrame* frame)
{
    QString path;
    const HelpOpen result = OpenHelpDocument(ProgramFolder(), QString::fromLatin1(kHelpDocumentName), HelpUrlOpener(), &path);
    if (result != HelpOpen::Opened)
        HosMessageBox(HelpOpenMessage(result, path), frame->windowTitle(), MB_OK | MB_ICONINFORMATION);
}

} // namespace

void CMainFrame::RegisterHelpHandlers()
{
    auto* mode = new CContextHelpMode(this);
    mode->setObjectName(QStringLiteral("ContextHelpMode"));
    for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP})
        SetCommandHandler(id, [this] { OpenHelp(this); });
    SetCommandHandler(ID_CONTEXT_HELP, [this, mode] {
        mode->Enter();
        // The status bar says what the next click does.
        QStatusTipEvent tip(ContextHelpText(ID_CONTEXT_HELP));
        QCoreApplication::sendEvent(this, &tip);
    });
}

CContextHelpMode* CMainFrame::ContextHelp() const { return findChild<CContextHelpMode*>(QStringLiteral("ContextHelpMode")); }
