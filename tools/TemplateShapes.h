// Template shapes: small square two-colour patterns of N x N cells (N = 4..16, 49 shapes a size)
// that closed shapes and the flood fill can be filled with; one "NxN.SHP" file per size in the
// program folder, and the 1-bit bitmaps that tile a shape as a fill pattern.
#pragma once

#include "platform/WinTypes.h"
#include "tools/DibData.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

constexpr int SHAPE_MIN_SIZE = 4;
constexpr int SHAPE_MAX_SIZE = 16;
constexpr int SHAPE_SIZE_COUNT = SHAPE_MAX_SIZE - SHAPE_MIN_SIZE + 1; // 13
constexpr int SHAPES_PER_SIZE = 49;
constexpr int SHAPE_FILE_HEADER_SIZE = 14;

// Commands of the template popup: size N, shape i is 1097 + 49 (N - 4) + i.
constexpr UINT ID_TEMPLATE_SHAPE_FIRST = 1097;
constexpr UINT ID_TEMPLATE_SHAPE_LAST = ID_TEMPLATE_SHAPE_FIRST + SHAPE_SIZE_COUNT * SHAPES_PER_SIZE - 1; // 1733
constexpr UINT ShapeCommandId(int size, int shape)
{
    return ID_TEMPLATE_SHAPE_FIRST + static_cast<UINT>(SHAPES_PER_SIZE * (size - SHAPE_MIN_SIZE) + shape);
}
// Size and shape of a popup command; false outside the range.
bool ShapeFromCommandId(UINT id, int* size, int* shape);

// The 49 shapes of one size N: shape i is the N row words N*i .. N*i + N - 1, row 0 at the top.
// In a row word's stored bytes, byte 0 holds cells 0..7 and byte 1 cells 8..15, the most
// significant bit being the leftmost cell; a 1 bit is a ground cell, a 0 bit an ink cell.
class ShapeArray
{
public:
    explicit ShapeArray(int size) : m_nSize(size), m_words(static_cast<std::size_t>(size) * SHAPES_PER_SIZE, 0) {}

    int Size() const { return m_nSize; }
    // N x 98: the stored size.
    int ByteCount() const { return m_nSize * SHAPES_PER_SIZE * 2; }
    WORD RowWord(int shape, int row) const { return m_words[static_cast<std::size_t>(m_nSize * shape + row)]; }
    void SetRowWord(int shape, int row, WORD word) { m_words[static_cast<std::size_t>(m_nSize * shape + row)] = word; }
    bool IsGround(int shape, int x, int y) const;
    void SetCell(int shape, int x, int y, bool ground);
    // The stored bytes, little-endian row words.
    QByteArray ToBytes() const;
    friend bool operator==(const ShapeArray&, const ShapeArray&) = default;

    // The bit of cell x in a row word (as a little-endian WORD).
    static WORD CellBit(int x) { return static_cast<WORD>(1u << (x < 8 ? 7 - x : 23 - x)); }

private:
    int m_nSize;
    std::vector<WORD> m_words;
};

// The 13 sizes, index N - 4; an entry may be missing.
using ShapeSet = std::array<std::unique_ptr<ShapeArray>, SHAPE_SIZE_COUNT>;

#pragma pack(push, 1)
struct ShapeFileHeader
{
    WORD reserved0 = 0;
    WORD width = 0;
    WORD height = 0;
    WORD bytesPerRow = 0; // bytes per row word: 2
    BYTE planes = 0;      // 1
    BYTE bitsPerCell = 0; // 1
    WORD reserved1 = 0;
    WORD reserved2 = 0;
};

// A 1-bit N x N bitmap's header with its two colours.
struct MonoBitmapInfo
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[2];
};
#pragma pack(pop)
static_assert(sizeof(ShapeFileHeader) == SHAPE_FILE_HEADER_SIZE);
static_assert(offsetof(ShapeFileHeader, bytesPerRow) == 6);
static_assert(offsetof(ShapeFileHeader, planes) == 8);
static_assert(offsetof(ShapeFileHeader, reserved1) == 10);
static_assert(sizeof(MonoBitmapInfo) == 48);

bool IsValidShapeSize(int width, int height);
bool IsValidShapeHeader(const ShapeFileHeader& header);
// "NxN".
QString FormatShapeName(int size);
// <folder>/NxN.SHP; empty when the folder is no existing directory or the size is invalid (an
// empty folder string also sets ERROR_INVALID_PARAMETER).
QString GetShapeFilePath(int size, const QString& folder);
// The header for size N; false with ERROR_INVALID_PARAMETER outside 4..16.
bool NewShapeFileHeader(int size, ShapeFileHeader* header);

// Reads the 14 header bytes from the start of the file; the bytes read (-1 on a read error).
qint64 ReadShapeFileHeader(QIODevice& file, ShapeFileHeader* header, int* size);
// Reads the body after the header (at most N x 98 bytes) over the default shapes; null on a
// read error or a bad size.
std::unique_ptr<ShapeArray> ReadShapeFileBody(QIODevice& file, int size);
bool WriteShapeFileHeader(const ShapeFileHeader& header, QIODevice& file);
bool WriteShapeFileBody(const ShapeArray& shapes, QIODevice& file, int size);

// 49 full squares of ground cells; null for a bad size.
std::unique_ptr<ShapeArray> MakeDefaultShapes(int size);
// The default shapes overwritten from the start with min(N x 98, count) bytes, rounded down to
// an even count.
std::unique_ptr<ShapeArray> ShapesFromBytes(int size, qint64 count, const BYTE* bytes);
// For each size a new copy of the source, or default shapes where it has none; the count made.
int CloneShapes(ShapeSet& destination, const ShapeSet& source);
// Copies the contents of each size where both hold an array of that size; the count copied.
int CopyShapes(const ShapeSet& source, ShapeSet& destination);

// The 13 sizes from their files in the folder; defaults for any missing, unreadable or malformed
// file (open and read errors are shown in a message box). Always 13 arrays.
ShapeSet LoadShapeFiles(const QString& folder);
// Writes every size that has an array, each file replaced only once fully written. False when
// the folder does not exist or a file could not be written (shown in a message box; the file
// that was there stays as it was). A file in place whose folder could not be flushed to disk
// counts as written: one warning (message 48350) tells the user.
bool SaveShapeFiles(const ShapeSet& shapes, const QString& folder);

// A 1-bit N x N picture with the colour table (colour 0, colour 1), all cells colour 1; null
// with ERROR_INVALID_PARAMETER for a bad size.
QImage CreateMonoBitmap(int size, COLORREF colour0, COLORREF colour1);
MonoBitmapInfo MakeMonoBitmapInfo(int size, COLORREF colour0, COLORREF colour1);
// The shape as a 1-bit picture: table entry 0 ink, entry 1 ground, row 0 at the top. Null with
// ERROR_INVALID_PARAMETER for a bad size or index.
QImage CreateShapeBitmap(COLORREF ground, int size, int shape, const ShapeSet& shapes, COLORREF ink);
// Between row words and 4-byte 1-bit DIB rows (the first two bytes; the other two are 0).
void WordsFromDibRows(const BYTE* rows, int count, WORD* words);
void DibRowsFromWords(const WORD* words, int count, BYTE* rows);
