#include "platform/MessageBox.h"

namespace {

int firstButton(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

class SilentService : public IMessageBoxService
{
public:
    int Show(const QString&, const QString&, UINT flags) override { return firstButton(flags); }
};

SilentService g_silent;
IMessageBoxService* g_service = nullptr;

} // namespace

IMessageBoxService& MessageBoxService() { return g_service ? *g_service : g_silent; }

void SetMessageBoxService(IMessageBoxService* service) { g_service = service; }

int HosMessageBox(const QString& text, const QString& caption, UINT flags)
{
    return MessageBoxService().Show(text, caption, flags);
}

int CScriptedMessageBoxes::Show(const QString& text, const QString& caption, UINT flags)
{
    shown.push_back({text, caption, flags});
    if (answers.empty()) return firstButton(flags);
    const int a = answers.front();
    answers.pop_front();
    return a;
}

CMessageBoxServiceScope::CMessageBoxServiceScope(IMessageBoxService* service)
    : m_previous(g_service)
{
    g_service = service;
}

CMessageBoxServiceScope::~CMessageBoxServiceScope() { g_service = m_previous; }
