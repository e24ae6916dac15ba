/*
 * Turns machine-definition XML into MachineDefinition values and reads the numbered ini lists
 * behind the machine selection and the contact text. ReadMachineDefinition checks the file and
 * reads it with a size limit, then ParseMachineDefinition scans the raw text, runs the XML parser
 * and decodes each value through CValueReader, which translates references first and Base64
 * second. Failures travel as a status with a detail, which MachineDefinitionReason turns into user
 * text. A definition can come back partly filled along with a fault, so the status has to be
 * checked before its numbers are relied on.
 */
#include "machines/MachineFiles.h"

#include "common/InstallPaths.h"
#include "common/ManufactoryIni.h"
#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "machines/StringList.h"
#include "platform/Cp936.h"
#include "platform/PrivateProfile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Primary language number in the low ten bits of a Windows language id: 2052 (0x804) and 1028
// (0x404) both give 4.
constexpr int kPrimaryLanguageChinese = 4;

// What the text holds before the parser (which recurses per level) sees it: the deepest element
// nesting, and whether it declares a document type or entities. Comments, CDATA and processing
// instructions open no level; quoted attribute values are skipped so that a '>' inside one does
// not end the tag.
struct TextShape
{
    // Self-closing elements are not counted: <a><b/></a> has depth 1.
    int depth = 0;            // deepest nesting
    bool declaration = false; // a <!DOCTYPE ...> or another markup declaration
};

TextShape ScanText(const char* text, std::size_t length)
{
    TextShape shape;
    int depth = 0;
    // Both helpers compare the remaining length before they touch the bytes, so a marker cut off
    // by the end of the text is not read past it.
    auto startsWith = [&](std::size_t at, const char* word) {
        const std::size_t n = std::strlen(word);
        return length - at >= n && std::memcmp(text + at, word, n) == 0;
    };
    auto skipPast = [&](std::size_t at, const char* end) {
        const std::size_t n = std::strlen(end);
        while (at < length && !(length - at >= n && std::memcmp(text + at, end, n) == 0)) ++at;
        // An unterminated construct moves the position to the end, which stops the scan; judging
        // whether the text is well formed is left to the parser.
        return at < length ? at + n : length;
    };
    std::size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The order of these tests matters: comments and CDATA also begin with "<!" and would
        // count as declarations if the general test came first.
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else if (startsWith(i, "<!")) {
            // The skip stops at the first '>', which may lie inside a document type's internal
            // subset. The levels counted after that may be off, but the flag alone is enough for
            // the file to be refused.
            shape.declaration = true;
            i = skipPast(i + 2, ">");
        } else if (startsWith(i, "</")) {
            --depth;
            i = skipPast(i + 2, ">");
        } else {
            ++i;
            char quote = 0;
            bool selfClosing = false;
            while (i < length) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // Reached only outside quotes, so in <a b="/"> the character before '>' is the
                    // quote and the element still opens a level.
                    selfClosing = i > 0 && text[i - 1] == '/';
                    break;
                }
                ++i;
            }
            if (i < length) ++i;
            // qMax is a function, not a macro, so the increment happens once.
            if (!selfClosing) shape.depth = qMax(shape.depth, ++depth);
        }
    }
    return shape;
}

// Element content with the predefined entities and the numeric character references
// translated. FALSE at any other reference: the format declares no entities, so a reference
// to one (an external entity, say) makes the file unusable, never an empty value.
bool TranslateReferences(const QString& raw, QString& out, QString* bad)
{
    out.clear();
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            out.append(raw[i]);
            continue;
        }
        const qsizetype end = raw.indexOf(u';', i + 1);
        // Without a closing semicolon there is no name to cut out, so up to 16 characters are
        // quoted for the message.
        const QString name = end < 0 ? raw.mid(i + 1, 16) : raw.mid(i + 1, end - i - 1);
        // Set at every reference, including those that translate well, so the text means something
        // only when the function returns false.
        if (bad) *bad = QStringLiteral("&") + name + (end < 0 ? QString() : QStringLiteral(";"));
        if (end < 0) return false;
        static const std::pair<const char*, char16_t> predefined[] = {
            {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
        bool known = false;
        for (const auto& [word, c] : predefined)
            if (name == QLatin1String(word)) {
                out.append(QChar(c));
                known = true;
            }
        if (!known) {
            // The limit of ten characters, '#' included, leaves at most nine decimal or eight
            // hexadecimal digits, which fit 32 bits. The longest plain form of the highest code
            // point, #x10FFFF, has eight characters.
            if (!name.startsWith(u'#') || name.size() < 2 || name.size() > 10) return false;
            const bool hex = name[1] == u'x';
            const QString digits = name.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            for (QChar d : digits)
                ok = ok && ((d >= u'0' && d <= u'9') || (hex && ((d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F'))));
            const uint code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            // Zero, surrogate halves and numbers beyond Unicode's last code point name no
            // character. &#65; and &#x41; both pass and give 'A'.
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
            const char32_t c = code;
            out.append(QString::fromUcs4(&c, 1));
        }
        // Continues behind the semicolon without looking at the output again, so &amp;lt; becomes
        // the text &lt; and not '<'.
        i = end;
    }
    return true;
}

// The first child element of that exact name.
rapidxml::xml_node<char>* Child(rapidxml::xml_node<char>* parent, const char* name)
{
    // Accepting a null parent lets the caller ask for children of a missing element; each lookup
    // then gives null and the reader records the fault.
    if (!parent) return nullptr;
    return parent->first_node(name, 0, true);
}

// Reads element values in order and keeps the first fault.
class CValueReader
{
public:
    // Stays Ok until the first fault. Reading goes on afterwards, with empty text or 0 for missing
    // elements, so the remaining fields are still filled.
    MachineDefinitionStatus status = MachineDefinitionStatus::Ok;
    QString detail;

    void Fault(MachineDefinitionStatus s, const QString& what)
    {
        if (status != MachineDefinitionStatus::Ok) return;
        status = s;
        detail = what;
    }

    // The decoded text of the element's content; empty when the element is missing.
    QString Text(rapidxml::xml_node<char>* element, const char* name)
    {
        if (!element) {
            Fault(MachineDefinitionStatus::Incomplete, QStringLiteral("missing element <%1>").arg(QLatin1String(name)));
            return {};
        }
        // The content runs from the end of the opening tag to the next tag.
        const QString raw = QString::fromUtf8(element->value(), static_cast<qsizetype>(element->value_size()));
        QString content;
        QString reference;
        // References are resolved before Base64, because the encoded characters may themselves be
        // written as references.
        if (!TranslateReferences(raw, content, &reference)) {
            Fault(MachineDefinitionStatus::Malformed,
                  QStringLiteral("<%1> refers to the undeclared entity %2").arg(QLatin1String(name), reference));
            return {};
        }
        QString decoded;
        if (Base64DecodeString(content, decoded) < 0)
            Fault(MachineDefinitionStatus::BadValue, QStringLiteral("<%1> is not valid Base64").arg(QLatin1String(name)));
        return decoded;
    }

    // The element's number as the C library reads a decimal integer: blanks, a sign, digits;
    // 0 without digits; saturated to the 32-bit range.
    // written (when given) takes the sign and digits as the file has them.
    std::int32_t Number(rapidxml::xml_node<char>* element, const char* name, QString* written = nullptr)
    {
        // Numbers are stored as Base64 text too: the content MTI= decodes to 12. A missing element
        // gives empty text and so 0, with the fault already recorded by Text.
        const QString text = Text(element, name);
        qsizetype i = 0;
        while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
        const qsizetype start = i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
        qint64 value = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
            // Capping after each digit keeps the next multiplication far inside 64 bits, however
            // many digits follow. The cap is one above INT_MAX so that -2147483648 can still be
            // reached; a positive 2147483648 is brought down to 2147483647 by the clamp below.
            if (value > qint64{INT_MAX} + 1) value = qint64{INT_MAX} + 1;
        }
        // Taken from the text and not from the capped value, so a message can show an oversized
        // number as it was written.
        if (written) *written = text.mid(start, i - start);
        if (negative) value = -value;
        value = std::clamp<qint64>(value, INT_MIN, INT_MAX);
        return static_cast<std::int32_t>(value);
    }

    BYTE LowByte(rapidxml::xml_node<char>* element, const char* name)
    {
        // Keeps the low eight bits: 260 becomes 4 and -1 becomes 255. Going through the unsigned
        // type makes this well defined for negative numbers.
        return static_cast<BYTE>(static_cast<std::uint32_t>(Number(element, name)) & 0xFFu);
    }
};

// Either output may be null when the caller has no use for it.
void Report(MachineDefinitionStatus* status, QString* detail, MachineDefinitionStatus s, const QString& what)
{
    if (status) *status = s;
    if (detail) *detail = what;
}

} // namespace

// Size, nesting depth and declarations are checked before the parser runs, and a failure there, in
// the parser or at the root element returns an empty definition. Later faults do not stop the
// reading: the other fields are filled and only the status tells. Empty input passes the parser
// and ends as a missing <factry>.
MachineDefinition ParseMachineDefinition(const QByteArray& bytes, MachineDefinitionStatus* status, QString* detail)
{
    MachineDefinition definition;
    if (bytes.size() > kMaxMachineDefinitionBytes) {
        Report(status, detail, MachineDefinitionStatus::TooLarge, QStringLiteral("the file is too large"));
        return definition;
    }
    // The parser works in place on a zero-terminated copy; a leading UTF-8 byte-order mark goes.
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) start = 3;
    // The extra byte is the terminator that strlen and the parser rely on; it also gives empty
    // input a valid buffer.
    std::vector<char> text(static_cast<std::size_t>(bytes.size() - start) + 1, '\0');
    if (bytes.size() > start) std::memcpy(text.data(), bytes.constData() + start, static_cast<std::size_t>(bytes.size() - start));
    // The content ends at its first NUL, as the parser reads it.
    const std::size_t length = std::strlen(text.data());
    const TextShape shape = ScanText(text.data(), length);
    // Has to come before the parse: the parser uses stack for each level, and running out of stack
    // could not be caught as a parse error.
    if (shape.depth > kMaxMachineDefinitionDepth) {
        Report(status, detail, MachineDefinitionStatus::Malformed, QStringLiteral("elements nested too deeply"));
        return definition;
    }
    // The format has no document type: a file that declares one (and with it entities, perhaps
    // external ones) is not a machine-definition file as written, whatever its elements say.
    if (shape.declaration) {
        Report(status, detail, MachineDefinitionStatus::Malformed, QStringLiteral("declares a document type"));
        return definition;
    }

    // The parsed nodes point into the text buffer instead of holding copies, so the buffer must
    // neither be resized nor go away while the nodes are in use.
    rapidxml::xml_document<char> document;
    try {
        // References are translated per value, so that one to an undeclared entity is a fault.
        document.parse<rapidxml::parse_default | rapidxml::parse_no_entity_translation |
                       rapidxml::parse_validate_closing_tags>(text.data());
    } catch (const rapidxml::parse_error& e) {
        // The parser counts from behind the byte-order mark; adding start gives the position in
        // the file. An error at buffer offset 10 is reported as byte 13 when a mark was skipped.
        const std::ptrdiff_t offset = e.where<char>() ? e.where<char>() - text.data() + start : -1;
        Report(status, detail, MachineDefinitionStatus::Malformed,
               QStringLiteral("not well-formed XML (%1 at byte %2)").arg(QLatin1String(e.what())).arg(offset));
        return definition;
    }

    CValueReader reader;
    rapidxml::xml_node<char>* root = Child(&document, "factry");
    if (!root) {
        Report(status, detail, MachineDefinitionStatus::Incomplete, QStringLiteral("missing element <factry>"));
        return definition;
    }
    rapidxml::xml_node<char>* machine = Child(root, "machine");
    rapidxml::xml_node<char>* language = Child(root, "language");
    // Recorded before the children are read, because the first fault wins: otherwise a file
    // without <machine> would be reported as lacking <T1C>.
    if (!machine) reader.Fault(MachineDefinitionStatus::Incomplete, QStringLiteral("missing element <machine>"));
    if (!language) reader.Fault(MachineDefinitionStatus::Incomplete, QStringLiteral("missing element <language>"));

    definition.T1C = reader.LowByte(Child(machine, "T1C"), "T1C");
    definition.T2C = reader.LowByte(Child(machine, "T2C"), "T2C");
    definition.T3C = reader.LowByte(Child(machine, "T3C"), "T3C");
    definition.T4C = reader.LowByte(Child(machine, "T4C"), "T4C");
    definition.T5C = reader.LowByte(Child(machine, "T5C"), "T5C");
    definition.ChineseName = reader.Text(Child(language, "chinese"), "chinese");
    definition.EnglishName = reader.Text(Child(language, "english"), "english");
    // The type is judged by the number the file gives, not by its low byte: 256 or a number past
    // the 32-bit range would otherwise pass for another type.
    QString flagWritten;
    const std::int32_t flag = reader.Number(Child(root, "flag"), "flag", &flagWritten);
    // The low byte is stored even when the number is out of range, so 256 comes back as type 0 and
    // only the status marks it as unknown.
    definition.flag = static_cast<BYTE>(static_cast<std::uint32_t>(flag) & 0xFFu);
    definition.Cmd = reader.Number(Child(root, "Cmd"), "Cmd");
    if (flag < 0 || flag > kMaxMachineDefinitionFlag)
        reader.Fault(MachineDefinitionStatus::UnknownType, flagWritten);

    Report(status, detail, reader.status, reader.detail);
    return definition;
}

// Tells a missing file, something that is not a file, and an oversized file apart before anything
// is opened. The size limit is handed to the read as well, since the file may grow after it was
// measured here.
MachineDefinition ReadMachineDefinition(const QString& path, MachineDefinitionStatus* status, QString* detail)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        Report(status, detail, MachineDefinitionStatus::Missing, QStringLiteral("no file at ") + path);
        return {};
    }
    if (!info.isFile()) {
        Report(status, detail, MachineDefinitionStatus::Unreadable, QStringLiteral("not a file: ") + path);
        return {};
    }
    if (info.size() > kMaxMachineDefinitionBytes) {
        Report(status, detail, MachineDefinitionStatus::TooLarge, QStringLiteral("the file is too large: ") + path);
        return {};
    }
    QByteArray bytes;
    QString error;
    if (!safefile::ReadFile(path, &bytes, kMaxMachineDefinitionBytes, &error)) {
        Report(status, detail, MachineDefinitionStatus::Unreadable, error.isEmpty() ? QStringLiteral("cannot read ") + path : error);
        return {};
    }
    return ParseMachineDefinition(bytes, status, detail);
}

// Meant for a failed read: Ok would land in the default branch and be described as damaged,
// together with the malformed, incomplete, bad-value and unknown-type cases. The path serves only
// to look again at what stands in the place of an unreadable file.
QString MachineDefinitionReason(MachineDefinitionStatus status, const QString& path)
{
    switch (status) {
    case MachineDefinitionStatus::Missing:
        return LoadResString(IDS_MACHINE_REASON_MISSING, QStringLiteral("the file does not exist"));
    case MachineDefinitionStatus::TooLarge:
        return LoadResString(IDS_MACHINE_REASON_TOO_LARGE, QStringLiteral("the file is too large"));
    case MachineDefinitionStatus::Unreadable:
        // A device, a pipe or a folder in the file's place.
        if (const QFileInfo info(path); info.exists() && !info.isFile())
            return LoadResString(IDS_MACHINE_REASON_NOT_REGULAR, QStringLiteral("it is not a regular file"));
        return LoadResString(IDS_MACHINE_REASON_UNREADABLE, QStringLiteral("the file cannot be read"));
    default:
        return LoadResString(IDS_MACHINE_REASON_DAMAGED, QStringLiteral("its content is incomplete or damaged"));
    }
}

QString MachineFileNameReason(const QString& configName)
{
    // GetMachineConfigPath decides whether the name is usable; the tests below only work out which
    // reason to show for one it gave no path for.
    if (!GetMachineConfigPath(configName).isEmpty()) return {};
    QString name = configName.trimmed();
    name.replace(u'\\', u'/');
    // "/opt/..." or "\\server\\...": a whole path, even one that leads into the program folder, is
    // not a name relative to it.
    if (name.startsWith(u'/') || QDir::isAbsolutePath(name))
        return LoadResString(IDS_MACHINE_REASON_ABSOLUTE,
                             QStringLiteral("the name is a whole path, while machine files are named relative to the "
                                            "program folder"));
    // Compares whole path parts, so "a..b.xml" does not match while "../a.xml" does. A whole path
    // containing ".." has already been answered above.
    if (name.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral("..")))
        return LoadResString(IDS_MACHINE_REASON_OUTSIDE, QStringLiteral("the name leads outside the program folder"));
    return LoadResString(IDS_MACHINE_REASON_NO_FILE_NAME, QStringLiteral("the name gives no file"));
}

// Shortens a configured name to its last part: "machines\std.xml" gives "std.xml". A name made of
// separators alone has no part and is returned trimmed.
QString MachineFileLabel(const QString& configName)
{
    QString name = configName.trimmed();
    name.replace(u'\\', u'/');
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? configName.trimmed() : parts.last();
}

// The status is dropped here. A missing file gives two empty names, while a file whose fault lies
// in a number still gives the names it holds.
tagMachineName ReadMachineNames(const QString& path)
{
    const MachineDefinition definition = ReadMachineDefinition(path);
    return {definition.ChineseName, definition.EnglishName};
}

// Result i belongs to path i, with an empty pair kept for a file that cannot be read, so that
// machine indexes stay aligned. An empty path list returns FALSE and leaves the caller's names as
// they were.
BOOL ReadMachineNameArray(const QStringList& paths, std::vector<tagMachineName>& names)
{
    if (paths.isEmpty()) return FALSE;
    names.clear();
    names.resize(static_cast<std::size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) names[static_cast<std::size_t>(i)] = ReadMachineNames(paths[i]);
    return TRUE;
}

// Appends to the caller's list without emptying it first.
void GetMachineNameList(const QStringList& paths, QStringList* out, WORD language)
{
    if (!out) return;
    std::vector<tagMachineName> names;
    if (!ReadMachineNameArray(paths, names)) return;
    const bool chinese = (language & 0x3FF) == kPrimaryLanguageChinese;
    for (const tagMachineName& name : names) out->append(chinese ? name.ChineseName : name.EnglishName);
}

QString MakeMachineFolderName(const QString& displayName)
{
    QString name;
    name.reserve(displayName.size());
    for (QChar c : displayName) {
        // Path separators, control characters and the other characters Windows refuses in file
        // names are replaced one for one: "A/B:1" becomes "A_B_1".
        const bool refused = c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u':' ||
                             c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        name.append(refused ? QChar(u'_') : c);
    }
    while (name.contains(QStringLiteral(".."))) name.replace(QStringLiteral(".."), QStringLiteral("_."));
    // Trimming comes before the test for a leading dot, which a blank in front would otherwise
    // hide. The loop above repeats because one pass can leave a new pair: "..." becomes "_.." and
    // then "__.".
    name = name.trimmed();
    while (name.startsWith(u'.')) name[0] = u'_';
    // The cut comes before trailing dots are removed, since shortening can put a dot at the end
    // that used to stand inside the name.
    if (name.size() > kMaxMachineFolderNameChars) {
        qsizetype cut = kMaxMachineFolderNameChars;
        if (name[cut - 1].isHighSurrogate()) --cut; // never split a character
        name.truncate(cut);
        name = name.trimmed();
    }
    // A trailing dot or blank does not survive as a Windows folder name.
    while (name.endsWith(u'.')) name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("_") : name.trimmed();
}

BOOL ReadMachineFileList(QStringList* list, const QString& path, int count)
{
    // These failures leave the caller's list untouched. Once the file is loaded the list is
    // emptied, so FALSE can also come with an empty list when no key has a value.
    if (!list || count <= 0 || !QFileInfo(path).isFile()) return FALSE;
    CProfileFile file;
    file.Load(path);
    list->clear();
    // A count above the limit is cut down, which bounds the number of lookups whatever the caller
    // passes.
    const int n = qMin(count, kMaxNumberedListCount);
    for (int i = 1; i <= n; ++i) {
        const QString name = file.GetString(QStringLiteral("machine"), QStringLiteral("%1.%2").arg(i).arg(QLatin1String("xml")),
                                            QString());
        // Gaps close up: with only 1.xml and 3.xml set, the value of 3.xml lands at index 1, so an
        // index is not the key's number minus one.
        if (!name.isEmpty()) list->append(name);
    }
    return list->isEmpty() ? FALSE : TRUE;
}

// Labels entries from 1: "abc" and an empty second entry give "1:abc" and "2". An empty input
// returns 0 without emptying out. The two lists must be different objects, because out is cleared
// before in is read.
int MakeNumberedList(QStringList& out, const QStringList& in)
{
    if (in.isEmpty()) return 0;
    out.clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
        QString item = QString::number(i + 1);
        if (!in[i].isEmpty()) item += u':' + in[i];
        out.append(item);
    }
    return static_cast<int>(out.size());
}

BOOL IniHasSection(const QString& section, const QString& path)
{
    QStringList names;
    GetIniSectionNames(names, path);
    // The section must match in case as well.
    return names.contains(section, Qt::CaseSensitive) ? TRUE : FALSE;
}

void SplitSemicolonList(QStringList& list, const QString& text)
{
    // Replaces the list. Empty parts vanish but blanks stay: "a;; b;" gives "a" and " b".
    list = text.split(u';', Qt::SkipEmptyParts);
}

QString FormatContactEntry(const QString& name, const QStringList& values)
{
    if (name.isEmpty() || values.isEmpty()) return {};
    // Width is measured in code page 936 bytes, where a Chinese character takes two and an ASCII
    // letter one. Two blanks per byte make the indent: "Tel" gives 6, a name of two Chinese
    // characters 8.
    const qsizetype nameBytes = cp936::Encode(name).size();
    const QString indent(nameBytes * 2, u' ');
    QString tail;
    for (const QString& value : values) {
        if (value.isEmpty()) continue;
        // Testing the collected text instead of the index keeps the first value that is not empty
        // on the name's own line, even when empty ones precede it. "Tel" with "1" and "2" gives
        // "Tel", tab, colon, tab, "1", then a new line with 6 blanks before the second tab, colon
        // and tab.
        if (!tail.isEmpty()) tail += u'\n' + indent;
        tail += QStringLiteral("\t:\t") + value;
    }
    return name + tail + u'\n';
}

// Reads the pairs "1.name" and "1.text", "2.name" and "2.text" and so on up to count. The result
// ends with an extra line break in every case, so a missing file or a count of 0 gives a single
// line break and not an empty string.
QString ReadContactSection(const QString& path, int count, const QString& section)
{
    QString result;
    if (count > 0 && QFileInfo(path).isFile()) {
        CProfileFile file;
        file.Load(path);
        const int n = qMin(count, kMaxNumberedListCount);
        for (int i = 1; i <= n; ++i) {
            const QString name = file.GetString(section, QStringLiteral("%1.%2").arg(i).arg(QLatin1String("name")), QString());
            // A missing number is passed over and does not end the list.
            if (name.isEmpty()) continue;
            QStringList values;
            SplitSemicolonList(values, file.GetString(section, QStringLiteral("%1.%2").arg(i).arg(QLatin1String("text")), QString()));
            const QString entry = FormatContactEntry(name, values);
            // A name without any value comes back empty from FormatContactEntry and is left out.
            if (entry.isEmpty()) continue;
            // Each entry already ends with a line break, so this one puts a blank line between two
            // entries.
            if (!result.isEmpty()) result += u'\n';
            result += entry;
        }
    }
    result += u'\n';
    return result;
}
