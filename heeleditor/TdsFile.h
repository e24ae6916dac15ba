// Reading TDS files: a one-bit picture with one extra 32-bit integer per row. Layout (little-endian):
// a 40-byte header of ten integers (width in pixels at 4, taken as unsigned, the number of rows at
// 8), the rows of floor(width / 8) bytes rounded up to a multiple of 4, then one integer per row.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kelvary {

class CTdsFile
{
public:
    static constexpr qint64 kHeaderSize = 40;

    enum class Status
    {
        NotRead,
        Read,
        OpenFailed, // the file could not be opened (last error: the system's reason)
        TooShort,   // shorter than the header (last error 4)
        BadHeader,  // the header's row count or sizes do not fit the file (last error ERROR_BAD_FORMAT)
        ReadFailed, // the file ended early while reading (last error ERROR_HANDLE_EOF)
    };

    // Reads the file at path as it is named: 1 when read, 0 otherwise (see Status()). The header's
    // sizes are checked against the file's length before anything is allocated; a refused file
    // leaves the reader as it was.
    int Read(const QString& path);
    Status LastStatus() const { return m_status; }

    // Bytes of one row for a width: floor(width / 8) rounded up to a multiple of 4.
    static qint64 RowBytes(quint32 width) { return (qint64(width / 8) + 3) / 4 * 4; }

    quint32 Width() const { return quint32(m_header[1]); }
    int Rows() const { return m_header[2]; }

    std::array<std::int32_t, 10> m_header{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<BYTE> m_rows;
    std::vector<std::int32_t> m_rowValues;

private:
    Status m_status = Status::NotRead;
};

} // namespace kelvary
