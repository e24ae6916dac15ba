// The help document the help commands look for: its names in the program folder, first to
// last, a folder or a name with a path never taken, and what the designer is told.
#include "shell/HelpCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(HelpDocument, TheFirstFileOfTheProgramsNamesIsTaken)
{
    // The order is the order of preference, since the first name that exists as a file wins.
    EXPECT_EQ(HelpDocumentNames(QStringLiteral("Hosmera")),
              (QStringList{QStringLiteral("Hosmera.chm"), QStringLiteral("Hosmera.pdf"), QStringLiteral("Hosmera.html"),
                           QStringLiteral("Hosmera.htm")}));
    // An empty name or one with a slash or backslash gives no candidates, so the search cannot
    // leave the program folder.
    for (const char* bad : {"", "../Hosmera", "sub/Hosmera", "a\\b"})
        EXPECT_TRUE(HelpDocumentNames(QString::fromLatin1(bad)).isEmpty()) << bad;

    struct Case
    {
        const char* name;
        QStringList files;   // written into the folder
        QStringList folders; // made there
        const char* found;   // empty: none
    };
    // The names must match in letter case too: "hosmera.chm" does not count for "Hosmera".
    const Case cases[] = {
        {"an empty folder", {}, {}, ""},
        {"the help file", {QStringLiteral("Hosmera.chm")}, {}, "Hosmera.chm"},
        {"the help file before the others", {QStringLiteral("Hosmera.html"), QStringLiteral("Hosmera.chm")}, {}, "Hosmera.chm"},
        {"a PDF", {QStringLiteral("Hosmera.pdf"), QStringLiteral("Hosmera.htm")}, {}, "Hosmera.pdf"},
        {"a folder of the name is no document", {QStringLiteral("Hosmera.htm")}, {QStringLiteral("Hosmera.chm")}, "Hosmera.htm"},
        {"another program's document", {QStringLiteral("Kelvary.chm"), QStringLiteral("hosmera.chm")}, {}, ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case, removed at the end of the pass, so no file is left for the
        // next one.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& f : c.files) {
            QFile file(dir.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("help");
        }
        for (const QString& f : c.folders) ASSERT_TRUE(QDir(dir.path()).mkdir(f));
        const QString found = FindHelpDocument(dir.path(), QStringLiteral("Hosmera"));
        // The result is an absolute path. An empty string compares equal to a null one, so either
        // form passes for "none".
        EXPECT_EQ(found, *c.found ? QDir(dir.path()).absoluteFilePath(QString::fromLatin1(c.found)) : QString()) << c.name;

        // Opening: the opener gets the document as a local file, and its refusal is told.
        std::vector<QUrl> asked;
        QString path;
        // The opener only records the address and returns false, so nothing is really opened and
        // the refusal path is tested.
        const HelpOpen result = OpenHelpDocument(dir.path(), QStringLiteral("Hosmera"),
                                                 [&](const QUrl& url) { asked.push_back(url); return false; }, &path);
        EXPECT_EQ(path, found) << c.name;
        if (found.isEmpty()) {
            EXPECT_EQ(result, HelpOpen::NotInstalled) << c.name;
            // With no document the opener must not be called at all.
            EXPECT_TRUE(asked.empty()) << c.name;
        } else {
            EXPECT_EQ(result, HelpOpen::NotOpened) << c.name;
            ASSERT_EQ(asked.size(), 1u) << c.name;
            EXPECT_EQ(asked.front(), QUrl::fromLocalFile(found)) << c.name;
            // The name up to its dot fits whichever extension was found.
            EXPECT_TRUE(HelpOpenMessage(result, path).contains(QStringLiteral("Hosmera."))) << c.name;
        }
    }
    EXPECT_TRUE(HelpOpenMessage(HelpOpen::Opened, QString()).isEmpty());
    EXPECT_FALSE(HelpOpenMessage(HelpOpen::NotInstalled, QString()).isEmpty());
    // An empty folder has to be refused expressly, because QDir takes an empty path as the current
    // directory.
    EXPECT_EQ(FindHelpDocument(QString(), QStringLiteral("Hosmera")), QString());
}

} // namespace
