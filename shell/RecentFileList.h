// The list of recently opened pattern files shown in the file menu: kept in the user's settings
// (section "Recent File List", entries "File1".."File10"), newest first, each path once.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CSettingsStore;

class VIRecentFileList
{
public:
    VIRecentFileList(const QString& section = QStringLiteral("Recent File List"),
                     const QString& entryFormat = QStringLiteral("File%d"), int size = 10,
                     int displayLength = 30);

    void ReadList(const CSettingsStore& settings);
    void WriteList(CSettingsStore& settings) const;

    // Puts the path first (moving it when already listed); the oldest entry drops off.
    void Add(const QString& path);
    void Remove(int index);
    int GetSize() const { return m_size; }
    int Count() const { return int(m_paths.size()); }
    QString operator[](int index) const;

    // The entry as the menu shows it: the file name alone for a file of currentDir (which ends
    // with '/'), the path shortened to the display length otherwise; empty for no entry.
    QString GetDisplayName(int index, const QString& currentDir) const;

    // One menu item of the list as the file menu shows it.
    struct MenuItem
    {
        QString text;     // "&1 name" ... "&0 name"; "NO recent files" for an empty list
        bool enabled = true;
        int entry = -1;   // index into the list, -1 for the empty-list item
    };
    // The items numbered "&1 ".."&9 ", "&0 " with every "&" of a name doubled; one disabled
    // item for an empty list.
    std::vector<MenuItem> MenuItems(const QString& currentDir) const;

private:
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_displayLength;
    QStringList m_paths;
};
