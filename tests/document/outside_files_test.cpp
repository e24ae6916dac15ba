// Every reader of outside files that this runner links, given files that are no regular files:
// an endless character device whose size reads as 0, a FIFO without a writer and a folder. Each
// must fail through its own error path at once, never wait and never allocate without bound.
#include "tests/document/DocTestSupport.h"

#include "common/StringTable.h"
#include "machines/MachineFiles.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "patterndata/MacDoc.h"
#include "platform/LastError.h"
#include "platform/PrivateProfile.h"
#include "tools/TemplateShapes.h"

#include <functional>
#include <string>

namespace doctest {
namespace {

// Adds nothing to the base fixture, which supplies the manager, the message boxes and the folder
// used by the entries. It only gives these tests a suite name of their own.
class OutsideFiles : public DocumentTest
{
};

// Runs each table entry against each kind of special file. The checks sit in the entries, because
// the readers report failure in different ways: a null result, a status, an error text, a message
// box or default data.
TEST_F(OutsideFiles, EveryReaderRefusesWhatIsNoRegularFile)
{
    // Held for the length of the test, because the pattern reader's entry looks up its handler
    // with FindDocHandler while the handlers are registered.
    const StandardDocHandlersPtr handlers = MakeStandardDocHandlers();
    struct Entry
    {
        const char* name;
        QString fileName; // where the file goes in the folder of the case
        // Runs the reader on the file at path (in folder) and checks that it failed its own way.
        std::function<void(const QString& path, const QString& folder)> run;
    };
    // Entries that look at the manager or the message boxes capture the fixture; the others need
    // only the path or the folder they are given.
    const Entry entries[] = {
        {"pattern reader", "x.PAT",
         [](const QString& path, const QString&) {
             QString error;
             EXPECT_EQ(ReadPatternFile(path, FindDocHandler(kFileTypePAT), -1, &error), nullptr);
             EXPECT_FALSE(error.isEmpty());
         }},
        {"document open", "doc.pat",
         [this](const QString& path, const QString&) {
             // A failed open must leave no half-made document in the manager and must tell the
             // user exactly once.
             EXPECT_EQ(manager.OpenDocumentFile(path), nullptr);
             EXPECT_TRUE(manager.Documents().empty());
             EXPECT_EQ(boxes.shown.size(), 1u);
         }},
        {"machine parameter file", "x.MAC",
         [](const QString& path, const QString&) {
             CMacDoc doc{CClient()};
             QString error;
             EXPECT_FALSE(doc.Load(path, &error));
             // Read straight after the load, since a later call may replace the last error.
             EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
             EXPECT_FALSE(error.isEmpty());
         }},
        {"chain part file", "x.TSP",
         [](const QString& path, const QString&) {
             ChainPart part{};
             QString error;
             EXPECT_FALSE(ReadChainPartFile(part, path, &error));
             EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
             EXPECT_FALSE(error.isEmpty());
         }},
        {"chain action file", "x.TSA",
         [](const QString& path, const QString&) {
             tagChainAction action{};
             QString error;
             EXPECT_FALSE(ReadChainActionFile(action, path, &error));
             EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
             EXPECT_FALSE(error.isEmpty());
         }},
        {"string table", "HosmeraENU.strings",
         [](const QString& path, const QString&) {
             CStringTable table;
             QString error;
             EXPECT_FALSE(table.LoadFile(path, &error));
             EXPECT_FALSE(error.isEmpty());
         }},
        {"template shape file", "4x4.SHP",
         [this](const QString&, const QString& folder) {
             // This loader takes the folder and finds 4x4.SHP itself. A file it cannot read costs
             // one message, and the first slot is then filled with the default shapes of size 4
             // instead of staying empty.
             const ShapeSet shapes = LoadShapeFiles(folder);
             ASSERT_TRUE(shapes[0]);
             EXPECT_EQ(*shapes[0], *MakeDefaultShapes(4));
             EXPECT_EQ(boxes.shown.size(), 1u);
         }},
        {"machine definition", "m1.xml",
         [](const QString& path, const QString&) {
             // Starts as Ok, so a reader that returns without setting the status fails the check.
             MachineDefinitionStatus status = MachineDefinitionStatus::Ok;
             ReadMachineDefinition(path, &status);
             EXPECT_EQ(status, MachineDefinitionStatus::Unreadable);
         }},
        {"ini file", "manufactory.ini",
         [](const QString& path, const QString&) {
             CProfileFile file;
             // The same file is tried three ways: a direct load reports it as unreadable, a lookup
             // falls back to the caller's default, and a write is refused.
             EXPECT_EQ(file.Load(path), CProfileFile::LoadResult::Unreadable);
             EXPECT_EQ(GetPrivateProfileString("machine", "count", "default", path), "default");
             EXPECT_FALSE(WritePrivateProfileString("machine", "count", "1", path));
         }},
        {"backup copy", "source.PAT",
         [](const QString& path, const QString& folder) {
             const QString target = folder + "/target.PAT";
             // Here the special file is the source and the target is an ordinary file with known
             // content. A copy that emptied the target before it had read the source would lose
             // "old".
             ASSERT_TRUE(WriteAll(target, "old"));
             EXPECT_FALSE(CSockDoc::CopyFileWithPrompt(path, target, 0, FALSE));
             EXPECT_EQ(ReadAll(target), "old");
         }},
    };
    int n = 0;
    for (const Entry& entry : entries) {
        for (testsupport::SpecialFile kind : testsupport::kSpecialFiles) {
            // The checks inside an entry are shared by all kinds of file, so the trace is what
            // tells which pair failed.
            SCOPED_TRACE(std::string(entry.name) + " on a " + testsupport::SpecialFileName(kind));
            // Each pair gets a new numbered folder, so no file left by an earlier pair, such as
            // target.PAT, can take part in a later one.
            const QString folder = Path(QString::number(++n));
            const QString path = folder + u'/' + entry.fileName;
            ASSERT_TRUE(testsupport::MakeSpecialFile(kind, path));
            // Some entries expect exactly one message, so boxes from the previous pair must not be
            // counted.
            boxes.shown.clear();
            EXPECT_TRUE(testsupport::RunFreeingFifo(path, [&] { entry.run(path, folder); }));
        }
    }
}

} // namespace
} // namespace doctest
