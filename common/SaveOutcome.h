// The outcome of a save whose new file is complete and in place, but whose folder could not be
// flushed to disk afterwards (safefile::WrittenButFolderNotFlushed). Every writer of a user's
// file treats it alike: the file is the user's save (its editor takes the path and the data as
// saved), and the user is told, with a warning, that it may be lost if the power fails.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

constexpr UINT kIdsFolderNotFlushed = 48350;

// Message 48350 for the file at path: written, but its folder not flushed.
QString FolderNotFlushedText(const QString& path);

// Run right after a write of path that returned false. When the write's only failure was the flush
// of the folder, message 48350 is shown with a warning under caption and the result is true: the
// caller goes on as after a save. Otherwise nothing is shown and the caller reports its failure.
bool TellFolderNotFlushed(const QString& path, const QString& caption);
