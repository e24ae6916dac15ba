/*
 * Keeps an ini file in memory as raw lines, each with a decoded kind, name and value: lookups use
 * the decoded side, saving writes the raw bytes back. Load checks and reads the file and hands the
 * bytes to Parse, which cuts and classifies the lines and has Reindex build the section table and
 * hashes. These hold positions in m_lines, so a change that adds or removes lines must end with
 * Reindex before the next lookup. The private-profile calls load the file afresh each time; those
 * that change it go through LoadForChange and Store.
 */
#include "platform/PrivateProfile.h"

#include "platform/Cp936.h"
#include "platform/LastError.h"
#include "platform/SafeFile.h"

#include <QFileInfo>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Windows compares names without regard to letter case.
bool SameName(const QString& a, const QString& b)
{
    // Folds names as Reindex does for its hash keys, so the deletes match the same names that the
    // lookups find.
    return a.toCaseFolded() == b.toCaseFolded();
}

// A line break inside a name or value would split the entry in two at the next load, and a NUL
// would cut it short, since ClassifyLine drops what follows one.
bool HasLineBreakOrNul(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0)) return true;
    }
    return false;
}

// Cuts text to fit a buffer of bufferChars characters, without leaving half a surrogate pair.
QString FitBuffer(QString text, int bufferChars)
{
    // One character of the buffer belongs to the terminating NUL of the Windows call, so a size of
    // 1 or less leaves no room for text.
    if (bufferChars <= 1) return {};
    const qsizetype room = bufferChars - 1;
    if (text.size() > room) {
        text.truncate(room);
        // With bufferChars 4 the room is 3, and "abcdef" gives "abc"; if the third unit is the
        // first half of a surrogate pair, it goes too and two units come back.
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    }
    return text;
}

// A value enclosed in matching quotes loses them, as Windows reads it.
QString Unquote(const QString& value)
{
    // Two characters are the least that can hold a pair, so a lone quote stays as it is. One pair
    // is removed at most, and a value of two quotes becomes empty.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CProfileFile

CProfileFile::LoadResult CProfileFile::Load(const QString& path)
{
    // Emptied before the first check, so that each failing return leaves an empty profile and not
    // the lines of an earlier Load.
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    // A file that does not exist yet is made UTF-8 with a byte-order mark.
    m_encoding = ProfileEncoding::Utf8Bom;

    const QFileInfo info(path);
    if (!info.exists()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return LoadResult::Missing;
    }
    if (!info.isFile()) {
        SetLastError(ERROR_FILE_INVALID);
        return LoadResult::Unreadable;
    }
    // An oversized file is turned away before its content is read; ReadFile gets the same limit
    // again.
    if (info.size() > kMaxProfileFileBytes) {
        SetLastError(ERROR_FILE_INVALID);
        return LoadResult::TooLarge;
    }
    QByteArray bytes;
    if (!safefile::ReadFile(path, &bytes, kMaxProfileFileBytes)) {
        // The file may have grown between the two looks.
        const DWORD code = GetLastError();
        // The error of ReadFile has to be fetched before this call replaces it. Both outcomes
        // leave ERROR_FILE_INVALID, and the LoadResult tells them apart.
        SetLastError(ERROR_FILE_INVALID);
        return code == ERROR_BAD_FORMAT ? LoadResult::TooLarge : LoadResult::Unreadable;
    }
    if (!Parse(bytes)) {
        SetLastError(ERROR_FILE_INVALID);
        return LoadResult::Unsupported;
    }
    SetLastError(ERROR_SUCCESS);
    return LoadResult::Loaded;
}

bool CProfileFile::Parse(const QByteArray& input)
{
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    // Holds unless the mark is found below, and replaces the UTF-8 that Load set for a missing
    // file.
    m_encoding = ProfileEncoding::Cp936;

    // The encoding is fixed by the file's first bytes alone, never guessed from its text, so that
    // writing one value can never change how the other lines read.
    QByteArray bytes = input;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return false; // UTF-16
    if (bytes.startsWith(kUtf8Bom)) {
        m_encoding = ProfileEncoding::Utf8Bom;
        // Left in place, the mark would become the first character of the first line, and a header
        // there would not be seen as one. Serialize puts it back.
        bytes.remove(0, kUtf8Bom.size());
    }

    // Neither UTF-8 nor code page 936 uses the bytes of CR and LF inside a character, so the
    // lines can be cut on the raw bytes.
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    // "a=1\r\nb=2" gives "a=1" with "\r\n", then "b=2" with an empty eol. A file that ends in a
    // line break gets no extra empty line, because start then equals size.
    while (start < size) {
        const qsizetype lf = bytes.indexOf('\n', start);
        Line line;
        if (lf < 0) {
            line.raw = bytes.mid(start);
            start = size;
        } else {
            qsizetype end = lf;
            // The test against start keeps the look back inside this line; an LF at the very start
            // of the file has no byte before it. A CR without an LF stays part of the line's
            // bytes.
            if (end > start && bytes[end - 1] == '\r') {
                --end;
                line.eol = QByteArrayLiteral("\r\n");
            } else {
                line.eol = QByteArrayLiteral("\n");
            }
            line.raw = bytes.mid(start, end - start);
            start = lf + 1;
        }
        ClassifyLine(line);
        m_lines.push_back(std::move(line));
    }
    Reindex();
    return true;
}

// Derives kind, name and value from line.raw and leaves raw itself alone, so whatever is not
// understood is still saved as it was. It must run again whenever raw changes. The encoding must
// be set before, as DecodeText depends on it.
void CProfileFile::ClassifyLine(Line& line) const
{
    // A NUL ends the line's text, in either encoding.
    QByteArray raw = line.raw;
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0) raw.truncate(nul);
    const QString text = DecodeText(raw).trimmed();

    line.name.clear();
    line.value.clear();
    if (text.isEmpty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (text.front() == u';') {
        line.kind = Kind::Comment;
        return;
    }
    if (text.front() == u'[') {
        // The last ']' closes the name, and text after it is ignored: "[a] x" names section "a".
        // Without any ']' the line goes on to the key test, so "[a=b" is a key named "[a".
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = text.mid(1, close - 1);
            return;
        }
    }
    // The first '=' divides the line: "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) {
        line.kind = Kind::Other;
        return;
    }
    line.kind = Kind::Key;
    line.name = text.left(eq).trimmed();
    // Trimming comes before unquoting, so blanks inside the quotes survive: k = " x " keeps one
    // blank on each side of the x.
    line.value = Unquote(text.mid(eq + 1).trimmed());
}

void CProfileFile::Reindex()
{
    // Lookups go through hashes of the case-folded names, so that a large file read key by key
    // stays fast.
    m_sections.clear();
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_lines.size()); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Section) {
            if (!m_sections.empty()) m_sections.back().end = i;
            // The first section and the first key of a name count.
            const QString folded = line.name.toCaseFolded();
            // QHash::insert would replace an earlier entry, hence the test. A later section of the
            // same name still gets its own place in m_sections, which SectionNames and
            // DeleteSection rely on.
            if (!m_sectionIndex.contains(folded)) m_sectionIndex.insert(folded, static_cast<qsizetype>(m_sections.size()));
            m_sections.push_back({line.name, i, static_cast<qsizetype>(m_lines.size()), {}});
        } else if (line.kind == Kind::Key && !m_sections.empty()) {
            QHash<QString, qsizetype>& keys = m_sections.back().keys;
            const QString folded = line.name.toCaseFolded();
            if (!keys.contains(folded)) keys.insert(folded, i);
        }
    }
}

// Gives an index into m_sections, whereas FindKey gives one into m_lines; -1 means not found in
// both.
qsizetype CProfileFile::FindSection(const QString& section) const
{
    return m_sectionIndex.value(section.toCaseFolded(), -1);
}

qsizetype CProfileFile::FindKey(const Section& section, const QString& key) const
{
    return section.keys.value(key.toCaseFolded(), -1);
}

QByteArray CProfileFile::Serialize() const
{
    QByteArray out;
    if (m_encoding == ProfileEncoding::Utf8Bom) out += kUtf8Bom;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

bool CProfileFile::Save(const QString& path, QString* error) const
{
    return safefile::WriteFile(path, Serialize(), error);
}

bool CProfileFile::GetValue(const QString& section, const QString& key, QString* value) const
{
    // On false, *value is left as it was. A null value pointer just asks whether the key exists.
    const qsizetype s = FindSection(section);
    if (s < 0) return false;
    const qsizetype k = FindKey(m_sections[s], key);
    if (k < 0) return false;
    if (value) *value = m_lines[k].value;
    return true;
}

QString CProfileFile::GetString(const QString& section, const QString& key, const QString& def,
                                int bufferChars) const
{
    QString value;
    // A key that is present but empty gives an empty string here, not the default.
    if (GetValue(section, key, &value)) return FitBuffer(value, bufferChars);
    // Windows drops trailing blanks from the default.
    QString fallback = def;
    while (!fallback.isEmpty() && (fallback.back() == u' ' || fallback.back() == u'\t')) fallback.chop(1);
    return FitBuffer(fallback, bufferChars);
}

QStringList CProfileFile::SectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections) names.append(s.name);
    return names;
}

QStringList CProfileFile::KeyNames(const QString& section) const
{
    QStringList names;
    const qsizetype s = FindSection(section);
    if (s < 0) return names;
    // Walks the lines instead of the hash, which has no order and holds a repeated key once; here
    // a repeated key is listed each time.
    for (qsizetype i = m_sections[s].header + 1; i < m_sections[s].end; ++i) {
        if (m_lines[i].kind == Kind::Key) names.append(m_lines[i].name);
    }
    return names;
}

QByteArray CProfileFile::EncodeText(const QString& text) const
{
    return m_encoding == ProfileEncoding::Cp936 ? cp936::Encode(text) : text.toUtf8();
}

QString CProfileFile::DecodeText(const QByteArray& bytes) const
{
    return m_encoding == ProfileEncoding::Cp936 ? cp936::Decode(bytes) : QString::fromUtf8(bytes);
}

bool CProfileFile::CanEncode(const QString& text) const
{
    // Encodes and decodes again: a character that was replaced or lost on the way makes the result
    // differ from the text.
    return DecodeText(EncodeText(text)) == text;
}

QByteArray CProfileFile::NewLineBreak() const
{
    // New lines take the file's own line breaks; a new file gets the Windows ones.
    for (const Line& line : m_lines) {
        if (!line.eol.isEmpty()) return line.eol;
    }
    return QByteArrayLiteral("\r\n");
}

bool CProfileFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // All checks come before the first change, so a refusal leaves the lines untouched. As an
    // example of what they prevent, key "[a" with value "b]" would be written as "[a=b]" and read
    // back as a section header.
    if (HasLineBreakOrNul(section) || section.contains(u']')) return false;
    if (key.isEmpty() || HasLineBreakOrNul(key) || key.contains(u'=') || key.trimmed() != key ||
        key.front() == u';' || key.front() == u'[')
        return false;
    if (HasLineBreakOrNul(value)) return false;
    // A character the file's encoding cannot hold (most of all one code page 936 lacks) would
    // come back as something else.
    if (!CanEncode(section) || !CanEncode(key) || !CanEncode(value)) return false;

    const QByteArray eol = NewLineBreak();
    const qsizetype s = FindSection(section);
    if (s >= 0) {
        const Section sec = m_sections[s];
        const qsizetype k = FindKey(sec, key);
        if (k >= 0) {
            // Rewritten in place: the key's own bytes up to '=' (which neither encoding uses
            // inside a character) stay, blanks before the '=' dropped, then the new value.
            Line& line = m_lines[k];
            // A line is classed as a key because it has an '=', so indexOf finds one here. Setting
            // 7 on "  Key = 5" gives "  Key=7": blanks before the name stay.
            QByteArray raw = line.raw.left(line.raw.indexOf('='));
            while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\t')) raw.chop(1);
            raw += '=';
            raw += EncodeText(value);
            // Neither the number of lines nor the key's name changes, so the index stays valid
            // without Reindex.
            if (raw != line.raw) {
                line.raw = raw;
                ClassifyLine(line);
            }
            return true;
        }
        // A new key follows the section's last line that is not blank.
        qsizetype at = sec.header + 1;
        // Looks backwards past the blank lines that part this section from the next. With the
        // header at 0, a key at 1, a blank at 2 and end 3, the new key goes in at 2. If only
        // blanks follow the header, it goes directly below the header.
        for (qsizetype i = sec.end - 1; i > sec.header; --i) {
            if (m_lines[i].kind != Kind::Blank) {
                at = i + 1;
                break;
            }
        }
        // The last line of a file may lack a line break; without this the new key would be joined
        // onto it.
        if (m_lines[at - 1].eol.isEmpty()) m_lines[at - 1].eol = eol;
        Line line;
        line.raw = EncodeText(key + u'=' + value);
        line.eol = eol;
        ClassifyLine(line);
        m_lines.insert(m_lines.begin() + at, std::move(line));
        // The insertion moved every later line down by one, so the stored positions are stale
        // until this call.
        Reindex();
        return true;
    }

    if (!m_lines.empty() && m_lines.back().eol.isEmpty()) m_lines.back().eol = eol;
    Line header;
    header.raw = EncodeText(u'[' + section + u']');
    header.eol = eol;
    ClassifyLine(header);
    Line line;
    line.raw = EncodeText(key + u'=' + value);
    line.eol = eol;
    ClassifyLine(line);
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(line));
    Reindex();
    return true;
}

bool CProfileFile::DeleteKey(const QString& section, const QString& key)
{
    const qsizetype s = FindSection(section);
    if (s < 0) return false;
    const Section sec = m_sections[s];
    bool removed = false;
    // Going from the end, an erase moves only lines already visited. Duplicates go as well;
    // otherwise removing the first "x" would bring the value of a second one to light.
    for (qsizetype i = sec.end - 1; i > sec.header; --i) {
        if (m_lines[i].kind == Kind::Key && SameName(m_lines[i].name, key)) {
            m_lines.erase(m_lines.begin() + i);
            removed = true;
        }
    }
    if (removed) Reindex();
    return removed;
}

bool CProfileFile::DeleteSection(const QString& section)
{
    bool removed = false;
    for (qsizetype s = static_cast<qsizetype>(m_sections.size()) - 1; s >= 0; --s) {
        if (!SameName(m_sections[s].name, section)) continue;
        // The range reaches to the next header, so comments and blank lines in between go too.
        // Taking the sections from last to first keeps the positions of the earlier ones right
        // until Reindex.
        m_lines.erase(m_lines.begin() + m_sections[s].header, m_lines.begin() + m_sections[s].end);
        removed = true;
    }
    if (removed) Reindex();
    return removed;
}

// ---------------------------------------------------------------------------------------------
// The private-profile calls

int ParseProfileInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= u' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    // A prefix needs a character after the '0', so "0" alone is read as decimal. "-0x10" gives
    // -16, and "0x" with nothing after it gives 0.
    if (i + 1 < n && text[i] == u'0') {
        const QChar p = text[i + 1];
        if (p == u'x' || p == u'X') base = 16;
        else if (p == u'o' || p == u'O') base = 8;
        else if (p == u'b' || p == u'B') base = 2;
        if (base != 10) i += 2;
    }
    quint32 result = 0; // wraps around as the 32-bit conversion does
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        unsigned digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else break;
        // Letters count as digits up to f, and the base decides: "12abc" stops at 'a' (10) and
        // gives 12, "0b12" stops at '2' and gives 1.
        if (digit >= base) break;
        // "0x1F" gives 1, then 1 * 16 + 15 = 31. "4294967295" fills all 32 bits and comes back as
        // -1.
        result = result * base + digit;
    }
    if (negative) result = 0u - result;
    return static_cast<int>(result);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path, int bufferChars)
{
    CProfileFile file;
    file.Load(path); // a file that cannot be read leaves the profile empty: the default comes back
    // The last error stays as Load set it, so a key missing from a readable file leaves
    // ERROR_SUCCESS.
    return file.GetString(section, key, def, bufferChars);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path)
{
    // Windows reads the number through a small buffer of its own.
    const QString text = GetPrivateProfileString(section, key, QString(), path, 30);
    // Only an empty text gives def; text without digits, such as "abc", goes on and gives 0.
    if (text.isEmpty()) return def;
    return ParseProfileInt(text);
}

QStringList GetPrivateProfileSectionNames(const QString& path)
{
    CProfileFile file;
    // An empty list can also mean a file without sections; the last error tells the two apart.
    if (file.Load(path) != CProfileFile::LoadResult::Loaded) return {};
    return file.SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& path)
{
    CProfileFile file;
    if (file.Load(path) != CProfileFile::LoadResult::Loaded) return {};
    return file.KeyNames(section);
}

namespace {

// Loads the file for a change; a missing file starts empty. False when it must not be touched.
bool LoadForChange(CProfileFile& file, const QString& path, bool* existed)
{
    const CProfileFile::LoadResult result = file.Load(path);
    *existed = result == CProfileFile::LoadResult::Loaded;
    // The other results are refused because the profile is empty after them, and storing it would
    // replace the whole file with the one new entry.
    return result == CProfileFile::LoadResult::Loaded || result == CProfileFile::LoadResult::Missing;
}

bool Store(const CProfileFile& file, const QByteArray& before, bool existed, const QString& path)
{
    const QByteArray after = file.Serialize();
    // An existing file whose bytes would come out the same is not rewritten.
    if (existed && after == before) {
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    if (!safefile::WriteFile(path, after)) return false;
    SetLastError(ERROR_SUCCESS);
    return true;
}

} // namespace

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path)
{
    CProfileFile file;
    bool existed = false;
    if (!LoadForChange(file, path, &existed)) return false;
    // Taken before SetValue, so that Store can tell whether anything changed.
    const QByteArray before = file.Serialize();
    if (!file.SetValue(section, key, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return Store(file, before, existed, path);
}

bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& path)
{
    CProfileFile file;
    bool existed = false;
    if (!LoadForChange(file, path, &existed)) return false;
    // With nothing to remove the call succeeds without writing, and a missing file is not created.
    if (!existed || !file.DeleteKey(section, key)) {
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    // A line has been removed, so there is nothing to compare: false makes Store skip the
    // comparison and write, although the file does exist.
    return Store(file, QByteArray(), false, path);
}

bool DeletePrivateProfileSection(const QString& section, const QString& path)
{
    CProfileFile file;
    bool existed = false;
    if (!LoadForChange(file, path, &existed)) return false;
    if (!existed || !file.DeleteSection(section)) {
        SetLastError(ERROR_SUCCESS);
        return true;
    }
    return Store(file, QByteArray(), false, path);
}
