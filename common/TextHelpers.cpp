/*
 * Converts text to and from code page 936 bytes in fixed-size fields, decodes Base64 values
 * holding such bytes, and formats dates as digit stamps. The field converters throw on a negative
 * size or a null buffer with a positive one, while GbkFieldToString screens these out and gives an
 * empty text. Base64 input is turned into bytes first, decoded in groups of four, and only the
 * complete byte run is turned back into text, since a two-byte character may straddle two groups.
 */
#include "common/TextHelpers.h"

#include "platform/Cp936.h"

#include <QByteArray>
#include <cstring>
#include <stdexcept>

int WideToGbk(int n, char* destination, const QString& text)
{
    if (n < 0 || (n > 0 && !destination)) throw std::invalid_argument("WideToGbk: destination not writable");
    // Clears the whole field, so the bytes after a short text are zero; a text that fills all n
    // bytes has no terminator.
    if (n > 0) std::memset(destination, 0, static_cast<std::size_t>(n));

    const qsizetype end = text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0));
    if (end == 0) return 0;

    qint64 written = 0;
    bool whole = true;
    for (char32_t cp : QStringView(text).left(end).toUcs4()) {
        const QByteArray bytes = cp936::EncodeCodePoint(cp);
        // Never splits a two-byte character. With n = 3 and two such characters, the first is
        // written, the second would need 4 bytes, and the result is 0 although the first stays in
        // the field.
        if (written + bytes.size() > n) {
            whole = false;
            break;
        }
        std::memcpy(destination + written, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        written += bytes.size();
    }
    return whole ? static_cast<int>(written) : 0;
}

// The result may exceed the length of out: for the four bytes "AB", NUL, "C", out is "AB" and the
// count is 2 + 1 + 1 = 4.
int GbkToWide(int n, const char* source, QString& out)
{
    out.clear();
    if (n < 0 || (n > 0 && !source)) throw std::invalid_argument("GbkToWide: source not readable");
    if (n == 0) return 0;

    // The text is what comes before the first NUL; the count covers every segment and each NUL.
    const std::size_t length = static_cast<std::size_t>(n);
    qint64 count = 0;
    std::size_t start = 0;
    bool first = true;
    while (start < length) {
        const void* nul = std::memchr(source + start, 0, length - start);
        const std::size_t stop = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - source) : length;
        const QString segment = cp936::Decode(source + start, stop - start);
        if (first) {
            out = segment;
            first = false;
        }
        count += segment.size();
        if (!nul) break;
        ++count; // the NUL itself converts to one character
        start = stop + 1;
    }
    return static_cast<int>(count);
}

QString GbkFieldToString(const char* field, int n)
{
    QString text;
    if (!field || n <= 0) return text;
    GbkToWide(n, field, text);
    return text;
}

namespace {

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

QString DecodedText(const QByteArray& bytes)
{
    return cp936::Decode(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Returns the number of decoded bytes, not characters, or -1 for a broken group; out then still
// holds what the groups before it gave.
int Base64DecodeString(const QString& text, QString& out)
{
    out.clear();
    const QByteArray in = cp936::Encode(text);
    QByteArray decoded;
    decoded.reserve(in.size() / 4 * 3 + 3);

    const qsizetype length = in.size();
    qsizetype pos = 0;
    while (pos < length) {
        const char lead = in[pos];
        // Checked only at the start of a group, so a foreign character there ends the value
        // without an error.
        if (lead != '=' && Base64Value(lead) < 0) break; // the end of the value
        if (length - pos < 4) {
            out = DecodedText(decoded);
            return -1;
        }
        int padding = 0;
        quint32 value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = in[pos + k];
            int bits = 0;
            if (c == '=') {
                ++padding;
            } else if (padding > 0) {
                // A character after '=' within the same group breaks it.
                out = DecodedText(decoded);
                return -1;
            } else {
                // A character outside the alphabet inside a group counts as zero bits.
                bits = Base64Value(c) < 0 ? 0 : Base64Value(c);
            }
            value = (value << 6) | static_cast<quint32>(bits);
        }
        // One byte needs at least two characters (12 bits), so three or four '=' leave nothing to
        // decode.
        if (padding >= 3) {
            out = DecodedText(decoded);
            return -1;
        }
        decoded.append(static_cast<char>((value >> 16) & 0xFF));
        // Each '=' drops one byte from the end: "QUI=" gives 0x414200, of which 0x41 and 0x42 are
        // kept.
        if (padding <= 1) decoded.append(static_cast<char>((value >> 8) & 0xFF));
        if (padding == 0) decoded.append(static_cast<char>(value & 0xFF));
        // A padded group does not end the loop; further groups are appended.
        pos += 4;
    }
    out = DecodedText(decoded);
    return static_cast<int>(decoded.size());
}

QString FormatDateStamp(const QDate& date)
{
    const bool valid = date.isValid();
    // 5 March 2024 gives "20240305"; an invalid date gives "00000", as the year is not padded.
    return QString::asprintf("%d%02d%02d", valid ? date.year() : 0, valid ? date.month() : 0,
                             valid ? date.day() : 0);
}

QString GetDateStamp()
{
    return FormatDateStamp(QDate::currentDate());
}
