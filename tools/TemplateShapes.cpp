/*
 * Keeps the template shapes, square one-bit patterns grouped by size, and converts them between
 * memory, .SHP files and bitmaps. A row of cells is one 16-bit word, and a file is a fixed header
 * followed by the rows of one shape after another, low byte first. Loading lays the file's rows
 * over shapes that are all ground, so a missing, short or mismatched file still yields a full set.
 * Saving writes each size separately and gathers the failures, so one bad file does not stop the
 * rest. On a sequential device the header must be handled before the body, as neither routine can
 * seek there.
 */
#include "tools/TemplateShapes.h"

#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "tools/ShapeEditor.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstring>

// Commands are numbered shape by shape within a size, so an offset of SHAPES_PER_SIZE + 2 means
// size SHAPE_MIN_SIZE + 1 and shape 2. Either output may be null, and an id out of range leaves
// both untouched.
bool ShapeFromCommandId(UINT id, int* size, int* shape)
{
    if (id < ID_TEMPLATE_SHAPE_FIRST || id > ID_TEMPLATE_SHAPE_LAST) return false;
    const int k = static_cast<int>(id - ID_TEMPLATE_SHAPE_FIRST);
    if (size) *size = SHAPE_MIN_SIZE + k / SHAPES_PER_SIZE;
    if (shape) *shape = k % SHAPES_PER_SIZE;
    return true;
}

bool ShapeArray::IsGround(int shape, int x, int y) const
{
    return (RowWord(shape, y) & CellBit(x)) != 0;
}

void ShapeArray::SetCell(int shape, int x, int y, bool ground)
{
    const WORD w = RowWord(shape, y);
    // The whole row is read and written back, so its other cells keep their values.
    SetRowWord(shape, y, static_cast<WORD>(ground ? (w | CellBit(x)) : (w & ~CellBit(x))));
}

QByteArray ShapeArray::ToBytes() const
{
    // The low byte goes first whatever the machine's own order: 0x0180 is stored as 80 01, which
    // ShapesFromBytes joins again. ByteCount has to be twice the number of words for the loop to
    // stay inside the buffer.
    QByteArray bytes(ByteCount(), '\0');
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        bytes[static_cast<qsizetype>(2 * i)] = static_cast<char>(LOBYTE(m_words[i]));
        bytes[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>(HIBYTE(m_words[i]));
    }
    return bytes;
}

bool IsValidShapeSize(int width, int height)
{
    return width == height && width >= SHAPE_MIN_SIZE && width <= SHAPE_MAX_SIZE;
}

bool IsValidShapeHeader(const ShapeFileHeader& h)
{
    // This asks for more than LoadShapeFiles does, which looks at the header's sizes only.
    return h.reserved0 == 0 && h.reserved1 == 0 && h.reserved2 == 0 && h.bytesPerRow == 2 && h.planes == 1
           && h.bitsPerCell == 1 && IsValidShapeSize(h.width, h.height);
}

QString FormatShapeName(int size)
{
    return QStringLiteral("%1x%2").arg(size).arg(size);
}

QString GetShapeFilePath(int size, const QString& folder)
{
    // Only an empty folder name sets the last error; a bad size or a folder that does not exist
    // just gives an empty path, so callers should test the path.
    if (folder.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    if (!IsValidShapeSize(size, size) || !QFileInfo(folder).isDir()) return {};
    QString path = folder;
    // The separator is added only when missing, so a folder given with or without a trailing slash
    // leads to the same file.
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + FormatShapeName(size) + QStringLiteral(".SHP");
}

bool NewShapeFileHeader(int size, ShapeFileHeader* header)
{
    if (!header || !IsValidShapeSize(size, size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *header = ShapeFileHeader{};
    header->width = static_cast<WORD>(size);
    header->height = static_cast<WORD>(size);
    header->bytesPerRow = 2;
    header->planes = 1;
    header->bitsPerCell = 1;
    return true;
}

namespace {

// The fields are joined byte by byte, so struct padding and the machine's byte order play no part:
// 0C 00 at offset 2 is a width of 12. The caller must supply at least 14 bytes.
ShapeFileHeader HeaderFromBytes(const BYTE* b)
{
    ShapeFileHeader h;
    h.reserved0 = static_cast<WORD>(b[0] | (b[1] << 8));
    h.width = static_cast<WORD>(b[2] | (b[3] << 8));
    h.height = static_cast<WORD>(b[4] | (b[5] << 8));
    h.bytesPerRow = static_cast<WORD>(b[6] | (b[7] << 8));
    h.planes = b[8];
    h.bitsPerCell = b[9];
    h.reserved1 = static_cast<WORD>(b[10] | (b[11] << 8));
    h.reserved2 = static_cast<WORD>(b[12] | (b[13] << 8));
    return h;
}

// The order must mirror HeaderFromBytes. Four words, two single bytes and two more words make 14
// bytes, which has to agree with SHAPE_FILE_HEADER_SIZE, since the body is sought there.
QByteArray HeaderBytes(const ShapeFileHeader& h)
{
    const WORD words[] = {h.reserved0, h.width, h.height, h.bytesPerRow};
    QByteArray b;
    for (WORD w : words) b.append(static_cast<char>(LOBYTE(w))).append(static_cast<char>(HIBYTE(w)));
    b.append(static_cast<char>(h.planes)).append(static_cast<char>(h.bitsPerCell));
    for (WORD w : {h.reserved1, h.reserved2}) b.append(static_cast<char>(LOBYTE(w))).append(static_cast<char>(HIBYTE(w)));
    return b;
}

void ReportFileError(const QString& path, const QString& reason)
{
    HosMessageBox(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason), QString(),
                  MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

qint64 ReadShapeFileHeader(QIODevice& file, ShapeFileHeader* header, int* size)
{
    // A sequential device cannot seek, so it is read from where it stands.
    if (!file.isSequential() && !file.seek(0)) return -1;
    BYTE bytes[SHAPE_FILE_HEADER_SIZE] = {};
    qint64 got = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on until the header is full
    // or the data ends.
    while (got < SHAPE_FILE_HEADER_SIZE) {
        const qint64 n = file.read(reinterpret_cast<char*>(bytes) + got, SHAPE_FILE_HEADER_SIZE - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += n;
    }
    // After an early end the bytes not read are still zero and are decoded as such, so the caller
    // must compare the returned count with SHAPE_FILE_HEADER_SIZE before relying on the fields.
    const ShapeFileHeader h = HeaderFromBytes(bytes);
    if (header) *header = h;
    if (size) *size = h.width;
    return got;
}

std::unique_ptr<ShapeArray> ReadShapeFileBody(QIODevice& file, int size)
{
    if (!IsValidShapeSize(size, size)) return nullptr;
    if (!file.isSequential() && !file.seek(SHAPE_FILE_HEADER_SIZE)) return nullptr;
    // Only the bytes the shapes can hold are read; a longer file's rest is ignored.
    const qint64 want = static_cast<qint64>(size) * SHAPES_PER_SIZE * 2;
    const QByteArray body = file.read(want);
    const auto* device = qobject_cast<const QFileDevice*>(&file);
    // An empty result can mean the end of the data or a failure, so a file is asked for its error
    // state. Other devices, such as the QBuffer used by LoadShapeFiles, skip this check. A body
    // that is merely short is accepted.
    if (device && device->error() != QFileDevice::NoError) return nullptr;
    return ShapesFromBytes(size, body.size(), reinterpret_cast<const BYTE*>(body.constData()));
}

bool WriteShapeFileHeader(const ShapeFileHeader& header, QIODevice& file)
{
    if (!file.isSequential() && file.pos() != 0 && !file.seek(0)) return false;
    const QByteArray b = HeaderBytes(header);
    // A partial write counts as a failure.
    return file.write(b) == b.size();
}

bool WriteShapeFileBody(const ShapeArray& shapes, QIODevice& file, int size)
{
    // Checked before anything is written, since a body of another size would not match the header
    // in front of it.
    if (shapes.Size() != size) return false;
    if (!file.isSequential() && file.pos() != SHAPE_FILE_HEADER_SIZE && !file.seek(SHAPE_FILE_HEADER_SIZE))
        return false;
    const QByteArray b = shapes.ToBytes();
    return file.write(b) == b.size();
}

std::unique_ptr<ShapeArray> MakeDefaultShapes(int size)
{
    if (!IsValidShapeSize(size, size)) return nullptr;
    auto shapes = std::make_unique<ShapeArray>(size);
    WORD full = 0;
    // The full row is built from CellBit, so the bit order stays defined in one place and bits
    // beyond the size remain 0.
    for (int x = 0; x < size; ++x) full = static_cast<WORD>(full | ShapeArray::CellBit(x));
    for (int i = 0; i < SHAPES_PER_SIZE; ++i)
        for (int r = 0; r < size; ++r) shapes->SetRowWord(i, r, full);
    return shapes;
}

std::unique_ptr<ShapeArray> ShapesFromBytes(int size, qint64 count, const BYTE* bytes)
{
    // Starting from the defaults means that rows the input does not reach stay all ground. An
    // invalid size gives null; null bytes or a count of zero or less give the plain defaults.
    auto shapes = MakeDefaultShapes(size);
    if (!shapes || !bytes || count <= 0) return shapes;
    // Surplus bytes are cut off and an odd last byte is dropped, because a row needs two: a count
    // of 7 uses 6 bytes, which is 3 rows.
    const qint64 use = std::min<qint64>(count, shapes->ByteCount()) & ~qint64{1};
    for (qint64 k = 0; k < use / 2; ++k) {
        // Rows follow each other shape by shape: at size 10, word 23 is row 3 of shape 2.
        const int shape = static_cast<int>(k / size), row = static_cast<int>(k % size);
        shapes->SetRowWord(shape, row, MAKEWORD(bytes[2 * k], bytes[2 * k + 1]));
    }
    return shapes;
}

int CloneShapes(ShapeSet& destination, const ShapeSet& source)
{
    int made = 0;
    for (int i = 0; i < SHAPE_SIZE_COUNT; ++i) {
        const int size = SHAPE_MIN_SIZE + i;
        // Each slot gets an array of its own, so later edits to one set do not reach the other. A
        // source that is missing or of the wrong size is replaced by defaults, which leaves no
        // slot empty.
        if (source[i] && source[i]->Size() == size)
            destination[i] = std::make_unique<ShapeArray>(*source[i]);
        else
            destination[i] = MakeDefaultShapes(size);
        ++made;
    }
    return made;
}

int CopyShapes(const ShapeSet& source, ShapeSet& destination)
{
    int copied = 0;
    for (int i = 0; i < SHAPE_SIZE_COUNT; ++i) {
        // Unlike CloneShapes, this writes into the arrays the destination already has, so pointers
        // to them stay valid. Slots missing on either side or differing in size are skipped and
        // not counted.
        if (!source[i] || !destination[i] || source[i]->Size() != destination[i]->Size()) continue;
        *destination[i] = *source[i];
        ++copied;
    }
    return copied;
}

ShapeSet LoadShapeFiles(const QString& folder)
{
    ShapeSet shapes;
    for (int size = SHAPE_MIN_SIZE; size <= SHAPE_MAX_SIZE; ++size) {
        std::unique_ptr<ShapeArray>& slot = shapes[static_cast<std::size_t>(size - SHAPE_MIN_SIZE)];
        const QString path = GetShapeFilePath(size, folder);
        // A file that does not exist is no error: the size gets its defaults without a message.
        // Only a file that is there but cannot be read is reported.
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            // Only the bytes the header and the shapes can hold are read; a longer file's rest is
            // ignored.
            QByteArray bytes;
            QString reason;
            if (!safefile::ReadFileHead(path, &bytes, SHAPE_FILE_HEADER_SIZE + static_cast<qint64>(size) * SHAPES_PER_SIZE * 2,
                                        &reason)) {
                ReportFileError(path, reason);
            } else {
                // QBuffer works on the byte array it is given, so bytes must outlive it.
                QBuffer file(&bytes);
                file.open(QIODevice::ReadOnly);
                ShapeFileHeader header;
                int fileSize = 0;
                const qint64 got = ReadShapeFileHeader(file, &header, &fileSize);
                // The header must be complete, square and in range, and must match the size in the
                // file name: a header for size 12 inside 10x10.SHP is refused. A refused file is
                // treated like a missing one.
                if (got == SHAPE_FILE_HEADER_SIZE && IsValidShapeSize(header.width, header.height) && fileSize == size)
                    slot = ReadShapeFileBody(file, size);
            }
        }
        // Whatever went wrong above, the returned set has shapes in every slot.
        if (!slot) slot = MakeDefaultShapes(size);
    }
    return shapes;
}

bool SaveShapeFiles(const ShapeSet& shapes, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QStringList failures;
    QString unflushed;
    for (int size = SHAPE_MIN_SIZE; size <= SHAPE_MAX_SIZE; ++size) {
        const ShapeArray* array = shapes[static_cast<std::size_t>(size - SHAPE_MIN_SIZE)].get();
        // A size without shapes keeps its file: a bare header would lose them.
        if (!array || array->Size() != size) continue;
        const QString path = GetShapeFilePath(size, folder);
        ShapeFileHeader header;
        NewShapeFileHeader(size, &header);
        QString error;
        const bool ok = safefile::WriteFileWith(
            path,
            [&](QIODevice& dev) { return WriteShapeFileHeader(header, dev) && WriteShapeFileBody(*array, dev, size); },
            &error);
        if (ok) continue;
        // A file in place whose folder could not be flushed is saved; the user is warned below.
        if (safefile::WrittenButFolderNotFlushed()) {
            if (unflushed.isEmpty()) unflushed = path;
            continue;
        }
        failures << QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), error);
    }
    // The other sizes are still written; the failed ones keep their files and are shown at once.
    if (!failures.isEmpty())
        HosMessageBox(LoadResString(IDS_SHAPES_FILES_NOT_SAVED,
                                    QStringLiteral("These template shape files could not be saved; the files there were are kept:"))
                          + QLatin1Char('\n') + failures.join(QStringLiteral("\n")),
                      LoadResString(IDS_SHAPES_PROMPT, QStringLiteral("Prompt")), MB_OK | MB_ICONEXCLAMATION);
    // All the files share the one folder: one warning, naming the first of them, says it.
    if (!unflushed.isEmpty())
        HosMessageBox(FolderNotFlushedText(unflushed), QString(), MB_OK | MB_ICONWARNING);
    // Files that were written but whose folder could not be flushed count as saved, so they do not
    // turn the result false.
    return failures.isEmpty();
}

void WordsFromDibRows(const BYTE* rows, int count, WORD* words)
{
    // Rows of a device-independent bitmap are padded to 4 bytes, so row 3 starts at byte 12; only
    // the first two bytes of each row carry cells. The buffer must hold 4 bytes per row.
    for (int i = 0; i < count; ++i) words[i] = MAKEWORD(rows[4 * i], rows[4 * i + 1]);
}

void DibRowsFromWords(const WORD* words, int count, BYTE* rows)
{
    for (int i = 0; i < count; ++i) {
        rows[4 * i] = LOBYTE(words[i]);
        rows[4 * i + 1] = HIBYTE(words[i]);
        // The padding is cleared so that no leftover bytes of the buffer end up in the bitmap
        // data.
        rows[4 * i + 2] = 0;
        rows[4 * i + 3] = 0;
    }
}

MonoBitmapInfo MakeMonoBitmapInfo(int size, COLORREF colour0, COLORREF colour1)
{
    MonoBitmapInfo info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    // A positive height describes a bottom-up bitmap: the first row in memory is the lowest on
    // screen.
    info.bmiHeader.biHeight = size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biCompression = BI_RGB;
    // Each row takes 4 bytes after padding, so a size of 12 needs 48.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(size * 4);
    info.bmiHeader.biClrUsed = 2;
    // RGBQUAD starts with blue while a COLORREF keeps red in its low byte, so the parts are picked
    // out one by one.
    info.bmiColors[0] = RGBQUAD{GetBValue(colour0), GetGValue(colour0), GetRValue(colour0), 0};
    info.bmiColors[1] = RGBQUAD{GetBValue(colour1), GetGValue(colour1), GetRValue(colour1), 0};
    return info;
}

QImage CreateMonoBitmap(int size, COLORREF colour0, COLORREF colour1)
{
    if (!IsValidShapeSize(size, size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    QImage image(size, size, QImage::Format_Mono);
    // Qt gives a null image when the memory cannot be allocated, which is passed on as an empty
    // result with an error set.
    if (image.isNull()) {
        SetLastError(ERROR_FUNCTION_FAILED);
        return {};
    }
    image.setColorTable({qRgb(GetRValue(colour0), GetGValue(colour0), GetBValue(colour0)),
                         qRgb(GetRValue(colour1), GetGValue(colour1), GetBValue(colour1))});
    // Index 1 is the second table entry, so the new bitmap is entirely colour1.
    image.fill(1);
    return image;
}

QImage CreateShapeBitmap(COLORREF ground, int size, int shape, const ShapeSet& shapes, COLORREF ink)
{
    if (!IsValidShapeSize(size, size) || shape < 0 || shape >= SHAPES_PER_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    // Ink becomes index 0 and ground index 1, matching the shape words, where a set bit is ground.
    // If the set has no shapes of this size, the image stays all ground.
    QImage image = CreateMonoBitmap(size, ink, ground);
    if (image.isNull()) return image;
    const ShapeArray* array = shapes[static_cast<std::size_t>(size - SHAPE_MIN_SIZE)].get();
    if (array && array->Size() == size) {
        for (int r = 0; r < size; ++r) {
            const WORD word = array->RowWord(shape, r);
            BYTE row[4];
            DibRowsFromWords(&word, 1, row);
            uchar* line = image.scanLine(r);
            // The row's low byte fills columns 0 to 7 and its high byte those from 8 on; up to 8
            // columns the first byte is enough. The bytes are stored as they are, so CellBit's
            // order must match Format_Mono, where the highest bit of a byte is the leftmost pixel.
            line[0] = row[0];
            if (size > 8) line[1] = row[1];
        }
    }
    return image;
}
