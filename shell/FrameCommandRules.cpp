/*
 * Answers the main window's questions about access rights, tooltips, keys and enabled commands
 * from the current machine and the arguments passed in. The machine is asked for anew at each call
 * and no result is kept here, so a change of machine takes effect with the next call.
 * SaveMainLoopData is the one function that changes a document.
 */
#include "shell/FrameCommandRules.h"

#include "chain/MainLoopTable.h"
#include "common/StringTable.h"
#include "document/DocumentFrame.h"
#include "document/SockDoc.h"
#include "machines/AccessLock.h"
#include "platform/ProgramFolder.h"
#include "shell/AppContext.h"
#include "shell/FrameCommands.h"

#include <QDir>

#include <Qt>

namespace {

constexpr unsigned IDS_UPDATE = 770;

} // namespace

int AccessClientIndex()
{
    const CMachine* machine = CurrentMachine();
    return machine && machine->GetClient() ? machine->GetClient()->m_nId : -1;
}

bool CheckCurrentAccessCode(const QString& code)
{
    const CMachine* machine = CurrentMachine();
    return machine && CheckEditAccessCode(code, machine->GetClient(), QDir(ProgramFolder()).filePath(QStringLiteral("AccessCodes.ini")));
}

QString ColourButtonToolTip(const QString& text37, int machineType)
{
    QString text = text37;
    if (machineType == 8 || machineType == 38)
        text.replace(QStringLiteral("1C"), QStringLiteral("7F"));
    return text;
}

int LayerTabForKey(int qtKey, bool ctrl, bool patternViewFocused, const std::array<bool, 13>& shown, int current)
{
    // Ctrl is tested first, so Ctrl+F3 chooses no tab either.
    if (ctrl)
        return -1;
    if (qtKey == Qt::Key_F3)
        return NextShownTab(shown, current);
    // The digit key codes are consecutive, so Key_3 - Key_0 gives 3, the third shown tab. F3 above
    // works without the focus condition.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9 && patternViewFocused)
        return TabForDigit(shown, qtKey - Qt::Key_0);
    return -1;
}

bool IsFileCommandEnabled(unsigned id, const CSockDoc* doc)
{
    switch (id) {
    case ID_FILE_SAVE:
        return doc && doc->IsModified();
    case ID_FILE_SAVE_AS:
    case ID_FILE_SAVE_USB:
        return doc != nullptr;
    case ID_IMPORT_CHAIN_TEMPLATE:
        // The pointers are tested from the outside in, since a document may have no pattern and a
        // pattern no chain block.
        return doc && doc->m_pData && doc->m_pData->m_pMainBlock;
    case ID_OPEN_BACKUP_FOLDER:
    case ID_RESET_BACKUP_FOLDER:
        return true;
    default:
        return false;
    }
}

int SaveMainLoopData(CSockDoc* doc, const MainLoopTable* table)
{
    if (!doc || !table || !doc->m_pData)
        return -1;
    doc->SetMainLoopTable(table);
    // Marking the document modified is what enables Save in IsFileCommandEnabled.
    doc->SetModifiedFlag(TRUE);
    return 0;
}

QString AboutVersionText(const QString& machineName)
{
    return QString::asprintf("%s v%4d", machineName.toUtf8().constData(), kBuildNumber) + QLatin1Char('d');
}

QString AboutDateText()
{
    const QString update = LoadResString(IDS_UPDATE, QString());
    return QString::fromLatin1(kBuildDate) + QLatin1Char('\t') + (update.isEmpty() ? QStringLiteral("Update") : update);
}
