/*
 * Gives a message box one of three ways to its answer. HosMessageBox looks at the hold count first
 * and, if it is above zero, logs the text and returns the safe answer; otherwise the box goes to
 * the installed service, or to the silent one when none is set. The service pointer and the count
 * are shared by the whole program.
 */
#include "platform/MessageBox.h"

#include <QtGlobal>

namespace {

class SilentService : public IMessageBoxService
{
public:
    int Show(const QString& text, const QString& caption, UINT flags) override
    {
        const int answer = SafeMessageBoxAnswer(flags);
        qWarning("Message box with no message-box service, answered %d: %s: %s", answer, qUtf8Printable(caption),
                 qUtf8Printable(text));
        return answer;
    }
};

SilentService g_silent;
IMessageBoxService* g_service = nullptr;
// A count and not a flag: with two holds alive, boxes stay held until both are gone.
int g_holds = 0;

} // namespace

int SafeMessageBoxAnswer(UINT flags)
{
    // The mask strips the icon and default-button bits: 0x24, a yes/no box with a question icon,
    // gives 4 and so IDNO.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

IMessageBoxService& MessageBoxService() { return g_service ? *g_service : g_silent; }

void SetMessageBoxService(IMessageBoxService* service) { g_service = service; }

int HosMessageBox(const QString& text, const QString& caption, UINT flags)
{
    if (g_holds > 0) {
        const int answer = SafeMessageBoxAnswer(flags);
        qWarning("Message box held back while waiting for another program, answered %d: %s: %s", answer,
                 qUtf8Printable(caption), qUtf8Printable(text));
        return answer;
    }
    return MessageBoxService().Show(text, caption, flags);
}

CMessageBoxHold::CMessageBoxHold() { ++g_holds; }

CMessageBoxHold::~CMessageBoxHold() { --g_holds; }

bool AreMessageBoxesHeld() { return g_holds > 0; }

int CScriptedMessageBoxes::Show(const QString& text, const QString& caption, UINT flags)
{
    shown.push_back({text, caption, flags});
    if (answers.empty()) return SafeMessageBoxAnswer(flags);
    const int a = answers.front();
    answers.pop_front();
    return a;
}

CMessageBoxServiceScope::CMessageBoxServiceScope(IMessageBoxService* service)
    : m_previous(g_service)
{
    g_service = service;
}

// Nested scopes must end in reverse order of creation, as each puts back the service it found.
CMessageBoxServiceScope::~CMessageBoxServiceScope() { g_service = m_previous; }
