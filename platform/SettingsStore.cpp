#include "platform/SettingsStore.h"

#include "platform/LastError.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A settings file holds a few kilobytes; one larger than this is none of ours.
constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;

// Why the settings file at path cannot be used; empty when it can. The look goes through the
// guarded read, which refuses anything but a regular file without opening it and never waits
// on a pipe. A file that is not there (a link to nothing included) is made by the first write.
QString WhyUnusable(const QString& path)
{
    QByteArray bytes;
    QString reason;
    if (safefile::ReadFile(path, &bytes, kMaxSettingsBytes, &reason)) return {};
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    return reason.isEmpty() ? reasontext::Text(reasontext::IDS_NOT_REGULAR_FILE, QStringLiteral("This is not a regular file."))
                            : reason;
}

QString KeyOf(const QString& section, const QString& entry)
{
    if (section.isEmpty()) return entry;
    return entry.isEmpty() ? section : section + QLatin1Char('/') + entry;
}

} // namespace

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
    m_strPath = QDir(ConfigFolder()).filePath(name + QStringLiteral(".ini"));
    m_strUnusable = WhyUnusable(m_strPath);
    // Only a file that can be used is opened: the settings object reads it at once and writes it
    // (through a link, to the link's file) whenever it syncs.
    if (m_strUnusable.isEmpty()) m_settings = std::make_unique<QSettings>(m_strPath, QSettings::IniFormat);
}

CSettingsStore::~CSettingsStore() = default;

QVariant CSettingsStore::GetValue(const QString& section, const QString& entry, const QVariant& def) const
{
    const QString key = KeyOf(section, entry);
    if (!m_settings) return m_memory.value(key, def);
    return m_settings->value(key, def);
}

int CSettingsStore::GetInt(const QString& section, const QString& entry, int def) const
{
    bool ok = false;
    const int v = GetValue(section, entry, def).toInt(&ok);
    return ok ? v : def;
}

QString CSettingsStore::GetString(const QString& section, const QString& entry, const QString& def) const
{
    return GetValue(section, entry, def).toString();
}

void CSettingsStore::SetValue(const QString& section, const QString& entry, const QVariant& value)
{
    const QString key = KeyOf(section, entry);
    if (m_settings)
        m_settings->setValue(key, value);
    else
        m_memory.insert(key, value);
}

void CSettingsStore::Remove(const QString& section, const QString& entry)
{
    const QString key = KeyOf(section, entry);
    if (m_settings) {
        m_settings->remove(key);
        return;
    }
    // As the settings object does: the key and everything below it.
    const QString below = key + QLatin1Char('/');
    for (auto it = m_memory.begin(); it != m_memory.end();)
        it = it.key() == key || it.key().startsWith(below) ? m_memory.erase(it) : std::next(it);
}

void CSettingsStore::Sync()
{
    if (m_settings) m_settings->sync();
}

QString CSettingsStore::FilePath() const { return m_strPath; }

QString CSettingsStore::UnusableReason() const
{
    if (m_strUnusable.isEmpty()) return {};
    // Looked at again for the text: the interface language is known only once the settings are
    // read, after the look that found the file unusable.
    const QString now = WhyUnusable(m_strPath);
    return now.isEmpty() ? m_strUnusable : now;
}

QString CSettingsStore::UnusableMessage() const
{
    if (m_strUnusable.isEmpty()) return {};
    return reasontext::Text(IDS_SETTINGS_FILE_UNUSABLE,
                            QStringLiteral("The settings file %1 cannot be used.\n%2\nThe program starts with the "
                                           "default settings and leaves the file as it is."))
        .arg(QDir::toNativeSeparators(m_strPath), UnusableReason());
}
