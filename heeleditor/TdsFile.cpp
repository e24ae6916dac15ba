/*
 * Loads one TDS file in a single pass: the header is decoded first, its sizes are checked against
 * the file's length, and only then are the row bytes and the row integers read. Everything goes
 * into local buffers that replace the members at the very end, so a failed read changes only the
 * status and the last error.
 */
#include "heeleditor/TdsFile.h"

#include "platform/LastError.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace kelvary {

int CTdsFile::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetLastError(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        m_status = Status::OpenFailed;
        return 0;
    }
    const qint64 size = file.size();
    if (size < kHeaderSize) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES); // the code the format's readers have always set here
        m_status = Status::TooShort;
        return 0;
    }
    unsigned char raw[kHeaderSize];
    if (file.read(reinterpret_cast<char*>(raw), kHeaderSize) != kHeaderSize) {
        SetLastError(ERROR_HANDLE_EOF);
        m_status = Status::ReadFailed;
        return 0;
    }
    std::array<std::int32_t, 10> header{};
    for (size_t i = 0; i < header.size(); ++i) header[i] = qFromLittleEndian<qint32>(raw + 4 * i);

    // The header comes from the file: its sizes must fit what the file holds.
    const qint64 rows = header[2];
    const qint64 rowBytes = RowBytes(quint32(header[1]));
    // For width 100 and 10 rows, a row takes 12 bytes, so 120 + 40 bytes must follow the header;
    // extra bytes are accepted. The product stays within 2^60, which 64 bits hold.
    if (rows < 0 || rowBytes * rows + 4 * rows > size - kHeaderSize) {
        SetLastError(ERROR_BAD_FORMAT);
        m_status = Status::BadHeader;
        return 0;
    }
    std::vector<BYTE> data(static_cast<size_t>(rowBytes * rows));
    std::vector<std::int32_t> values(static_cast<size_t>(rows));
    std::vector<unsigned char> rawValues(static_cast<size_t>(4 * rows));
    const qint64 dataSize = qint64(data.size()), valueSize = qint64(rawValues.size());
    // Zero rows, or a width below 8, leave a part empty; its read is skipped.
    if ((dataSize && file.read(reinterpret_cast<char*>(data.data()), dataSize) != dataSize)
        || (valueSize && file.read(reinterpret_cast<char*>(rawValues.data()), valueSize) != valueSize)) {
        SetLastError(ERROR_HANDLE_EOF);
        m_status = Status::ReadFailed;
        return 0;
    }
    for (size_t i = 0; i < values.size(); ++i) values[i] = qFromLittleEndian<qint32>(rawValues.data() + 4 * i);
    m_header = header;
    m_rows = std::move(data);
    m_rowValues = std::move(values);
    m_status = Status::Read;
    return 1;
}

} // namespace kelvary
