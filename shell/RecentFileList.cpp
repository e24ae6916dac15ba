#include "shell/RecentFileList.h"

#include "platform/SettingsStore.h"

VIRecentFileList::VIRecentFileList(const QString& section, const QString& entryFormat, int size,
                                   int displayLength)
    : m_section(section), m_entryFormat(entryFormat), m_size(size), m_displayLength(displayLength)
{
}

void VIRecentFileList::ReadList(const CSettingsStore&) {}
void VIRecentFileList::WriteList(CSettingsStore&) const {}
void VIRecentFileList::Add(const QString& path)
{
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
std::vector<VIRecentFileList::MenuItem> VIRecentFileList::MenuItems(const QString&) const { return {}; }
