#include "tools/CellLayer.h"

#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

// A kept buffer is no layer's: an access through a pointer kept from the freed layer is reported
// as it would be for freed memory.
#define HOS_POOL_POISON(p, n) HOS_POISON_REGION((p), (n))
#define HOS_POOL_UNPOISON(p, n) HOS_UNPOISON_REGION((p), (n))

namespace {

// A layer of a large pattern lies far above the allocator's mapping threshold: every new buffer
// is fresh memory that the kernel maps page by page at its first touch, and every freed one is
// given back at once. An edit that frees a layer and makes another of the same size (an undo and
// its redo, a new pick of the wand) would pay both each time; a few freed large buffers are kept
// here for the next layer of their size instead.
class BufferPool
{
public:
    static constexpr std::size_t kMinBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxBuffers = 4;
    static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

    // A kept buffer of exactly bytes bytes (its old cells still in it), or nullptr.
    BYTE* Take(std::size_t bytes)
    {
        if (bytes < kMinBytes) return nullptr;
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = m_count; i-- > 0;) {
            if (m_free[i].bytes != bytes) continue;
            BYTE* bits = m_free[i].bits;
            m_total -= bytes;
            for (std::size_t j = i + 1; j < m_count; ++j) m_free[j - 1] = m_free[j];
            --m_count;
            HOS_POOL_UNPOISON(bits, bytes);
            return bits;
        }
        return nullptr;
    }

    // Keeps a freed buffer; the oldest kept ones are given back once there are too many.
    void Give(BYTE* bits, std::size_t bytes)
    {
        if (!bits) return;
        if (bytes < kMinBytes || bytes > kMaxBytes) {
            std::free(bits);
            return;
        }
        HOS_POOL_POISON(bits, bytes);
        Entry spill[kMaxBuffers + 1];
        std::size_t spilled = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_free[m_count++] = Entry{bits, bytes};
            m_total += bytes;
            while (m_count > kMaxBuffers || m_total > kMaxBytes) {
                spill[spilled++] = m_free[0];
                m_total -= m_free[0].bytes;
                for (std::size_t j = 1; j < m_count; ++j) m_free[j - 1] = m_free[j];
                --m_count;
            }
        }
        for (std::size_t i = 0; i < spilled; ++i) {
            HOS_POOL_UNPOISON(spill[i].bits, spill[i].bytes);
            std::free(spill[i].bits);
        }
    }

private:
    struct Entry
    {
        BYTE* bits = nullptr;
        std::size_t bytes = 0;
    };
    std::mutex m_mutex;
    Entry m_free[kMaxBuffers + 1];
    std::size_t m_count = 0;
    std::size_t m_total = 0;
};

// A new buffer of a large layer: on huge pages where the system gives them on request, so that its
// first touch maps a few large pages instead of thousands of small ones.
BYTE* NewBuffer(std::size_t size, bool zero)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (size >= 2 * kHugePage) {
        void* bits = nullptr;
        if (posix_memalign(&bits, kHugePage, size) != 0) return nullptr;
        madvise(bits, size / kHugePage * kHugePage, MADV_HUGEPAGE);
        if (zero) std::memset(bits, 0, size);
        return static_cast<BYTE*>(bits);
    }
#endif
    return static_cast<BYTE*>(zero ? std::calloc(size, 1) : std::malloc(size));
}

// Never destroyed, so that a layer freed during the program's exit still finds it.
BufferPool& Pool()
{
    static BufferPool* pool = new BufferPool;
    return *pool;
}

} // namespace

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

std::shared_ptr<BYTE> CCellLayer::Allocate(qint64 bytes, bool zero)
{
    if (bytes <= 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(bytes);
    BYTE* bits = Pool().Take(size);
    if (bits) {
        // A kept buffer still holds the cells of the layer it came from.
        if (zero) std::memset(bits, 0, size);
    } else {
        bits = NewBuffer(size, zero);
    }
    if (!bits) return nullptr;
    try {
        return std::shared_ptr<BYTE>(bits, [size](BYTE* p) { Pool().Give(p, size); });
    } catch (const std::bad_alloc&) {
        // The pointer has already handed the buffer to its deleter, so it is in the pool again.
        return nullptr;
    }
}

quint64 CCellLayer::Stamp() const
{
    static std::atomic<quint64> next{0};
    if (m_stamp == 0) m_stamp = next.fetch_add(1, std::memory_order_relaxed) + 1;
    return m_stamp;
}

bool CCellLayer::Create(int width, int height, BYTE fill)
{
    if (!Make(width, height, true)) return false;
    if (fill != 0) Fill(fill);
    return true;
}

bool CCellLayer::CreateForOverwrite(int width, int height)
{
    return Make(width, height, false);
}

bool CCellLayer::Make(int width, int height, bool zero)
{
    if (!IsValidSize(width, height)) return false;
    const qint64 stride = StrideFor(width);
    std::shared_ptr<BYTE> bits;
    if (stride * height > 0) {
        bits = Allocate(stride * height, zero);
        if (!bits) return false;
    }
    m_width = width;
    m_height = height;
    m_stride = static_cast<int>(stride);
    m_buffer = std::move(bits);
    m_data = m_buffer.get();
    m_mayShare = false;
    m_stamp = 0;
    return true;
}

CCellLayer::CCellLayer(const CCellLayer& other)
    : m_width(other.m_width), m_height(other.m_height), m_stride(other.m_stride), m_stamp(other.m_stamp)
{
    if (other.m_data) {
        // Every byte is copied, padding included: a kept buffer needs no clearing first.
        const qint64 bytes = other.ByteCount();
        m_buffer = Allocate(bytes, false);
        if (!m_buffer) throw std::bad_alloc();
        std::memcpy(m_buffer.get(), other.m_data, static_cast<size_t>(bytes));
        m_data = m_buffer.get();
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
            m_stamp = other.m_stamp;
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
      m_data(std::exchange(other.m_data, nullptr)), m_mayShare(std::exchange(other.m_mayShare, false)),
      m_stamp(std::exchange(other.m_stamp, 0))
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
        m_stamp = std::exchange(other.m_stamp, 0);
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
    m_stamp = other.Stamp();
}

void CCellLayer::DetachSlow()
{
    if (IsShared()) {
        CCellLayer own(*this);
        *this = std::move(own);
    }
    m_mayShare = false;
    m_stamp = 0;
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
    m_stamp = 0;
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
    if (!IsValidSize(w, h)) return CCellLayer();
    // The whole layer: the copy holds this buffer until one of the two is written to.
    if (rect.left == 0 && rect.top == 0 && w == m_width && h == m_height) {
        out.ShareFrom(*this);
        return out;
    }
    // A rect on the layer has every cell written below, and only the row padding cleared (this
    // layer's padding is 0, as the copy's must be): full-width rows go over in one copy.
    if (w > 0 && h > 0 && rect.left >= 0 && rect.top >= 0 && rect.right <= m_width && rect.bottom <= m_height) {
        if (!out.CreateForOverwrite(static_cast<int>(w), static_cast<int>(h))) return CCellLayer();
        const qint64 stride = out.Stride();
        if (rect.left == 0 && w == m_width) {
            std::memcpy(out.Row(0), Row(rect.top), static_cast<size_t>(stride * h));
            return out;
        }
        for (qint64 y = 0; y < h; ++y) {
            BYTE* dst = out.Row(y);
            std::memcpy(dst, Row(rect.top + y) + rect.left, static_cast<size_t>(w));
            std::memset(dst + w, 0, static_cast<size_t>(stride - w));
        }
        return out;
    }
    if (!out.Create(static_cast<int>(w), static_cast<int>(h))) return CCellLayer();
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
