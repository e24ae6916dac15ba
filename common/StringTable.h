// The string table of the loaded interface language: id-keyed texts read at run time from
// Language/<program><ABBREV>.strings (see resources/strings/README.md for the format).
#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class CStringTable
{
public:
    // Replaces the table with the file's entries. A missing, unreadable, oversized or malformed
    // file leaves the table empty and returns false.
    bool LoadFile(const QString& path, QString* error = nullptr);
    // Parses UTF-8 table text; lines that are not "id=text" are skipped.
    bool LoadText(const QByteArray& utf8);

    bool Has(UINT id) const { return m_texts.contains(id); }
    // The text of id, or an empty text when the table has no such entry.
    QString Get(UINT id) const { return m_texts.value(id); }
    void Set(UINT id, const QString& text) { m_texts.insert(id, text); }
    void Clear() { m_texts.clear(); }
    // Takes every entry of other, replacing ours of the same id; ours that other lacks stay.
    void Overlay(const CStringTable& other);
    qsizetype Count() const { return m_texts.size(); }

    // Language/<program><abbrev>.strings under the given folder.
    static QString TablePath(const QString& languageFolder, const QString& program, const QString& abbrev);

private:
    QHash<UINT, QString> m_texts;
};

// The table of the loaded interface language (empty until start-up loads one).
CStringTable& CurrentStringTable();

// The text of a string-table entry; empty when missing.
QString LoadResString(UINT id);
// The text of a string-table entry, or the built-in fallback when the entry is missing.
QString LoadResString(UINT id, const QString& fallback);
