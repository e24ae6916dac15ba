// Reading ini files the way the Windows private-profile functions see them: sections in file
// order, "key=value" entries, blanks around keys and values trimmed, ';' comment lines.
// The file is outside input: its size is capped and nothing in it is trusted.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace profiletext {

struct Section
{
    QString name;
    QList<QPair<QString, QString>> entries;
};

// Largest ini file read; the files of an installation are a few kilobytes.
constexpr qint64 kMaxIniBytes = 4 * 1024 * 1024;

// Decodes an ini file's bytes: UTF-16LE or UTF-8 with their byte-order marks, otherwise code
// page 936.
QString DecodeIniBytes(const QByteArray& bytes);

// Splits ini text into its sections. Entries before the first section header are dropped, as
// are section headers with an empty name.
QList<Section> ParseIniText(const QString& text);

// Reads and parses an ini file; false when it is missing, unreadable or larger than the cap.
bool ReadIniFile(const QString& path, QList<Section>* sections, QString* error = nullptr);

} // namespace profiletext
