#include "platform/x11/XcbKeyEvents.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kOpcode = 131;

// An XInput 2 device event as xcb hands it on: the 32 bytes of the wire event's start, the
// sequence number xcb puts in at byte 32, then the rest of the wire event (extra words of 4 bytes).
std::vector<uint8_t> DeviceEvent(uint16_t type, uint16_t device, uint16_t source, uint32_t extraWords, int x, int y)
{
    std::vector<uint8_t> bytes(36 + extraWords * 4, 0);
    const auto put16 = [&](std::size_t at, uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    const auto put32 = [&](std::size_t at, uint32_t v) {
        if (at + 4 <= bytes.size()) std::memcpy(bytes.data() + at, &v, 4);
    };
    bytes[0] = 35; // GenericEvent
    bytes[1] = uint8_t(kOpcode);
    put32(4, extraWords);
    put16(8, type);
    put16(10, device);
    put32(12, 4242); // time
    put32(16, 1);    // the button
    put32(36, uint32_t(x) << 16);
    put32(40, uint32_t(y) << 16);
    if (bytes.size() >= 58) put16(56, source);
    return bytes;
}

} // namespace

// Each pointer event comes as the physical device's own and as the master pointer's copy; only
// the master's is what the program's mouse input is made of. A short event reads as far as it goes.
TEST(XInputEvents, TheMasterPointersCopyIsToldFromTheDevicesOwn)
{
    struct Case
    {
        const char* name;
        uint16_t type, device, source;
        uint32_t extraWords;
        XInputKind kind;
        bool hasPlace, fromSlave;
    };
    const Case cases[] = {
        {"master's press", 4, 2, 4, 11, XInputKind::ButtonPress, true, false},
        {"device's own press", 4, 4, 4, 11, XInputKind::ButtonPress, true, true},
        {"master's move", 6, 2, 4, 11, XInputKind::Motion, true, false},
        {"device's own release", 5, 4, 4, 11, XInputKind::ButtonRelease, true, true},
        {"too short for the source", 6, 4, 4, 3, XInputKind::Motion, true, false},
        {"too short for the place", 6, 2, 4, 1, XInputKind::Motion, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = DeviceEvent(c.type, c.device, c.source, c.extraWords, 317, 163);
        const XInputEvent read = ReadXInputEvent(QByteArrayLiteral("xcb_generic_event_t"), bytes.data(), kOpcode);
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.time, 4242u);
        EXPECT_EQ(read.hasPlace, c.hasPlace);
        if (c.hasPlace) {
            EXPECT_EQ(read.rootX, 317);
            EXPECT_EQ(read.rootY, 163);
        }
        EXPECT_EQ(read.fromSlave, c.fromSlave);
    }
    // Another extension's event is none of these.
    const std::vector<uint8_t> other = DeviceEvent(4, 2, 4, 11, 1, 1);
    EXPECT_EQ(ReadXInputEvent(QByteArrayLiteral("xcb_generic_event_t"), other.data(), kOpcode + 1).kind, XInputKind::None);
}
