// Reading outside files and writing a user's file safely.
//
// Reading: every reader of a file it did not write itself goes through ReadFile or ReadFileHead.
// Only regular files are read (a device, a FIFO, a socket or a folder is refused at once: the
// open never waits for a writer), and never more than the caller's cap, whatever size the file
// claims to have.
//
// Writing: the data goes to a temporary file beside the target, which is flushed to disk and
// replaces the target by a rename only when every byte was written; the folder is flushed after
// the rename. A failed or refused write leaves the file that was there untouched, and a file that
// did not exist before is not left behind. A temporary that a killed save left beside its target
// is removed by the next save of that target.
#pragma once

#include "platform/LastError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace safefile {

// The last error of a write whose only failure was the flush of the target's folder after the
// rename: the new file is complete and in place, but its new name may not survive a power
// failure. An application's own code (bit 29 set, the range the system leaves to programs).
constexpr DWORD ERROR_FOLDER_NOT_FLUSHED = 0x20000001;

// Writes all of data to path. On failure returns false and, when error is given, a reason. The
// last error is ERROR_ACCESS_DENIED when the target is no regular file or may not be changed or
// the temporary file cannot be made, ERROR_WRITE_FAULT when writing, flushing, closing or
// replacing fails (the target is then as it was), ERROR_FOLDER_NOT_FLUSHED when the folder could
// not be flushed after the rename (the new file is then in place, but the caller hears that it
// may not last).
bool WriteFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// After a write that returned false: whether its only failure was the flush of the folder, so
// that the new file is complete and in place (the last error is ERROR_FOLDER_NOT_FLUSHED). Such a
// save is a save: the caller takes the file as written and tells the user that it may not last.
bool WrittenButFolderNotFlushed();

// Streams the file through a producer; the producer returning false abandons the write. The
// device is positioned at 0 and allows seeking.
bool WriteFileWith(const QString& path, const std::function<bool(QIODevice&)>& producer,
                   QString* error = nullptr);

// Copies the file at source (read as outside input: regular files only) to target through the
// safe write, so that the target is replaced only by a finished copy.
bool CopyFile(const QString& source, const QString& target, QString* error = nullptr);

// Reads a whole file, refusing one larger than maxBytes (outside input: never a huge
// allocation). The last error on failure: ERROR_FILE_NOT_FOUND (no such file or folder),
// ERROR_ACCESS_DENIED (cannot be opened, or not a regular file), ERROR_BAD_FORMAT (larger than
// maxBytes), ERROR_READ_FAULT (a read failed).
bool ReadFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

// Reads at most the first maxBytes bytes of a file; a longer file is no error. The same checks
// and last errors as ReadFile, but for the size.
bool ReadFileHead(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

// The pattern of the temporaries of a target named name: name + ".~" + six letters or digits.
bool IsTemporaryNameOf(const QString& fileName, const QString& targetName);

} // namespace safefile
