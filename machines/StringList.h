// Name lists kept as single string-table entries split at line feeds, and the section names of
// an ini file.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

// Empties the list and fills it with the lines of the string-table entry id of the loaded
// language (no lines when the table has no such entry); returns the count.
int LoadStringList(QStringList& list, UINT id);

// Empties the list and fills it with the lines of text, split at line feeds only: an empty text
// gives no lines, a closing line feed adds no empty line, an empty line inside the text is kept.
// Returns the count.
int SplitLines(QStringList& list, const QString& text);

// Empties the list and fills it with every section name of the ini file in file order (an empty
// header "[]" gives an empty name, a name the file has twice comes twice); returns the count, 0
// when the file does not exist or cannot be read.
int GetIniSectionNames(QStringList& list, const QString& iniPath);
