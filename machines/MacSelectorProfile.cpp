#include "machines/MacSelectorProfile.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "machines/MachineFiles.h"
#include "platform/PrivateProfile.h"

#include <QFileInfo>

namespace {

LCID InterfaceLanguage(LCID language)
{
    return FindLanguageIndex(language) >= 0 ? language : 1033;
}

} // namespace

CMacSelectorProfile::CMacSelectorProfile() = default;

CMacSelectorProfile::CMacSelectorProfile(const QString& iniPath, const LCID* language)
    : m_pszIniPath(iniPath), m_nLanguage(language ? InterfaceLanguage(*language) : 1033)
{
    Load(m_pszIniPath);
}

CMacSelectorProfile::~CMacSelectorProfile() = default;

BOOL CMacSelectorProfile::Reload(const QString& iniPath, LCID language)
{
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
    m_machineNames.clear();
    if (iniPath.isEmpty() || !QFileInfo(iniPath).isFile()) return FALSE;

    m_strTitle = ReadProfileName(iniPath);
    m_strIcon = ReadProfileIcon(iniPath);
    m_nSelected = GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), 0, iniPath);
    m_strContact = ReadContactText(iniPath);
    m_nMachineCount = LoadMachineList();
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
    if (!ReadMachineFileList(&m_machineFiles, m_pszIniPath, count)) m_machineFiles.clear();
    for (const QString& file : m_machineFiles) {
        // A name that leaves the program folder resolves to nothing and reads as a missing file.
        const tagMachineName names = ReadMachineNames(GetMachineConfigPath(file));
        AddMachineName(names.ChineseName, names.EnglishName);
    }
    return static_cast<int>(m_machineFiles.size());
}

QString CMacSelectorProfile::ReadContactText(const QString& iniPath) const
{
    const QString folder = ReadContactFolder(iniPath);
    QString relative = folder.isEmpty() ? QString() : folder + u'/';
    relative += ReadContactFile(iniPath) + QStringLiteral(".ini");
    const QString contactIni = ResolveInstallFile(relative);

    const int count = ReadContactCount(contactIni);
    QString section = GetLanguageAbbrev(m_nLanguage);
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

int CMacSelectorProfile::AddMachineName(const QString& chinese, const QString& english)
{
    m_machineNames.push_back({chinese, english});
    return static_cast<int>(m_machineNames.size()) - 1;
}

QString CMacSelectorProfile::GetMachineFolderName(int index, BOOL chinese) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_machineNames.size()) return {};
    const tagMachineName& name = m_machineNames[static_cast<std::size_t>(index)];
    return MakeMachineFolderName(chinese ? name.ChineseName : name.EnglishName);
}
