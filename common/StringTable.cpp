/*
 * Keeps one table of id-keyed texts for the program and answers lookups from it. Loading runs from
 * a size-limited file read through a line parser that unescapes each text. The platform layer's
 * reason texts are hooked to the same lookup during static initialisation, and see whatever the
 * table holds when they are asked for.
 */
#include "common/StringTable.h"

#include "platform/ReasonTexts.h"
#include "platform/SafeFile.h"

#include <QDir>

namespace {

// A string table is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;
constexpr unsigned kMaxId = 0xFFFF;

// Takes two characters per escape, from left to right, so a doubled backslash before an n gives a
// backslash and an n, not a line break. An unknown escape keeps its backslash, and so does a lone
// one at the end.
QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out.append(c);
            continue;
        }
        const QChar n = s[++i];
        if (n == QLatin1Char('n')) out.append(QLatin1Char('\n'));
        else if (n == QLatin1Char('t')) out.append(QLatin1Char('\t'));
        else if (n == QLatin1Char('r')) out.append(QLatin1Char('\r'));
        else if (n == QLatin1Char('\\')) out.append(QLatin1Char('\\'));
        else { out.append(QLatin1Char('\\')); out.append(n); }
    }
    return out;
}

} // namespace

bool CStringTable::LoadText(const QByteArray& utf8)
{
    m_texts.clear();
    const QString text = QString::fromUtf8(utf8);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.front() == QLatin1Char('#')) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops both a line without '=' (-1) and one with nothing before it (0).
        if (eq <= 0) continue;
        bool ok = false;
        const uint id = line.first(eq).trimmed().toUInt(&ok);
        if (!ok || id > kMaxId) continue;
        // Only the first '=' splits and only the id is trimmed: "12 = a=b" stores " a=b" under 12.
        // A repeated id keeps its last text.
        m_texts.insert(id, unescape(line.sliced(eq + 1)));
    }
    return true;
}

bool CStringTable::LoadFile(const QString& path, QString* error)
{
    QByteArray bytes;
    if (!safefile::ReadFile(path, &bytes, kMaxTableBytes, error)) {
        // LoadText is not reached on this path, so without this the previous language's texts
        // would stay.
        m_texts.clear();
        return false;
    }
    return LoadText(bytes);
}

void CStringTable::Overlay(const CStringTable& other)
{
    for (auto it = other.m_texts.cbegin(); it != other.m_texts.cend(); ++it)
        m_texts.insert(it.key(), it.value());
}

QString CStringTable::TablePath(const QString& languageFolder, const QString& program, const QString& abbrev)
{
    return QDir(languageFolder).filePath(program + abbrev + QStringLiteral(".strings"));
}

namespace {

// The platform layer's reasons (a file that is no regular file, the system's error texts) come
// from this table, so that they speak the interface language.
[[maybe_unused]] const bool g_reasonTextsFromTable =
    (reasontext::SetTextSource([](UINT id, const QString& english) { return LoadResString(id, english); }), true);

} // namespace

CStringTable& CurrentStringTable()
{
    // Built on the first call, so static initialisers elsewhere may use it in any order.
    static CStringTable table;
    return table;
}

QString LoadResString(UINT id) { return CurrentStringTable().Get(id); }

QString LoadResString(UINT id, const QString& fallback)
{
    const CStringTable& t = CurrentStringTable();
    // Has decides, not emptiness: an entry with an empty text hides the fallback.
    return t.Has(id) ? t.Get(id) : fallback;
}
