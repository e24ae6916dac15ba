// The chain editor's file commands: a chain loaded from a chain template or a pattern file, the
// edited chain saved as a chain template, and one part read from or written to its part file.
// What is read, merged and written is decided in ChainTemplateFiles and in the session; here the
// file names are asked for and the editor is refilled.
#include "chain/widgets/ChainEditorDlg.h"

#include "chain/widgets/ChainTemplateFiles.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

constexpr UINT IDS_CHAIN_WORD = 146;       // "链条"
constexpr UINT IDS_SAVE_FAILED = 187;      // "%s文件保存失败!..."
constexpr UINT IDS_SAVED = 188;            // "文件保存成功!"
constexpr UINT IDS_PART_FILE_WORD = 534;   // "链条部位文件"
constexpr UINT IDS_SAVE_TEMPLATE = 543;    // "保存编辑后的模版，不要改变模版名称"
constexpr UINT IDS_REPLACE_FILE = 801;     // "文件已经存在，是否覆盖?"
constexpr UINT IDS_EXPORT_PART = 33037;
constexpr UINT IDS_IMPORT_PART = 33036;

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

// "name(*.EXT)", the filter of one file type.
QString OneTypeFilter(const QString& name, const QString& extension)
{
    return QStringLiteral("%1(*.%2)").arg(name, extension);
}

} // namespace

QString CControlData::AskFileName(bool open, const QString& title, const QString& filter, const QString& extension,
                                  const QString& name)
{
    QFileDialog dialog(this, title);
    dialog.setObjectName(open ? QStringLiteral("ChainOpenFileDialog") : QStringLiteral("ChainSaveFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The name finally written carries the type's extension; that file is asked about instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(extension);
    // The dialogs open in the template folder, where the chain files of the machine's maker are.
    if (!m_setup.templateDir.isEmpty() && QFileInfo(m_setup.templateDir).isDir())
        dialog.setDirectory(m_setup.templateDir);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CControlData::OnLoadChainFile()
{
    if (!m_setup.loadChainFile)
        return;
    // An edit that still has the focus ends first; the loaded chain then replaces everything.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    PatternMainBlock chain = m_session.Chain();
    QString title;
    if (!m_setup.loadChainFile(chain, title))
        return;
    m_session.LoadChain(chain);
    m_strLoadedTitle = title;
    RefreshAll();
    Publish();
}

void CControlData::OnSaveTemplate()
{
    if (!m_session.IsAdvanced())
        return;
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (!m_setup.templateDir.isEmpty())
        QDir().mkpath(m_setup.templateDir);
    const QString chosen = AskFileName(false, S(IDS_SAVE_TEMPLATE, "Save the edited template; do not change the template name"),
                                       OneTypeFilter(S(IDS_CHAIN_WORD, "Chain"), QStringLiteral("CAM")), QStringLiteral("CAM"),
                                       m_strLoadedTitle);
    if (chosen.isEmpty())
        return;
    const QString path = WithExtension(chosen, QStringLiteral("CAM"));
    if (QFileInfo::exists(path) &&
        HosMessageBox(QDir::toNativeSeparators(path) + QLatin1Char('\n') + S(IDS_REPLACE_FILE, "The file exists. Replace it?"),
                      windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    PatternMainBlock out{};
    const bool prepared = m_session.PrepareTemplateSave(out);
    // The question may have committed and named the edits: the editor shows what it now holds.
    RefreshAll();
    if (!prepared)
        return;
    QString error;
    if (!SaveChainTemplate(path, out, m_setup.clientName, m_session.MachineType(), &error)) {
        if (TellFolderNotFlushed(path, windowTitle()))
            return;
        QString text = S(IDS_SAVE_FAILED, "The file %s could not be saved!\nThe file could not be created, or what was written is not correct.");
        text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        HosMessageBox(text, windowTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    HosMessageBox(S(IDS_SAVED, "File saved."), windowTitle(), MB_OK | MB_ICONINFORMATION);
}

void CControlData::OnImportPart()
{
    if (m_session.CurrentSlot() < 0)
        return;
    if (!m_setup.templateDir.isEmpty())
        QDir().mkpath(m_setup.templateDir);
    const QString word = S(IDS_PART_FILE_WORD, "Chain part file");
    const QString chosen = AskFileName(true, S(IDS_IMPORT_PART, "Import"), OneTypeFilter(word, QStringLiteral("TSP")),
                                       QStringLiteral("TSP"), QString());
    if (chosen.isEmpty())
        return;
    if (ImportChainPart(m_session, chosen)) {
        FillTree();
        ShowPart();
        Publish();
    }
}

void CControlData::OnExportPart()
{
    if (m_session.CurrentSlot() < 0)
        return;
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (!m_setup.templateDir.isEmpty())
        QDir().mkpath(m_setup.templateDir);
    const QString word = S(IDS_PART_FILE_WORD, "Chain part file");
    const QString chosen = AskFileName(false, S(IDS_EXPORT_PART, "Export"), OneTypeFilter(word, QStringLiteral("TSP")),
                                       QStringLiteral("TSP"), QString());
    if (chosen.isEmpty())
        return;
    const QString path = PartFilePath(chosen);
    if (QFileInfo::exists(path) &&
        HosMessageBox(QDir::toNativeSeparators(path) + QLatin1Char('\n') + S(IDS_REPLACE_FILE, "The file exists. Replace it?"),
                      windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ExportChainPart(m_session, chosen);
    ShowPart();
}
