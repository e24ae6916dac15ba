// The window messages by which the chain editors, the pattern-loop dialog, the colour-change
// dialog, the main frame and the pattern views talk to one another instead of calling one
// another. Eleven are registered by name when the program starts, one is a private number. A
// message goes to a target object (a window) and is handled there at once, on the caller's
// thread; the caller gets the handler's result.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// The numbers the registration hands out: 0xC000 up to 0xFFFF, as the system's own.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

// Two words in one parameter, the low word first (LOWORD and HIWORD take them apart again).
constexpr DWORD MAKELONG(unsigned lo, unsigned hi) { return DWORD((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) { return WPARAM(MAKELONG(lo, hi)); }
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) { return LPARAM(MAKELONG(lo, hi)); }

// A pointer carried in a message parameter, and back.
template <class T> LPARAM PtrToLParam(T* p) { return reinterpret_cast<LPARAM>(p); }
template <class T> WPARAM PtrToWParam(T* p) { return reinterpret_cast<WPARAM>(p); }
template <class T> T* ParamToPtr(std::uintptr_t v) { return reinterpret_cast<T*>(v); }
template <class T> T* ParamToPtr(std::intptr_t v) { return reinterpret_cast<T*>(v); }

// The number of a message name for this run: the same name always gives the same number, a new
// name the next free one. 0 for an empty name or when every number is taken. The numbers differ
// from run to run; nothing may be stored that depends on them.
UINT RegisterWindowMessage(const QString& name);

// The messages of the program, registered before main runs (read them from main on, never from
// another global's initialiser).
extern const UINT VELTAMSG_CIRCLEROWSELCHANGED;
extern const UINT VELTAMSG_ACTIONCHANGED;
extern const UINT VELTAMSG_CHAINPOSRESTRICT;
extern const UINT VELTAMSG_STICKLENCHANGED;
extern const UINT VELTAMSG_INSERTSETP;
extern const UINT VIEWMSG_DOCHANGECOLOR;
extern const UINT VIEWMSG_CATMAPPATTERN;
extern const UINT VELTAMSG_ADDMAINLOOPSETTING;
extern const UINT VELTAMSG_SENDMAINLOOPDATA;
extern const UINT VELTAMSG_SAVEMAINLOOPDATA;
extern const UINT WM_SETCMBOPTION;
// The private move-and-zoom message of the pattern views (not registered).
constexpr UINT VIEWMSG_MOVEZOOM = WM_USER + 100;
static_assert(VIEWMSG_MOVEZOOM == 1124);

// The fixed parts of the parameters.
// VELTAMSG_CIRCLEROWSELCHANGED: low word of wParam, the high word is the selected row.
constexpr unsigned kCircleRowSelSource = 13;
// VIEWMSG_DOCHANGECOLOR: wParam.
constexpr WPARAM kDoChangeColorReplace = 0;
constexpr WPARAM kDoChangeColorSwap = 1;
// WM_SETCMBOPTION: the flags in wParam.
constexpr WPARAM kCmbOptionSelectionColours = 1; // colours used in the active view's selection
constexpr WPARAM kCmbOptionViewLegend = 2;       // the active view's legend
// The result of a message a handler refuses.
constexpr LRESULT kMessageFailed = -1;

// One entry of the table of messages.
struct WindowMessageInfo
{
    const char* name;  // the registered name, or the name of the private number
    const UINT* id;    // the global holding the number
    bool registered;   // false for the private number
};

// Every message of the program, in the order of the table above.
std::span<const WindowMessageInfo> WindowMessageTable();
// The name of a message number; empty when the table has no such message.
QString WindowMessageName(UINT msg);

// A window that messages can be sent to. A derived class fills its message map (OnMessage) or
// overrides WindowProc. Each target has a handle that stays unique for the run: a message sent
// to the handle of a target that no longer exists reaches nobody.
class CMessageTarget
{
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
    using Handle = std::uint64_t; // 0 is no window

    CMessageTarget();
    virtual ~CMessageTarget();
    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    Handle GetSafeHwnd() const { return m_hWnd; }
    // The living target of a handle; null for 0 or a target that has been destroyed.
    static CMessageTarget* FromHandle(Handle handle);

    // The message-map entry of msg (replaces an earlier one; an empty handler removes it).
    void OnMessage(UINT msg, Handler handler);
    bool HandlesMessage(UINT msg) const { return m_map.contains(msg); }

    // Handles one message: its map entry, else DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // What an unhandled message gives: 0.
    static LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    Handle m_hWnd;
    std::unordered_map<UINT, Handler> m_map;
};

// Delivers a message at once and gives the target's result; 0 when there is no target (null
// pointer, 0 or a destroyed target's handle) or the target does not handle the message.
LRESULT SendMessage(CMessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(CMessageTarget::Handle target, UINT msg, WPARAM wParam, LPARAM lParam);
// True while the handle's target exists.
bool IsWindow(CMessageTarget::Handle target);
