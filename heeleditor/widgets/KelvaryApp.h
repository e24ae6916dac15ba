// The heel editor as a program: its start-up (the string table, the canvas from the shared
// blocks, the document and the main window shown maximised) and its shut-down. Started with the
// environment variable HOS_KELVARY_SCRIPT naming a file, it runs that file's actions through
// its own window after start (see KelvaryFrameRules.h) and closes when they are done; the
// hand-over tests drive the real program that way.
#pragma once

#include "heeleditor/CanvasHandoff.h"
#include "heeleditor/HeelExpansion.h"
#include "heeleditor/KelvaryDoc.h"
#include "heeleditor/KelvaryFrameRules.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QString>

#include <QWidget>
#include <QWindow>

#include <memory>

namespace kelvary {

class CMainFrame;

inline constexpr char kKelvaryScriptEnv[] = "HOS_KELVARY_SCRIPT";
// Exit code of a run whose script could not be read or stopped at a step.
inline constexpr int kScriptFailedExitCode = 2;

// Runs the steps of a script on the frame, one after another from the event loop, each through
// the widgets a designer would use: the tool box, the colour bar, the view's mouse events and the
// frame's commands.
class CScriptRunner : public QObject
{
    Q_OBJECT
public:
    CScriptRunner(CMainFrame& frame, std::vector<ScriptStep> steps, QObject* parent = nullptr);
    // Starts the run; finished(true) when every step ran, finished(false) at the first step that
    // could not (a cell outside the canvas, a disabled command).
    void Start();
    QString Error() const { return m_strError; }

signals:
    void finished(bool ok);

private:
    void RunNext();
    bool RunStep(const ScriptStep& step);

    CMainFrame& m_frame;
    std::vector<ScriptStep> m_steps;
    std::size_t m_nNext = 0;
    bool m_bPressed = false;
    QString m_strError;
};

// Ends the program when the frame closes: the program does not quit on its last window closed
// (a transient frame would never count as one, and a box closed over it would).
class CQuitOnClose : public QObject
{
public:
    explicit CQuitOnClose(QWidget* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pFrame;
};

class CMyKelvaryApp
{
public:
    CMyKelvaryApp();
    ~CMyKelvaryApp();
    CMyKelvaryApp(const CMyKelvaryApp&) = delete;
    CMyKelvaryApp& operator=(const CMyKelvaryApp&) = delete;

    // Loads the string table, reads the canvas of the blocks the command line names (none: a
    // blank canvas), creates the document and the main window and shows it maximised (show =
    // false keeps it hidden, for tests), above the window "--parent-window ID" names; starts the
    // script when the environment names one. False when the script cannot be read. Blocks that
    // cannot be a heel layer are refused with a message: no window is made (Refused).
    bool InitInstance(bool show = true, const QStringList& arguments = QCoreApplication::arguments());
    // Releases the shared blocks the run wrote (those it created are removed).
    void ExitInstance();

    // The blocks handed over were refused at start-up: the program ends at once, writing nothing.
    bool Refused() const { return m_canvas.refusal != StartupRefusal::None; }
    CMainFrame* Frame() const { return m_pFrame.get(); }
    CKelvaryDoc& Document() { return m_doc; }
    CanvasState& Canvas() { return m_canvas; }
    HeelSettings& Heel() { return m_heel; }

private:
    bool StartScript(const QString& path);

    CanvasState m_canvas;
    HeelSettings m_heel;
    CKelvaryDoc m_doc;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CScriptRunner> m_pScript;
    std::unique_ptr<QWindow> m_pParentWindow; // Hosmera's window, when it named one
    std::unique_ptr<CQuitOnClose> m_pQuitOnClose;
};

} // namespace kelvary
