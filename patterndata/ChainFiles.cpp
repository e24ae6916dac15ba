/*
 * Moves one chain record between memory and disk as a raw copy of its bytes. Both writers hand
 * their record to one shared helper. Both readers fetch at most one record's length and pass it to
 * the matching parser, which alone decides whether the bytes make a record. The parsers need no
 * file, so they also serve an image already in memory. Each parser sets the last error on every
 * path.
 */
#include "patterndata/ChainFiles.h"

#include "chain/ChainValidation.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QDir>

#include <cstring>

namespace {

// The file error as the framework reports it: the file and the reason.
void ReportFileError(const QString& path, const QString& reason, QString* error)
{
    // Both values go into one arg call, so a "%2" within the path is not taken for the place of
    // the reason.
    const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
    if (error)
        *error = text;
    else
        HosMessageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

BOOL WriteRecordFile(const QString& path, const void* record, std::size_t size, QString* error)
{
    const QByteArray bytes(static_cast<const char*>(record), static_cast<qsizetype>(size));
    QString reason;
    if (!safefile::WriteFile(path, bytes, &reason)) {
        // Kept before reporting, because showing a message box may change the last error that the
        // caller is to read.
        const DWORD code = GetLastError();
        ReportFileError(path, reason, error);
        SetLastError(code);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Reads at most size bytes from the start of the file into bytes. FALSE when the file does not
// exist (no message) or cannot be opened or read, or is no regular file (reported).
bool ReadRecordBytes(const QString& path, std::size_t size, QByteArray& bytes, QString* error)
{
    QString reason;
    if (!safefile::ReadFileHead(path, &bytes, static_cast<qint64>(size), &reason)) {
        const DWORD code = GetLastError();
        // A missing file leaves error untouched, so a caller must look at the last error, not at
        // the text, to recognise this case.
        if (code != ERROR_FILE_NOT_FOUND) {
            ReportFileError(path, reason, error);
            SetLastError(code);
        }
        return false;
    }
    return true;
}

// The span only points into bytes, which must stay alive and unmodified while it is used.
std::span<const BYTE> AsBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

BOOL ParseChainPartFile(std::span<const BYTE> file, ChainPart& part)
{
    // Catches short reads too: a 100-byte part file is below the 124 bytes needed and ends here.
    if (file.size() < sizeof(ChainPart)) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    std::memcpy(&part, file.data(), sizeof part);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ParseChainActionFile(std::span<const BYTE> file, tagChainAction& action)
{
    if (file.size() < sizeof(tagChainAction)) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    // Checked in a copy: an action that fails never reaches the caller's record.
    tagChainAction read;
    std::memcpy(&read, file.data(), sizeof read);
    ActionFault fault;
    // The details in fault are dropped; callers learn only ERROR_INVALID_DATA.
    if (!ValidateChainAction(fault, read, false)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::memcpy(&action, &read, sizeof action);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WriteChainPartFile(const QString& path, const ChainPart& part, QString* error)
{
    return WriteRecordFile(path, &part, sizeof part, error);
}

BOOL WriteChainActionFile(const QString& path, const tagChainAction& action, QString* error)
{
    return WriteRecordFile(path, &action, sizeof action, error);
}

BOOL ReadChainPartFile(ChainPart& part, const QString& path, QString* error)
{
    QByteArray bytes;
    if (!ReadRecordBytes(path, sizeof(ChainPart), bytes, error))
        return FALSE;
    return ParseChainPartFile(AsBytes(bytes), part);
}

BOOL ReadChainActionFile(tagChainAction& action, const QString& path, QString* error)
{
    QByteArray bytes;
    if (!ReadRecordBytes(path, sizeof(tagChainAction), bytes, error))
        return FALSE;
    return ParseChainActionFile(AsBytes(bytes), action);
}
