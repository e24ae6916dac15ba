/*
 * Wraps a packed DIB, which is one byte block holding a BITMAPINFOHEADER, optional channel masks,
 * an optional colour table and the pixel rows. ComputeLayout turns a header into offsets and
 * sizes, and both the code that builds blocks and the code that adopts them rely on it. Creation
 * from pictures or cells first builds a complete block and then hands it to Attach, which checks
 * it, takes it over and sets the row, colour table and mask members that the rest reads. Pixel
 * access, conversions, fills and scans then go through the row table, where y 0 is the top row
 * whichever way the rows are stored. An object holds one DIB at a time, so DeleteObject has to
 * come before another create or attach.
 */
#include "tools/DibData.h"

#include "platform/LastError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

// The eight-byte scans depend on this too: they take the lowest byte of a loaded word to be the
// leftmost pixel.
static_assert(std::endian::native == std::endian::little, "packed DIBs are read as little-endian words");

namespace {

constexpr std::int64_t kMaxPackedDib = std::int64_t{1} << 31; // a block we build ourselves

// Rounds up to the next depth a DIB can have, so 5 gives 8 and 17 gives 24. Zero, negative and
// above 32 all give 0, which callers treat as unsupported.
int RoundBitCount(std::int64_t bits)
{
    if (bits <= 0) return 0;
    if (bits <= 1) return 1;
    if (bits <= 2) return 2;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    if (bits <= 16) return 16;
    if (bits <= 24) return 24;
    if (bits <= 32) return 32;
    return 0;
}

DWORD ReadDword(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

// COLORREF keeps red in its low byte while RGBQUAD starts with blue, so the channels are reordered
// by name rather than copied as a word.
RGBQUAD QuadFromColor(COLORREF c)
{
    return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

COLORREF ColorFromRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// 0x80 in every byte of t that is zero, 0 elsewhere (exact, no carries between bytes).
inline std::uint64_t ZeroBytes(std::uint64_t t)
{
    // Per byte, adding 0x7F to the low seven bits sets bit 7 unless they are all zero, and or-ing
    // t brings in bit 7 itself. 0x00 gives 0x7F and inverts to 0x80; 0x01 and 0x80 both give 0xFF
    // and invert to 0. Being exact matters to the leftward scan, which uses the highest hit: a
    // false hit above a real one would give the wrong pixel.
    return ~(((t & kLow7) + kLow7) | t | kLow7);
}

inline std::uint64_t Load8(const BYTE* p)
{
    // Copying through memcpy allows any address, since scans start at arbitrary x positions.
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

} // namespace

// Works only from the header and never touches pixel memory, so callers must still compare
// totalSize with the real block. On failure the output stays a default DibLayout, because results
// are gathered in a local and stored only at the end.
bool ComputeLayout(const BITMAPINFOHEADER& h, DibLayout* layout)
{
    *layout = DibLayout{};
    const std::int64_t width = h.biWidth;
    // Widened before negating, because the most negative 32-bit height has no positive 32-bit
    // counterpart.
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || width <= 0 || height == 0 || h.biPlanes == 0)
        return false;
    // Planes and bits per plane are folded into one depth, so 4 planes of 1 bit are handled as a
    // 4-bit DIB.
    const int bits = RoundBitCount(std::int64_t{h.biPlanes} * h.biBitCount);
    if (bits == 0) return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    // Masks are accepted for 16 and 32 bits only; the other depths have a fixed meaning for their
    // values.
    if (h.biCompression == BI_BITFIELDS && bits != 16 && bits != 32) return false;

    DibLayout l;
    l.bitCount = bits;
    // Rows are padded to whole 32-bit words. For 24 bits and width 5 that is 120 bits, (120 + 31)
    // / 32 = 4 words, so 16 bytes of which 15 hold pixels.
    l.stride = ((bits * width + 31) / 32) * 4;
    // Width and height can each be close to 2^31, so at 32 bits their product would not fit in 64
    // bits; dividing first tests this without overflowing.
    if (l.stride > std::numeric_limits<std::int64_t>::max() / height) return false;
    l.rowsSize = l.stride * height;
    // The header's own image size is only passed on here. The total below is built from the
    // computed rows, so a wrong biSizeImage cannot shrink the size a block is checked against.
    l.imageSize = h.biSizeImage != 0 ? std::int64_t{h.biSizeImage} : l.rowsSize;
    std::int64_t offset = h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // The three DWORD masks directly follow the header and push the colour table back by 12
        // bytes. A maskOffset of 0 means there are no masks.
        l.maskOffset = offset;
        offset += 12;
    }
    if (bits <= 8) {
        const std::int64_t full = std::int64_t{1} << bits;
        // More entries than the depth can index is an error, while 0 stands for a full table. An
        // 8-bit header of 40 bytes with biClrUsed 0 therefore has 256 entries and its bits start
        // at 40 + 4 * 256 = 1064.
        if (h.biClrUsed > full) return false;
        l.colorCount = h.biClrUsed != 0 ? std::int64_t{h.biClrUsed} : full;
    } else {
        // An optional table of biClrUsed entries sits before the bits of deeper DIBs.
        l.colorCount = h.biClrUsed;
    }
    l.colorOffset = offset;
    l.bitsOffset = offset + 4 * l.colorCount;
    l.totalSize = l.bitsOffset + l.rowsSize;
    *layout = l;
    return true;
}

// Returns 0 for a header that cannot be laid out. That cannot be mistaken for a real offset, which
// is at least biSize.
std::int64_t GetBitsOffset(const BITMAPINFOHEADER& header)
{
    DibLayout l;
    return ComputeLayout(header, &l) ? l.bitsOffset : 0;
}

// --- creation and release --------------------------------------------------------------------

BOOL CDibData::DeleteObject()
{
    // Assigning a fresh vector gives the memory back, which clear() would not have to do. The
    // header, bits, colour and row pointers all point into this block, so they must be reset along
    // with it.
    m_hDib = std::vector<BYTE>();
    m_pHeader = nullptr;
    m_pBits = nullptr;
    m_pRows = std::vector<BYTE*>();
    m_pColors = nullptr;
    m_nBitCount = 0;
    m_nColors = 0;
    for (int i = 0; i < 3; ++i) {
        m_dwMask[i] = 0;
        m_nShift[i] = 0;
        m_nLoss[i] = 0;
    }
    m_nHeight = 0;
    m_nStride = 0;
    return TRUE;
}

// Derives, for each channel, how far the mask sits from bit 0 and how many bits it has fewer than
// 8. 0x7C00 gives shift 10 and loss 3. A mask wider than 8 bits gives a negative loss, which the
// colour conversions read as a shift in the other direction.
void CDibData::SetMasks(DWORD red, DWORD green, DWORD blue)
{
    const DWORD masks[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        m_dwMask[i] = masks[i];
        // An absent channel gets loss 8, so any 8-bit value shifts down to 0. It is handled apart
        // because the trailing zero count of 0 is 32, and shifting a DWORD by 32 is undefined.
        if (masks[i] == 0) {
            m_nShift[i] = 0;
            m_nLoss[i] = 8;
            continue;
        }
        const int shift = std::countr_zero(masks[i]);
        const int ones = std::countr_one(masks[i] >> shift);
        m_nShift[i] = static_cast<std::int16_t>(shift);
        m_nLoss[i] = static_cast<std::int16_t>(8 - ones);
    }
}

// Applies the layout a DIB has when it carries no masks: 5-5-5 for 16 bits and 8-8-8 for 24 and
// 32. Palette depths get zeros, as their values are table indices.
void CDibData::SetDefaultMasks()
{
    if (m_nBitCount == 16)
        SetMasks(0x7C00, 0x03E0, 0x001F);
    else if (m_nBitCount == 24 || m_nBitCount == 32)
        SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
    else
        for (int i = 0; i < 3; ++i) m_dwMask[i] = 0, m_nShift[i] = 0, m_nLoss[i] = 0;
}

// Matters mainly at 32 bits, where it decides between the fixed 8-8-8 packing and the general mask
// path; 16-bit values go through the masks either way.
bool CDibData::HasBitFields() const
{
    return m_pHeader && m_pHeader->biCompression == BI_BITFIELDS;
}

BOOL CDibData::Attach(const QByteArray& block)
{
    return Attach(std::vector<BYTE>(block.begin(), block.end()));
}

// Takes ownership of the block. Every check, and the row table allocation that can fail, comes
// before the first lasting change, so a failed call leaves the object empty with the reason in the
// last error.
BOOL CDibData::Attach(std::vector<BYTE> block)
{
    if (block.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsEmpty()) {
        SetLastError(ERROR_ALREADY_INITIALIZED);
        return FALSE;
    }
    if (block.size() < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BITMAPINFOHEADER header;
    // The header is copied out so that it can be examined before the block is adopted.
    std::memcpy(&header, block.data(), sizeof header);
    DibLayout layout;
    // The header must describe rows and tables that really fit in the block.
    if (header.biSize != sizeof(BITMAPINFOHEADER) || !ComputeLayout(header, &layout)
        || layout.totalSize > static_cast<std::int64_t>(block.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::int64_t rows = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    try {
        // Reserved before the block is moved in, so running out of memory here needs no further
        // undoing.
        m_pRows.assign(static_cast<std::size_t>(rows), nullptr);
    } catch (const std::bad_alloc&) {
        m_pRows = std::vector<BYTE*>();
        SetLastError(ERROR_OUTOFMEMORY);
        return FALSE;
    }

    // Pointers are taken only after the move, from the member's own storage. They stay valid as
    // long as m_hDib is not resized or replaced.
    m_hDib = std::move(block);
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(m_hDib.data());
    m_nBitCount = static_cast<WORD>(layout.bitCount);
    m_nHeight = static_cast<std::int32_t>(rows);
    m_nStride = static_cast<std::ptrdiff_t>(layout.stride);
    m_pBits = m_hDib.data() + layout.bitsOffset;
    // Only palette depths expose their table. A deeper DIB may carry one too, but it has merely
    // been skipped when locating the bits.
    if (layout.bitCount <= 8) {
        m_nColors = static_cast<std::int32_t>(layout.colorCount);
        m_pColors = reinterpret_cast<RGBQUAD*>(m_hDib.data() + layout.colorOffset);
    }
    if (layout.maskOffset != 0) {
        BYTE* masks = m_hDib.data() + layout.maskOffset;
        const DWORD r = ReadDword(masks), g = ReadDword(masks + 4), b = ReadDword(masks + 8);
        // Masks that are all zero would turn every pixel black, so the defaults are used instead.
        // They are also written into the block, which keeps the copy from GetPackedDib in step
        // with the members.
        if (r == 0 && g == 0 && b == 0) {
            SetDefaultMasks();
            WriteDword(masks, m_dwMask[0]);
            WriteDword(masks + 4, m_dwMask[1]);
            WriteDword(masks + 8, m_dwMask[2]);
        } else {
            SetMasks(r, g, b);
        }
    } else {
        SetDefaultMasks();
    }
    for (std::int64_t y = 0; y < rows; ++y) {
        // A positive height means the bottom row is stored first. With 3 rows, y 0 maps to stored
        // row 2 and y 2 to stored row 0; with a negative height y is used as it is.
        const std::int64_t stored = header.biHeight > 0 ? rows - 1 - y : y;
        m_pRows[static_cast<std::size_t>(y)] = m_pBits + stored * layout.stride;
    }
    return TRUE;
}

// Builds a zeroed block with header, masks and colours filled in, leaving the rows to the caller.
// An empty result means failure, with the last error set. The zero fill also covers row padding
// and, when an 8-bit or smaller DIB gets no palette, a full table of black entries.
std::vector<BYTE> CDibData::NewPackedDib(int width, int height, int bitCount, std::span<const COLORREF> palette,
                                        bool topDown, bool bitFields)
{
    std::vector<BYTE> block;
    // A depth has to be one that rounding leaves unchanged, so 5 or 15 is refused here. 0 passes
    // this test but is turned down by ComputeLayout.
    if (width <= 0 || height <= 0 || RoundBitCount(bitCount) != bitCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return block;
    }
    if (bitCount <= 8 && palette.size() > (std::size_t{1} << bitCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return block;
    }
    BITMAPINFOHEADER h;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    // A request for bit fields is dropped without error at depths other than 16 and 32, which
    // ComputeLayout would reject.
    h.biCompression = bitFields && (bitCount == 16 || bitCount == 32) ? BI_BITFIELDS : BI_RGB;
    // The table is as long as the palette given, so 16 colours at 8 bits take 64 bytes and not
    // 1024.
    h.biClrUsed = bitCount <= 8 ? static_cast<DWORD>(palette.size()) : 0;
    DibLayout l;
    if (!ComputeLayout(h, &l) || l.totalSize > kMaxPackedDib) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return block;
    }
    // The size limit just checked guarantees that this fits in a DWORD.
    h.biSizeImage = static_cast<DWORD>(l.rowsSize);
    try {
        block.assign(static_cast<std::size_t>(l.totalSize), 0);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_OUTOFMEMORY);
        return std::vector<BYTE>();
    }
    std::memcpy(block.data(), &h, sizeof h);
    if (l.maskOffset) {
        // These match SetDefaultMasks. A caller with another channel layout overwrites them at
        // maskOffset afterwards.
        const DWORD m[3] = {bitCount == 16 ? 0x7C00u : 0xFF0000u, bitCount == 16 ? 0x03E0u : 0x00FF00u,
                            bitCount == 16 ? 0x001Fu : 0x0000FFu};
        for (int i = 0; i < 3; ++i) WriteDword(block.data() + l.maskOffset + 4 * i, m[i]);
    }
    for (std::size_t i = 0; i < palette.size() && bitCount <= 8; ++i) {
        const RGBQUAD q = QuadFromColor(palette[i]);
        std::memcpy(block.data() + l.colorOffset + 4 * static_cast<std::int64_t>(i), &q, 4);
    }
    return block;
}

// Converts a picture into a bottom-up packed DIB and returns it without attaching it. The object
// is not changed, yet it must be empty, which lets CreateFromBitmap fail before doing any
// conversion work.
std::vector<BYTE> CDibData::CreatePackedDib(const QImage& bitmap, bool* bitsCopied) const
{
    if (bitsCopied) *bitsCopied = false;
    if (!IsEmpty()) {
        SetLastError(ERROR_ALREADY_INITIALIZED);
        return {};
    }
    if (bitmap.isNull()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    // Bring the picture into one of the formats that map onto a DIB directly.
    QImage img = bitmap;
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB555:
    case QImage::Format_RGB16:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    case QImage::Format_MonoLSB:
        img = img.convertToFormat(QImage::Format_Mono);
        break;
    case QImage::Format_RGB888:
        img = img.convertToFormat(QImage::Format_BGR888);
        break;
    default:
        // Remaining formats, including those with premultiplied alpha, end up as 32-bit pixels.
        // The alpha byte travels in the top byte, outside the three colour masks.
        img = img.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    if (img.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return {};
    }

    int bits = 32;
    bool bitFields = true;
    std::vector<COLORREF> palette;
    switch (img.format()) {
    case QImage::Format_Mono:
        bits = 1;
        bitFields = false;
        break;
    case QImage::Format_Indexed8:
        bits = 8;
        bitFields = false;
        break;
    case QImage::Format_RGB555:
        bits = 16;
        bitFields = false;
        break;
    case QImage::Format_RGB16:
        bits = 16;
        break;
    case QImage::Format_BGR888:
        bits = 24;
        bitFields = false;
        break;
    default:
        break;
    }
    if (bits <= 8) {
        QList<QRgb> table = img.colorTable();
        // A one-bit picture without a table would otherwise get two black entries; index 0 becomes
        // black and index 1 white.
        if (table.isEmpty() && bits == 1) table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        const int full = 1 << bits;
        for (qsizetype i = 0; i < table.size() && i < full; ++i) palette.push_back(ColorFromRgb(table[i]));
    }
    std::vector<BYTE> block = NewPackedDib(img.width(), img.height(), bits, palette, false, bitFields);
    if (block.empty()) return block;
    DibLayout l;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    ComputeLayout(h, &l);
    if (img.format() == QImage::Format_RGB16) {
        // RGB16 pixels are 5-6-5, so the 5-5-5 masks from NewPackedDib are replaced. Without this
        // green would lose a bit and red would be read from the wrong place.
        const DWORD m[3] = {0xF800, 0x07E0, 0x001F};
        for (int i = 0; i < 3; ++i) WriteDword(block.data() + l.maskOffset + 4 * i, m[i]);
    }
    // Only bytes that hold pixels are copied: a one-bit picture 10 wide needs (10 + 7) / 8 = 2
    // bytes, and the rest of the 4-byte row stays zero.
    const std::int64_t rowBytes = (std::int64_t{bits} * img.width() + 7) / 8;
    const std::int64_t copy = std::min<std::int64_t>(rowBytes, img.bytesPerLine());
    for (int y = 0; y < img.height(); ++y) {
        BYTE* dst = block.data() + l.bitsOffset + (img.height() - 1 - y) * l.stride;
        std::memcpy(dst, img.constScanLine(y), static_cast<std::size_t>(copy));
    }
    return block;
}

BOOL CDibData::CreateFromBitmap(const QImage& bitmap)
{
    bool copied = false;
    std::vector<BYTE> block = CreatePackedDib(bitmap, &copied);
    if (block.empty()) return FALSE;
    return Attach(std::move(block));
}

// Builds an 8-bit DIB from one byte per cell. It is stored top-down, so rows keep the order of the
// cell array. The source stride may exceed the width, but a smaller or negative one is refused.
BOOL CDibData::CreateFromCells(const BYTE* cells, int width, int height, std::ptrdiff_t stride,
                               std::span<const COLORREF> palette)
{
    if (!IsEmpty()) {
        SetLastError(ERROR_ALREADY_INITIALIZED);
        return FALSE;
    }
    if (!cells || stride < width) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> block = NewPackedDib(width, height, 8, palette, true, false);
    if (block.empty()) return FALSE;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    DibLayout l;
    ComputeLayout(h, &l);
    for (int y = 0; y < height; ++y)
        std::memcpy(block.data() + l.bitsOffset + y * l.stride, cells + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width));
    return Attach(std::move(block));
}

// Counterpart of CreateFromCells. The size must match exactly and the depth must be 8, as nothing
// is clipped or converted. Reading through the row table gives top-first output for bottom-up DIBs
// as well.
BOOL CDibData::CopyToCells(BYTE* cells, int width, int height, std::ptrdiff_t stride) const
{
    if (IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!cells || m_nBitCount != 8 || width != Width() || height != Height() || stride < width) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(cells + static_cast<std::ptrdiff_t>(y) * stride, m_pRows[static_cast<std::size_t>(y)],
                    static_cast<std::size_t>(width));
    return TRUE;
}

QByteArray CDibData::GetPackedDib() const
{
    if (IsEmpty()) return {};
    // Makes a deep copy of the whole block as attached, including any bytes that followed the last
    // row.
    return QByteArray(reinterpret_cast<const char*>(m_hDib.data()), static_cast<qsizetype>(m_hDib.size()));
}

// Copies the overlapping top-left area, translating each pixel through its colour so that depths
// and palettes may differ. A source index beyond its colour table has no colour, and the
// destination pixel then keeps its value.
BOOL CDibData::CopyPixelsFrom(const CDibData& source)
{
    if (IsEmpty() || source.IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int w = std::min(Width(), source.Width());
    const int h = std::min(Height(), source.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DibValue v = ColorToValue(source.ValueToColor(source.GetPixelValue(x, y)));
            if (v >= 0) SetPixelValue(x, y, v);
        }
    return TRUE;
}

// Writes into an existing picture without changing its size or format, limited to the overlapping
// area. Three routes are tried in turn: index to index, raw 32-bit words, and a general one
// through an RGB copy.
BOOL CDibData::CopyToBitmap(QImage* bitmap) const
{
    if (IsEmpty() || !bitmap || bitmap->isNull()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int w = std::min(Width(), bitmap->width());
    const int h = std::min(Height(), bitmap->height());
    const QImage::Format fmt = bitmap->format();

    // Indexed pictures take indices: through the tables, unchanged where they agree.
    const bool indexed = fmt == QImage::Format_Indexed8 || fmt == QImage::Format_Mono || fmt == QImage::Format_MonoLSB;
    if (m_nBitCount <= 8 && indexed) {
        const QList<QRgb> target = bitmap->colorTable();
        BYTE map[256];
        bool identity = true;
        // Maps each DIB index to a target index. An index stays as it is when the target has the
        // same colour there, ignoring alpha, when it lies past the DIB's table, or when the target
        // has no table. Otherwise the entry with the smallest summed channel difference is taken.
        for (int i = 0; i < 256; ++i) {
            map[i] = static_cast<BYTE>(i);
            if (i >= m_nColors || target.isEmpty()) continue;
            const RGBQUAD& q = m_pColors[i];
            const QRgb want = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            if (i < target.size() && (target[i] & 0xFFFFFF) == (want & 0xFFFFFF)) continue;
            int best = 0, bestDist = std::numeric_limits<int>::max();
            for (qsizetype k = 0; k < target.size() && k < 256; ++k) {
                const int d = std::abs(qRed(target[k]) - q.rgbRed) + std::abs(qGreen(target[k]) - q.rgbGreen)
                              + std::abs(qBlue(target[k]) - q.rgbBlue);
                if (d < bestDist) {
                    best = static_cast<int>(k);
                    bestDist = d;
                    if (d == 0) break;
                }
            }
            map[i] = static_cast<BYTE>(best);
            identity = false;
        }
        // A one-bit target can hold only 0 and 1, so a larger index left unmapped is cut to 1.
        const int limit = fmt == QImage::Format_Indexed8 ? 255 : 1;
        for (int y = 0; y < h; ++y) {
            uchar* dst = bitmap->scanLine(y);
            // Whole rows can be copied only if both sides use one byte per pixel and no index was
            // remapped.
            if (fmt == QImage::Format_Indexed8 && m_nBitCount == 8 && identity) {
                std::memcpy(dst, m_pRows[static_cast<std::size_t>(y)], static_cast<std::size_t>(w));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const int index = std::min<int>(map[static_cast<BYTE>(GetPixelValue(x, y))], limit);
                if (fmt == QImage::Format_Indexed8)
                    dst[x] = static_cast<uchar>(index);
                else
                    bitmap->setPixel(x, y, static_cast<uint>(index));
            }
        }
        return TRUE;
    }

    // 32-bit pictures take the raw words of a 32-bit DIB with the usual masks (alpha kept).
    if (m_nBitCount == 32 && m_dwMask[0] == 0xFF0000 && m_dwMask[1] == 0xFF00 && m_dwMask[2] == 0xFF
        && (fmt == QImage::Format_RGB32 || fmt == QImage::Format_ARGB32)) {
        for (int y = 0; y < h; ++y) {
            uchar* dst = bitmap->scanLine(y);
            std::memcpy(dst, m_pRows[static_cast<std::size_t>(y)], static_cast<std::size_t>(w) * 4);
            // RGB32 pictures expect the fourth byte to be 0xFF, while the DIB may hold anything
            // there.
            if (fmt == QImage::Format_RGB32)
                for (int x = 0; x < w; ++x) dst[4 * x + 3] = 0xFF;
        }
        return TRUE;
    }

    // Everything else goes through the colours.
    QImage rgb(Width(), Height(), QImage::Format_RGB32);
    if (rgb.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int y = 0; y < Height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < Width(); ++x) {
            const COLORREF c = ValueToColor(GetPixelValue(x, y));
            // Palette indices without a table entry come out as black.
            line[x] = c == NoColor ? qRgb(0, 0, 0) : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    // Indexed targets pass their own colour table, so that the indices produced have the same
    // meaning in the target.
    QImage converted = (fmt == QImage::Format_Mono || fmt == QImage::Format_MonoLSB || fmt == QImage::Format_Indexed8)
                           ? rgb.convertToFormat(fmt, bitmap->colorTable(), Qt::ThresholdDither)
                           : rgb.convertToFormat(fmt, Qt::ThresholdDither);
    if (converted.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // With equal widths a line can be copied whole, including a partly used last byte at depths
    // under 8. With different widths that byte could overwrite pixels outside the area, hence the
    // pixel-by-pixel route below.
    if (converted.width() == bitmap->width()) {
        const qsizetype bytes = std::min(converted.bytesPerLine(), bitmap->bytesPerLine());
        for (int y = 0; y < h; ++y) std::memcpy(bitmap->scanLine(y), converted.constScanLine(y), static_cast<std::size_t>(bytes));
    } else if (bitmap->depth() >= 8) {
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(bitmap->depth() / 8);
        for (int y = 0; y < h; ++y) std::memcpy(bitmap->scanLine(y), converted.constScanLine(y), bytes);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, static_cast<uint>(converted.pixelIndex(x, y)));
    }
    return TRUE;
}

// --- pixels and colours ----------------------------------------------------------------------

namespace {

// Packed pixels fill each byte from the high bits down, so the leftmost pixel is the topmost. At 1
// bit, x 10 is in byte 1 shifted by 5; at 4 bits, x 3 is the low half of byte 1. 24-bit pixels are
// stored blue first and returned as 0xRRGGBB. Nothing is range-checked here.
inline DibValue ReadValue(const BYTE* row, int x, int bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: {
        WORD w;
        std::memcpy(&w, row + 2 * static_cast<std::ptrdiff_t>(x), 2);
        return w;
    }
    case 24: {
        const BYTE* p = row + 3 * static_cast<std::ptrdiff_t>(x);
        return (DibValue{p[2]} << 16) | (DibValue{p[1]} << 8) | p[0];
    }
    default: return ReadDword(row + 4 * static_cast<std::ptrdiff_t>(x));
    }
}

// Mirror of ReadValue. Below 8 bits the pixel's own bits are cleared before the new ones are
// merged in, so neighbours in the same byte survive. Excess high bits of the value are dropped.
inline void WriteValue(BYTE* row, int x, int bits, DibValue value)
{
    switch (bits) {
    case 1: {
        const int s = 7 - (x & 7);
        row[x >> 3] = static_cast<BYTE>((row[x >> 3] & ~(1 << s)) | ((value & 1) << s));
        break;
    }
    case 2: {
        const int s = 6 - 2 * (x & 3);
        row[x >> 2] = static_cast<BYTE>((row[x >> 2] & ~(3 << s)) | ((value & 3) << s));
        break;
    }
    case 4: {
        const int s = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<BYTE>((row[x >> 1] & ~(0xF << s)) | ((value & 0xF) << s));
        break;
    }
    case 8: row[x] = static_cast<BYTE>(value); break;
    case 16: {
        const WORD w = static_cast<WORD>(value);
        std::memcpy(row + 2 * static_cast<std::ptrdiff_t>(x), &w, 2);
        break;
    }
    case 24: {
        BYTE* p = row + 3 * static_cast<std::ptrdiff_t>(x);
        p[0] = static_cast<BYTE>(value);
        p[1] = static_cast<BYTE>(value >> 8);
        p[2] = static_cast<BYTE>(value >> 16);
        break;
    }
    default: WriteDword(row + 4 * static_cast<std::ptrdiff_t>(x), static_cast<DWORD>(value)); break;
    }
}

} // namespace

// Returns the raw stored value, an index or packed channels, and -1 for an empty object or a point
// outside. ValueToColor turns that -1 into NoColor, so the two can be chained without a check
// between them.
DibValue CDibData::GetPixelValue(int x, int y) const
{
    if (IsEmpty() || x < 0 || x >= Width() || y < 0 || y >= m_nHeight) return -1;
    return ReadValue(m_pRows[static_cast<std::size_t>(y)], x, m_nBitCount);
}

BOOL CDibData::SetPixelValue(int x, int y, DibValue value)
{
    if (IsEmpty() || x < 0 || x >= Width() || y < 0 || y >= m_nHeight || value < 0) return FALSE;
    WriteValue(m_pRows[static_cast<std::size_t>(y)], x, m_nBitCount, value);
    return TRUE;
}

BOOL CDibData::SetPixelColor(int x, int y, COLORREF colour)
{
    const DibValue v = ColorToValue(colour);
    if (v < 0) return FALSE;
    return SetPixelValue(x, y, v);
}

// Gives the raw value to store for a colour, or -1 if there is none. Palette depths take the
// nearest entry and 8-8-8 depths are packed directly. Other layouts shift each channel by loss and
// mask position: with 5-5-5, red 255 becomes 255 >> 3 = 31, then 31 << 10 = 0x7C00.
DibValue CDibData::ColorToValue(COLORREF colour) const
{
    if (colour == NoColor || IsEmpty()) return -1;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (m_nBitCount <= 8) return GetNearestIndex(static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r));
    if (m_nBitCount == 24 || (m_nBitCount == 32 && !HasBitFields()))
        return (DibValue{r} << 16) | (DibValue{g} << 8) | b;
    const int channel[3] = {r, g, b};
    DibValue v = 0;
    for (int i = 0; i < 3; ++i) {
        const int loss = m_nLoss[i];
        // A negative loss means the mask has more than 8 bits, so a 10-bit channel is scaled up by
        // 2 bits.
        const DibValue c = loss >= 0 ? (channel[i] >> loss) : (DibValue{channel[i]} << -loss);
        v |= (c << m_nShift[i]) & m_dwMask[i];
    }
    return v;
}

// Reverse of ColorToValue, with NoColor for negative values and for indices past the table. Bits
// lost by narrow channels come back as zeros, so a 5-bit 31 becomes 31 << 3 = 248 and not 255.
COLORREF CDibData::ValueToColor(DibValue value) const
{
    if (value < 0 || IsEmpty()) return NoColor;
    if (m_nBitCount <= 8) {
        if (value >= m_nColors) return NoColor;
        const RGBQUAD& q = m_pColors[value];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    if (m_nBitCount == 24 || (m_nBitCount == 32 && !HasBitFields()))
        return RGB(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                   static_cast<int>(value & 0xFF));
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        const DibValue c = (value & m_dwMask[i]) >> m_nShift[i];
        const int loss = m_nLoss[i];
        channel[i] = static_cast<int>((loss >= 0 ? (c << loss) : (c >> -loss)) & 0xFF);
    }
    return RGB(channel[0], channel[1], channel[2]);
}

BOOL CDibData::GetColorTableEntry(int index, RGBQUAD* out) const
{
    if (IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Deeper DIBs have m_nColors 0, so every index is refused for them.
    if (!out || index < 0 || index >= m_nColors) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = m_pColors[index];
    return TRUE;
}

// Searches linearly by the sum of the absolute channel differences. On a tie the lowest index
// wins, because only a strictly smaller distance replaces the best, and an exact match ends the
// search. Returns -1 when there is no colour table.
int CDibData::GetNearestIndex(BYTE blue, BYTE green, BYTE red) const
{
    if (IsEmpty() || !m_pColors || m_nColors <= 0) return -1;
    std::int64_t count = m_pHeader->biClrUsed != 0 ? std::int64_t{m_pHeader->biClrUsed} : m_nColors;
    count = std::min<std::int64_t>(count, m_nColors);
    int best = -1, bestDist = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = m_pColors[i];
        const int d = std::abs(q.rgbRed - red) + std::abs(q.rgbGreen - green) + std::abs(q.rgbBlue - blue);
        if (d < bestDist) {
            best = i;
            bestDist = d;
            if (d == 0) break;
        }
    }
    return best;
}

// --- runs and scans --------------------------------------------------------------------------

BOOL CDibData::FillRun(int x1, int x2, int y, DibValue value)
{
    const int w = Width();
    if (IsEmpty() || value < 0 || y < 0 || y >= m_nHeight || (x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w))
        return FALSE;
    if (x2 < x1) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, w - 1);
    BYTE* row = m_pRows[static_cast<std::size_t>(y)];
    const int bits = m_nBitCount;
    if (bits == 8) {
        std::memset(row + x1, static_cast<BYTE>(value), static_cast<std::size_t>(x2 - x1 + 1));
        return TRUE;
    }
    if (bits < 8) {
        // Below 8 bits the run is split into single pixels up to a byte boundary, whole bytes, and
        // a tail. At 1 bit, 5 to 20 writes pixels 5 to 7, sets byte 1 at once for 8 to 15, then
        // writes 16 to 20.
        const int perByte = 8 / bits;
        int x = x1;
        while (x <= x2 && x % perByte != 0) WriteValue(row, x++, bits, value);
        if (x + perByte - 1 <= x2) {
            BYTE pattern = 0;
            // Repeats the value across a byte, so 2 at 2 bits per pixel becomes 0xAA.
            for (int i = 0; i < perByte; ++i) pattern = static_cast<BYTE>((pattern << bits) | (value & ((1 << bits) - 1)));
            const int whole = (x2 + 1 - x) / perByte;
            std::memset(row + x / perByte, pattern, static_cast<std::size_t>(whole));
            x += whole * perByte;
        }
        while (x <= x2) WriteValue(row, x++, bits, value);
        return TRUE;
    }
    for (int x = x1; x <= x2; ++x) WriteValue(row, x, bits, value);
    return TRUE;
}

// Returns the first x in x..x2 whose value differs, or x2 + 1 if there is none. Rejected input
// also gives x2 + 1, so a caller cannot tell the two apart.
int CDibData::ScanRightWhileEqual(int x, int y, int x2, DibValue value) const
{
    if (!ValidScanInput(x, y, x2, value)) return x2 + 1;
    if (x2 < x) return x;
    const BYTE* row = m_pRows[static_cast<std::size_t>(y)];
    int i = x;
    if (m_nBitCount == 8) {
        // An 8-bit pixel cannot hold such a value, so the very first one already differs.
        if (value > 0xFF) return x;
        const std::uint64_t pattern = kOnes * static_cast<std::uint64_t>(value);
        // The bound keeps all eight loaded bytes within x2; the remaining pixels are compared one
        // at a time.
        for (; i + 8 <= x2 + 1; i += 8) {
            const std::uint64_t diff = Load8(row + i) ^ pattern;
            // The lowest non-zero byte of the difference is the leftmost mismatch. If that is byte
            // 3, the trailing zero count is 24 to 31 and dividing by 8 gives 3.
            if (diff) return i + std::countr_zero(diff) / 8;
        }
        for (; i <= x2; ++i)
            if (row[i] != value) return i;
        return x2 + 1;
    }
    for (; i <= x2; ++i)
        if (ReadValue(row, i, m_nBitCount) != value) return i;
    return x2 + 1;
}

// Finds the first pixel that has the value, with x2 + 1 for no match and for rejected input. An
// empty range returns x, which looks like a hit at x, so callers should pass x2 >= x if they need
// to tell.
int CDibData::ScanRightUntilEqual(int x, int y, int x2, DibValue value) const
{
    if (!ValidScanInput(x, y, x2, value)) return x2 + 1;
    if (x2 < x) return x;
    const BYTE* row = m_pRows[static_cast<std::size_t>(y)];
    int i = x;
    if (m_nBitCount == 8) {
        if (value > 0xFF) return x2 + 1;
        const std::uint64_t pattern = kOnes * static_cast<std::uint64_t>(value);
        for (; i + 8 <= x2 + 1; i += 8) {
            // XOR makes matching bytes zero, and ZeroBytes marks those, so the lowest mark is the
            // leftmost match.
            const std::uint64_t hits = ZeroBytes(Load8(row + i) ^ pattern);
            if (hits) return i + std::countr_zero(hits) / 8;
        }
        for (; i <= x2; ++i)
            if (row[i] == value) return i;
        return x2 + 1;
    }
    for (; i <= x2; ++i)
        if (ReadValue(row, i, m_nBitCount) == value) return i;
    return x2 + 1;
}

// Leftward twin of ScanRightWhileEqual: x1 is the inclusive left limit, and x1 - 1 means every
// pixel matched or the input was rejected.
int CDibData::ScanLeftWhileEqual(int x, int y, int x1, DibValue value) const
{
    if (!ValidScanInput(x, y, x1, value)) return x1 - 1;
    if (x1 > x) return x;
    const BYTE* row = m_pRows[static_cast<std::size_t>(y)];
    int i = x;
    if (m_nBitCount == 8) {
        if (value > 0xFF) return x;
        const std::uint64_t pattern = kOnes * static_cast<std::uint64_t>(value);
        // Blocks of eight ending at i.
        for (; i - 7 >= x1; i -= 8) {
            const std::uint64_t diff = Load8(row + i - 7) ^ pattern;
            // Going left, the mismatch nearest to i is the highest non-zero byte. If that is byte
            // 5, there are 16 to 23 leading zeros, (63 - 16) / 8 and (63 - 23) / 8 both give 5,
            // and the result is i - 2.
            if (diff) return i - 7 + (63 - std::countl_zero(diff)) / 8;
        }
        for (; i >= x1; --i)
            if (row[i] != value) return i;
        return x1 - 1;
    }
    for (; i >= x1; --i)
        if (ReadValue(row, i, m_nBitCount) != value) return i;
    return x1 - 1;
}

// Looks leftward for the nearest pixel with the value and returns x1 - 1 when there is none, also
// for values above 0xFF at 8 bits.
int CDibData::ScanLeftUntilEqual(int x, int y, int x1, DibValue value) const
{
    if (!ValidScanInput(x, y, x1, value)) return x1 - 1;
    if (x1 > x) return x;
    const BYTE* row = m_pRows[static_cast<std::size_t>(y)];
    int i = x;
    if (m_nBitCount == 8) {
        if (value > 0xFF) return x1 - 1;
        const std::uint64_t pattern = kOnes * static_cast<std::uint64_t>(value);
        // A block is loaded only if its first byte, i - 7, is not left of x1, so pixels outside
        // the range can never count as hits.
        for (; i - 7 >= x1; i -= 8) {
            const std::uint64_t hits = ZeroBytes(Load8(row + i - 7) ^ pattern);
            if (hits) return i - 7 + (63 - std::countl_zero(hits)) / 8;
        }
        for (; i >= x1; --i)
            if (row[i] == value) return i;
        return x1 - 1;
    }
    for (; i >= x1; --i)
        if (ReadValue(row, i, m_nBitCount) == value) return i;
    return x1 - 1;
}
