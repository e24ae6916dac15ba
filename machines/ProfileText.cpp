/*
 * Turns the raw bytes of an ini file into a list of named sections. ReadIniFile loads the file
 * under a size cap, DecodeIniBytes picks the encoding from the leading bytes, and ParseIniText
 * walks the text once, adding entries to the section opened last. No state outlives a call.
 */
#include "machines/ProfileText.h"

#include "platform/Cp936.h"
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QStringView>

namespace profiletext {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Returns a view into the caller's text, so that text must outlive it. A line of blanks only
// leaves b == e and gives an empty view.
QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.sliced(b, e - b);
}

} // namespace

QString DecodeIniBytes(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // Whole UTF-16 units only; an odd byte left at the end is dropped.
        const qsizetype units = (bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i) {
            const auto lo = static_cast<unsigned char>(bytes[2 + 2 * i]);
            // The low byte comes first: 0x3A 0x4E becomes 0x4E3A, whatever the host's byte order.
            const auto hi = static_cast<unsigned char>(bytes[3 + 2 * i]);
            text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
        return text;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return cp936::Decode(bytes);
}

QList<Section> ParseIniText(const QString& text)
{
    QList<Section> sections;
    bool inSection = false;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) ++end;
        const QStringView line = trimmedBlanks(QStringView(text).sliced(pos, end - pos));
        // Steps over one end character. In a CR LF pair the LF then reads as an empty line, which
        // is skipped below.
        pos = end + 1;
        if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
        if (line.front() == QLatin1Char('[')) {
            // The last bracket closes the name, so "[a]b]" names the section "a]b". A header
            // without one is skipped and leaves the current section open.
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 0) continue;
            const QStringView name = line.sliced(1, close - 1);
            inSection = !name.isEmpty();
            if (inSection) sections.append(Section{name.toString(), {}});
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without '=' and lines with an empty key. The first '=' divides, so "a=b=c"
        // gives key "a" and value "b=c".
        if (eq <= 0) continue;
        sections.last().entries.append({trimmedBlanks(line.first(eq)).toString(),
                                        trimmedBlanks(line.sliced(eq + 1)).toString()});
    }
    return sections;
}

bool ReadIniFile(const QString& path, QList<Section>* sections, QString* error)
{
    QByteArray bytes;
    // On failure *sections keeps its former content.
    if (!safefile::ReadFile(path, &bytes, kMaxIniBytes, error)) return false;
    *sections = ParseIniText(DecodeIniBytes(bytes));
    return true;
}

} // namespace profiletext
