// Dorvin, the document launcher: loads its texts, works out which editor belongs to the maker
// that wrote a pattern file, starts it with the document and ends. Every failure ends the run with
// one error box (through the message-box service).
#pragma once

#include "launcher/LauncherTexts.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDorvinApp
{
public:
    // What ended a run of the decision path.
    enum class Outcome {
        EditorStarted,
        InvalidOperation, // no document, an unsupported request
        FileError,        // the document could not be opened
        InvalidFileType,
        DamagedFile,
        InvalidClient,
        AppNotFound,      // no editor, or it could not be started
    };

    // Starts a program with its arguments, detached; false when it could not be started.
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    // executableFolder: the folder of the launcher's executable, where Dorvin.ini and the
    // language folder are.
    explicit CDorvinApp(const QString& executableFolder);

    // Loads the texts and runs the decision path on the arguments (without the program name).
    // Always FALSE: the program ends right after it.
    BOOL InitInstance(const QStringList& arguments);

    // Fills the text table from the language file for the user's locale, or the built-in texts;
    // the reasons of the file checks follow the language file's language, else the user's.
    void LoadLauncherTexts();
    // Replaces the text table by the built-in texts.
    void SetDefaultLauncherTexts();
    const LauncherTextTable& Texts() const { return m_texts; }

    // The executable's folder, ending in '/'.
    const QString& ExecutableFolder() const { return m_exeFolder; }
    QString GetLauncherIniPath() const;

    // Replaces the default starter (QProcess::startDetached).
    void SetProcessStarter(ProcessStarter starter) { m_starter = std::move(starter); }

    // From the command line to the editor; shows the message of any failure.
    Outcome RunDecisionPath(const QStringList& arguments);

private:
    // Shows the message of key (fallback when the table lacks it) with the document's path and
    // the reason under it.
    Outcome Fail(Outcome outcome, const char* key, const QString& fallback, const QString& path,
                 const QString& reason, const QString& makerFolder = {});
    // The framework's file-error report: the path and the reason, no launcher text.
    Outcome FileFail(const QString& path, const QString& reason);

    QString m_exeFolder;
    LauncherTextTable m_texts;
    ProcessStarter m_starter;
};
