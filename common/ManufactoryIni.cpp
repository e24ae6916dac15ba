/*
 * Reads and writes single settings of the two ini files through the private-profile calls. Each
 * function fixes its section, key and default and takes the file's path from the caller, so no
 * state is kept here between calls. Text values go through ReadString, which adds the shared
 * buffer size and an empty default. The numbered list works differently: it loads the file once
 * and looks up all its keys in that copy.
 */
#include "common/ManufactoryIni.h"

#include "platform/PrivateProfile.h"

#include <QFileInfo>

namespace {

// Section and key names are built from two words with "%s.%s".
QString Dotted(const char* first, const char* second)
{
    return QStringLiteral("%1.%2").arg(QLatin1String(first), QLatin1String(second));
}

QString ReadString(const QString& ini, const QString& section, const QString& key, const QString& def = QString())
{
    return GetPrivateProfileString(section, key, def, ini, kProfileBufferChars);
}

} // namespace

QString ReadProfileName(const QString& ini) { return ReadString(ini, QStringLiteral("information"), QStringLiteral("name")); }

QString ReadProfileIcon(const QString& ini) { return ReadString(ini, QStringLiteral("information"), QStringLiteral("icon")); }

QString ReadContactFolder(const QString& ini) { return ReadString(ini, QStringLiteral("contact"), Dotted("contact", "folder")); }

QString ReadContactFile(const QString& ini)
{
    return ReadString(ini, QStringLiteral("contact"), Dotted("contact", "file"), QStringLiteral("contact"));
}

QString ReadValveFolder(const QString& ini) { return ReadString(ini, Dotted("machine", "valve"), Dotted("valve", "folder")); }

QString ReadValveFile(const QString& ini) { return ReadString(ini, Dotted("machine", "valve"), Dotted("valve", "file")); }

int ReadValveCount(const QString& ini) { return GetPrivateProfileInt(Dotted("machine", "valve"), Dotted("valve", "count"), 80, ini); }

QString ReadAutoSaveFileName(const QString& ini) { return ReadString(ini, QStringLiteral("TMP"), QStringLiteral("filename")); }

QUrl ReadAboutSite(const QString& ini)
{
    // Strict parsing refuses a malformed address, where Qt's default mode would try to repair it.
    // A bare host name without a scheme parses as a path, so its host is empty and it gives no
    // link.
    const QUrl url(ReadString(ini, QStringLiteral("about"), QStringLiteral("site")).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    return url;
}

QString ReadAutoSaveCreateTime(const QString& ini) { return ReadString(ini, QStringLiteral("TMP"), QStringLiteral("createTime")); }

QString ReadSelectedValveFile(const QString& ini)
{
    const int selected = GetPrivateProfileInt(QStringLiteral("machine"), QStringLiteral("selected"), 0, ini);
    // selected + 1 in 64 bits: a stored INT_MAX must not overflow.
    const qint64 n = static_cast<qint64>(selected) + 1;
    // The stored index counts from 0 and the keys from 1: a stored 2 reads "3.valve".
    return ReadString(ini, QStringLiteral("machine"), QStringLiteral("%1.valve").arg(n));
}

bool WriteSelectedMachine(const QString& ini, int index)
{
    return WritePrivateProfileString(QStringLiteral("machine"), QStringLiteral("selected"),
                                     QString::number(index < 0 ? 0 : index), ini);
}

bool WriteAutoSaveInterval(const QString& ini, int milliseconds)
{
    // The old key goes first even when a new value follows; if the removal fails, nothing is
    // written.
    if (!DeletePrivateProfileKey(QStringLiteral("TMP"), QStringLiteral("timegap"), ini)) return false;
    if (milliseconds == 0) return true;
    return WritePrivateProfileString(QStringLiteral("TMP"), QStringLiteral("timegap"), QString::number(milliseconds), ini);
}

int ReadContactCount(const QString& contactIni)
{
    return GetPrivateProfileInt(QStringLiteral("contact"), Dotted("contact", "count"), 0, contactIni);
}

QString ReadContactLocale(const QString& contactIni)
{
    return ReadString(contactIni, QStringLiteral("contact"), Dotted("contact", "local"), QStringLiteral("ENU"));
}

int ReadIniNumberedList(QStringList* list, const QString& path, const QString& section, int count)
{
    if (!list || count <= 0 || section.isEmpty() || !QFileInfo::exists(path)) return 0;
    // One read of the file for all keys; a file that cannot be read gives the empty defaults.
    CProfileFile file;
    file.Load(path);
    // The cap comes before reserve, so a huge count from the ini cannot ask for a huge allocation:
    // 100000 gives 65536.
    const int n = qMin(count, kMaxNumberedListCount);
    list->clear();
    list->reserve(n);
    // A missing key still adds an empty string, so positions match key numbers: with a count of 3
    // and only key "2" present, the list is empty, value, empty, and the result is 3.
    for (int i = 1; i <= n; ++i) list->append(file.GetString(section, QString::number(i), QString()));
    return static_cast<int>(list->size());
}
