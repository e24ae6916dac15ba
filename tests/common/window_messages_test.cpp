// The messages between editors, panes and views: their names and numbers, and a message reaching
// its handler at once with its parameters.
#include "common/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

// Checks the table of messages and the way SendMessage delivers to a CMessageTarget. The table
// test ties each entry's name to the number behind its id pointer and, for registered entries, to
// the result of registering the name again. The delivery tests install lambdas that write into
// locals of the test, then compare the return value and those locals straight after the call, so
// they hold only while sending is synchronous. Targets are reached by pointer and by handle, and a
// handle has to stop working once its target is destroyed.
TEST(WindowMessages, TableNamesEveryMessageWithItsNumber)
{
    const auto table = WindowMessageTable();
    ASSERT_EQ(table.size(), 12u);
    std::set<UINT> numbers;
    for (const WindowMessageInfo& info : table) {
        const QString name = QLatin1String(info.name);
        SCOPED_TRACE(info.name);
        EXPECT_EQ(WindowMessageName(*info.id), name);
        // Only registered entries are held to the range; a fixed number such as 1124 is checked by
        // value further down.
        if (info.registered) {
            EXPECT_GE(*info.id, kFirstRegisteredMessage);
            EXPECT_LE(*info.id, kLastRegisteredMessage);
            // The same name gives the same number however often it is registered.
            EXPECT_EQ(RegisterWindowMessage(name), *info.id);
            EXPECT_EQ(RegisterWindowMessage(name), *info.id);
        }
        numbers.insert(*info.id);
    }
    // The set drops duplicates, so equal sizes prove that no two messages share a number.
    EXPECT_EQ(numbers.size(), table.size());
    // Positions are pinned as well as names: an entry put in ahead of these would shift them and
    // fail here.
    EXPECT_EQ(table[11].name, std::string("VIEWMSG_MOVEZOOM"));
    EXPECT_FALSE(table[11].registered);
    EXPECT_EQ(VIEWMSG_MOVEZOOM, 1124u);
    EXPECT_EQ(std::string(table[10].name), "WM_SETCMBOPTION");
    EXPECT_EQ(std::string(table[4].name), "VELTAMSG_INSERTSETP");

    // A new name gets a number of its own; no name gets none.
    const UINT other = RegisterWindowMessage(QStringLiteral("SOME_OTHER_MESSAGE"));
    EXPECT_FALSE(numbers.contains(other));
    EXPECT_GE(other, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    // The name lookup answers for the table's messages only, so a number registered outside it
    // gives an empty name.
    EXPECT_EQ(WindowMessageName(other), QString());
}

struct FakeChainPart
{
    int type = 0;
};

TEST(WindowMessages, SendReachesTheHandlerWithItsParameters)
{
    CMessageTarget editor;
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    // Both lengths travel in one LPARAM: 200 and 180 differ and give 0, while 200 twice gives
    // kMessageFailed. The pair is logged before the comparison, so the refused message is counted
    // in seen too.
    editor.OnMessage(VELTAMSG_STICKLENCHANGED, [&](WPARAM w, LPARAM l) -> LRESULT {
        seen.emplace_back(w, l);
        return LOWORD(DWORD(l)) == HIWORD(DWORD(l)) ? kMessageFailed : 0;
    });
    FakeChainPart* inserted = nullptr;
    WPARAM position = 0;
    editor.OnMessage(VELTAMSG_INSERTSETP, [&](WPARAM w, LPARAM l) -> LRESULT {
        position = w;
        inserted = ParamToPtr<FakeChainPart>(l);
        return 0;
    });
    // The low word says who sent the message and the high word carries the value, so a 5 packed
    // with kCircleRowSelSource comes back as 5.
    editor.OnMessage(VELTAMSG_CIRCLEROWSELCHANGED, [&](WPARAM w, LPARAM) -> LRESULT {
        return LOWORD(DWORD(w)) == kCircleRowSelSource ? HIWORD(DWORD(w)) : kMessageFailed;
    });

    EXPECT_EQ(SendMessage(&editor, VELTAMSG_STICKLENCHANGED, 0, MAKELPARAM(200, 180)), 0);
    EXPECT_EQ(SendMessage(editor.GetSafeHwnd(), VELTAMSG_STICKLENCHANGED, 0, MAKELPARAM(200, 200)), kMessageFailed);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(LOWORD(DWORD(seen[0].second)), 200);
    EXPECT_EQ(HIWORD(DWORD(seen[0].second)), 180);

    FakeChainPart part{6};
    EXPECT_EQ(SendMessage(&editor, VELTAMSG_INSERTSETP, 3, PtrToLParam(&part)), 0);
    EXPECT_EQ(position, 3u);
    // Comparing addresses shows that the pointer survives the trip through LPARAM; the part itself
    // is not copied.
    EXPECT_EQ(inserted, &part);

    EXPECT_EQ(SendMessage(&editor, VELTAMSG_CIRCLEROWSELCHANGED, MAKEWPARAM(kCircleRowSelSource, 5), 0), 5);

    // A target may handle messages in its own window procedure.
    struct View : CMessageTarget
    {
        int zooms = 0;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
        {
            if (msg != VIEWMSG_MOVEZOOM)
                return CMessageTarget::WindowProc(msg, w, l);
            // Only the LPARAM is added: sending 1 and 2 must leave 2, where swapped parameters
            // would leave 1.
            zooms += int(l);
            return 0;
        }
    } view;
    EXPECT_EQ(SendMessage(&view, VIEWMSG_MOVEZOOM, 1, 2), 0);
    EXPECT_EQ(view.zooms, 2);
}

TEST(WindowMessages, UnhandledOrMissingTargetGivesZero)
{
    auto pane = std::make_unique<CMessageTarget>();
    int calls = 0;
    pane->OnMessage(VELTAMSG_SAVEMAINLOOPDATA, [&](WPARAM, LPARAM) -> LRESULT { ++calls; return kMessageFailed; });
    EXPECT_EQ(SendMessage(pane.get(), VIEWMSG_CATMAPPATTERN, 0, 0), 0);
    // The cast picks the pointer form of the target, as Handle(0) below picks the handle form.
    EXPECT_EQ(SendMessage(static_cast<CMessageTarget*>(nullptr), VELTAMSG_SAVEMAINLOOPDATA, 0, 0), 0);
    EXPECT_EQ(SendMessage(CMessageTarget::Handle(0), VELTAMSG_SAVEMAINLOOPDATA, 0, 0), 0);
    EXPECT_EQ(SendMessage(pane.get(), VELTAMSG_SAVEMAINLOOPDATA, 0, 0), kMessageFailed);

    // An empty handler removes the entry.
    pane->OnMessage(VELTAMSG_SAVEMAINLOOPDATA, nullptr);
    EXPECT_FALSE(pane->HandlesMessage(VELTAMSG_SAVEMAINLOOPDATA));
    EXPECT_EQ(SendMessage(pane.get(), VELTAMSG_SAVEMAINLOOPDATA, 0, 0), 0);

    // A message to a pane that is gone reaches nobody, even when a new pane takes its place.
    pane->OnMessage(VELTAMSG_SAVEMAINLOOPDATA, [&](WPARAM, LPARAM) -> LRESULT { ++calls; return kMessageFailed; });
    // Taken while the pane is alive, because the stale value is what the checks after reset()
    // need.
    const CMessageTarget::Handle handle = pane->GetSafeHwnd();
    EXPECT_TRUE(IsWindow(handle));
    pane.reset();
    auto next = std::make_unique<CMessageTarget>();
    next->OnMessage(VELTAMSG_SAVEMAINLOOPDATA, [&](WPARAM, LPARAM) -> LRESULT { ++calls; return kMessageFailed; });
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_NE(next->GetSafeHwnd(), handle);
    EXPECT_EQ(SendMessage(handle, VELTAMSG_SAVEMAINLOOPDATA, 0, 0), 0);
    // Three handlers share this counter, and only the one send that returned kMessageFailed may
    // have raised it.
    EXPECT_EQ(calls, 1);
}
