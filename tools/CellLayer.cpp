#include "tools/CellLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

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

std::shared_ptr<BYTE> CCellLayer::Allocate(qint64 bytes)
{
    if (bytes <= 0) return nullptr;
    BYTE* bits = static_cast<BYTE*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!bits) return nullptr;
    try {
        return std::shared_ptr<BYTE>(bits, [](BYTE* p) { std::free(p); });
    } catch (const std::bad_alloc&) {
        std::free(bits);
        return nullptr;
    }
}

bool CCellLayer::Create(int width, int height, BYTE fill)
{
    if (!IsValidSize(width, height)) return false;
    const qint64 stride = StrideFor(width);
    std::shared_ptr<BYTE> bits;
    if (stride * height > 0) {
        bits = Allocate(stride * height);
        if (!bits) return false;
    }
    m_width = width;
    m_height = height;
    m_stride = static_cast<int>(stride);
    m_buffer = std::move(bits);
    m_data = m_buffer.get();
    m_mayShare = false;
    if (fill != 0) Fill(fill);
    return true;
}

CCellLayer::CCellLayer(const CCellLayer& other)
    : m_width(other.m_width), m_height(other.m_height), m_stride(other.m_stride)
{
    if (other.m_data) {
        const qint64 bytes = other.ByteCount();
        BYTE* bits = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bytes)));
        if (!bits) throw std::bad_alloc();
        std::memcpy(bits, other.m_data, static_cast<size_t>(bytes));
        try {
            m_buffer = std::shared_ptr<BYTE>(bits, [](BYTE* p) { std::free(p); });
        } catch (...) {
            std::free(bits);
            throw;
        }
        m_data = bits;
    }
}

CCellLayer& CCellLayer::operator=(const CCellLayer& other)
{
    if (this != &other) {
        if (other.m_data && !IsShared() && m_data && ByteCount() == other.ByteCount()) {
            // Same size: the buffer is reused, as a vector's would be.
            std::memcpy(m_data, other.m_data, static_cast<size_t>(other.ByteCount()));
            m_width = other.m_width;
            m_height = other.m_height;
            m_stride = other.m_stride;
            m_mayShare = false;
        } else {
            CCellLayer copy(other);
            *this = std::move(copy);
        }
    }
    return *this;
}

CCellLayer::CCellLayer(CCellLayer&& other) noexcept
    : m_width(std::exchange(other.m_width, 0)), m_height(std::exchange(other.m_height, 0)),
      m_stride(std::exchange(other.m_stride, 0)), m_buffer(std::move(other.m_buffer)),
      m_data(std::exchange(other.m_data, nullptr)), m_mayShare(std::exchange(other.m_mayShare, false))
{
}

CCellLayer& CCellLayer::operator=(CCellLayer&& other) noexcept
{
    if (this != &other) {
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
        m_stride = std::exchange(other.m_stride, 0);
        m_buffer = std::move(other.m_buffer);
        other.m_buffer.reset();
        m_data = std::exchange(other.m_data, nullptr);
        m_mayShare = std::exchange(other.m_mayShare, false);
    }
    return *this;
}

void CCellLayer::ShareFrom(const CCellLayer& other)
{
    if (this == &other) return;
    m_width = other.m_width;
    m_height = other.m_height;
    m_stride = other.m_stride;
    m_buffer = other.m_buffer;
    m_data = other.m_data;
    m_mayShare = other.m_mayShare = m_buffer != nullptr;
}

void CCellLayer::DetachSlow()
{
    if (IsShared()) {
        CCellLayer own(*this);
        *this = std::move(own);
    }
    m_mayShare = false;
}

std::vector<BYTE> CCellLayer::PackedCells() const
{
    const std::size_t w = static_cast<std::size_t>(m_width);
    std::vector<BYTE> cells(w * static_cast<std::size_t>(m_height));
    for (int y = 0; y < m_height && w > 0; ++y)
        std::memcpy(cells.data() + static_cast<std::size_t>(y) * w, Row(y), w);
    return cells;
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
    m_buffer.reset();
    m_data = nullptr;
    m_mayShare = false;
}

int CCellLayer::Get(qint64 x, qint64 y) const
{
    if (!Contains(x, y)) return -1;
    return m_data[y * m_stride + x];
}

BYTE CCellLayer::Value(qint64 x, qint64 y, BYTE outside) const
{
    const int v = Get(x, y);
    return v < 0 ? outside : static_cast<BYTE>(v);
}

bool CCellLayer::Set(qint64 x, qint64 y, BYTE value)
{
    if (!Contains(x, y)) return false;
    Detach();
    m_data[y * m_stride + x] = value;
    return true;
}

void CCellLayer::Fill(BYTE value)
{
    for (int y = 0; y < m_height; ++y) std::memset(Row(y), value, static_cast<size_t>(m_width));
}

BYTE* CCellLayer::Row(qint64 y)
{
    if (y < 0 || y >= m_height || m_width == 0) return nullptr;
    Detach();
    return m_data + y * m_stride;
}

const BYTE* CCellLayer::Row(qint64 y) const
{
    if (y < 0 || y >= m_height || m_width == 0) return nullptr;
    return m_data + y * m_stride;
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
