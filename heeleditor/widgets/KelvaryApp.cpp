#include "heeleditor/widgets/KelvaryApp.h"

#include "heeleditor/widgets/HeelIcons.h"

#include "common/CanvasSharedMemory.h"
#include "common/LanguageCodes.h"
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "heeleditor/KelvaryStrings.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/DrawView.h"
#include "heeleditor/widgets/KelvaryMainFrame.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace kelvary {

namespace {

// The language of the heel editor's interface: Chinese (PRC).
constexpr LCID kInterfaceLanguage = 2052;

} // namespace

// ---------------------------------------------------------------------------------------------
// The script

CScriptRunner::CScriptRunner(CMainFrame& frame, std::vector<ScriptStep> steps, QObject* parent)
    : QObject(parent), m_frame(frame), m_steps(std::move(steps))
{
}

void CScriptRunner::Start() { QTimer::singleShot(0, this, &CScriptRunner::RunNext); }

void CScriptRunner::RunNext()
{
    if (m_nNext >= m_steps.size()) {
        emit finished(true);
        return;
    }
    const ScriptStep step = m_steps[m_nNext++];
    if (!RunStep(step)) {
        if (m_strError.isEmpty()) m_strError = QStringLiteral("line %1: the step could not be run").arg(step.line);
        emit finished(false);
        return;
    }
    // Apply (when it wrote the picture back) and exit end the run: the window is closing.
    if (step.kind == ScriptStep::Command && (m_frame.Applied() || step.a == int(kIdAppExit))) {
        emit finished(true);
        return;
    }
    QTimer::singleShot(0, this, &CScriptRunner::RunNext);
}

bool CScriptRunner::RunStep(const ScriptStep& step)
{
    CDrawView* view = m_frame.View();
    switch (step.kind) {
    case ScriptStep::Tool:
        m_frame.ToolBox()->SelectTool(step.a);
        return m_frame.CurrentToolType() == step.a;
    case ScriptStep::Fore: m_frame.ColorBar()->SetForeground(HeelColor(step.a)); return true;
    case ScriptStep::Back: m_frame.ColorBar()->SetBackground(HeelColor(step.a)); return true;
    case ScriptStep::Command: return m_frame.RunCommand(UINT(step.a));
    case ScriptStep::Title:
        if (m_frame.windowTitle() == step.text) return true;
        m_strError = QStringLiteral("line %1: the title is \"%2\"").arg(step.line).arg(m_frame.windowTitle());
        return false;
    case ScriptStep::Press:
    case ScriptStep::Move:
    case ScriptStep::Release: break;
    }
    if (step.a >= view->CanvasWidth() || step.b >= view->CanvasHeight()) {
        m_strError = QStringLiteral("line %1: the cell lies outside the canvas").arg(step.line);
        return false;
    }
    // The cell's middle in the viewport, scrolled into sight first when it lies outside.
    const int z = view->CellSize();
    const QPoint pixel(step.a * z + z / 2, step.b * z + z / 2);
    QPoint client = pixel - view->ScrollPos();
    if (!view->viewport()->rect().contains(client)) {
        view->SetScrollPos(QPoint(std::max(0, pixel.x() - z * 2), std::max(0, pixel.y() - z * 2)));
        client = pixel - view->ScrollPos();
    }
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = m_bPressed ? Qt::LeftButton : Qt::NoButton;
    if (step.kind == ScriptStep::Press) {
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        buttons = Qt::LeftButton;
        m_bPressed = true;
    } else if (step.kind == ScriptStep::Release) {
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        buttons = Qt::NoButton;
        m_bPressed = false;
    }
    QWidget* target = view->viewport();
    QMouseEvent event(type, QPointF(client), QPointF(target->mapToGlobal(client)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The application

CQuitOnClose::CQuitOnClose(QWidget* frame) : m_pFrame(frame) { frame->installEventFilter(this); }

bool CQuitOnClose::eventFilter(QObject* watched, QEvent* event)
{
    // The frame hidden by its close (not by a minimise, which the window system reports).
    if (watched == m_pFrame && event->type() == QEvent::Hide && !event->spontaneous() && !m_pFrame->isVisible())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return QObject::eventFilter(watched, event);
}

CMyKelvaryApp::CMyKelvaryApp() { m_heel.heelType = -1; }

CMyKelvaryApp::~CMyKelvaryApp()
{
    m_pScript.reset();
    m_pQuitOnClose.reset();
    m_pFrame.reset();
    CSettingsStore::SetReporter(nullptr);
    CSettingsStore::ForgetReports();
    m_pParentWindow.reset();
}

bool CMyKelvaryApp::InitInstance(bool show, const QStringList& arguments)
{
    // The interface is Chinese (language 2052); without its table the texts in the code are used.
    if (!LoadKelvaryStringTable(QStringLiteral("CHS")))
        std::fprintf(stderr, "kelvary: the Chinese string table could not be loaded\n");
    // Qt's own texts (message-box buttons, file-dialog labels) in the same language.
    InstallQtTranslations(LanguageLocale(kInterfaceLanguage));
    // The canvas from the shared blocks Hosmera named: a blank 144 x 400 canvas without them.
    m_canvas = ReadCanvasAtStartup(CanvasBlockNamesFromArguments(arguments));
    if (m_canvas.refusal != StartupRefusal::None) {
        // What Hosmera's blocks hold is no heel layer: the designer is told, and the program ends
        // without a window and without writing anything back (see Refused).
        HosMessageBox(StartupRefusalText(m_canvas.refusal), LoadResString(IDS_APP_TITLE, QStringLiteral("Heel Jacquard")),
                      MB_OK | MB_ICONERROR);
        return true;
    }
    // The gaps the layer's overlap marks were made with, so that the apply puts them back there.
    InferGapsFromCanvas(m_canvas.pixels, m_canvas.size.width, m_canvas.size.height, m_heel);

    // The program's icon, also when it runs on its own.
    QApplication::setWindowIcon(KelvaryProgramIcon());
    m_pFrame = std::make_unique<CMainFrame>(m_canvas, m_heel);
    m_pFrame->setWindowIcon(KelvaryProgramIcon());
    m_pFrame->InitialUpdate(&m_doc);
    m_pFrame->setWindowTitle(LoadResString(IDS_APP_TITLE, QStringLiteral("Heel Jacquard")));
    // Above Hosmera, which waits for it: on X11 the window becomes a dialog-type window transient
    // for Hosmera's (WM_TRANSIENT_FOR, which X11 sets for dialog windows only), so that a window
    // manager keeps it above Hosmera even when Hosmera's window is clicked; without a window
    // manager the newer window is on top, and Hosmera, taking no input while it waits, is never
    // raised over it.
    if (const std::optional<quint64> parent = ParentWindowFromArguments(arguments);
        parent && QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_pParentWindow.reset(QWindow::fromWinId(WId(*parent)));
        if (m_pParentWindow) {
            m_pFrame->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                     | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
            m_pFrame->winId();
            if (QWindow* window = m_pFrame->windowHandle()) window->setTransientParent(m_pParentWindow.get());
        }
    }
    // The frame's close ends the run (the program does not quit when its last window closes: a
    // box closed over a transient frame would count as that).
    m_pQuitOnClose = std::make_unique<CQuitOnClose>(m_pFrame.get());
    if (show) {
        m_pFrame->showMaximized();
        m_pFrame->raise();
        m_pFrame->activateWindow();
    }
    // A settings file that cannot be used is named over the window, and left alone: the run
    // goes on with the defaults (and Hosmera, waiting for the editor, is not kept waiting).
    const CSettingsStore settings(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsProgram));
    if (const QString message = settings.UnusableMessage(); !message.isEmpty() && settings.ClaimReport())
        HosMessageBox(message, m_pFrame->windowTitle(), MB_OK | MB_ICONWARNING);
    // Settings that cannot be written later in the run are said once too, under the same caption.
    CSettingsStore::SetReporter([caption = m_pFrame->windowTitle()](const QString& message) {
        HosMessageBox(message, caption, MB_OK | MB_ICONWARNING);
    });

    const QString script = qEnvironmentVariable(kKelvaryScriptEnv);
    return script.isEmpty() || StartScript(script);
}

bool CMyKelvaryApp::StartScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxScriptBytes) {
        std::fprintf(stderr, "kelvary: the script %s cannot be read\n", qPrintable(path));
        return false;
    }
    const ScriptParse parse = ParseKelvaryScript(QString::fromUtf8(file.read(kMaxScriptBytes + 1)));
    if (!parse.error.isEmpty()) {
        std::fprintf(stderr, "kelvary: script %s: %s\n", qPrintable(path), qPrintable(parse.error));
        return false;
    }
    m_pScript = std::make_unique<CScriptRunner>(*m_pFrame, parse.steps);
    QObject::connect(m_pScript.get(), &CScriptRunner::finished, m_pFrame.get(), [this](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "kelvary: %s\n", qPrintable(m_pScript->Error()));
            QCoreApplication::exit(kScriptFailedExitCode);
            return;
        }
        // A script that did not close the editor closes it now, as the close box does.
        m_pFrame->close();
    });
    m_pScript->Start();
    return true;
}

void CMyKelvaryApp::ExitInstance()
{
    m_pScript.reset();
    m_pQuitOnClose.reset();
    m_pFrame.reset();
    CSettingsStore::SetReporter(nullptr);
    CSettingsStore::ForgetReports();
    m_pParentWindow.reset();
    ReleaseCanvasSharedMemory();
}

} // namespace kelvary
