#include "platform/SafeFile.h"

#include "platform/LastError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace safefile {

bool WriteFileWith(const QString& path, const std::function<bool(QIODevice&)>& producer, QString* error)
{
    QSaveFile file(path);
    // Without direct-write fallback a folder we cannot create a temporary file in fails cleanly.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!producer(file)) {
        if (error && error->isEmpty()) *error = QStringLiteral("The file could not be written.");
        file.cancelWriting();
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& data, QString* error)
{
    return WriteFileWith(path, [&](QIODevice& dev) { return dev.write(data) == data.size(); }, error);
}

bool ReadFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        SetLastError(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return false;
    }
    const qint64 size = file.size();
    if (size < 0 || size > maxBytes) {
        if (error) *error = QStringLiteral("The file is too large.");
        SetLastError(ERROR_BAD_FORMAT);
        return false;
    }
    *out = file.readAll();
    if (out->size() != size) {
        if (error) *error = file.errorString();
        SetLastError(ERROR_READ_FAULT);
        return false;
    }
    return true;
}

} // namespace safefile
