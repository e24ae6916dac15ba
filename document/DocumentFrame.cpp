#include "document/DocumentFrame.h"

#include "common/StringTable.h"
#include "document/SockDoc.h"
#include "document/ToolSelection.h"

void OnDocumentWindowActivated(CSockDoc* gaining, CSockDoc* losing)
{
    IDocumentShell& shell = DocumentShell();
    // A block left floating in the pattern the designer comes back to (pasted, moved, handed
    // back by the heel editor) is placed where it is shown, as a tool change places it, before
    // the document takes the tool box's tool: it is never thrown away with the tool holding it.
    if (gaining)
        SelectTool(*gaining, shell.ToolBoxToolId(), -1);
    if (losing && shell.IsLoopDialogVisible())
        shell.SendMainLoopData(losing, nullptr);
    if (gaining) {
        shell.SetChainName(gaining->GetChainName());
        shell.UpdateCatPane();
        if (shell.IsLoopDialogVisible())
            shell.SendMainLoopData(nullptr, gaining);
    }
    shell.UpdateViewMergeList();
}

void OnLastDocumentWindowClosing(CSockDoc* doc)
{
    IDocumentShell& shell = DocumentShell();
    shell.SetChainName(QString());
    shell.UpdateColorBar(nullptr);
    shell.RepaintColourBar();
    if (doc) {
        doc->m_bLockDrawTarget = 0;
        doc->SetDrawTarget(0);
    }
    shell.UpdateCatPane();
    shell.UpdateViewMergeList();
}

int NextShownTab(const std::array<bool, 13>& shown, int current)
{
    for (int i = current + 1; i < int(shown.size()); ++i)
        if (i >= 0 && shown[std::size_t(i)])
            return i;
    return -1;
}

int TabForDigit(const std::array<bool, 13>& shown, int n)
{
    if (n < 1 || n > 9)
        return -1;
    int seen = 0;
    for (int i = 0; i < int(shown.size()); ++i)
        if (shown[std::size_t(i)] && ++seen == n)
            return i;
    return shown[std::size_t(n - 1)] ? n - 1 : -1;
}

int StripColumnOfCommand(UINT id)
{
    switch (id) {
    case ID_STRIP_SPEED: return 0;
    case ID_STRIP_BLOW: return 1;
    case ID_STRIP_KNIFE1: return 2;
    case ID_STRIP_KNIFE2: return 3;
    case ID_STRIP_RUBBER: return 4;
    case ID_STRIP_FEED2: return 6;
    default: return -1;
    }
}

bool IsStripColumnCommandEnabled(UINT id, bool hasMachine, int lastControlColumn)
{
    if (!hasMachine || StripColumnOfCommand(id) < 0)
        return false;
    return lastControlColumn > (id == ID_STRIP_FEED2 ? 5 : 3);
}

QString StripColumnCommandLabel(UINT id)
{
    // The labels of the column commands (the second part of each command's prompt string).
    static const char* const fallbacks[] = {"Set Speed", "Set Blow", "Set PH-1", "Set PH-2", "Set Rubber", "Set Feed-2"};
    for (std::size_t i = 0; i < kStripColumnCommands.size(); ++i)
        if (kStripColumnCommands[i] == id)
            return LoadResString(kStripColumnLabelFirst + UINT(i), QString::fromLatin1(fallbacks[i]));
    return {};
}

int StripStrokeColumn(int chosenColumn, int pressedColumn, int stripWidth)
{
    return chosenColumn >= 0 && chosenColumn < stripWidth ? chosenColumn : pressedColumn;
}
