#include "tools/CellLayer.h"

#include <algorithm>
#include <cstring>
#include <new>

CCellLayer::CCellLayer(int width, int height, BYTE fill)
{
    Create(width, height, fill);
}

bool CCellLayer::IsValidSize(qint64 width, qint64 height)
{
    if (width < 0 || height < 0 || width > kMaxBytes || height > kMaxBytes) return false;
    const qint64 stride = StrideFor(width);
    if (stride > kMaxBytes) return false;
    return stride * height <= kMaxBytes;
}

bool CCellLayer::Create(int width, int height, BYTE fill)
{
    if (!IsValidSize(width, height)) return false;
    const qint64 stride = StrideFor(width);
    std::vector<BYTE> bits;
    try {
        bits.assign(static_cast<size_t>(stride * height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_stride = static_cast<int>(stride);
    m_bits.swap(bits);
    if (fill != 0) Fill(fill);
    return true;
}

bool CCellLayer::Assign(int width, int height, const BYTE* data, qint64 stride, qint64 available, bool bottomUp)
{
    if (!IsValidSize(width, height) || stride < width || available < 0) return false;
    if (height > 0 && width > 0) {
        if (!data) return false;
        // The last row read must end inside the block: stride × (height - 1) + width bytes.
        if (stride > kMaxBytes) return false;
        const qint64 needed = stride * (height - 1) + width;
        if (needed > available) return false;
    }
    CCellLayer fresh;
    if (!fresh.Create(width, height)) return false;
    for (int y = 0; y < height && width > 0; ++y) {
        const qint64 src = bottomUp ? height - 1 - y : y;
        std::memcpy(fresh.Row(y), data + src * stride, static_cast<size_t>(width));
    }
    *this = std::move(fresh);
    return true;
}

void CCellLayer::Clear()
{
    m_width = m_height = m_stride = 0;
    std::vector<BYTE>().swap(m_bits);
}

int CCellLayer::Get(qint64 x, qint64 y) const
{
    if (!Contains(x, y)) return -1;
    return m_bits[static_cast<size_t>(y * m_stride + x)];
}

BYTE CCellLayer::Value(qint64 x, qint64 y, BYTE outside) const
{
    const int v = Get(x, y);
    return v < 0 ? outside : static_cast<BYTE>(v);
}

bool CCellLayer::Set(qint64 x, qint64 y, BYTE value)
{
    if (!Contains(x, y)) return false;
    m_bits[static_cast<size_t>(y * m_stride + x)] = value;
    return true;
}

void CCellLayer::Fill(BYTE value)
{
    for (int y = 0; y < m_height; ++y) std::memset(Row(y), value, static_cast<size_t>(m_width));
}

BYTE* CCellLayer::Row(qint64 y)
{
    if (y < 0 || y >= m_height || m_width == 0) return nullptr;
    return m_bits.data() + y * m_stride;
}

const BYTE* CCellLayer::Row(qint64 y) const
{
    if (y < 0 || y >= m_height || m_width == 0) return nullptr;
    return m_bits.data() + y * m_stride;
}

CCellLayer CCellLayer::Copy(const RECT& rect) const
{
    CCellLayer out;
    const qint64 w = qint64(rect.right) - rect.left;
    const qint64 h = qint64(rect.bottom) - rect.top;
    if (!IsValidSize(w, h) || !out.Create(static_cast<int>(w), static_cast<int>(h))) return CCellLayer();
    // The part of rect that lies in this layer.
    const qint64 x0 = std::max<qint64>(rect.left, 0), x1 = std::min<qint64>(rect.right, m_width);
    const qint64 y0 = std::max<qint64>(rect.top, 0), y1 = std::min<qint64>(rect.bottom, m_height);
    if (x0 >= x1) return out;
    for (qint64 y = y0; y < y1; ++y)
        std::memcpy(out.Row(y - rect.top) + (x0 - rect.left), Row(y) + x0, static_cast<size_t>(x1 - x0));
    return out;
}

bool CCellLayer::operator==(const CCellLayer& other) const
{
    if (m_width != other.m_width || m_height != other.m_height) return false;
    for (int y = 0; y < m_height && m_width > 0; ++y)
        if (std::memcmp(Row(y), other.Row(y), static_cast<size_t>(m_width)) != 0) return false;
    return true;
}

QImage CCellLayer::ToImage(const QList<QRgb>& colours) const
{
    if (IsEmpty()) return QImage();
    QImage image(m_width, m_height, QImage::Format_Indexed8);
    if (image.isNull()) return QImage();
    QList<QRgb> table = colours.mid(0, 256);
    while (table.size() < 256) table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(image.scanLine(y), Row(y), static_cast<size_t>(m_width));
    return image;
}

QImage CCellLayer::ToImage(const COLORREF* table, int count) const
{
    return ToImage(ColoursFromTable(table, count));
}

QList<QRgb> CCellLayer::ColoursFromTable(const COLORREF* table, int count)
{
    QList<QRgb> colours;
    if (!table || count <= 0) return colours;
    count = std::min(count, 256);
    colours.reserve(count);
    for (int i = 0; i < count; ++i)
        colours.append(qRgb(GetRValue(table[i]), GetGValue(table[i]), GetBValue(table[i])));
    return colours;
}
