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

using testsupport::WriteAll;

namespace {

const QString kRecorder = testsupport::BinaryDir() + QStringLiteral("/bin/dorvin_record_args");
const QString kPrefix = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// The arguments the recorder wrote, or nothing when it did not run within a few seconds.
std::optional<QStringList> WaitForRecord(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        if (QFileInfo::exists(path)) {
            QByteArray bytes = testsupport::ReadAll(path);
            QStringList args;
            qsizetype start = 0;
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
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = 8;
    sizes.height = 4;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    for (DWORD i = 0; i < std::min<DWORD>(kPatInfoColumnMapEntries, ColumnMapEntryCount(6) - 2); ++i)
        data.m_pColumnMap[i] = static_cast<WORD>(i + 1);
    data.m_pszClientName = client;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

class DorvinEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_exe = m_dir.filePath("program") + "/";
        m_docs = m_dir.filePath("my docs; \"v1\"") + "/";
        ASSERT_TRUE(QFileInfo(kRecorder).isExecutable()) << kRecorder.toStdString();
        ASSERT_TRUE(WriteAll(m_exe + "Dorvin.ini",
                             "[DesignSystem]\nkey=Velta.Hosmera|Velta.Kelvary|Velta.Odd\n"
                             "[Velta.Hosmera]\nFileType=PAT|COL|DAP|HLY|DAQ\nAttachMode=-1\n"
                             "[Velta.Kelvary]\nFileType=TMP\nAttachMode=1\n"
                             "[Velta.Odd]\nFileType=MAC|DAT\nAttachMode=2\n"));
        const QString notProgram = m_dir.filePath("not a program");
        ASSERT_TRUE(WriteAll(notProgram, "plain text"));
        const QString appPaths = m_dir.filePath("AppPaths.ini");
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
        qputenv("DORVIN_RECORD_FILE", m_record.toUtf8());
    }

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

    struct Case
    {
        const char* name;
        QString file;     // under the documents folder; written when content is given
        QByteArray content;
        QStringList extraArgs; // before the document
        CDorvinApp::Outcome outcome;
        QString message;  // empty: the editor starts with the document
    };
    const QByteArray patBytes = PatFor(QStringLiteral("Lomberg机械"));
    const Case cases[] = {
        {"PAT of a known maker", "pattern one; \"a\" b.PAT", patBytes, {}, CDorvinApp::Outcome::EditorStarted, {}},
        {"COL of a known maker", "old.COL", samples::WrapInCol(patBytes, 20000), {},
         CDorvinApp::Outcome::EditorStarted, {}},
        {"client 7 under Hexley", "seven.PAT", PatFor(QStringLiteral("Pravik双色")), {},
         CDorvinApp::Outcome::EditorStarted, {}},
        {"DAP under the maker's own key", "own.DAP", "anything", {}, CDorvinApp::Outcome::EditorStarted, {}},
        {"TMP is not dispatched", "copy.TMP", "anything", {}, CDorvinApp::Outcome::DamagedFile, damaged},
        {"file of another type", "notes.txt", "text", {}, CDorvinApp::Outcome::InvalidFileType,
         QStringLiteral("文件类型不符,非PAT或COL文件!!!\nInvalid filetype ! Please select PAT file or COL file !!!")},
        {"HLY is not dispatched", "heel.HLY", "x", {}, CDorvinApp::Outcome::DamagedFile, damaged},
        {"DAQ", "a.DAQ", "x", {}, CDorvinApp::Outcome::InvalidClient, invalidClient},
        {"MAC", "a.MAC", "x", {}, CDorvinApp::Outcome::InvalidClient, invalidClient},
        {"unknown client", "stranger.PAT", PatFor(QStringLiteral("Nobody")), {}, CDorvinApp::Outcome::InvalidClient,
         invalidClient},
        {"empty client tag", "blank.PAT", PatFor(QString()), {}, CDorvinApp::Outcome::InvalidClient, invalidClient},
        {"PAT one byte short", "short.PAT", PatFor(QStringLiteral("Lomberg机械")).left(static_cast<qsizetype>(kPatHeaderBytes) - 1), {},
         CDorvinApp::Outcome::DamagedFile, damaged},
        {"lower-case extension not listed", "lower.pat", patBytes, {}, CDorvinApp::Outcome::AppNotFound,
         appNotFound.arg("Lomberg")},
        {"maker without a key", "barlex.PAT", PatFor(QStringLiteral("Barlex棉袜")), {},
         CDorvinApp::Outcome::AppNotFound, appNotFound.arg("Barlex")},
        {"missing editor", "corvane.PAT", PatFor(QStringLiteral("Corvane机械")), {}, CDorvinApp::Outcome::AppNotFound,
         appNotFound.arg("Corvane")},
        {"editor that cannot start", "tormel.PAT", PatFor(QStringLiteral("Tormel机械")), {},
         CDorvinApp::Outcome::AppNotFound, appNotFound.arg("Tormel")},
        {"no document", "absent.PAT", {}, {}, CDorvinApp::Outcome::InvalidOperation, invalidOperation},
        {"print", "print.PAT", patBytes, {"-p"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation},
        {"print to", "printto.PAT", patBytes, {"-pt"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation},
        {"embedding", "embed.PAT", patBytes, {"-Embedding"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation},
        {"register", "reg.PAT", patBytes, {"-RegServer"}, CDorvinApp::Outcome::InvalidOperation, invalidOperation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_record);
        const QString path = m_docs + c.file;
        if (!c.content.isNull()) {
            ASSERT_TRUE(WriteAll(path, c.content));
        }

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
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("错误提示(Error)"));
            EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONERROR);
            EXPECT_FALSE(QFileInfo::exists(m_record));
        }
    }
}

TEST_F(DorvinEndToEnd, FallbackTextsAndFailedStart)
{
    const QString path = m_docs + "a.PAT";
    ASSERT_TRUE(WriteAll(path, PatFor(QStringLiteral("Lomberg机械"))));

    // A table without the keys: the short fallback texts, and a starter that fails reports it.
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    CDorvinApp app(m_exe);
    QStringList started;
    app.SetProcessStarter([&](const QString& program, const QStringList& arguments) {
        started << program << arguments;
        return false;
    });
    EXPECT_EQ(app.RunDecisionPath({path}), CDorvinApp::Outcome::AppNotFound);
    EXPECT_EQ(started, (QStringList{kRecorder, QFileInfo(path).absoluteFilePath()}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("找不到Lomberg对应制版程序!!!"));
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
    EXPECT_TRUE(FindEditorPath(0, QStringLiteral("Velta.Kelvary"), 0).isEmpty());
}

TEST_F(DorvinEndToEnd, ADocumentThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    for (testsupport::SpecialFile kind : testsupport::kSpecialFiles) {
        SCOPED_TRACE(testsupport::SpecialFileName(kind));
        const QString path = m_docs + QStringLiteral("special %1.PAT").arg(static_cast<int>(kind));
        ASSERT_TRUE(testsupport::MakeSpecialFile(kind, path));
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        CDorvinApp app(m_exe);
        QStringList started;
        app.SetProcessStarter([&](const QString& program, const QStringList&) {
            started << program;
            return true;
        });
        CDorvinApp::Outcome outcome = CDorvinApp::Outcome::EditorStarted;
        EXPECT_TRUE(testsupport::RunFreeingFifo(path, [&] { outcome = app.RunDecisionPath({path}); }));
        // A folder is no document at all; a device or a pipe cannot be read as one.
        EXPECT_EQ(outcome, kind == testsupport::SpecialFile::Folder ? CDorvinApp::Outcome::InvalidOperation
                                                                     : CDorvinApp::Outcome::FileError);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(started.isEmpty());
    }
}

// The reason in the box speaks the interface language: that of the language file Dorvin took, or
// the user's own when it took none.
TEST_F(DorvinEndToEnd, TheReasonForAFifoIsInTheInterfaceLanguage)
{
    const QString path = m_docs + QStringLiteral("pipe.PAT");
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, path));
    const QString chinese = QStringLiteral("这不是普通文件。");
    const QString english = QStringLiteral("This is not a regular file.");
    struct Case
    {
        const char* what;
        QLocale user;
        const char* languageFile; // its lcid; none: no language folder
        QString reason;
    };
    const Case cases[] = {
        {"a Chinese user, the built-in texts", QLocale(QLocale::Chinese, QLocale::China), nullptr, chinese},
        {"an English user, the built-in texts", QLocale(QLocale::English, QLocale::UnitedStates), nullptr, english},
        {"a Japanese user, the built-in texts", QLocale(QLocale::Japanese, QLocale::Japan), nullptr, english},
        {"an English user, only a Chinese file", QLocale(QLocale::English, QLocale::UnitedStates), "2052", chinese},
        {"a Chinese user, only an English file", QLocale(QLocale::Chinese, QLocale::China), "1033", english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_exe + "Lang").removeRecursively();
        if (c.languageFile) {
            ASSERT_TRUE(WriteAll(m_exe + "Lang/texts.ini",
                                 QByteArray("[Language]\nlcid=") + c.languageFile + "\n[strings]\ncaption_error=E\n"));
        }
        ASSERT_TRUE(WriteAll(m_exe + "Dorvin.ini", QByteArray("[language]\nlocal=") + (c.languageFile ? c.languageFile : "1033")
                                                   + "\n[DesignSystem]\nkey=Velta.Hosmera\n[Velta.Hosmera]\nFileType=PAT\n"));
        SetUserLocaleOverride(c.user);
        CScriptedMessageBoxes boxes;
        CMessageBoxServiceScope scope(&boxes);
        CDorvinApp app(m_exe);
        app.SetProcessStarter([](const QString&, const QStringList&) { return true; });
        EXPECT_TRUE(testsupport::RunFreeingFifo(path, [&] { app.InitInstance({path}); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, path + QStringLiteral("\n") + c.reason);
    }
    SetUserLocaleOverride(std::nullopt);
}
