// Writing a user's file safely: the data goes to a temporary file beside the target, which
// replaces the target only when every byte was written. A failed or refused write leaves the
// file that was there untouched, and a file that did not exist before is not left behind.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace safefile {

// Writes all of data to path. On failure returns false and, when error is given, a reason.
bool WriteFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Streams the file through a producer; the producer returning false abandons the write.
bool WriteFileWith(const QString& path, const std::function<bool(QIODevice&)>& producer,
                   QString* error = nullptr);

// Reads a whole file, refusing one larger than maxBytes (outside input: never a huge allocation).
bool ReadFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

} // namespace safefile
