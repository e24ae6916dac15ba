// Windows-style private-profile (ini) files: the reads and writes the programs make on
// manufactory.ini, the contact and valve-name files, Dorvin.ini and its language files.
//
// Reading follows the Windows rules the callers rely on: section and key names compare without
// regard to letter case, the first section and the first key of a name count, blanks around
// names and values are dropped, a value enclosed in matching single or double quotes loses
// them, and a string value is cut to fit a buffer of 260 characters (259 characters count).
// Lines whose first non-blank character is ';' are comments. A missing key, section or file
// gives the caller's default.
//
// Writing changes only the lines concerned: a key is rewritten in its own line, a new key goes
// at the end of its section, a new section at the end of the file; every other line stays as it
// was, byte for byte. A file that starts with the UTF-8 byte-order mark is UTF-8; every other file
// is code page 936, as on the Chinese systems the files come from. The rule looks at nothing
// else, so a write never changes how the file's other lines read. Files are written back in
// their encoding (a value it cannot hold is refused); a new file is UTF-8 with the mark. Shipped
// files that hold UTF-8 text beyond ASCII carry the mark. Every write replaces the file only
// once the new content is complete (safefile).
//
// The files are outside input: a file over kMaxProfileFileBytes, an unreadable one or one in an
// encoding we do not read (UTF-16) gives the defaults, and writes to it are refused.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// Largest ini file read or rewritten.
constexpr qint64 kMaxProfileFileBytes = 4 * 1024 * 1024;
// The buffer size, in characters, the programs read string values with.
constexpr int kProfileBufferChars = 260;

enum class ProfileEncoding
{
    Utf8Bom, // UTF-8, the file starts with the byte-order mark
    Cp936,   // code page 936 (GBK): every file without the mark
};

// One ini file in memory, kept as its lines so that writing preserves everything untouched.
class CProfileFile
{
public:
    enum class LoadResult
    {
        Loaded,
        Missing,     // no file at the path (the profile is empty, UTF-8 with the mark)
        Unreadable,  // cannot be opened or read
        TooLarge,    // over kMaxProfileFileBytes
        Unsupported, // UTF-16 text
    };

    LoadResult Load(const QString& path);
    // Parses file content; false (profile left empty) for UTF-16 text.
    bool Parse(const QByteArray& bytes);
    // The whole file content, untouched lines as they were read.
    QByteArray Serialize() const;
    // Writes the content through safefile.
    bool Save(const QString& path, QString* error = nullptr) const;

    ProfileEncoding Encoding() const { return m_encoding; }

    // The value of key in section, blanks and enclosing quotes removed but not cut; false when
    // the section or the key is missing.
    bool GetValue(const QString& section, const QString& key, QString* value) const;
    // The value as GetPrivateProfileString gives it: def (trailing blanks removed) when the
    // section or key is missing, cut to bufferChars - 1 characters.
    QString GetString(const QString& section, const QString& key, const QString& def,
                      int bufferChars = kProfileBufferChars) const;
    // Every section name in file order (duplicates included, as the file has them).
    QStringList SectionNames() const;
    // The key names of the first section of the name, in file order; empty when it is missing.
    QStringList KeyNames(const QString& section) const;
    bool HasSection(const QString& section) const { return FindSection(section) >= 0; }

    // Writes key = value into section. False, nothing changed, when a name or the value could
    // not be read back as written (line breaks or NUL anywhere; '=' or a leading ';' or '[' in
    // a key; ']' in a section name; blanks around a key; a character the file's encoding cannot
    // hold).
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Removes every line of key in the first section of the name; true when one was removed.
    bool DeleteKey(const QString& section, const QString& key);
    // Removes every section of the name with all its lines; true when one was removed.
    bool DeleteSection(const QString& section);

private:
    enum class Kind { Other, Blank, Comment, Section, Key };
    struct Line
    {
        QByteArray raw; // the line's bytes without its line break
        QByteArray eol; // "\r\n", "\n" or empty for a last line without one
        Kind kind = Kind::Other;
        QString name;   // section or key name
        QString value;  // key value, trimmed and unquoted
    };
    struct Section
    {
        QString name;
        qsizetype header = 0;            // index of the header line
        qsizetype end = 0;               // index after the section's last line
        QHash<QString, qsizetype> keys;  // case-folded key name -> line of its first key
    };

    void ClassifyLine(Line& line) const;
    void Reindex();
    qsizetype FindSection(const QString& section) const;
    qsizetype FindKey(const Section& section, const QString& key) const;
    QByteArray EncodeText(const QString& text) const;
    QString DecodeText(const QByteArray& bytes) const;
    bool CanEncode(const QString& text) const;
    QByteArray NewLineBreak() const;

    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // case-folded name -> first section of the name
    ProfileEncoding m_encoding = ProfileEncoding::Utf8Bom;
};

// The value of key in section of the file at path, or def (trailing blanks removed) when there
// is none; cut to bufferChars - 1 characters. Sets the last error to ERROR_FILE_NOT_FOUND for a
// missing file, ERROR_FILE_INVALID for a file that cannot be read.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path, int bufferChars = kProfileBufferChars);

// The value of key read as a number the way Windows reads it (blanks, a sign, "0x", "0o" or "0b"
// for another base, then digits up to the first other character, 32-bit wrap-around; no
// digits give 0); def when the key is missing or empty.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path);

// Every section name of the file in file order; empty when the file is missing or unreadable.
QStringList GetPrivateProfileSectionNames(const QString& path);

// Every key name of a section in file order (comments left out).
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& path);

// Writes key = value into section of the file, creating the file and the section when needed.
// False (the file untouched) when the file cannot be read or written or a name or the value is
// refused (see CProfileFile::SetValue).
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

// Removes a key; true when the key is gone afterwards (also when it was never there).
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& path);

// Removes a section with all its keys; true when it is gone afterwards.
bool DeletePrivateProfileSection(const QString& section, const QString& path);

// Reads a number the way GetPrivateProfileInt does.
int ParseProfileInt(const QString& text);
