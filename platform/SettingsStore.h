// The user's settings: what the Windows programs keep under the current user's software key of
// the company and the build's client. Stored as an ini file in the user's config folder
// (HOS_CONFIG_DIR overrides the folder, for tests).
//
// The file is outside input. It is used when it is a regular file, a symbolic link to one (the
// link stays a link: its file is written), or not there yet. Anything else (a FIFO, a device, a
// folder, a link to one of them, a file that cannot be read or is far too large) is neither read
// nor written: the store starts empty, keeps what the program sets for the run in memory only,
// and says why it cannot use the file (UnusableMessage), which the program shows.
#pragma once

#include "platform/WinTypes.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class CSettingsStore
{
public:
    // company and client name the key path, as Software\<company>\<client>.
    CSettingsStore(const QString& company, const QString& client);
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QVariant GetValue(const QString& section, const QString& entry, const QVariant& def = {}) const;
    int GetInt(const QString& section, const QString& entry, int def) const;
    QString GetString(const QString& section, const QString& entry, const QString& def = {}) const;
    void SetValue(const QString& section, const QString& entry, const QVariant& value);
    void Remove(const QString& section, const QString& entry);
    void Sync();

    QString FilePath() const;

    // Why the file cannot be used, in the interface language; empty when it is used.
    QString UnusableReason() const;
    // The message that tells the user which file cannot be used and why, in the interface
    // language; empty when the file is used.
    QString UnusableMessage() const;

    // The folder that holds the settings files.
    static QString ConfigFolder();

private:
    QString m_strPath;
    QString m_strUnusable; // why the file was not used, as found when the store was made
    std::unique_ptr<QSettings> m_settings; // null when the file is not used
    QMap<QString, QVariant> m_memory;      // the values of this run when the file is not used
};

// The text of the message (in the reasons' range of the string tables): "%1" the file, "%2" why.
inline constexpr UINT IDS_SETTINGS_FILE_UNUSABLE = 49080;
