// The preview of the pattern file dialogs: the main layer of the selected file as an 8-bit
// picture, and the lines that state the file's type and size.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

struct PatternPreview
{
    QImage picture;    // null when the file could not be read
    QString extension; // upper case; empty when no file was selected
};

// Reads the file through the format handler of its extension, for the machine type (-1 without
// a current machine). A folder, a missing or special file, an unknown type or a file the handler
// refuses gives no picture. Pixel (column, row) is the main-layer colour index of the cell,
// pattern row 0 on top, with the program's colour table.
PatternPreview LoadPatternPreview(const QString& path, int machineType);

// The information text: the type and size lines when there is a picture, else the unknown-maker
// text (unknownMaker) or nothing.
QString PatternPreviewInfo(const PatternPreview& preview, bool unknownMaker);

// The program's name for the kind of the file at the path ("PAT file"), for the types it reads
// and writes itself (those with a format handler); empty for any other file.
QString PatternFileKind(const QString& path);
// The file dialogs name the kinds of those files so (CInterfaceLocaleFileModel).
void NamePatternFileKindsInFileDialogs();

// The entries of a dialog filter in the "name|patterns|...||" form as the file dialog's name
// filters "name (pattern pattern)"; an entry without patterns is left out.
QStringList DialogNameFilters(const QString& filter);

// The extension a save dialog gives a name typed without one under the name filter
// "name (*.EXT *.ext ...)": that of the filter's first pattern, upper-case patterns as they stand.
// Empty for a filter whose first pattern names no single extension ("*", "*.*", "*.P?T").
QString NameFilterSuffix(const QString& nameFilter);
// The 1-based position of the first name filter whose suffix is the extension (any case, with
// or without its dot); 0 when none is.
int NameFilterIndexOfSuffix(const QStringList& nameFilters, const QString& extension);
