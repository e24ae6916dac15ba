#include "launcher/DorvinApp.h"

#include "common/LanguageCodes.h"
#include "launcher/LauncherCommandLine.h"
#include "launcher/LauncherConfig.h"
#include "machines/ClientNames.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatParser.h"
#include "platform/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "common/StringTable.h"
#include "common/TextHelpers.h"
#include "patterndata/DocHandler.h"
#include "patterndata/PatFile.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstddef>
#include <optional>
#include <span>

namespace {

// The header of a PAT or COL file read whole into bytes, as the header reader reads it from the
// file: a COL file's image starts at offset 78 and is as long as its length field says and the
// file holds. FALSE when the image is shorter than a header (imageBytes says how long it is).
bool ReadPatternHeader(CPatParser& parser, int code, QByteArray& bytes, qint64* imageBytes)
{
    const std::span<BYTE> file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<std::size_t>(bytes.size()));
    std::span<BYTE> image = file;
    if (code == kFileTypeCOL) {
        const std::optional<std::span<const BYTE>> inner = ColImage(file);
        image = inner ? file.subspan(kColImageOffset, inner->size()) : std::span<BYTE>();
    }
    *imageBytes = static_cast<qint64>(image.size());
    if (image.size() < kPatHeaderBytes)
        return false;
    UnscramblePatImage(image);
    return parser.Parse(image.data(), static_cast<qint64>(image.size())) != CPatParser::kProgressNothing;
}

bool StartDetached(const QString& program, const QStringList& arguments)
{
    // An argument list, never a command line through a shell: the document's name reaches the
    // editor exactly as it is, blanks, quotes and semicolons included.
    return QProcess::startDetached(program, arguments);
}

} // namespace

CDorvinApp::CDorvinApp(const QString& executableFolder)
    : m_exeFolder(executableFolder), m_starter(StartDetached)
{
    if (!m_exeFolder.endsWith(QLatin1Char('/')))
        m_exeFolder += QLatin1Char('/');
}

BOOL CDorvinApp::InitInstance(const QStringList& arguments)
{
    LoadLauncherTexts();
    RunDecisionPath(arguments);
    return 0;
}

QString CDorvinApp::GetLauncherIniPath() const
{
    return m_exeFolder + QStringLiteral("Dorvin.ini");
}

void CDorvinApp::SetDefaultLauncherTexts()
{
    ::SetDefaultLauncherTexts(m_texts);
}

void CDorvinApp::LoadLauncherTexts()
{
    const QString iniPath = GetLauncherIniPath();
    const QString dir = GetPrivateProfileString(QStringLiteral("language"), QStringLiteral("dir"),
                                                QStringLiteral("Lang"), iniPath);
    const int local = GetPrivateProfileInt(QStringLiteral("language"), QStringLiteral("local"), 1033, iniPath);
    // The folder is appended as it stands: the executable's folder already ends in a separator.
    const QString languageFolder = m_exeFolder + dir;
    LanguageIndex index;
    ScanLanguageFiles(index, languageFolder);
    const int userLcid = static_cast<int>(GetUserDefaultLCID());
    const QString path = ChooseLanguageFile(index, userLcid, local);
    // The language of the interface: the language file's, else the user's.
    int interfaceLcid = userLcid;
    if (path.isEmpty() || !QFileInfo::exists(path) || LoadLauncherStrings(path, m_texts) == 0) {
        SetDefaultLauncherTexts();
    } else {
        for (const auto& [lcid, file] : index)
            if (file == path) interfaceLcid = lcid;
    }
    UseReasonTextsOf(interfaceLcid);
}

CDorvinApp::Outcome CDorvinApp::Fail(Outcome outcome, const char* key, const QString& fallback, const QString& path,
                                     const QString& reason, const QString& makerFolder)
{
    QString text = LookUpLauncherText(m_texts, QString::fromLatin1(key), fallback);
    if (outcome == Outcome::AppNotFound)
        text = FillAppNotFoundText(text, makerFolder);
    const QString caption =
        LookUpLauncherText(m_texts, QString::fromLatin1(kCaptionError), QStringLiteral("错误提示"));
    HosMessageBox(RefusalText(text, path, reason), caption, MB_OK | MB_ICONERROR);
    return outcome;
}

CDorvinApp::Outcome CDorvinApp::FileFail(const QString& path, const QString& reason)
{
    HosMessageBox(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason), QStringLiteral("Dorvin"),
                  MB_OK | MB_ICONEXCLAMATION);
    return Outcome::FileError;
}

CDorvinApp::Outcome CDorvinApp::RunDecisionPath(const QStringList& arguments)
{
    const LauncherCommandLine line = ParseLauncherCommandLine(arguments);
    const QString invalidOperation = QStringLiteral("当前操作无效!!!");
    const QString& path = line.fileName;

    // Printing, DDE, registering and the server switches have no meaning here.
    if (line.AsksForUnsupportedVerb())
        return Fail(Outcome::InvalidOperation, kErrorInvalidOperation, invalidOperation, path,
                    LoadResString(IDS_LAUNCHER_ONLY_OPENS,
                                  QStringLiteral("Dorvin only opens documents: printing, DDE and registering are not "
                                                 "done here.")));
    if (path.isEmpty())
        return Fail(Outcome::InvalidOperation, kErrorInvalidOperation, invalidOperation, path,
                    reasontext::Text(reasontext::IDS_NO_FILE_NAME, QStringLiteral("No file name was given.")));

    const QFileInfo document(path);
    if (!document.exists())
        return Fail(Outcome::InvalidOperation, kErrorInvalidOperation, invalidOperation, path,
                    LoadResString(IDS_LAUNCHER_NO_FILE, QStringLiteral("There is no file at this path.")));

    // A folder, a device or a pipe, or a file that cannot be opened, is refused here without
    // waiting on it, by the guarded read's own reason.
    QByteArray head;
    QString reason;
    if (!safefile::ReadFileHead(path, &head, 1, &reason))
        return FileFail(path, reason);

    const int code = GetLauncherFileType(path);
    if (code == kLauncherFileTypeUnknown) {
        const QString extension = GetDocumentExtension(path);
        return Fail(Outcome::InvalidFileType, kErrorInvalidFileType, QStringLiteral("文件类型不符,非PAT或COL文件!!!"),
                    path,
                    extension.isEmpty()
                        ? LoadResString(IDS_LAUNCHER_NO_EXTENSION,
                                        QStringLiteral("The file name has no extension that names a pattern file type."))
                        : LoadResString(IDS_LAUNCHER_NOT_PATTERN_TYPE,
                                        QStringLiteral("The extension %1 is that of no pattern file type."))
                              .replace(QStringLiteral("%1"), extension));
    }

    const QString damaged = QStringLiteral("文件损坏，无法打开!!!");
    const QString invalidClient = QStringLiteral("无法识别厂家标记!!!");
    const QString typeName = QString::fromLatin1(FileTypeExtensions[code]);
    int clientIndex = dorvin::kLauncherUnknownClientIndex;
    switch (code) {
    case kFileTypePAT:
    case kFileTypeCOL: {
        // The whole image is read once, through the guarded read, so that a file too large for
        // any pattern or one that fails while read is refused by what is wrong with it.
        QByteArray bytes;
        if (!safefile::ReadFile(path, &bytes, kMaxPatternFileBytes, &reason))
            return FileFail(path, reason);
        CPatParser parser(CPatParser::ClientTable::Launcher);
        qint64 imageBytes = 0;
        if (!ReadPatternHeader(parser, code, bytes, &imageBytes))
            return Fail(Outcome::DamagedFile, kErrorDamagedFile, damaged, path,
                        LoadResString(IDS_LAUNCHER_HEADER_SHORT,
                                      QStringLiteral("Its pattern image holds %1 bytes, fewer than the %2 of a "
                                                     "pattern file's header."))
                            .replace(QStringLiteral("%1"), QString::number(imageBytes))
                            .replace(QStringLiteral("%2"), QString::number(kPatHeaderBytes)));
        if (parser.ClientIndex() == dorvin::kLauncherUnknownClientIndex) {
            const QString tag =
                parser.InfoBlock()
                    ? GbkFieldToString(parser.InfoBlock() + offsetof(PatternInfoBlock, clientTag), 8).trimmed()
                    : QString();
            return Fail(Outcome::InvalidClient, kErrorInvalidClient, invalidClient, path,
                        tag.isEmpty() ? LoadResString(IDS_LAUNCHER_NO_MAKER_TAG, QStringLiteral("It carries no maker tag."))
                                      : LoadResString(IDS_LAUNCHER_UNKNOWN_MAKER,
                                                      QStringLiteral("Its maker tag \"%1\" names no maker Dorvin knows."))
                                            .replace(QStringLiteral("%1"), tag));
        }
        clientIndex = parser.ClientIndex();
        break;
    }
    case kFileTypeDAP:
        // The maker's own files: no client tag to read.
        clientIndex = dorvin::kLauncherUnknownClientIndex;
        break;
    case kFileTypeDAQ:
    case kFileTypeMAC:
        return Fail(Outcome::InvalidClient, kErrorInvalidClient, invalidClient, path,
                    LoadResString(IDS_LAUNCHER_TYPE_HAS_NO_MAKER,
                                  QStringLiteral("%1 files carry no maker tag, so no editor can be chosen for them."))
                        .replace(QStringLiteral("%1"), typeName));
    default:
        // Types the launcher sends to no editor; the message is the damaged-file one, the reason
        // says what is really so.
        return Fail(Outcome::DamagedFile, kErrorDamagedFile, damaged, path,
                    LoadResString(IDS_LAUNCHER_TYPE_NOT_SENT,
                                  QStringLiteral("Dorvin opens no %1 files: it sends PAT, COL and DAP files to their "
                                                 "editors."))
                        .replace(QStringLiteral("%1"), typeName));
    }

    const QString makerFolder = dorvin::GetClientFolder(clientIndex);
    const QString appNotFound = QStringLiteral("找不到%s对应制版程序!!!");
    const QString iniPath = GetLauncherIniPath();
    const QString extension = GetDocumentExtension(path);
    const QString application = FindAppForExtension(iniPath, extension);
    // No application lists the extension: nothing to look up.
    if (application.isEmpty())
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, path,
                    LoadResString(IDS_LAUNCHER_NO_APPLICATION,
                                  QStringLiteral("No application in %1 lists files of the extension %2."))
                        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(iniPath))
                        .replace(QStringLiteral("%2"), extension.startsWith(u'.') ? extension.mid(1) : extension),
                    makerFolder);

    int attachMode = ReadAttachMode(iniPath, application);
    if (attachMode == -1)
        attachMode = 0;
    if (attachMode != 0 && attachMode != 1)
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, path,
                    LoadResString(IDS_LAUNCHER_BAD_ATTACH_MODE,
                                  QStringLiteral("The AttachMode %1 of %2 in Dorvin.ini is neither 0 nor 1."))
                        .replace(QStringLiteral("%1"), QString::number(attachMode))
                        .replace(QStringLiteral("%2"), application),
                    makerFolder);
    const QString executable = FindEditorPath(attachMode, application, clientIndex);
    if (executable.isEmpty())
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, path,
                    LoadResString(IDS_LAUNCHER_NO_EDITOR, QStringLiteral("No editor of %1 is registered for the maker %2."))
                        .replace(QStringLiteral("%1"), application)
                        .replace(QStringLiteral("%2"), makerFolder),
                    makerFolder);
    const QFileInfo editor(executable);
    if (!editor.exists() || editor.isDir())
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, path,
                    LoadResString(IDS_LAUNCHER_EDITOR_MISSING, QStringLiteral("The editor registered for it, %1, is not there."))
                        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(executable)),
                    makerFolder);

    // Every other request was refused above: a document on the command line means open.
    if (!m_starter || !m_starter(executable, {document.absoluteFilePath()}))
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, path,
                    LoadResString(IDS_LAUNCHER_NOT_STARTED, QStringLiteral("The editor %1 could not be started."))
                        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(executable)),
                    makerFolder);
    return Outcome::EditorStarted;
}
