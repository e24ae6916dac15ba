// What one manufactory.ini offers the machine selection: the installation's title and icon, the
// machine-definition files with their names, the stored selection and the contact text of the
// interface language.
#pragma once

#include "common/LanguageCodes.h"
#include "machines/MachineDefinition.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// String ids of the messages about the machine list and a chosen machine.
constexpr UINT IDS_NO_MACHINE_LISTED = 20601;      // "%1" manufactory.ini: it lists no machine
constexpr UINT IDS_MACHINE_LIST_UNREADABLE = 20605; // "%1" manufactory.ini, "%2" the reason
constexpr UINT IDS_CHOSEN_MACHINE_UNUSABLE = 20606; // "%1" the machine file, "%2" what is wrong
constexpr UINT IDS_CHOSEN_MACHINE_UNKNOWN = 20607;  // "%1" the machine file, "%2" the type index

// The message of an installation whose manufactory.ini at iniPath offers no machine: the file
// cannot be read (it is missing, not a regular file, too large) or lists none. Names the file.
QString NoMachineListedText(const QString& iniPath);

class CMacSelectorProfile
{
public:
    // Selected index -1, language 1033, everything else empty.
    CMacSelectorProfile();
    // The language becomes *language when that is an interface language (else 1033); loads the
    // profile from the ini file.
    CMacSelectorProfile(const QString& iniPath, const LCID* language);
    virtual ~CMacSelectorProfile();

    CMacSelectorProfile(const CMacSelectorProfile&) = default;
    CMacSelectorProfile& operator=(const CMacSelectorProfile&) = default;

    // Takes the ini path and the language (1033 when it is not an interface language) anew and
    // loads the profile from that file.
    BOOL Reload(const QString& iniPath, LCID language);

    // Reads title, icon, selection, contact text and the machine list from the ini file. FALSE
    // (and an empty profile) when the file does not exist. A stored selection outside the list
    // becomes 0 and is written back into the profile's own ini file.
    BOOL Load(const QString& iniPath);
    // Reads the machine file list of the profile's ini file and the names of every listed
    // machine-definition file (an empty pair for a file that cannot be read); returns the number
    // of files.
    int LoadMachineList();
    // The contact text for the profile's language from the contact ini the ini file names.
    QString ReadContactText(const QString& iniPath) const;

    // The machine file name at a 0-based index; empty outside the list.
    QString GetMachineFile(int index) const;
    // Empties names and appends the Chinese (chinese TRUE) or English machine names in order;
    // returns the count.
    int GetMachineNames(QStringList& names, BOOL chinese) const;
    // Empties labels and appends the texts the machines are offered by: the Chinese (chinese
    // TRUE) or English name, or, for a machine file that gives no name (it is missing, cannot be
    // read or is damaged), the file's own name, so that no machine is offered without a name.
    // Returns the count.
    int GetMachineLabels(QStringList& labels, BOOL chinese) const;
    // Why the machine at a 0-based index cannot be worked for, as a message that names its file
    // and says what is wrong; empty when its definition reads soundly and makes a machine.
    QString GetMachineProblem(int index) const;
    // Appends a name pair; returns its index.
    int AddMachineName(const QString& chinese, const QString& english);
    // The name of the machine at a 0-based index made fit to name a folder (no path separators,
    // no ".."); empty outside the list.
    QString GetMachineFolderName(int index, BOOL chinese) const;

    int GetSelectedIndex() const { return m_nSelected; }
    const QString& GetContactText() const { return m_strContact; }
    const QString& GetTitle() const { return m_strTitle; }
    const QString& GetIcon() const { return m_strIcon; }
    const QStringList& GetMachineFiles() const { return m_machineFiles; }
    const QString& GetIniPath() const { return m_pszIniPath; }
    const std::vector<tagMachineName>& GetNameArray() const { return m_machineNames; }
    int GetMachineCount() const { return m_nMachineCount; }
    LCID GetLanguage() const { return m_nLanguage; }

private:
    int m_nSelected = -1;
    QString m_strContact;
    QString m_strTitle;
    QString m_strIcon;
    QStringList m_machineFiles;
    QString m_pszIniPath;
    std::vector<tagMachineName> m_machineNames;
    int m_nMachineCount = 0;
    LCID m_nLanguage = 1033;
};
