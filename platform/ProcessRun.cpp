#include "platform/ProcessRun.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

int g_dropping = 0; // input drops alive

// Drops the user's input to every object of the application while it is installed.
class CInputDrop : public QObject
{
public:
    CInputDrop()
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
        ++g_dropping;
    }
    ~CInputDrop() override
    {
        --g_dropping;
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, so that no shortcut of the windows is tried with the key.
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            event->ignore();
            return true;
        case QEvent::Close:
            // The window system's close box; the program's own closing is never refused.
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ProcessRunResult RunProcessAndWait(const QString& program, const QStringList& arguments)
{
    ProcessRunResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] { ended = true; loop.quit(); });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    process.start();
    if (!process.waitForStarted(-1)) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    if (!ended && process.state() != QProcess::NotRunning) {
        // The input is handled, and dropped, while it comes: a loop that only held it back would
        // deliver it all when the wait ends.
        CInputDrop drop;
        // Nor can a box be answered meanwhile: none is shown.
        const CMessageBoxHold hold;
        loop.exec();
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

bool IsDroppingInput() { return g_dropping > 0; }

bool IsProcessRunning(qint64 pid)
{
    if (pid < 1 || pid != qint64(pid_t(pid))) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
