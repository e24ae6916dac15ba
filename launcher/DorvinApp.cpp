#include "launcher/DorvinApp.h"

#include "common/LanguageCodes.h"
#include "launcher/LauncherCommandLine.h"
#include "launcher/LauncherConfig.h"
#include "machines/ClientNames.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatParser.h"
#include "platform/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/SafeFile.h"

#include <QFileInfo>
#include <QProcess>

namespace {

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

CDorvinApp::Outcome CDorvinApp::Fail(Outcome outcome, const char* key, const QString& fallback,
                                     const QString& makerFolder)
{
    QString text = LookUpLauncherText(m_texts, QString::fromLatin1(key), fallback);
    if (outcome == Outcome::AppNotFound)
        text = FillAppNotFoundText(text, makerFolder);
    const QString caption =
        LookUpLauncherText(m_texts, QString::fromLatin1(kCaptionError), QStringLiteral("错误提示"));
    HosMessageBox(text, caption, MB_OK | MB_ICONERROR);
    return outcome;
}

CDorvinApp::Outcome CDorvinApp::RunDecisionPath(const QStringList& arguments)
{
    const LauncherCommandLine line = ParseLauncherCommandLine(arguments);
    const QString invalidOperation = QStringLiteral("当前操作无效!!!");

    // Printing, DDE, registering and the server switches have no meaning here.
    if (line.AsksForUnsupportedVerb())
        return Fail(Outcome::InvalidOperation, kErrorInvalidOperation, invalidOperation);

    const QFileInfo document(line.fileName);
    if (line.fileName.isEmpty() || !document.exists() || document.isDir())
        return Fail(Outcome::InvalidOperation, kErrorInvalidOperation, invalidOperation);

    // A file that cannot be opened, or is no regular file, is refused here without waiting on it;
    // the header reader below reads the image itself through the same guarded read.
    QByteArray head;
    QString reason;
    if (!safefile::ReadFileHead(line.fileName, &head, 1, &reason)) {
        HosMessageBox(QStringLiteral("%1\n%2").arg(line.fileName, reason), QStringLiteral("Dorvin"),
                      MB_OK | MB_ICONEXCLAMATION);
        return Outcome::FileError;
    }

    const int code = GetLauncherFileType(line.fileName);
    if (code == kLauncherFileTypeUnknown)
        return Fail(Outcome::InvalidFileType, kErrorInvalidFileType, QStringLiteral("文件类型不符,非PAT或COL文件!!!"));

    const QString damaged = QStringLiteral("文件损坏，无法打开!!!");
    const QString invalidClient = QStringLiteral("无法识别厂家标记!!!");
    int clientIndex = dorvin::kLauncherUnknownClientIndex;
    switch (code) {
    case kFileTypePAT:
    case kFileTypeCOL: {
        CPatParser parser(CPatParser::ClientTable::Launcher);
        const BOOL read = parser.ReadFile(code, line.fileName);
        if (!read)
            return Fail(Outcome::DamagedFile, kErrorDamagedFile, damaged);
        if (parser.ClientIndex() == dorvin::kLauncherUnknownClientIndex)
            return Fail(Outcome::InvalidClient, kErrorInvalidClient, invalidClient);
        clientIndex = parser.ClientIndex();
        break;
    }
    case kFileTypeDAP:
        // The maker's own files: no client tag to read.
        clientIndex = dorvin::kLauncherUnknownClientIndex;
        break;
    case kFileTypeDAQ:
    case kFileTypeMAC:
        return Fail(Outcome::InvalidClient, kErrorInvalidClient, invalidClient);
    default:
        return Fail(Outcome::DamagedFile, kErrorDamagedFile, damaged);
    }

    const QString makerFolder = dorvin::GetClientFolder(clientIndex);
    const QString appNotFound = QStringLiteral("找不到%s对应制版程序!!!");
    const QString iniPath = GetLauncherIniPath();
    const QString application = FindAppForExtension(iniPath, GetDocumentExtension(line.fileName));
    // No application lists the extension: nothing to look up.
    if (application.isEmpty())
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, makerFolder);

    int attachMode = ReadAttachMode(iniPath, application);
    if (attachMode == -1)
        attachMode = 0;
    const QString executable = FindEditorPath(attachMode, application, clientIndex);
    const QFileInfo editor(executable);
    if (executable.isEmpty() || !editor.exists() || editor.isDir())
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, makerFolder);

    // Every other request was refused above: a document on the command line means open.
    if (!m_starter || !m_starter(executable, {document.absoluteFilePath()}))
        return Fail(Outcome::AppNotFound, kErrorAppNotFound, appNotFound, makerFolder);
    return Outcome::EditorStarted;
}
