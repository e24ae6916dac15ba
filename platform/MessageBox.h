// Message boxes as a service: the programs show QMessageBox, tests script the answers.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON2 = 0x100; // the second button is the default one

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message and returns the button chosen (IDOK, IDYES, ...).
class IMessageBoxService
{
public:
    virtual ~IMessageBoxService() = default;
    virtual int Show(const QString& text, const QString& caption, UINT flags) = 0;
};

// The answer that goes ahead with nothing: the box's Cancel button, else No, else Abort; OK for
// a box that has only OK.
int SafeMessageBoxAnswer(UINT flags);

// The service in force; never null. Until a program or a test installs its own, a silent one
// answers every box with SafeMessageBoxAnswer (never with its first button: a question is never
// taken for a yes) and logs its text.
IMessageBoxService& MessageBoxService();
// Installs a service (not owned); null restores the silent default.
void SetMessageBoxService(IMessageBoxService* service);

// Convenience: shows through the service in force; while boxes are held (below), answers with
// SafeMessageBoxAnswer and logs the text instead.
int HosMessageBox(const QString& text, const QString& caption, UINT flags = MB_OK);

// While an object of this class exists, no box is shown: the program waits for another one and
// drops the user's input, so a box (opened by a timer, say) could never be answered and would
// hold the wait for good. Each box is answered with SafeMessageBoxAnswer and its text logged.
class CMessageBoxHold
{
public:
    CMessageBoxHold();
    ~CMessageBoxHold();
    CMessageBoxHold(const CMessageBoxHold&) = delete;
    CMessageBoxHold& operator=(const CMessageBoxHold&) = delete;
};
bool AreMessageBoxesHeld();

// A service for tests: records each box and answers from a queue (SafeMessageBoxAnswer when the
// queue is empty).
class CScriptedMessageBoxes : public IMessageBoxService
{
public:
    struct Shown
    {
        QString text;
        QString caption;
        UINT flags = 0;
    };

    int Show(const QString& text, const QString& caption, UINT flags) override;

    std::deque<int> answers;
    std::vector<Shown> shown;
};

// Installs a service for the lifetime of the object.
class CMessageBoxServiceScope
{
public:
    explicit CMessageBoxServiceScope(IMessageBoxService* service);
    ~CMessageBoxServiceScope();
    CMessageBoxServiceScope(const CMessageBoxServiceScope&) = delete;
    CMessageBoxServiceScope& operator=(const CMessageBoxServiceScope&) = delete;

private:
    IMessageBoxService* m_previous;
};
