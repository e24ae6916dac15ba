// The small set of Windows value types the file formats and records are written in.
// Rectangles keep the Windows meaning: right and bottom are exclusive.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using COLORREF = std::uint32_t; // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each channel is cut to its low byte before it is placed, so a value outside 0..255 wraps instead
// of spilling into its neighbour: RGB(256, 0, 0) is 0. Red sits lowest: RGB(255, 128, 0) is
// 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// The low byte comes first in the arguments: MAKEWORD(0x34, 0x12) is 0x1234, and LOBYTE and HIBYTE
// take it apart again.
constexpr WORD MAKEWORD(int lo, int hi) { return static_cast<WORD>((lo & 0xFF) | ((hi & 0xFF) << 8)); }
constexpr BYTE LOBYTE(unsigned v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(unsigned v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

struct POINT
{
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;  // exclusive
    LONG bottom = 0; // exclusive

    // Needs no + 1, because right is exclusive; negative while the edges are swapped.
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    friend bool operator==(const RECT&, const RECT&) = default;
};

inline RECT MakeRect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
inline void SetRect(RECT* rc, LONG l, LONG t, LONG r, LONG b) { *rc = RECT{l, t, r, b}; }
inline void SetRectEmpty(RECT* rc) { *rc = RECT{}; }
// Swapped edges count as empty too, so a rectangle dragged up or left needs NormalizeRect before
// it is tested, intersected or united.
inline bool IsRectEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }
inline bool PtInRect(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}
inline void OffsetRect(RECT* rc, LONG dx, LONG dy)
{
    rc->left += dx; rc->right += dx; rc->top += dy; rc->bottom += dy;
}
// Moves both edges of an axis, so the width changes by twice dx. Negative values shrink, and
// nothing stops at zero: a width of 10 with dx = -6 becomes -2, which IsRectEmpty reports as
// empty.
inline void InflateRect(RECT* rc, LONG dx, LONG dy)
{
    rc->left -= dx; rc->right += dx; rc->top -= dy; rc->bottom += dy;
}
// Swaps the edges so that left <= right and top <= bottom.
inline void NormalizeRect(RECT* rc)
{
    if (rc->left > rc->right) { LONG t = rc->left; rc->left = rc->right; rc->right = t; }
    if (rc->top > rc->bottom) { LONG t = rc->top; rc->top = rc->bottom; rc->bottom = t; }
}
// The common part of a and b; an empty intersection gives the empty rectangle and false.
inline bool IntersectRect(RECT* out, const RECT& a, const RECT& b)
{
    // Worked out in a local first, so out may point to a or b. Rectangles that merely touch share
    // nothing: right = 10 against left = 10 gives a width of 0, hence empty.
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (IsRectEmpty(r)) { *out = RECT{}; return false; }
    *out = r;
    return true;
}
// The smallest rectangle holding both; empty rectangles are ignored.
inline bool UnionRect(RECT* out, const RECT& a, const RECT& b)
{
    // With both empty, the result is the zeroed rectangle and false, whatever coordinates the
    // empty ones had.
    if (IsRectEmpty(a)) { *out = IsRectEmpty(b) ? RECT{} : b; return !IsRectEmpty(*out); }
    if (IsRectEmpty(b)) { *out = a; return true; }
    *out = RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
    return true;
}
