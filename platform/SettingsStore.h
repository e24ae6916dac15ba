// The user's settings: what the Windows programs keep under the current user's software key of
// the company and the build's client. Stored as an ini file in the user's config folder
// (HOS_CONFIG_DIR overrides the folder, for tests).
#pragma once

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

    // The folder that holds the settings files.
    static QString ConfigFolder();

private:
    std::unique_ptr<QSettings> m_settings;
};
