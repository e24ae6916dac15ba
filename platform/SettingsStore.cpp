/*
 * Keeps settings as key/value entries in an ini file written in the syntax of Qt's settings. A
 * store reads the file once when it is built; from then on reads are answered from memory, while
 * changes go both into memory and onto a list. Sync reads the file afresh, replays that list over
 * what it holds now and writes the result, so the work of another store on the same file survives.
 * Each entry holds its value in the escaped form of the file, and it is decoded only when asked
 * for. Look decides in one place whether the file can be read, made or neither, and the reporter
 * and the set of files already told about are shared by all stores of the program.
 */
#include "platform/SettingsStore.h"

#include "platform/LastError.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file holds a few kilobytes; one larger than this is none of ours.
constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;
// Links followed to the file at most (as the system does).
constexpr int kMaxLinks = 40;

// Created at the first call, so a reporter can be set before any store exists, even while other
// static objects are being built.
CSettingsStore::Reporter& TheReporter()
{
    static CSettingsStore::Reporter reporter;
    return reporter;
}

// The files whose trouble was told in this run.
QSet<QString>& Told()
{
    static QSet<QString> told;
    return told;
}

QString NotRegularText()
{
    return reasontext::Text(reasontext::IDS_NOT_REGULAR_FILE, QStringLiteral("This is not a regular file."));
}

// Where the settings file is, and whether it can be read and written now.
struct FileLook
{
    enum class State
    {
        Read,       // a regular file (or a link to one), read into bytes
        Missing,    // not there; it can be made
        Unusable,   // there, but no regular file, unreadable or too large: neither read nor replaced
        CannotMake, // not there, and it cannot be made where it belongs
    };
    State state = State::Missing;
    // Set for Unusable and CannotMake; left empty for Read and Missing, which UnusableReason
    // relies on to see that there is no trouble now.
    QString reason;
    QString target;      // the file written: the path, or where its links lead
    bool viaLink = false; // the path is a link (a link's folders are not made)
    QByteArray bytes;
};

// The nearest folder above path that exists; false when something that is no folder comes
// first (its errno in *code).
bool ExistingFolderAbove(const QString& path, QString* folder, int* code)
{
    // Climbs from the folder of the path towards the root. With /home/f a regular file and the
    // path /home/f/x/a.ini, stat of /home/f/x fails with ENOTDIR, the climb goes on to /home/f,
    // and that one answers as no folder.
    QString dir = QFileInfo(path).absolutePath();
    for (int depth = 0; depth < 256; ++depth) {
        struct stat st;
        if (::stat(QFile::encodeName(dir).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *code = ENOTDIR;
                return false;
            }
            *folder = dir;
            return true;
        }
        // Only "not there" and "something above is no folder" let the climb go on. Any other
        // error, such as a folder that may not be searched, ends it, because a folder higher up
        // would say nothing about this one.
        if (errno != ENOENT && errno != ENOTDIR) {
            *code = errno;
            return false;
        }
        const QString up = QFileInfo(dir).absolutePath();
        // The root is its own parent, so an unchanged path means there is nothing left to try.
        if (up == dir) break;
        dir = up;
    }
    *code = ENOENT;
    return false;
}

// Follows the links of path to the file they lead to (which may not be there).
bool FollowLinks(const QString& path, QString* target, bool* viaLink, int* code)
{
    // The links are resolved by hand because the file is written by renaming a temporary over the
    // target. Renaming over a link would replace the link itself and leave the file it leads to
    // unchanged.
    QString now = QFileInfo(path).absoluteFilePath();
    *viaLink = false;
    // Passes 0 to 40 allow 40 links to be followed, with the last pass left to see that the 40th
    // led to something that is no link. A ring of links ends here too, with ELOOP.
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st;
        // A failing lstat also ends the search with success: a link may lead to a file that is yet
        // to be made, and Look sorts out what is really there.
        if (::lstat(QFile::encodeName(now).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = now;
            return true;
        }
        QByteArray buffer(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(QFile::encodeName(now).constData(), buffer.data(), size_t(buffer.size()));
        // readlink cuts a long target without an error, so a completely filled buffer counts as
        // too long rather than as a whole path.
        if (n < 0 || n >= buffer.size()) {
            *code = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        buffer.truncate(n);
        const QString leads = QFile::decodeName(buffer);
        // A relative link counts from the folder the link is in, not from the working folder:
        // /a/s.ini leading to ../c/d.ini gives /c/d.ini.
        now = QDir::cleanPath(QFileInfo(leads).isAbsolute() ? leads : QFileInfo(now).absolutePath() + u'/' + leads);
        *viaLink = true;
    }
    *code = ELOOP;
    return false;
}

// Looks at the settings file through the guarded read, which refuses anything but a regular file
// without opening it and never waits on a pipe.
FileLook Look(const QString& path)
{
    FileLook look;
    int code = 0;
    if (!FollowLinks(path, &look.target, &look.viaLink, &code)) {
        look.state = FileLook::State::Unusable;
        look.reason = reasontext::ErrnoText(code);
        return look;
    }
    QString reason;
    if (safefile::ReadFile(look.target, &look.bytes, kMaxSettingsBytes, &reason)) {
        look.state = FileLook::State::Read;
        return look;
    }
    // Only a file that is not there may go on to the question whether it can be made. Every other
    // failure means that something is in the way, and Sync must not replace it.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        look.state = FileLook::State::Unusable;
        look.reason = reason.isEmpty() ? NotRegularText() : reason;
        return look;
    }
    // Not there: it can be made when its folder is there, or (for our own path, not where a link
    // leads) when the folders above can be made.
    QString folder;
    if (!ExistingFolderAbove(look.target, &folder, &code)) {
        look.state = FileLook::State::CannotMake;
        look.reason = reasontext::ErrnoText(code);
        return look;
    }
    // The nearest existing folder must be the target's own when a link led there. If a link points
    // to /mnt/x/a.ini and only /mnt exists, the file counts as one that cannot be made; Sync
    // relies on this when it skips MakeFolders for links.
    if (look.viaLink && folder != QFileInfo(look.target).absolutePath()) {
        look.state = FileLook::State::CannotMake;
        look.reason = reasontext::ErrnoText(ENOENT);
        return look;
    }
    // Putting a new name into a folder takes both the right to write it and the right to search
    // it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        look.state = FileLook::State::CannotMake;
        look.reason = reasontext::ErrnoText(errno);
        return look;
    }
    look.state = FileLook::State::Missing;
    return look;
}

// Makes the folders of path that are missing; false with the errno when one cannot be made.
bool MakeFolders(const QString& path, int* code)
{
    const QString folder = QFileInfo(path).absolutePath();
    QStringList missing;
    QString dir = folder;
    struct stat st;
    // Collects the missing folders with the outermost first, since each mkdir needs its parent: if
    // only /a exists, /a/b/c/s.ini gives /a/b and then /a/b/c.
    while (::stat(QFile::encodeName(dir).constData(), &st) != 0) {
        missing.prepend(dir);
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir) break;
        dir = up;
    }
    // EEXIST is no failure, because another program may have made the folder since the stat above.
    for (const QString& d : missing)
        if (::mkdir(QFile::encodeName(d).constData(), 0777) != 0 && errno != EEXIST) {
            *code = errno;
            return false;
        }
    // EEXIST also comes up when the name belongs to something other than a folder, so the end
    // result is checked once more.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *code = ENOTDIR;
        return false;
    }
    return true;
}

// A key as Qt's settings keep it: no leading, trailing or doubled slashes.
QString NormalKey(const QString& key)
{
    // Slashes are dropped while copying, so at most one is left at the end and a single chop is
    // enough: "//a///b/" becomes "a/b". Lookups, the removal by prefix and the split into sections
    // compare keys as plain text and need this one form.
    QString out;
    out.reserve(key.size());
    for (QChar c : key) {
        if (c == u'/' && (out.isEmpty() || out.endsWith(u'/'))) continue;
        out += c;
    }
    if (out.endsWith(u'/')) out.chop(1);
    return out;
}

// An empty entry names the section itself: "A" with "b/c" gives "A/b/c", and "A" with nothing
// gives "A", with which Remove drops the whole section.
QString KeyOf(const QString& section, const QString& entry)
{
    if (section.isEmpty()) return NormalKey(entry);
    return NormalKey(entry.isEmpty() ? section : section + QLatin1Char('/') + entry);
}

// ---- The ini syntax of Qt's settings ----

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// The characters at which ReadIniLine has to stop and decide; it skips everything else.
bool IsIniSpecial(char c) { return c == '=' || c == '\n' || c == '\r' || c == '\\' || c == '"' || c == ';'; }

// Gives -1 for anything that is no digit, so callers test the sign to find the end of a number.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
int OctValue(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// A slash inside a key is written as a backslash, since the first part of the key already stands
// in the section line. Other characters outside the plain set become %XX up to U+00FF and %UXXXX
// above: a blank gives %20 and U+20AC gives %U20AC. UnescapeKey is the reverse.
void EscapeKey(const QString& key, QByteArray& out)
{
    for (QChar qc : key) {
        uint ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            char hex[4];
            // Filled from the right, as each step takes the lowest four bits; the leading zeros
            // stay, because the reader expects exactly four digits after %U.
            for (int i = 3; i >= 0; --i) {
                hex[i] = kHexDigits[ch % 16];
                ch >>= 4;
            }
            out.append(hex, 4);
        }
    }
}

QString UnescapeKey(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QString out;
    out.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const char16_t ch = decoded.at(i).unicode();
        if (ch == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        // A percent sign as the last character stands for itself; this test also makes it valid to
        // look at the next character below.
        if (ch != u'%' || i == decoded.size() - 1) {
            out += QChar(ch);
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // With too few characters left, ok stays false and the percent sign is taken literally.
        // The text after it is then read as ordinary characters, so a damaged key still gives a
        // key.
        const ushort code = first + digits > decoded.size() ? 0 : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

// One string value, as Qt's settings escape it (quoted when it holds a separator or starts or
// ends with a blank).
void EscapeString(const QString& str, QByteArray& out)
{
    // Text in the @ByteArray( form holds one byte per character, so bytes from 0x7F up are written
    // as \x escapes instead of UTF-8. An ordinary string beginning that way arrives here with a
    // second @ and does not match.
    const bool useUtf8 = !(str.startsWith(QLatin1String("@ByteArray(")) || str.startsWith(QLatin1String("@Variant(")));
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < str.size(); ++i) {
        const uint ch = str.at(i).unicode();
        if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
        // A hex or octal escape has no fixed length, so a digit right after it would be read as
        // part of it. U+0001 followed by "a" is therefore written \x1\x61. The flag stays set
        // through the continue, because the next character now follows an escape as well.
        if (escapeNextIfDigit && ch < 0x80 && HexValue(char(ch)) >= 0) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !useUtf8)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (useUtf8 && ch >= 0x80) {
                // A pair of surrogates is one character.
                if (str.at(i).isHighSurrogate() && i + 1 < str.size() && str.at(i + 1).isLowSurrogate()) {
                    // Both halves are converted together, since half of a pair has no UTF-8 form
                    // of its own; the extra step of i passes over the second half.
                    out += str.mid(i, 2).toUtf8();
                    ++i;
                } else {
                    out += QString(str.at(i)).toUtf8();
                }
            } else {
                out += char(ch);
            }
        }
    }
    // Looks at the text as already escaped, from start on, because out may hold earlier items of a
    // list. A tab at either end has become \t by now, so only blanks need the quotes that keep the
    // reader from trimming them.
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// Takes away only what lies beyond limit. The reader moves that limit past every escape and closed
// quote, so a blank or tab that came from an escape stays.
void ChopTrailingSpaces(QString& str, qsizetype limit)
{
    qsizetype n = str.size();
    while (n > limit && (str.at(n - 1) == u' ' || str.at(n - 1) == u'\t'))
        --n;
    str.truncate(n);
}

// A value's text as Qt's settings read it: one string, or a list when it holds unquoted commas.
bool UnescapeStringList(QByteArrayView str, QString& result, QStringList& list)
{
    // Single-letter escapes and what they stand for. The ones with digits and the escaped line
    // break are handled further down, as they take up more than one character.
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                       {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < str.size() && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    qsizetype chopLimit = 0;
    while (i < str.size()) {
        const char c = str.at(i);
        if (c == '\\') {
            ++i;
            // A backslash with nothing after it is dropped.
            if (i >= str.size()) break;
            const char e = str.at(i++);
            bool simple = false;
            for (const auto& code : kEscapes)
                if (e == code[0]) {
                    result += QLatin1Char(code[1]);
                    simple = true;
                    break;
                }
            if (simple) {
                chopLimit = result.size();
                continue;
            }
            if (e == 'x' || OctValue(e) >= 0) {
                const bool hex = e == 'x';
                // An octal escape has no letter in front, so the character just read is already
                // its first digit; a hex one starts from zero after the "x".
                char16_t value = hex ? 0 : char16_t(OctValue(e));
                if (hex && (i >= str.size() || HexValue(str.at(i)) < 0)) {
                    chopLimit = result.size();
                    continue; // "\x" without a digit: nothing
                }
                // Takes as many digits as follow, and the value keeps its low 16 bits: \x12345
                // gives U+2345.
                while (i < str.size()) {
                    const int d = hex ? HexValue(str.at(i)) : OctValue(str.at(i));
                    if (d < 0) break;
                    value = char16_t(hex ? (value << 4) + d : (value << 3) + d);
                    ++i;
                }
                result += QChar(value);
            } else if (e == '\n' || e == '\r') {
                // An escaped line break adds nothing to the value, and a CR LF pair in either
                // order counts as one break.
                if (i < str.size() && (str.at(i) == '\n' || str.at(i) == '\r') && str.at(i) != e) ++i;
            }
            chopLimit = result.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks between a closing quote and the next comma belong to the layout, not to
                // the value.
                skipSpaces();
                chopLimit = result.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            // An item that had quotes keeps its blanks; an unquoted one loses those before the
            // comma. For a , "b " the items are "a" and "b ".
            if (!quoted) ChopTrailingSpaces(result, chopLimit);
            isList = true;
            list.append(result);
            result.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
            continue;
        }
        // Takes the character at i without a test, so the loop always moves on, even at a comma
        // inside quotes. The run ends only at ASCII characters, which never occur inside a UTF-8
        // sequence, so no character is cut in two.
        qsizetype j = i + 1;
        while (j < str.size() && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',')
            ++j;
        result += QString::fromUtf8(str.sliced(i, j - i));
        i = j;
    }
    if (!quoted) ChopTrailingSpaces(result, chopLimit);
    // The last item has no comma after it. Without any comma the text stays in result and the list
    // stays empty; "a," gives two items, the second one empty.
    if (isList) list.append(result);
    return isList;
}

// Undoes VariantToString: 11 and 8 are the lengths of "@ByteArray(" and "@String(", and the chop
// takes the closing bracket. "@@x" gives "@x", and any other text starting with @ is returned as
// it stands.
QVariant StringToVariant(const QString& s)
{
    if (s.startsWith(u'@')) {
        if (s.endsWith(u')')) {
            if (s.startsWith(QLatin1String("@ByteArray("))) return QVariant(QStringView(s).sliced(11).chopped(1).toLatin1());
            if (s.startsWith(QLatin1String("@String("))) return QVariant(QStringView(s).sliced(8).chopped(1).toString());
            if (s == QLatin1String("@Invalid()")) return QVariant();
        }
        if (s.startsWith(QLatin1String("@@"))) return QVariant(s.sliced(1));
    }
    return QVariant(s);
}

// The @ marks the forms that are not plain text, so a string that starts with one gets a second:
// "@x" is kept as "@@x". Types without a form of their own are kept as text, so a number set as 5
// is read back as the string "5".
QString VariantToString(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: return QStringLiteral("@ByteArray(") + QLatin1String(v.toByteArray()) + u')';
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.contains(QChar::Null)) return QStringLiteral("@String(") + s + u')';
        if (s.startsWith(u'@')) return QStringLiteral("@") + s;
        return s;
    }
    default: return v.toString();
    }
}

// One logical line of ini text from pos, as Qt's settings split them: a quoted value and an
// escaped line break go on, a ';' outside quotes starts a comment. False at the end.
bool ReadIniLine(QByteArrayView data, qsizetype& pos, qsizetype& lineStart, qsizetype& lineLen, qsizetype& equalsPos)
{
    // pos is moved to the end of the line found, and equalsPos counts from the start of data, not
    // of the line; it is -1 when there is no equals sign outside quotes.
    const qsizetype size = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
    while (lineStart < size && IsIniSpace(data.at(lineStart)))
        ++lineStart;
    qsizetype i = lineStart;
    while (i < size) {
        char ch = data.at(i);
        while (!IsIniSpecial(ch)) {
            if (++i == size) goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            // Only the first equals sign divides key and value; later ones belong to the value.
            if (!inQuotes && equalsPos == -1) equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // Steps back onto the line break, which the next call skips as a leading blank.
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < size) {
                // The character after a backslash is passed over unseen, so \" does not end a
                // quoted value and an escaped line break does not end the line.
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A comment at the start of a line is skipped together with the blanks and breaks
            // after it, and the line starts anew behind it. A comment after a value ends the line
            // instead, and the next call meets it at its start.
            if (i == lineStart + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && IsIniSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    lineLen = i - lineStart;
    // Leading blanks and comments are already skipped, so a length of zero comes up only at the
    // end of the data; ParseIni ends its loop on it.
    return lineLen > 0;
}

} // namespace

// ---- The ini text ----

CSettingsStore::Entries CSettingsStore::ParseIni(const QByteArray& bytes)
{
    // Gives the entries in file order, with values left in their escaped form and each key present
    // once. Comments and lines without an equals sign become no entries, so SerializeIni does not
    // write them back.
    Entries entries;
    QHash<QString, qsizetype> index;
    const QByteArrayView data(bytes);
    // Steps over a UTF-8 byte order mark, which would otherwise become part of the first section
    // name or key.
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QString section; // with its trailing slash; empty for the general section
    qsizetype lineStart = 0;
    qsizetype lineLen = 0;
    qsizetype equalsPos = -1;
    while (ReadIniLine(data, pos, lineStart, lineLen, equalsPos)) {
        const QByteArrayView line = data.sliced(lineStart, lineLen);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            const QByteArray name = (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).toByteArray().trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else {
                // [General] holds the keys without a section, so a section really called that is
                // written [%General]; here the percent sign is taken off before UnescapeKey could
                // see it.
                section = name.compare("%general", Qt::CaseInsensitive) == 0 ? QString::fromLatin1(name.mid(1)) : UnescapeKey(name);
                section += u'/';
            }
            continue;
        }
        if (equalsPos < 0) continue;
        qsizetype keyEnd = equalsPos;
        while (keyEnd > lineStart && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const QString key = NormalKey(section + UnescapeKey(data.sliced(lineStart, keyEnd - lineStart)));
        if (key.isEmpty()) continue;
        QByteArray raw = data.sliced(equalsPos + 1, lineStart + lineLen - equalsPos - 1).toByteArray();
        // A later line of the same key counts, as in Qt's settings.
        if (const auto it = index.constFind(key); it != index.cend()) {
            // The later value takes the place of the earlier one, so the key keeps the position of
            // its first line.
            entries[std::size_t(*it)].second = std::move(raw);
        } else {
            index.insert(key, qsizetype(entries.size()));
            entries.emplace_back(key, std::move(raw));
        }
    }
    return entries;
}

QByteArray CSettingsStore::SerializeIni(const Entries& entries)
{
    // The sections in the order they first come, each with its keys in order.
    std::vector<std::pair<QString, std::vector<std::size_t>>> sections;
    // Only the part up to the first slash makes the section: "a/b/c" goes to [a] with the key
    // written as b\c. Keys of one section are brought together even when others stand between them
    // in entries.
    QHash<QString, std::size_t> sectionIndex;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString& key = entries[i].first;
        const qsizetype slash = key.indexOf(u'/');
        const QString section = slash < 0 ? QString() : key.left(slash);
        auto it = sectionIndex.find(section);
        if (it == sectionIndex.end()) {
            it = sectionIndex.insert(section, sections.size());
            sections.emplace_back(section, std::vector<std::size_t>());
        }
        sections[*it].second.push_back(i);
    }
    QByteArray out;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        if (!first) out += '\n';
        first = false;
        if (section.isEmpty()) {
            out += "[General]";
        } else if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            out += "[%General]";
        } else {
            out += '[';
            EscapeKey(section, out);
            out += ']';
        }
        out += '\n';
        for (std::size_t i : keys) {
            const QString& key = entries[i].first;
            const qsizetype slash = key.indexOf(u'/');
            EscapeKey(slash < 0 ? key : key.mid(slash + 1), out);
            out += '=';
            // The value goes out in the form it was read or escaped in, so values nobody changed
            // keep their exact bytes.
            out += entries[i].second;
            out += '\n';
        }
    }
    return out;
}

// A list of one item is written like a plain string, because only a comma makes the reader see a
// list. An empty list becomes @Invalid(), which is read back as an invalid value. In longer lists
// EscapeString quotes an item that holds a comma, so the separators stay clear.
QByteArray CSettingsStore::EscapeValue(const QVariant& value)
{
    QByteArray out;
    if (value.metaType().id() == QMetaType::QStringList && value.toStringList().size() != 1) {
        const QStringList list = value.toStringList();
        if (list.isEmpty()) return QByteArrayLiteral("@Invalid()");
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i != 0) out += ", ";
            EscapeString(VariantToString(list.at(i)), out);
        }
        return out;
    }
    const QVariant single = value.metaType().id() == QMetaType::QStringList ? QVariant(value.toStringList().first()) : value;
    EscapeString(VariantToString(single), out);
    return out;
}

QVariant CSettingsStore::UnescapeValue(const QByteArray& raw)
{
    QString text;
    QStringList list;
    if (!UnescapeStringList(raw, text, list)) return StringToVariant(text);
    // Items of a list lose only the doubled @ that VariantToString put in front.
    for (QString& item : list)
        if (item.startsWith(QLatin1String("@@"))) item.remove(0, 1);
    return list;
}

// ---- The store ----

QString CSettingsStore::ConfigFolder()
{
    const QByteArray overrideDir = qgetenv("HOS_CONFIG_DIR");
    if (!overrideDir.isEmpty()) return QString::fromLocal8Bit(overrideDir);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void CSettingsStore::SetReporter(Reporter reporter) { TheReporter() = std::move(reporter); }

CSettingsStore::CSettingsStore(const QString& company, const QString& client)
{
    // With a client the file is company/client.ini below the settings folder, without one it is
    // company.ini; an empty company takes the built-in name.
    QString name = company.isEmpty() ? QStringLiteral("Hosmera") : company;
    if (!client.isEmpty()) name += QLatin1Char('/') + client;
    m_strPath = QDir(ConfigFolder()).filePath(name + QStringLiteral(".ini"));
    const FileLook look = Look(m_strPath);
    switch (look.state) {
    case FileLook::State::Read: Load(look.bytes); break;
    case FileLook::State::Missing: break;
    case FileLook::State::Unusable: m_strUnusable = look.reason; break;
    // The flag makes UnusableMessage tell that the settings will not be kept, as there is no
    // existing file to speak of.
    case FileLook::State::CannotMake:
        m_strUnusable = look.reason;
        m_bCannotMake = true;
        break;
    }
}

CSettingsStore::~CSettingsStore()
{
    // Last chance for changes not yet written. The result cannot be returned from here, so a
    // failure is heard only through the reporter.
    if (!m_changes.empty()) Sync();
}

void CSettingsStore::Load(const QByteArray& bytes)
{
    m_entries = ParseIni(bytes);
    // m_index gives for each key its position in m_entries and has to be rebuilt whenever the
    // positions change.
    m_index.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].first, qsizetype(i));
}

// Works on whichever entries and index it is given: Apply uses it on the values in memory, Sync on
// those just read from the file, so a change has the same effect on both.
void CSettingsStore::Put(Entries& entries, QHash<QString, qsizetype>& index, const Change& change) const
{
    if (!change.remove) {
        if (const auto it = index.constFind(change.key); it != index.cend())
            entries[std::size_t(*it)].second = change.raw;
        else {
            index.insert(change.key, qsizetype(entries.size()));
            entries.emplace_back(change.key, change.raw);
        }
        return;
    }
    // The key and everything below it, as Qt's settings remove.
    const QString below = change.key + QLatin1Char('/');
    const auto gone = [&](const std::pair<QString, QByteArray>& e) {
        // The slash in below keeps neighbours out: removing "a" takes "a" and "a/b" but not "ab".
        // An empty key removes everything.
        return change.key.isEmpty() || e.first == change.key || e.first.startsWith(below);
    };
    if (std::none_of(entries.begin(), entries.end(), gone)) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), gone), entries.end());
    // Erasing moves the later entries forward, so every stored position has to be made anew.
    index.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        index.insert(entries[i].first, qsizetype(i));
}

void CSettingsStore::Apply(const Change& change)
{
    Put(m_entries, m_index, change);
    // The order of the changes must be kept: removing a section and then setting a key in it
    // leaves that key, while the other way round would lose it.
    m_changes.push_back(change);
}

QVariant CSettingsStore::GetValue(const QString& section, const QString& entry, const QVariant& def) const
{
    const auto it = m_index.constFind(KeyOf(section, entry));
    if (it == m_index.cend()) return def;
    return UnescapeValue(m_entries[std::size_t(*it)].second);
}

int CSettingsStore::GetInt(const QString& section, const QString& entry, int def) const
{
    // A value that is no number gives the default, just like a key that is not there.
    bool ok = false;
    const int v = GetValue(section, entry, def).toInt(&ok);
    return ok ? v : def;
}

QString CSettingsStore::GetString(const QString& section, const QString& entry, const QString& def) const
{
    return GetValue(section, entry, def).toString();
}

void CSettingsStore::SetValue(const QString& section, const QString& entry, const QVariant& value)
{
    const QString key = KeyOf(section, entry);
    // A value needs a name, so an empty key is ignored here, whereas Remove takes it to mean all
    // settings.
    if (key.isEmpty()) return;
    Apply(Change{false, key, EscapeValue(value)});
}

void CSettingsStore::Remove(const QString& section, const QString& entry)
{
    Apply(Change{true, KeyOf(section, entry), {}});
}

bool CSettingsStore::Sync()
{
    // Without waiting changes the file is not looked at, so what other stores wrote is not picked
    // up.
    if (m_changes.empty()) return m_strSyncFailure.isEmpty();
    // The file as it is now: the changes go over what it holds (another store may have written it).
    const FileLook look = Look(m_strPath);
    QString failure;
    Entries merged;
    if (look.state == FileLook::State::Unusable || look.state == FileLook::State::CannotMake) {
        failure = look.reason;
    } else {
        if (look.state == FileLook::State::Read) merged = ParseIni(look.bytes);
        QHash<QString, qsizetype> index;
        for (std::size_t i = 0; i < merged.size(); ++i)
            index.insert(merged[i].first, qsizetype(i));
        for (const Change& change : m_changes)
            Put(merged, index, change);
        const QByteArray bytes = SerializeIni(merged);
        int code = 0;
        QString error;
        // Equal bytes mean the changes made no difference, and the file is left untouched.
        if (look.state == FileLook::State::Read && bytes == look.bytes) {
            // Nothing to write.
        } else if (look.state == FileLook::State::Missing && !look.viaLink && !MakeFolders(look.target, &code)) {
            failure = reasontext::ErrnoText(code);
        } else if (!safefile::WriteFile(look.target, bytes, &error) && !safefile::WrittenButFolderNotFlushed()) {
            failure = error.isEmpty() ? reasontext::Text(reasontext::IDS_FILE_NOT_WRITTEN, QStringLiteral("The file could not be written.")) : error;
        }
    }
    if (!failure.isEmpty()) {
        // The values stay in memory, and the changes wait for a later Sync.
        m_strSyncFailure = failure;
        // The reporter is tested first, so that without one the single report for this file is not
        // used up.
        if (TheReporter() && ClaimReport()) TheReporter()(NotKeptMessage(failure));
        return false;
    }
    m_strSyncFailure.clear();
    m_changes.clear();
    // The merged entries replace those in memory, so from here on the store also shows what others
    // wrote to the file.
    m_entries = std::move(merged);
    m_index.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].first, qsizetype(i));
    return true;
}

QString CSettingsStore::FilePath() const { return m_strPath; }

// True only for the first caller with this path, whichever store it is, until ForgetReports
// empties the set.
bool CSettingsStore::ClaimReport() const
{
    QSet<QString>& told = Told();
    if (told.contains(m_strPath)) return false;
    told.insert(m_strPath);
    return true;
}

void CSettingsStore::ForgetReports() { Told().clear(); }

QString CSettingsStore::UnusableReason() const
{
    if (m_strUnusable.isEmpty()) return {};
    // Looked at again for the text: the interface language is known only once the settings are
    // read, after the look that found the file unusable.
    const FileLook now = Look(m_strPath);
    // If the file has become usable meanwhile, the new look has no reason to give and the one from
    // the constructor is returned.
    return now.reason.isEmpty() ? m_strUnusable : now.reason;
}

QString CSettingsStore::NotKeptMessage(const QString& reason) const
{
    return reasontext::Text(IDS_SETTINGS_NOT_KEPT,
                            QStringLiteral("The settings file %1 cannot be written.\n%2\nThe settings chosen in this run "
                                           "are lost when the program ends."))
        .arg(QDir::toNativeSeparators(m_strPath), reason);
}

QString CSettingsStore::UnusableMessage() const
{
    // Empty when the store found nothing wrong at its start, so a caller can tell from the text
    // whether there is anything to show.
    if (m_strUnusable.isEmpty()) return {};
    if (m_bCannotMake) return NotKeptMessage(UnusableReason());
    return reasontext::Text(IDS_SETTINGS_FILE_UNUSABLE,
                            QStringLiteral("The settings file %1 cannot be used.\n%2\nThe program starts with the "
                                           "default settings and leaves the file as it is."))
        .arg(QDir::toNativeSeparators(m_strPath), UnusableReason());
}
