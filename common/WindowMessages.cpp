/*
 * Gives message names their numbers and delivers messages to targets found by handle. A target
 * enters the live map when constructed and leaves it when destroyed. SendMessage resolves a handle
 * through that map and calls WindowProc directly, so the handler has finished when it returns; a
 * message without a handler goes to DefWindowProc. Neither the name registry nor the live map has
 * a lock, so callers must not use them from several threads at once.
 */
#include "common/WindowMessages.h"

#include <QHash>

#include <array>

namespace {

struct Registry
{
    QHash<QString, UINT> numbers;
    UINT next = kFirstRegisteredMessage;
};

Registry& MessageRegistry()
{
    // Built at the first call, so registrations made while globals are still being initialised
    // find it ready.
    static Registry registry;
    return registry;
}

struct Targets
{
    std::unordered_map<CMessageTarget::Handle, CMessageTarget*> live;
    CMessageTarget::Handle next = 1;
};

Targets& LiveTargets()
{
    // The first target's constructor builds this map, so it is destroyed after targets with static
    // lifetime, whose destructors still use it.
    static Targets targets;
    return targets;
}

} // namespace

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Registry& registry = MessageRegistry();
    const auto found = registry.numbers.constFind(name);
    // Known names are looked up before the range is checked, so they keep their number even when
    // no new one is left.
    if (found != registry.numbers.constEnd())
        return *found;
    if (registry.next > kLastRegisteredMessage)
        return 0;
    const UINT number = registry.next++;
    registry.numbers.insert(name, number);
    return number;
}

// These run from top to bottom at start-up, each taking the next free number. The numbers depend
// on that order and hold for this run only.
const UINT VELTAMSG_CIRCLEROWSELCHANGED = RegisterWindowMessage(QStringLiteral("VELTAMSG_CIRCLEROWSELCHANGED"));
const UINT VELTAMSG_ACTIONCHANGED = RegisterWindowMessage(QStringLiteral("VELTAMSG_ACTIONCHANGED"));
const UINT VELTAMSG_CHAINPOSRESTRICT = RegisterWindowMessage(QStringLiteral("VELTAMSG_CHAINPOSRESTRICT"));
const UINT VELTAMSG_STICKLENCHANGED = RegisterWindowMessage(QStringLiteral("VELTAMSG_STICKLENCHANGED"));
const UINT VELTAMSG_INSERTSETP = RegisterWindowMessage(QStringLiteral("VELTAMSG_INSERTSETP"));
const UINT VIEWMSG_DOCHANGECOLOR = RegisterWindowMessage(QStringLiteral("VIEWMSG_DOCHANGECOLOR"));
const UINT VIEWMSG_CATMAPPATTERN = RegisterWindowMessage(QStringLiteral("VIEWMSG_CATMAPPATTERN"));
const UINT VELTAMSG_ADDMAINLOOPSETTING = RegisterWindowMessage(QStringLiteral("VELTAMSG_ADDMAINLOOPSETTING"));
const UINT VELTAMSG_SENDMAINLOOPDATA = RegisterWindowMessage(QStringLiteral("VELTAMSG_SENDMAINLOOPDATA"));
const UINT VELTAMSG_SAVEMAINLOOPDATA = RegisterWindowMessage(QStringLiteral("VELTAMSG_SAVEMAINLOOPDATA"));
const UINT WM_SETCMBOPTION = RegisterWindowMessage(QStringLiteral("WM_SETCMBOPTION"));

namespace {

// Gives the constant an address, which the table below needs for each entry.
constexpr UINT kMoveZoom = VIEWMSG_MOVEZOOM;

// The table holds addresses, so a lookup reads each number as it stands at that moment.
const std::array<WindowMessageInfo, 12> kMessages = {{
    {"VELTAMSG_CIRCLEROWSELCHANGED", &VELTAMSG_CIRCLEROWSELCHANGED, true},
    {"VELTAMSG_ACTIONCHANGED", &VELTAMSG_ACTIONCHANGED, true},
    {"VELTAMSG_CHAINPOSRESTRICT", &VELTAMSG_CHAINPOSRESTRICT, true},
    {"VELTAMSG_STICKLENCHANGED", &VELTAMSG_STICKLENCHANGED, true},
    {"VELTAMSG_INSERTSETP", &VELTAMSG_INSERTSETP, true},
    {"VIEWMSG_DOCHANGECOLOR", &VIEWMSG_DOCHANGECOLOR, true},
    {"VIEWMSG_CATMAPPATTERN", &VIEWMSG_CATMAPPATTERN, true},
    {"VELTAMSG_ADDMAINLOOPSETTING", &VELTAMSG_ADDMAINLOOPSETTING, true},
    {"VELTAMSG_SENDMAINLOOPDATA", &VELTAMSG_SENDMAINLOOPDATA, true},
    {"VELTAMSG_SAVEMAINLOOPDATA", &VELTAMSG_SAVEMAINLOOPDATA, true},
    {"WM_SETCMBOPTION", &WM_SETCMBOPTION, true},
    {"VIEWMSG_MOVEZOOM", &kMoveZoom, false},
}};

} // namespace

std::span<const WindowMessageInfo> WindowMessageTable() { return kMessages; }

QString WindowMessageName(UINT msg)
{
    // 0 is also what a failed registration leaves in its variable, so it must not match such an
    // entry.
    if (msg == 0)
        return QString();
    for (const WindowMessageInfo& info : kMessages)
        if (*info.id == msg)
            return QLatin1String(info.name);
    return QString();
}

CMessageTarget::CMessageTarget()
{
    Targets& targets = LiveTargets();
    // Handles count up from 1 and a freed one is not given out again, so an old handle finds
    // nothing instead of a newer target.
    m_hWnd = targets.next++;
    targets.live.emplace(m_hWnd, this);
}

CMessageTarget::~CMessageTarget() { LiveTargets().live.erase(m_hWnd); }

CMessageTarget* CMessageTarget::FromHandle(Handle handle)
{
    const Targets& targets = LiveTargets();
    const auto found = targets.live.find(handle);
    return found == targets.live.end() ? nullptr : found->second;
}

void CMessageTarget::OnMessage(UINT msg, Handler handler)
{
    // An empty handler removes the entry, so WindowProc does not meet one it cannot call.
    if (handler)
        m_map[msg] = std::move(handler);
    else
        m_map.erase(msg);
}

LRESULT CMessageTarget::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto found = m_map.find(msg);
    if (found == m_map.end())
        return DefWindowProc(msg, wParam, lParam);
    // A handler may replace its own entry while it runs: call a copy.
    const Handler handler = found->second;
    // The target is not touched after this call.
    return handler(wParam, lParam);
}

// The sender cannot tell this 0 from a handler's own 0.
LRESULT CMessageTarget::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

LRESULT SendMessage(CMessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return target ? target->WindowProc(msg, wParam, lParam) : 0;
}

LRESULT SendMessage(CMessageTarget::Handle target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(CMessageTarget::FromHandle(target), msg, wParam, lParam);
}

bool IsWindow(CMessageTarget::Handle target) { return CMessageTarget::FromHandle(target) != nullptr; }
