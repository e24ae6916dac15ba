// Kelvary, the heel-jacquard editor. Hosmera starts it for one layer; see KelvaryApp.h.
#include "common/widgets/InputGate.h"
#include "common/widgets/QtMessageBoxes.h"
#include "heeleditor/widgets/KelvaryApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvary"));
    // The run ends when the main frame closes, and only then (see CQuitOnClose): a frame
    // transient for Hosmera's window is not counted among the program's windows, so a message
    // box closed over it would otherwise count as the last window closed and end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // The designer's clicks and keys are taken in the order given, each where it would have gone
    // one by one.
    CInputGate inputGate;
    // A scripted run is unattended: its messages are written to the error output and answered
    // with the button that does nothing, instead of waiting for a click.
    CQtMessageBoxes boxes;
    const bool scripted = !qEnvironmentVariableIsEmpty(kelvary::kKelvaryScriptEnv);
    CMessageBoxServiceScope scope(scripted ? nullptr : &boxes);
    int code = kelvary::kScriptFailedExitCode;
    {
        kelvary::CMyKelvaryApp kelvary;
        // Refused blocks end the run at once, as a close without applying does.
        if (kelvary.InitInstance()) code = kelvary.Refused() ? 0 : app.exec();
        kelvary.ExitInstance();
    }
    return code;
}
