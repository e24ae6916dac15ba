// The launcher from its command line to the started editor: a program folder with Dorvin.ini, an
// App Paths file naming a small program that records its arguments, and pattern files of several
// makers and types.
#include "common/LanguageCodes.h"
#include "launcher/DorvinApp.h"
#include "launcher/LauncherConfig.h"
#include "platform/MessageBox.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "tests/patterndata/PatternSamples.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using testsupport::WriteAll;

namespace {

const QString kRecorder = testsupport::BinaryDir() + QStringLiteral("/bin/dorvin_record_args");
// Section names in the App Paths file start with this; "@" under a section stands for the key's
// default value, the editor's path.
const QString kPrefix = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// The arguments the recorder wrote, or nothing when it did not run within a few seconds.
std::optional<QStringList> WaitForRecord(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    // The recorder writes to a .part file and renames it at the end, so a file that exists under
    // this name is complete and can be read at once. The wait gives up after 20 seconds, looking
    // every 20 ms.
    while (timer.elapsed() < 20000) {
        if (QFileInfo::exists(path)) {
            QByteArray bytes = testsupport::ReadAll(path);
            QStringList args;
            qsizetype start = 0;
            // Each argument ends in a NUL, so a piece is taken at the NUL and not after the loop.
            // For the bytes a, NUL, b, c, NUL, start moves from 0 to 2 to 5, giving "a" and "bc".
            // An empty argument stays in the list as an empty string, and a run without arguments
            // gives an empty list, not nullopt.
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\0') {
                    args << QString::fromUtf8(bytes.mid(start, i - start));
                    start = i + 1;
                }
            }
            return args;
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

// A small PAT file for a client, written by the program's own PAT handler: an 8 × 4 pattern
// whose column map uses three columns in each of the five colour-feed groups.
QByteArray PatFor(const QString& client)
{
    // Runs again with each PatFor call, several times in one test, so registering must bear
    // repetition.
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 8;
    sizes.height = 4;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.loopCount = 20;
    // EXPECT_TRUE and not ASSERT_TRUE: the fatal form returns without a value, which does not
    // compile in a function returning QByteArray.
    EXPECT_TRUE(data.Create(sizes));
    // Entries are numbered from 1 upwards, so none that the loop writes is zero. The 6 has to
    // agree with sizes.columnGroups, and the bound is the smaller of the two counts, so neither is
    // overrun.
    for (DWORD i = 0; i < std::min<DWORD>(kPatInfoColumnMapEntries, ColumnMapEntryCount(6) - 2); ++i)
        data.m_pColumnMap[i] = static_cast<WORD>(i + 1);
    // This tag decides the maker, and so the editor, that the launcher looks for. An empty string
    // gives a file without a tag.
    data.m_pszClientName = client;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

// Builds a fresh program folder, documents path and App Paths file for each test. m_exe and m_docs
// end in a slash, so file names are simply appended; the temporary folder and its content go when
// the fixture is destroyed.
class DorvinEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_exe = m_dir.filePath("program") + "/";
        // Spaces, a semicolon and quotes in the folder name would break a launcher that builds one
        // command line by joining text; the editor has to receive the path as a single unchanged
        // argument.
        m_docs = m_dir.filePath("my docs; \"v1\"") + "/";
        ASSERT_TRUE(QFileInfo(kRecorder).isExecutable()) << kRecorder.toStdString();
        // Extensions match by case here: PAT and COL belong to Velta.Hosmera, lower-case col to
        // Velta.Odd, and pat to no application. The modes select the layout: -1, also the value
        // read when the key is absent, still leads to the per-maker keys, 1 to one key for the
        // application, and 2 to none.
        ASSERT_TRUE(WriteAll(m_exe + "Dorvin.ini",
                             "[DesignSystem]\nkey=Velta.Hosmera|Velta.Kelvary|Velta.Odd\n"
                             "[Velta.Hosmera]\nFileType=PAT|COL|DAP|HLY|DAQ\nAttachMode=-1\n"
                             "[Velta.Kelvary]\nFileType=TMP\nAttachMode=1\n"
                             "[Velta.Odd]\nFileType=MAC|DAT|col\nAttachMode=2\n"));
        // A file that exists but cannot be executed. Registered for Tormel, it gets past the check
        // for a missing editor, which Corvane's path fails, and makes the start itself fail.
        const QString notProgram = m_dir.filePath("not a program");
        ASSERT_TRUE(WriteAll(notProgram, "plain text"));
        const QString appPaths = m_dir.filePath("AppPaths.ini");
        // The three values go in by one arg() call, which replaces in a single pass, so a percent
        // sign inside a path is not taken for a placeholder.
        const QString keys = QStringLiteral("[%1Hosmera\\Lomberg]\n@=%2\n"
                                            "[%1Hosmera\\Hexley]\n@=%2\n"
                                            "[%1Hosmera\\Velta]\n@=%2\n"
                                            "[%1Hosmera\\Corvane]\n@=/nonexistent/editor\n"
                                            "[%1Hosmera\\Tormel]\n@=%3\n"
                                            "[%1Kelvary]\n@=%2\n")
                                 .arg(kPrefix, kRecorder, notProgram);
        ASSERT_TRUE(WriteAll(appPaths, keys.toUtf8()));
        qputenv(kAppPathsFileEnv, appPaths.toUtf8());
        m_record = m_dir.filePath("record");
        // The started editor inherits this environment, which is how the recorder learns where to
        // write.
        qputenv("DORVIN_RECORD_FILE", m_record.toUtf8());
    }

    // Google Test calls this even after a fatal failure in SetUp, so the variables do not leak
    // into tests that follow.
    void TearDown() override
    {
        qunsetenv(kAppPathsFileEnv);
        qunsetenv("DORVIN_RECORD_FILE");
    }

    QTemporaryDir m_dir;
    QString m_exe;
    QString m_docs;
    QString m_record;
};

} // namespace

TEST_F(DorvinEndToEnd, StartsTheEditorOrShowsOneMessage)
{
    const QString appNotFound =
        QStringLiteral("找不到%1对应制版程序!!!\nCannot find the right application to open the selected %1 file!!!");
    const QString damaged = QStringLiteral("文件损坏，无法打开!!!\nThe file is damaged !!!");
    const QString invalidClient = QStringLiteral("无法识别厂家标记!!!\nCannot find the right application !!!");
    const QString invalidOperation =
        QStringLiteral("当前操作无效或文件不存在 !!!\nInvalid operation or the selected file cannot be found !!!");
    const QString invalidType =
        QStringLiteral("文件类型不符,非PAT或COL文件!!!\nInvalid filetype ! Please select PAT file or COL file !!!");
    const QString onlyOpens = QStringLiteral("Dorvin only opens documents: printing, DDE and registering are not done here.");
    const QString notSent = QStringLiteral("Dorvin opens no %1 files: it sends PAT, COL and DAP files to their editors.");
    const QString notThere = QStringLiteral("The editor registered for it, %1, is not there.");

    struct Case
    {
        const char* name;
        QString file;     // under the documents folder; written when content is given
        QByteArray content;
        QStringList extraArgs; // before the document
        CDorvinApp::Outcome outcome;
        QString message;  // empty: the editor starts with the document
        QString reason;   // said under the message and the document's path
    };
    const QByteArray patBytes = PatFor(QStringLiteral("Lomberg机械"));
    // One byte under the smallest length accepted, so the case tests the boundary itself: 16895
    // against 16896.
    const QByteArray shortPat = patBytes.left(static_cast<qsizetype>(kPatHeaderBytes) - 1);
    // Listing an extension in Dorvin.ini is not enough: TMP, HLY, DAQ and MAC are listed and still
    // refused. The DAP content is arbitrary, so its editor cannot come from a tag in it. In the
    // short COL case 78 bytes stand before the pattern image, so cutting at 78 + 100 leaves the
    // 100 bytes the reason names.
    const Case cases[] = {
        {"PAT of a known maker", "pattern one; \"a\" b.PAT", patBytes, {}, CDorvinApp::Outcome::EditorStarted, {}, {}},
        {"COL of a known maker", "old.COL", samples::WrapInCol(patBytes, 20000), {},
         CDorvinApp::Outcome::EditorStarted, {}, {}},
        {"client 7 under Hexley", "seven.PAT", PatFor(QStringLiteral("Pravik双色")), {},
         CDorvinApp::Outcome::EditorStarted, {}, {}},
        {"DAP under the maker's own key", "own.DAP", "anything", {}, CDorvinApp::Outcome::EditorStarted, {}, {}},
        {"TMP is not dispatched", "copy.TMP", "anything", {}, CDorvinApp::Outcome::DamagedFile, damaged,
         notSent.arg("TMP")},
        {"file of another type", "notes.txt", "text", {}, CDorvinApp::Outcome::InvalidFileType, invalidType,
         QStringLiteral("The extension txt is that of no pattern file type.")},
        {"no extension", "README", "text", {}, CDorvinApp::Outcome::InvalidFileType, invalidType,
         QStringLiteral("The file name has no extension that names a pattern file type.")},
        {"HLY is not dispatched", "heel.HLY", "x", {}, CDorvinApp::Outcome::DamagedFile, damaged, notSent.arg("HLY")},
        {"DAQ", "a.DAQ", "x", {}, CDorvinApp::Outcome::InvalidClient, invalidClient,
         QStringLiteral("DAQ files carry no maker tag, so no editor can be chosen for them.")},
        {"MAC", "a.MAC", "x", {}, CDorvinApp::Outcome::InvalidClient, invalidClient,
         QStringLiteral("MAC files carry no maker tag, so no editor can be chosen for them.")},
        {"unknown client", "stranger.PAT", PatFor(QStringLiteral("Nobody")), {}, CDorvinApp::Outcome::InvalidClient,
         invalidClient, QStringLiteral("Its maker tag \"Nobody\" names no maker Dorvin knows.")},
        {"empty client tag", "blank.PAT", PatFor(QString()), {}, CDorvinApp::Outcome::InvalidClient, invalidClient,
         QStringLiteral("It carries no maker tag.")},
        {"PAT one byte short", "short.PAT", shortPat, {}, CDorvinApp::Outcome::DamagedFile, damaged,
         QStringLiteral("Its pattern image holds 16895 bytes, fewer than the 16896 of a pattern file's header.")},
        {"COL whose length cuts the image short", "short.COL", samples::WrapInCol(patBytes, 20000).left(78 + 100), {},
         CDorvinApp::Outcome::DamagedFile, damaged,
         QStringLiteral("Its pattern image holds 100 bytes, fewer than the 16896 of a pattern file's header.")},
        {"lower-case extension not listed", "lower.pat", patBytes, {}, CDorvinApp::Outcome::AppNotFound,
         appNotFound.arg("Lomberg"),
         QStringLiteral("No application in %1 lists files of the extension pat.").arg(m_exe + "Dorvin.ini")},
        {"attach mode of neither layout", "lower.col", samples::WrapInCol(patBytes, 20000), {},
         CDorvinApp::Outcome::AppNotFound, appNotFound.arg("Lomberg"),
         QStringLiteral("The AttachMode 2 of Velta.Odd in Dorvin.ini is neither 0 nor 1.")},
        {"maker without a key", "barlex.PAT", PatFor(QStringLiteral("Barlex棉袜")), {},
         CDorvinApp::Outcome::AppNotFound, appNotFound.arg("Barlex"),
         QStringLiteral("No editor of Velta.Hosmera is registered for the maker Barlex.")},
        {"missing editor", "corvane.PAT", PatFor(QStringLiteral("Corvane机械")), {}, CDorvinApp::Outcome::AppNotFound,
         appNotFound.arg("Corvane"), notThere.arg("/nonexistent/editor")},
        {"editor that cannot start", "tormel.PAT", PatFor(QStringLiteral("Tormel机械")), {},
         CDorvinApp::Outcome::AppNotFound, appNotFound.arg("Tormel"),
         QStringLiteral("The editor %1 could not be started.").arg(m_dir.filePath("not a program"))},
        {"no document", "absent.PAT", {}, {}, CDorvinApp::Outcome::InvalidOperation, invalidOperation,
         QStringLiteral("There is no file at this path.")},
        {"print", "print.PAT", patBytes, {"-p"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation, onlyOpens},
        {"print to", "printto.PAT", patBytes, {"-pt"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation, onlyOpens},
        {"embedding", "embed.PAT", patBytes, {"-Embedding"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation,
         onlyOpens},
        {"register", "reg.PAT", patBytes, {"-RegServer"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation,
         onlyOpens},
    };
    // Without a language folder the reason follows the user's locale, so it is fixed to English
    // here whatever machine runs the test.
    SetUserLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record left by the case before would pass for this one's, both in the wait and in the
        // check that nothing ran.
        QFile::remove(m_record);
        const QString path = m_docs + c.file;
        // Null, not empty, marks a document that is left out: absent.PAT has {} as content, while
        // an empty but non-null array would still be written.
        if (!c.content.isNull()) {
            ASSERT_TRUE(WriteAll(path, c.content));
        }

        // boxes is declared before the scope so that it outlives it; the scope points the message
        // box service at it, and no real dialog waits for a click.
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        CDorvinApp app(m_exe);
        app.LoadLauncherTexts(); // no language folder: the built-in texts
        QStringList args = c.extraArgs;
        args << path;
        EXPECT_EQ(app.RunDecisionPath(args), c.outcome);

        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
            const auto recorded = WaitForRecord(m_record);
            ASSERT_TRUE(recorded.has_value());
            EXPECT_EQ(*recorded, QStringList{QFileInfo(path).absoluteFilePath()});
        } else {
            // The message, then the document and what exactly is wrong with it.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message + "\n\n" + path + "\n" + c.reason);
            EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("错误提示(Error)"));
            EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONERROR);
            EXPECT_FALSE(QFileInfo::exists(m_record));
        }
    }

    // No document at all: nothing to name but what is missing.
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CDorvinApp app(m_exe);
    app.LoadLauncherTexts();
    EXPECT_EQ(app.RunDecisionPath({}), CDorvinApp::Outcome::InvalidOperation);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, invalidOperation + QStringLiteral("\n\nNo file name was given."));
    SetUserLocaleOverride(std::nullopt);
}

// A document that cannot be read as a pattern file at all gets the file-error report: its path
// and why, in place of a launcher message that would call it missing or damaged.
TEST_F(DorvinEndToEnd, ADocumentThatCannotBeReadIsNamedWithItsReason)
{
    SetUserLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString notRegular = QStringLiteral("This is not a regular file.");
    struct Case
    {
        std::string name;
        QString file;
        std::function<bool(const QString&)> make;
        QString reason;
    };
    std::vector<Case> cases;
    // kind is captured by value because the lambda runs in the later loop, when this variable no
    // longer exists.
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles)
        cases.push_back({testsupport::SpecialFileName(kind), QStringLiteral("special %1.PAT").arg(static_cast<int>(kind)),
                         [kind](const QString& path) { return testsupport::MakeSpecialFile(kind, path); }, notRegular});
    // Larger than any pattern file (600 MB, sparse: nothing is written): too large, not damaged.
    cases.push_back({"600 MB", QStringLiteral("huge.PAT"),
                     [](const QString& path) {
                         // 600 << 20 is 629145600 bytes, set by resize without writing data.
                         // QFile::open makes no folders, so the documents folder must already
                         // exist, left by the special files that run first.
                         QFile file(path);
                         return file.open(QIODevice::WriteOnly) && file.resize(qint64{600} << 20);
                     },
                     QStringLiteral("The file is too large.")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_docs + c.file;
        ASSERT_TRUE(c.make(path));
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        CDorvinApp app(m_exe);
        app.LoadLauncherTexts();
        QStringList started;
        // Takes the place of the real start and reports success, so an editor chosen by mistake
        // would show up in started and not as a running process.
        app.SetProcessStarter([&](const QString& program, const QStringList&) {
            started << program;
            return true;
        });
        CDorvinApp::Outcome outcome = CDorvinApp::Outcome::EditorStarted;
        // Reading a FIFO can block until some process opens it for writing, so the launcher runs
        // inside a helper instead of being called directly.
        EXPECT_TRUE(testsupport::RunFreeingFifo(path, [&] { outcome = app.RunDecisionPath({path}); }));
        EXPECT_EQ(outcome, CDorvinApp::Outcome::FileError);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, path + QStringLiteral("\n") + c.reason);
        EXPECT_TRUE(started.isEmpty());
        QFile::remove(path);
    }
    SetUserLocaleOverride(std::nullopt);
}

TEST_F(DorvinEndToEnd, FallbackTextsAndFailedStart)
{
    const QString path = m_docs + "a.PAT";
    ASSERT_TRUE(WriteAll(path, PatFor(QStringLiteral("Lomberg机械"))));

    // A table without the keys: the short fallback texts, and a starter that fails reports it.
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    // LoadLauncherTexts is not called, so the text table stays empty and the short fallbacks show.
    CDorvinApp app(m_exe);
    QStringList started;
    app.SetProcessStarter([&](const QString& program, const QStringList& arguments) {
        started << program << arguments;
        return false;
    });
    EXPECT_EQ(app.RunDecisionPath({path}), CDorvinApp::Outcome::AppNotFound);
    EXPECT_EQ(started, (QStringList{kRecorder, QFileInfo(path).absoluteFilePath()}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // No locale is fixed in this test, so the reason after the path may be in either language and
    // just the text before it is compared.
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("找不到Lomberg对应制版程序!!!\n\n") + path + "\n"))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("错误提示"));

    // No Dorvin.ini: no application, refused before any lookup.
    QFile::remove(m_exe + "Dorvin.ini");
    started.clear();
    EXPECT_EQ(app.RunDecisionPath({path}), CDorvinApp::Outcome::AppNotFound);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(app.InitInstance({path}), 0);

    // The per-application layout: one key for the application itself.
    EXPECT_EQ(FindEditorPath(1, QStringLiteral("Velta.Kelvary"), 0), kRecorder);
    EXPECT_EQ(FindEditorPath(0, QStringLiteral("Velta.Hosmera"), 36), kRecorder);
    // Mode 0 wants a maker's key below the application's, and Kelvary has none.
    EXPECT_TRUE(FindEditorPath(0, QStringLiteral("Velta.Kelvary"), 0).isEmpty());
}

// The reason in the box speaks the interface language: that of the language file Dorvin took, or
// the user's own when it took none.
TEST_F(DorvinEndToEnd, TheReasonIsInTheInterfaceLanguage)
{
    const QString pipe = m_docs + QStringLiteral("pipe.PAT");
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, pipe));
    const QString cut = m_docs + QStringLiteral("cut.PAT");
    ASSERT_TRUE(WriteAll(cut, PatFor(QStringLiteral("Lomberg机械")).left(100)));
    const QString dat = m_docs + QStringLiteral("old.DAT");
    ASSERT_TRUE(WriteAll(dat, "x"));
    const QStringList chinese = {QStringLiteral("这不是普通文件。"), QStringLiteral("其花型数据只有 100 字节，少于花型文件头所需的 16896 字节。"),
                                 QStringLiteral("Dorvin 不打开 DAT 文件：它只把 PAT、COL 和 DAP 文件交给对应的制版程序。")};
    const QStringList english = {QStringLiteral("This is not a regular file."),
                                 QStringLiteral("Its pattern image holds 100 bytes, fewer than the 16896 of a pattern file's header."),
                                 QStringLiteral("Dorvin opens no DAT files: it sends PAT, COL and DAP files to their editors.")};
    struct Case
    {
        const char* what;
        QLocale user;
        const char* languageFile; // its lcid; none: no language folder
        QStringList reasons;      // for the pipe, the cut file, the DAT file
    };
    // The file's language wins over the user's: an English user with just a 2052 file reads
    // Chinese. Without a file the user's own language counts, and a Japanese user gets the English
    // reasons.
    const Case cases[] = {
        {"a Chinese user, the built-in texts", QLocale(QLocale::Chinese, QLocale::China), nullptr, chinese},
        {"an English user, the built-in texts", QLocale(QLocale::English, QLocale::UnitedStates), nullptr, english},
        {"a Japanese user, the built-in texts", QLocale(QLocale::Japanese, QLocale::Japan), nullptr, english},
        {"an English user, only a Chinese file", QLocale(QLocale::English, QLocale::UnitedStates), "2052", chinese},
        {"a Chinese user, only an English file", QLocale(QLocale::Chinese, QLocale::China), "1033", english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the language file of the case before, which would otherwise still be found.
        QDir(m_exe + "Lang").removeRecursively();
        if (c.languageFile) {
            ASSERT_TRUE(WriteAll(m_exe + "Lang/texts.ini",
                                 QByteArray("[Language]\nlcid=") + c.languageFile + "\n[strings]\ncaption_error=E\n"));
        }
        // local names the one language file present, so it is found even when the user's own
        // locale has none. With no file the value 1033 matches nothing and the built-in texts
        // stay.
        ASSERT_TRUE(WriteAll(m_exe + "Dorvin.ini", QByteArray("[language]\nlocal=") + (c.languageFile ? c.languageFile : "1033")
                                                   + "\n[DesignSystem]\nkey=Velta.Hosmera\n[Velta.Hosmera]\nFileType=PAT\n"));
        SetUserLocaleOverride(c.user);
        const QStringList documents = {pipe, cut, dat};
        for (qsizetype i = 0; i < documents.size(); ++i) {
            SCOPED_TRACE(documents[i].toStdString());
            CScriptedMessageBoxes boxes;
            CMessageBoxServiceScope scope(&boxes);
            CDorvinApp app(m_exe);
            app.SetProcessStarter([](const QString&, const QStringList&) { return true; });
            // InitInstance needs no LoadLauncherTexts call before it, as it loads the texts
            // itself.
            EXPECT_TRUE(testsupport::RunFreeingFifo(documents[i], [&] { app.InitInstance({documents[i]}); }));
            // The language file has no error section, so the line above the path may be a bare key
            // name; that is why just the end is compared.
            ASSERT_EQ(boxes.shown.size(), 1u);
            // The pipe has the file-error report; the others the launcher's message above it.
            EXPECT_TRUE(boxes.shown[0].text.endsWith(documents[i] + QStringLiteral("\n") + c.reasons[i]))
                << boxes.shown[0].text.toStdString();
        }
    }
    SetUserLocaleOverride(std::nullopt);
}
