/*
 * Converts between code page 936 bytes and Unicode through two iconv descriptors, opened once on
 * first use and shared under one lock. Decode walks the bytes itself and hands iconv one character
 * at a time, so a bad byte costs one replacement character and not the rest of the text. Encode
 * splits its text into code points and passes them to EncodeCodePoint in turn.
 */
#include "platform/Cp936.h"

#include <QList>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace cp936 {
namespace {

// iconv descriptors are not shareable between threads; the programs are single-threaded but
// the tests may not be, so each use takes the lock.
struct Converters
{
    iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf32 = reinterpret_cast<iconv_t>(-1);
    std::mutex lock;
    Converters()
    {
        toUtf32 = iconv_open("UTF-32LE", "CP936");
        fromUtf32 = iconv_open("CP936", "UTF-32LE");
    }
    ~Converters()
    {
        if (toUtf32 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf32);
        if (fromUtf32 != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf32);
    }
};

Converters& converters()
{
    static Converters c;
    return c;
}

bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

} // namespace

QString Decode(const char* bytes, std::size_t length)
{
    QString out;
    if (!bytes) return out;
    std::size_t n = 0;
    while (n < length && bytes[n] != '\0') ++n;
    out.reserve(static_cast<qsizetype>(n));

    Converters& c = converters();
    std::lock_guard guard(c.lock);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        if (isLead(b) && i + 1 >= n) break; // dangling lead byte at the end is dropped
        // Lead bytes take their trail byte; 0x80 and 0xFF stand alone.
        char in[2] = {bytes[i], isLead(b) ? bytes[i + 1] : '\0'};
        char* inp = in;
        const std::size_t width = isLead(b) ? 2 : 1;
        std::size_t inLeft = width;
        char32_t cp = 0;
        char* outp = reinterpret_cast<char*>(&cp);
        std::size_t outLeft = sizeof cp;
        // Null arguments put the descriptor back in its initial state, so an earlier failed call
        // leaves nothing behind.
        iconv(c.toUtf32, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(c.toUtf32, &inp, &inLeft, &outp, &outLeft);
        // A good character uses up its input and fills all four bytes of cp; anything else counts
        // as bad. For the bytes 81 20 iconv fails, U+FFFD is added, and the step of one byte lets
        // 20 decode as a space.
        if (r == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != 0) {
            out.append(QChar(0xFFFD));
            ++i; // resynchronise on the next byte
            continue;
        }
        const char32_t ucs[1] = {cp};
        out.append(QString::fromUcs4(ucs, 1));
        i += width;
    }
    return out;
}

QByteArray EncodeCodePoint(char32_t cp)
{
    if (cp < 0x80) return QByteArray(1, static_cast<char>(cp));
    Converters& c = converters();
    std::lock_guard guard(c.lock);
    char32_t in = cp;
    char* inp = reinterpret_cast<char*>(&in);
    std::size_t inLeft = sizeof in;
    char buf[8];
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    iconv(c.fromUtf32, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(c.fromUtf32, &inp, &inLeft, &outp, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return QByteArray(1, '?');
    // outLeft counts the unused bytes of buf: a two-byte character leaves 6, so 8 - 6 = 2 bytes
    // are returned.
    return QByteArray(buf, static_cast<qsizetype>(sizeof buf - outLeft));
}

QByteArray Encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    // EncodeCodePoint takes the lock itself; holding it here as well would deadlock, since
    // std::mutex is not recursive.
    for (char32_t cp : text.toUcs4()) out.append(EncodeCodePoint(cp));
    return out;
}

} // namespace cp936
