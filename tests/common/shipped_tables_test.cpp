// The string tables the programs ship, read from their fragments in the source tree: every
// language of a program holds every id that any of its languages holds and every id its code
// asks for; each line of a fragment is a comment or an entry; an id given twice in one language
// has one text; a translation keeps the placeholders of the Chinese text and, for a list, its
// number of entries.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

const QString kSourceDir = testsupport::SourceDir();

struct Entry
{
    QString text;  // as written in the fragment, escapes not resolved
    QString where; // "ENU/chain.txt:12"
};

struct Language
{
    QString abbrev;
    std::map<unsigned, std::vector<Entry>> entries;
    QStringList badLines;
};

struct Program
{
    QString name;
    std::vector<Language> languages;
    const Language* Find(const QString& abbrev) const
    {
        for (const Language& l : languages)
            if (l.abbrev == abbrev) return &l;
        return nullptr;
    }
};

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

Language ReadLanguage(const QString& folder)
{
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d{1,5})\\s*=(.*)$"));
    Language language;
    language.abbrev = QFileInfo(folder).fileName();
    const QStringList fragments = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& fragment : fragments) {
        const QStringList lines = ReadLines(QDir(folder).filePath(fragment));
        for (qsizetype n = 0; n < lines.size(); ++n) {
            QString line = lines[n];
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QString where = language.abbrev + u'/' + fragment + u':' + QString::number(n + 1);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QRegularExpressionMatch m = entry.match(line);
            if (!m.hasMatch() || m.captured(1).toUInt() > 0xFFFF) {
                language.badLines << where;
                continue;
            }
            language.entries[m.captured(1).toUInt()].push_back({m.captured(2), where});
        }
    }
    return language;
}

// Hosmera's tables and Kelvary's, each language a folder of fragments.
std::vector<Program> ShippedPrograms()
{
    const std::pair<const char*, const char*> folders[] = {{"Hosmera", "resources/strings"},
                                                           {"Kelvary", "resources/strings-kelvary"}};
    std::vector<Program> programs;
    for (const auto& [name, folder] : folders) {
        Program program{QString::fromLatin1(name), {}};
        const QDir root(QDir(kSourceDir).filePath(QString::fromLatin1(folder)));
        for (const QString& abbrev : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            program.languages.push_back(ReadLanguage(root.filePath(abbrev)));
        programs.push_back(std::move(program));
    }
    return programs;
}

QString IdList(const std::set<unsigned>& ids)
{
    QStringList out;
    for (unsigned id : ids) out << QString::number(id);
    return out.join(QStringLiteral(", "));
}

// The ids the sources of the programs ask the string table for: the named string-id constants,
// the literal ids given to the table functions, the label ids of the menu definitions and the
// ids picked for a message. Code of heeleditor/ is Kelvary's, the rest Hosmera's; the undo
// drop-down's labels serve both.
std::map<QString, std::map<unsigned, QString>> IdsTheCodeAsksFor()
{
    static const QRegularExpression patterns[] = {
        // constexpr UINT IDS_PROMPT = 552; kIdsRow = 556 (a _BASE is the start of a range, no id)
        QRegularExpression(QStringLiteral("\\b(?:IDS|kIds)\\w*(?<!_BASE)\\s*=\\s*(\\d+)\\s*;")),
        QRegularExpression(QStringLiteral("\\bLoadResString\\(\\s*(\\d+)\\s*[,)]")),
        QRegularExpression(QStringLiteral("\\bLoadStringList\\([^;()]*,\\s*(\\d+)\\s*\\)")),
        // Cmd(ID_FILE_SAVE, 45103, "&Save")
        QRegularExpression(QStringLiteral("\\bCmd\\(\\s*[\\w:]+(?:\\s*\\+\\s*\\d+)?\\s*,\\s*(\\d+)\\s*,")),
        // strings.Get(721), strings.Get(sub == 0 ? 707 : 708)
        QRegularExpression(QStringLiteral("\\.Get\\(\\s*(\\d+)\\s*\\)")),
        QRegularExpression(QStringLiteral("\\.Get\\([^()]*\\?\\s*(\\d+)\\s*:\\s*(\\d+)\\s*\\)")),
        // case 2: id = 682; (a message id chosen before it is loaded)
        QRegularExpression(QStringLiteral("\\bid\\s*=\\s*([1-9]\\d*)\\s*;")),
    };
    static const QStringList skipped = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz"),
                                        QStringLiteral("build"), QStringLiteral("resources"), QStringLiteral("scripts")};
    static const QStringList shared = {QStringLiteral("common/UndoLabels.h")};

    std::map<QString, std::map<unsigned, QString>> asked;
    const QDir root(kSourceDir);
    for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (top.startsWith(QLatin1Char('.')) || skipped.contains(top)) continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = root.relativeFilePath(path);
            QStringList programs;
            if (shared.contains(rel))
                programs = {QStringLiteral("Hosmera"), QStringLiteral("Kelvary")};
            else
                programs = {top == QLatin1String("heeleditor") ? QStringLiteral("Kelvary") : QStringLiteral("Hosmera")};
            const QString text = ReadLines(path).join(QLatin1Char('\n'));
            for (const QRegularExpression& pattern : patterns) {
                for (auto m = pattern.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch match = m.next();
                    for (int g = 1; g <= match.lastCapturedIndex(); ++g)
                        for (const QString& program : programs)
                            asked[program].emplace(match.captured(g).toUInt(), rel + QStringLiteral(": ") + match.captured(0));
                }
            }
        }
    }
    return asked;
}

// The placeholders of a text: %d and %s in their order (they are filled by position), %1.. as a
// set (they are filled by number).
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression positional(QStringLiteral("%[ds]"));
    static const QRegularExpression numbered(QStringLiteral("%\\d"));
    const QString plain = QString(text).replace(QStringLiteral("%%"), QString());
    QStringList ordered;
    for (auto m = positional.globalMatch(plain); m.hasNext();) ordered << m.next().captured(0);
    QStringList numbers;
    for (auto m = numbered.globalMatch(plain); m.hasNext();) numbers << m.next().captured(0);
    numbers.sort();
    return ordered + numbers;
}

class ShippedTables : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_programs = ShippedPrograms(); }
    static std::vector<Program> s_programs;
};
std::vector<Program> ShippedTables::s_programs;

TEST_F(ShippedTables, EachProgramShipsChineseAndEnglish)
{
    ASSERT_EQ(s_programs.size(), 2u);
    for (const Program& program : s_programs) {
        for (const char* abbrev : {"CHS", "ENU"}) {
            const Language* language = program.Find(QString::fromLatin1(abbrev));
            ASSERT_NE(language, nullptr) << program.name.toStdString() << " " << abbrev;
            EXPECT_FALSE(language->entries.empty()) << program.name.toStdString() << " " << abbrev;
        }
    }
}

TEST_F(ShippedTables, EveryLineIsACommentOrAnEntry)
{
    for (const Program& program : s_programs)
        for (const Language& language : program.languages)
            EXPECT_TRUE(language.badLines.isEmpty())
                << program.name.toStdString() << ": lines the table loader would skip: "
                << language.badLines.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ShippedTables, EveryLanguageHoldsEveryIdOfTheOthers)
{
    for (const Program& program : s_programs) {
        std::set<unsigned> all;
        for (const Language& language : program.languages)
            for (const auto& [id, entries] : language.entries) all.insert(id);
        for (const Language& language : program.languages) {
            std::set<unsigned> missing;
            for (unsigned id : all)
                if (!language.entries.count(id)) missing.insert(id);
            EXPECT_TRUE(missing.empty()) << program.name.toStdString() << " " << language.abbrev.toStdString()
                                         << " lacks " << missing.size() << " ids: " << IdList(missing).toStdString();
        }
    }
}

TEST_F(ShippedTables, AnIdGivenTwiceInALanguageHasOneText)
{
    // The later fragment would silently replace the earlier text.
    for (const Program& program : s_programs)
        for (const Language& language : program.languages)
            for (const auto& [id, entries] : language.entries)
                for (const Entry& e : entries)
                    EXPECT_EQ(e.text, entries.front().text)
                        << program.name.toStdString() << " id " << id << ": " << entries.front().where.toStdString()
                        << " and " << e.where.toStdString();
}

TEST_F(ShippedTables, TranslationsKeepThePlaceholdersAndTheListEntries)
{
    for (const Program& program : s_programs) {
        const Language* chinese = program.Find(QStringLiteral("CHS"));
        ASSERT_NE(chinese, nullptr);
        for (const Language& language : program.languages) {
            for (const auto& [id, entries] : language.entries) {
                const auto source = chinese->entries.find(id);
                if (source == chinese->entries.end()) continue;
                const QString& original = source->second.front().text;
                const QString& text = entries.front().text;
                const std::string where = entries.front().where.toStdString();
                EXPECT_EQ(Placeholders(text).join(u' ').toStdString(), Placeholders(original).join(u' ').toStdString())
                    << program.name.toStdString() << " " << where;
                // A text of three lines or more is a list the code picks entries from by position.
                const qsizetype lines = original.split(QStringLiteral("\\n")).size();
                if (lines >= 3) {
                    EXPECT_EQ(text.split(QStringLiteral("\\n")).size(), lines)
                        << program.name.toStdString() << " " << where << ": a list keeps its number of entries";
                }
            }
        }
    }
}

// The save's message that sends the designer to the chain import names the command as the File
// menu shows it: the import word and the chain word, which the menu joins into the item.
TEST_F(ShippedTables, TheChainImportHasOneNameInTheMenuAndInTheSaveMessage)
{
    const Program& hosmera = s_programs.front();
    ASSERT_EQ(hosmera.name, QStringLiteral("Hosmera"));
    for (const Language& language : hosmera.languages) {
        const auto text = [&](unsigned id) {
            const auto found = language.entries.find(id);
            return found == language.entries.end() ? QString() : found->second.front().text;
        };
        const QString item = text(786) + text(146);
        ASSERT_FALSE(item.trimmed().isEmpty()) << language.abbrev.toStdString();
        EXPECT_TRUE(text(539).contains(u'"' + item + u'"'))
            << language.abbrev.toStdString() << ": " << text(539).toStdString() << " / " << item.toStdString();
    }
}

TEST_F(ShippedTables, EveryIdTheCodeAsksForIsInEveryLanguage)
{
    const auto asked = IdsTheCodeAsksFor();
    ASSERT_TRUE(asked.count(QStringLiteral("Hosmera")));
    ASSERT_TRUE(asked.count(QStringLiteral("Kelvary")));
    // The scan finds the ids of the code: a few hundred in Hosmera, dozens in Kelvary.
    EXPECT_GT(asked.at(QStringLiteral("Hosmera")).size(), 200u);
    EXPECT_GT(asked.at(QStringLiteral("Kelvary")).size(), 20u);
    for (const Program& program : s_programs) {
        const auto found = asked.find(program.name);
        if (found == asked.end()) continue;
        for (const Language& language : program.languages) {
            for (const auto& [id, where] : found->second)
                EXPECT_TRUE(language.entries.count(id))
                    << program.name.toStdString() << " " << language.abbrev.toStdString() << " lacks id " << id
                    << " (" << where.toStdString() << ")";
        }
    }
}

} // namespace
