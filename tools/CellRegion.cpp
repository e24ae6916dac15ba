#include "tools/CellRegion.h"

#include <algorithm>
#include <limits>

CCellRegion CCellRegion::FromRect(const RECT& rect)
{
    CCellRegion region;
    if (IsRectEmpty(rect)) return region;
    const qint64 w = qint64(rect.right) - rect.left, h = qint64(rect.bottom) - rect.top;
    if (!CCellLayer::IsValidSize(w, h) || !region.m_mask.Create(static_cast<int>(w), static_cast<int>(h), 1))
        return CCellRegion();
    region.m_box = rect;
    return region;
}

CCellRegion CCellRegion::FromMask(const CCellLayer& mask, POINT origin)
{
    // The bounding box of the set cells, in mask coordinates: per row the first and the last set
    // cell.
    int left = std::numeric_limits<int>::max(), top = left, right = -1, bottom = -1;
    const int width = mask.Width();
    for (int y = 0; y < mask.Height(); ++y) {
        const BYTE* row = mask.Row(y);
        int first = 0;
        while (first < width && !row[first]) ++first;
        if (first == width) continue;
        int last = width - 1;
        while (!row[last]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    CCellRegion region;
    if (right < 0) return region;
    const qint64 l = qint64(origin.x) + left, t = qint64(origin.y) + top;
    const qint64 r = qint64(origin.x) + right + 1, b = qint64(origin.y) + bottom + 1;
    constexpr qint64 lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    if (l < lo || t < lo || r > hi || b > hi) return region;
    const int w = right - left + 1;
    if (!region.m_mask.Create(w, bottom - top + 1)) return CCellRegion();
    for (int y = top; y <= bottom; ++y) {
        const BYTE* src = mask.Row(y) + left;
        BYTE* dst = region.m_mask.Row(y - top);
        for (int x = 0; x < w; ++x) dst[x] = src[x] ? 1 : 0;
    }
    region.m_box = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return region;
}

bool CCellRegion::Offset(qint64 dx, qint64 dy)
{
    if (IsEmpty()) return true;
    const qint64 l = m_box.left + dx, t = m_box.top + dy, r = m_box.right + dx, b = m_box.bottom + dy;
    constexpr qint64 lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    if (l < lo || t < lo || r > hi || b > hi) return false;
    m_box = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return true;
}

bool CCellRegion::Contains(qint64 x, qint64 y) const
{
    return m_mask.Value(x - m_box.left, y - m_box.top, 0) != 0;
}

qint64 CCellRegion::CellCount() const
{
    qint64 n = 0;
    for (int y = 0; y < m_mask.Height(); ++y) {
        const BYTE* row = m_mask.Row(y);
        n += std::count(row, row + m_mask.Width(), BYTE(1));
    }
    return n;
}

bool CCellRegion::operator==(const CCellRegion& other) const
{
    if (IsEmpty() || other.IsEmpty()) return IsEmpty() == other.IsEmpty();
    return m_box == other.m_box && m_mask == other.m_mask;
}
