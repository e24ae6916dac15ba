/*
 * Loads the machine list of an installation, with its title, icon, contact text and selected
 * machine, and answers questions about single machines. The constructor and Reload set the path
 * and language and then call Load, which reads the settings and has LoadMachineList fill the file
 * and name lists. Those two lists run in parallel: one index means the same machine in both.
 * GetMachineProblem reads a machine's definition file again when asked, so it reports the file's
 * present state.
 */
#include "machines/MacSelectorProfile.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "machines/Machine.h"
#include "machines/MachineFiles.h"
#include "platform/PrivateProfile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Languages without an entry in the language table fall back to 1033, the locale id of US English.
LCID InterfaceLanguage(LCID language)
{
    return FindLanguageIndex(language) >= 0 ? language : 1033;
}

} // namespace

// Reads the file once more to tell the two causes apart: a file that cannot be read, with the
// reason, or one that reads but lists no machine.
QString NoMachineListedText(const QString& iniPath)
{
    const QString shown = iniPath.isEmpty() ? QStringLiteral("manufactory.ini") : QDir::toNativeSeparators(iniPath);
    QByteArray bytes;
    QString reason;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path is not
    // replaced by the reason.
    if (!safefile::ReadFile(iniPath, &bytes, kMaxProfileFileBytes, &reason))
        return LoadResString(IDS_MACHINE_LIST_UNREADABLE,
                             QStringLiteral("The machine list %1 cannot be read: %2\nThe program cannot start."))
            .arg(shown, reason);
    // A file that reads (a text without the keys, or bytes that are no text at all) lists none.
    return LoadResString(IDS_NO_MACHINE_LISTED, QStringLiteral("%1 lists no machine; the program cannot start."))
        .arg(shown);
}

CMacSelectorProfile::CMacSelectorProfile() = default;

// A null language means 1033. The result of Load is dropped here, so a failed load shows only in
// the empty data.
CMacSelectorProfile::CMacSelectorProfile(const QString& iniPath, const LCID* language)
    : m_pszIniPath(iniPath), m_nLanguage(language ? InterfaceLanguage(*language) : 1033)
{
    Load(m_pszIniPath);
}

CMacSelectorProfile::~CMacSelectorProfile() = default;

BOOL CMacSelectorProfile::Reload(const QString& iniPath, LCID language)
{
    // Path and language must be set before Load, because LoadMachineList reads the path and
    // ReadContactText the language from the members.
    m_pszIniPath = iniPath;
    m_nLanguage = InterfaceLanguage(language);
    return Load(m_pszIniPath);
}

BOOL CMacSelectorProfile::Load(const QString& iniPath)
{
    m_nMachineCount = 0;
    m_strTitle.clear();
    m_strIcon.clear();
    m_strContact.clear();
    // AddMachineName only appends; without this a second load would put the new names behind the
    // old ones and break their match with the files.
    m_machineNames.clear();
    if (iniPath.isEmpty() || !QFileInfo(iniPath).isFile()) return FALSE;

    m_strTitle = ReadProfileName(iniPath);
    m_strIcon = ReadProfileIcon(iniPath);
    m_nSelected = GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), 0, iniPath);
    m_strContact = ReadContactText(iniPath);
    // Must come before the range test below, which needs the new count.
    m_nMachineCount = LoadMachineList();
    // With 3 machines a stored 5 becomes 0 and is written back to the file. With no machine a
    // stored 2 is also rewritten as 0.
    if (m_nSelected < 0 || m_nSelected >= m_nMachineCount) {
        // With no machine a stored 0 stays as it is.
        const bool write = !(m_nMachineCount == 0 && m_nSelected == 0);
        m_nSelected = 0;
        if (write) WriteSelectedMachine(m_pszIniPath, 0);
    }
    return TRUE;
}

int CMacSelectorProfile::LoadMachineList()
{
    int count = 0;
    if (!m_pszIniPath.isEmpty() && QFileInfo(m_pszIniPath).isFile())
        count = GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("count"), 0, m_pszIniPath);
    m_machineFiles.clear();
    // A failed read discards whatever was collected, so the list is either complete or empty.
    if (!ReadMachineFileList(&m_machineFiles, m_pszIniPath, count)) m_machineFiles.clear();
    for (const QString& file : m_machineFiles) {
        // A name that leaves the program folder resolves to nothing and reads as a missing file.
        const tagMachineName names = ReadMachineNames(GetMachineConfigPath(file));
        // Added for each file, even when its names are empty; skipping one would shift the later
        // names against their files.
        AddMachineName(names.ChineseName, names.EnglishName);
    }
    // Counts the files actually listed, which may differ from the count stated in the settings.
    return static_cast<int>(m_machineFiles.size());
}

QString CMacSelectorProfile::ReadContactText(const QString& iniPath) const
{
    const QString folder = ReadContactFolder(iniPath);
    // Without a folder no slash is put in front: folder "a" and file "b" give "a/b.ini", no folder
    // gives "b.ini".
    QString relative = folder.isEmpty() ? QString() : folder + u'/';
    relative += ReadContactFile(iniPath) + QStringLiteral(".ini");
    const QString contactIni = ResolveInstallFile(relative);

    const int count = ReadContactCount(contactIni);
    QString section = GetLanguageAbbrev(m_nLanguage);
    // When the contact file has no section for the interface language, the locale named in that
    // file decides.
    if (!IniHasSection(section, contactIni)) section = ReadContactLocale(contactIni);
    return ReadContactSection(contactIni, count, section);
}

QString CMacSelectorProfile::GetMachineFile(int index) const
{
    if (index < 0 || index >= m_machineFiles.size()) return {};
    return m_machineFiles[index];
}

int CMacSelectorProfile::GetMachineNames(QStringList& names, BOOL chinese) const
{
    names.clear();
    for (const tagMachineName& name : m_machineNames) names.append(chinese ? name.ChineseName : name.EnglishName);
    return static_cast<int>(names.size());
}

int CMacSelectorProfile::GetMachineLabels(QStringList& labels, BOOL chinese) const
{
    GetMachineNames(labels, chinese);
    // The index also fits the file list, so a machine with a blank name is shown by a label made
    // from its file.
    for (qsizetype i = 0; i < labels.size(); ++i)
        if (labels[i].trimmed().isEmpty()) labels[i] = MachineFileLabel(GetMachineFile(int(i)));
    return static_cast<int>(labels.size());
}

// Tests in order whether the name gives a path, the definition reads, and a machine can be built
// from it. The first failure gives the text; an empty result means the machine can be used.
QString CMacSelectorProfile::GetMachineProblem(int index) const
{
    const QString file = GetMachineFile(index);
    const QString path = GetMachineConfigPath(file);
    const QString shown = QDir::toNativeSeparators(path.isEmpty() ? file : path);
    const QString unusable =
        LoadResString(IDS_CHOSEN_MACHINE_UNUSABLE,
                      QStringLiteral("The machine-definition file %1 cannot be used: %2.\nChoose another machine."));
    if (path.isEmpty()) return QString(unusable).arg(shown, MachineFileNameReason(file));
    MachineDefinitionStatus status = MachineDefinitionStatus::Missing;
    QString detail;
    const MachineDefinition definition = ReadMachineDefinition(path, &status, &detail);
    const QString unknown = LoadResString(IDS_CHOSEN_MACHINE_UNKNOWN,
                                          QStringLiteral("The machine-definition file %1 names the machine type %2, "
                                                         "which this program does not know.\nChoose another machine."));
    // Tested before the general status check, which would report an unknown type as an unusable
    // file.
    if (status == MachineDefinitionStatus::UnknownType)
        return QString(unknown).arg(shown, detail.isEmpty() ? QString::number(definition.flag) : detail);
    if (status != MachineDefinitionStatus::Ok) return QString(unusable).arg(shown, MachineDefinitionReason(status, path));
    // A definition can read well and still name a type for which no machine is made; the machine
    // built here is only a trial and is dropped at once.
    if (!CreateMachineFromDefinition(definition)) return QString(unknown).arg(shown, QString::number(definition.flag));
    return {};
}

// Must be called in the order of the file list; returns the index of the new pair.
int CMacSelectorProfile::AddMachineName(const QString& chinese, const QString& english)
{
    m_machineNames.push_back({chinese, english});
    return static_cast<int>(m_machineNames.size()) - 1;
}

QString CMacSelectorProfile::GetMachineFolderName(int index, BOOL chinese) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_machineNames.size()) return {};
    const tagMachineName& name = m_machineNames[static_cast<std::size_t>(index)];
    // A blank name is passed on as it is, without the file label that GetMachineLabels would put
    // in.
    return MakeMachineFolderName(chinese ? name.ChineseName : name.EnglishName);
}
