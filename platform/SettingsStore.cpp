#include "platform/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString CSettingsStore::ConfigFolder()
{
    const QByteArray overrideDir = qgetenv("HOS_CONFIG_DIR");
    if (!overrideDir.isEmpty()) return QString::fromLocal8Bit(overrideDir);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

CSettingsStore::CSettingsStore(const QString& company, const QString& client)
{
    QString name = company.isEmpty() ? QStringLiteral("Hosmera") : company;
    if (!client.isEmpty()) name += QLatin1Char('/') + client;
    const QString path = QDir(ConfigFolder()).filePath(name + QStringLiteral(".ini"));
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

CSettingsStore::~CSettingsStore() = default;

static QString keyOf(const QString& section, const QString& entry)
{
    return section.isEmpty() ? entry : section + QLatin1Char('/') + entry;
}

QVariant CSettingsStore::GetValue(const QString& section, const QString& entry, const QVariant& def) const
{
    return m_settings->value(keyOf(section, entry), def);
}

int CSettingsStore::GetInt(const QString& section, const QString& entry, int def) const
{
    bool ok = false;
    const int v = m_settings->value(keyOf(section, entry), def).toInt(&ok);
    return ok ? v : def;
}

QString CSettingsStore::GetString(const QString& section, const QString& entry, const QString& def) const
{
    return m_settings->value(keyOf(section, entry), def).toString();
}

void CSettingsStore::SetValue(const QString& section, const QString& entry, const QVariant& value)
{
    m_settings->setValue(keyOf(section, entry), value);
}

void CSettingsStore::Remove(const QString& section, const QString& entry)
{
    m_settings->remove(keyOf(section, entry));
}

void CSettingsStore::Sync() { m_settings->sync(); }

QString CSettingsStore::FilePath() const { return m_settings->fileName(); }
