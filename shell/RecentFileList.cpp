/*
 * Keeps a bounded list of paths, newest first, and turns it into numbered menu items. ReadList
 * fills the list from the settings, Add and Remove change it in memory, and nothing is stored
 * until WriteList runs. Menu texts are built afresh from the paths on each MenuItems call, and an
 * item's entry is an index that goes stale as soon as the list changes.
 */
#include "shell/RecentFileList.h"

#include "common/StringTable.h"
#include "platform/SettingsStore.h"
#include "shell/FrameStrings.h"

namespace {

// A stored entry longer than any path is not a path.
constexpr qsizetype kMaxEntryChars = 4096;

// Takes a copy because QString::replace changes the string in place: "File%d" with 3 gives
// "File3".
QString EntryName(const QString& format, int number)
{
    QString name = format;
    return name.replace(QStringLiteral("%d"), QString::number(number));
}

// The path shortened to maxLength characters: the root, "...", and as many trailing folders as
// fit before the file name; the file name alone when even that does not fit.
QString AbbreviateName(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString fileName = path.mid(slash + 1);
    const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QString ellipsis = QStringLiteral(".../");
    // The file name is never cut, so the result can still be longer than maxLength.
    if (root.size() + ellipsis.size() + fileName.size() > maxLength)
        return fileName;
    QString rest = path.mid(root.size());
    // Drops leading folders one at a time. With maxLength 30, "/home/user/work/patterns/rose.pat"
    // (33 characters) loses "home/" and then "user/", leaving "/.../work/patterns/rose.pat" with
    // 27.
    while (root.size() + ellipsis.size() + rest.size() > maxLength) {
        const qsizetype next = rest.indexOf(QLatin1Char('/'));
        if (next < 0)
            break;
        rest = rest.mid(next + 1);
    }
    return root + ellipsis + rest;
}

} // namespace

// A negative size becomes 0, which makes Add, ReadList's loop and WriteList do nothing.
VIRecentFileList::VIRecentFileList(const QString& section, const QString& entryFormat, int size,
                                   int displayLength)
    : m_section(section), m_entryFormat(entryFormat), m_size(size < 0 ? 0 : size), m_displayLength(displayLength)
{
}

void VIRecentFileList::ReadList(const CSettingsStore& settings)
{
    m_paths.clear();
    for (int i = 1; i <= m_size; ++i) {
        const QString path = settings.GetString(m_section, EntryName(m_entryFormat, i));
        // Skipped entries leave no gap: with File1 empty, the path in File2 becomes index 0, and
        // the next WriteList stores it as File1.
        if (!path.isEmpty() && path.size() <= kMaxEntryChars && !m_paths.contains(path))
            m_paths.append(path);
    }
}

void VIRecentFileList::WriteList(CSettingsStore& settings) const
{
    for (int i = 1; i <= m_size; ++i) {
        const QString entry = EntryName(m_entryFormat, i);
        if (i <= m_paths.size())
            settings.SetValue(m_section, entry, m_paths[i - 1]);
        else
            settings.Remove(m_section, entry);
    }
}

void VIRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || m_size == 0)
        return;
    // Removing before prepending keeps a path unique. With size 3, adding b to a, b, c gives b, a,
    // c; adding d then gives d, b, a.
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_size)
        m_paths.removeLast();
}

void VIRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString VIRecentFileList::operator[](int index) const { return m_paths.value(index); }

QString VIRecentFileList::GetDisplayName(int index, const QString& currentDir) const
{
    const QString path = m_paths.value(index);
    if (path.isEmpty())
        return {};
    QString name = path;
    // A file of the current folder shows its name alone.
    if (!currentDir.isEmpty() && path.startsWith(currentDir) && !path.mid(currentDir.size()).contains(QLatin1Char('/')))
        name = path.mid(currentDir.size());
    return AbbreviateName(name, m_displayLength);
}

std::vector<VIRecentFileList::MenuItem> VIRecentFileList::MenuItems(const QString& currentDir) const
{
    std::vector<MenuItem> items;
    if (m_paths.isEmpty() || m_paths.first().isEmpty()) {
        items.push_back({LoadResString(IDS_NO_RECENT_FILES, QStringLiteral("NO recent files")), false, -1});
        return items;
    }
    for (int i = 0; i < m_paths.size(); ++i) {
        QString name = GetDisplayName(i, currentDir);
        if (name.isEmpty())
            break;
        // Doubled after shortening, so the extra "&" does not count towards the display length.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The tenth item gets the digit 0. The name is appended after arg(), so a "%1" in a file
        // name stays as it is.
        items.push_back({QStringLiteral("&%1 ").arg((i + 1) % 10) + name, true, i});
    }
    return items;
}
