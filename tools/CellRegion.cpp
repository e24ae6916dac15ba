/*
 * Builds sets of cells as bit planes and answers questions about them by shifting and masking
 * 64-bit words. The builders pass finished words to Hold, which shares them read-only between
 * copies of a region; when the last copy goes, its deleter offers the plane to a small store, from
 * which RecycledPlane can hand it out again. Queries subtract m_origin to get from layer cells to
 * plane bits, and rely on no bit being set outside m_box. Moving a region therefore changes only
 * its box and origin.
 */
#include "tools/CellRegion.h"
#include "tools/Coordinates.h"

#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#define HOS_PLANE_POISON(v) HOS_POISON_REGION((v).data(), (v).capacity() * sizeof(std::uint64_t))
#define HOS_PLANE_UNPOISON(v) HOS_UNPOISON_REGION((v).data(), (v).capacity() * sizeof(std::uint64_t))

namespace {

using toolcoords::FitsLong;

// The storage of a few large planes whose last region is gone, for the next pick of the same
// size; smaller planes are freed.
class PlaneStore
{
public:
    static constexpr std::size_t kMinWords = (std::size_t(1) << 20) / sizeof(std::uint64_t);
    static constexpr std::size_t kMaxPlanes = 2;

    std::vector<std::uint64_t> Take(std::size_t words)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = 0; i < m_kept.size(); ++i) {
            const std::size_t capacity = m_kept[i].capacity();
            // At most about half of a reused plane may go to waste: a request for 200000 words
            // accepts capacities from 200000 to 400001.
            if (capacity >= words && capacity / 2 <= words) {
                std::vector<std::uint64_t> plane = std::move(m_kept[i]);
                m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
                // Moving the vector only passes on its pointer, so the storage can stay poisoned
                // until here; the caller must be able to write it.
                HOS_PLANE_UNPOISON(plane);
                return plane;
            }
        }
        return {};
    }

    void Give(std::vector<std::uint64_t>&& plane)
    {
        if (plane.capacity() < kMinWords) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        // This runs inside a shared pointer's deleter, which must not throw. When the list cannot
        // grow, the plane stays with the caller and is freed there.
        try {
            m_kept.push_back(std::move(plane));
        } catch (const std::bad_alloc&) {
            return;
        }
        // A kept plane is no region's: a read through a pointer kept from its region is reported.
        HOS_PLANE_POISON(m_kept.back());
        if (m_kept.size() > kMaxPlanes) {
            HOS_PLANE_UNPOISON(m_kept.front());
            m_kept.erase(m_kept.begin());
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::vector<std::uint64_t>> m_kept;
};

// Never destroyed, so that a region freed during the program's exit still finds it.
PlaneStore& Store()
{
    static PlaneStore* store = new PlaneStore;
    return *store;
}

} // namespace

std::vector<std::uint64_t> CCellRegion::RecycledPlane(std::size_t words)
{
    // The vector keeps its former size, which can differ from words, and is empty when nothing
    // fits; the caller has to size it.
    return Store().Take(words);
}

std::shared_ptr<const std::vector<std::uint64_t>> CCellRegion::Hold(std::vector<std::uint64_t> plane)
{
    // Should the shared count not be made, the pointer takes the deleter itself: the plane goes
    // back to the store and nothing is freed twice.
    return std::shared_ptr<const std::vector<std::uint64_t>>(
        new std::vector<std::uint64_t>(std::move(plane)), [](const std::vector<std::uint64_t>* p) {
            // The vector was created non-const, so casting const away to move its storage out is
            // allowed. A plane too small to keep is not moved from, and the delete frees it.
            Store().Give(std::move(*const_cast<std::vector<std::uint64_t>*>(p)));
            delete p;
        });
}

CCellRegion CCellRegion::FromRect(const RECT& rect)
{
    CCellRegion region;
    if (IsRectEmpty(rect)) return region;
    const qint64 w = qint64(rect.right) - rect.left, h = qint64(rect.bottom) - rect.top;
    if (!CCellLayer::IsValidSize(w, h)) return CCellRegion();
    const int words = int((w + 63) / 64);
    try {
        std::vector<std::uint64_t> bits(std::size_t(words) * std::size_t(h), ~std::uint64_t{0});
        // Bits past the width must be 0. Width 70 takes two words, and the second becomes 2^6 - 1,
        // leaving six bits; at a multiple of 64 the formula would clear a full word, hence the
        // test.
        if (w % 64)
            for (qint64 y = 0; y < h; ++y) bits[std::size_t(y * words + words - 1)] = (std::uint64_t{1} << (w % 64)) - 1;
        region.m_bits = Hold(std::move(bits));
    } catch (const std::bad_alloc&) {
        return CCellRegion();
    }
    region.m_words = words;
    region.m_origin = POINT{rect.left, rect.top};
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
        // Skipping rows without a set cell also guarantees that the backward search below stops.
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
    if (!FitsLong(l) || !FitsLong(t) || !FitsLong(r) || !FitsLong(b)) return region;
    const int w = right - left + 1, h = bottom - top + 1;
    const int words = (w + 63) / 64;
    try {
        std::vector<std::uint64_t> bits(std::size_t(words) * std::size_t(h), 0);
        for (int y = top; y <= bottom; ++y) {
            const BYTE* src = mask.Row(y) + left;
            std::uint64_t* dst = bits.data() + std::size_t(y - top) * std::size_t(words);
            for (int x = 0; x < w; ++x)
                if (src[x]) dst[x >> 6] |= std::uint64_t{1} << (x & 63);
        }
        region.m_bits = Hold(std::move(bits));
    } catch (const std::bad_alloc&) {
        return CCellRegion();
    }
    region.m_words = words;
    region.m_origin = POINT{LONG(l), LONG(t)};
    region.m_box = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return region;
}

// The caller answers for the bits: box must lie within the plane's columns and not start below 0,
// and no bit may be set outside it, not even in spare words after the last row, since CellCount
// adds up the whole vector.
CCellRegion CCellRegion::FromBitPlane(std::vector<std::uint64_t> plane, int wordsPerRow, const RECT& box, POINT origin)
{
    CCellRegion region;
    if (IsRectEmpty(box) || wordsPerRow <= 0) return region;
    const qint64 l = qint64(origin.x) + box.left, t = qint64(origin.y) + box.top;
    const qint64 r = qint64(origin.x) + box.right, b = qint64(origin.y) + box.bottom;
    if (!FitsLong(l) || !FitsLong(t) || !FitsLong(r) || !FitsLong(b)) return region;
    if (qint64(plane.size()) < qint64(wordsPerRow) * box.bottom) return region;
    try {
        region.m_bits = Hold(std::move(plane));
    } catch (const std::bad_alloc&) {
        return CCellRegion();
    }
    region.m_words = wordsPerRow;
    // The origin stays that of plane bit (0, 0), not of the box: with origin.x 100 and box.left 3
    // the region starts at cell 103, which is plane column 3.
    region.m_origin = origin;
    region.m_box = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    return region;
}

bool CCellRegion::Offset(qint64 dx, qint64 dy)
{
    if (IsEmpty()) return true;
    const qint64 l = m_box.left + dx, t = m_box.top + dy, r = m_box.right + dx, b = m_box.bottom + dy;
    // The origin can lie above or left of the box, so it needs its own range check; nothing is
    // stored until all values fit.
    const qint64 ox = m_origin.x + dx, oy = m_origin.y + dy;
    if (!FitsLong(l) || !FitsLong(t) || !FitsLong(r) || !FitsLong(b) || !FitsLong(ox) || !FitsLong(oy)) return false;
    m_box = RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
    m_origin = POINT{LONG(ox), LONG(oy)};
    return true;
}

bool CCellRegion::Contains(qint64 x, qint64 y) const
{
    // This also turns away an empty region, whose m_bits may be null.
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom) return false;
    const qint64 px = x - m_origin.x, py = y - m_origin.y;
    return ((*m_bits)[std::size_t(py * m_words + (px >> 6))] >> (px & 63)) & 1;
}

std::uint64_t CCellRegion::Bits64(qint64 x, qint64 y) const
{
    if (y < m_box.top || y >= m_box.bottom || x >= m_box.right || x + 64 <= m_box.left) return 0;
    const std::uint64_t* row = m_bits->data() + std::size_t((y - m_origin.y) * m_words);
    const qint64 px = x - m_origin.x;
    // Words outside the row read as 0.
    const auto word = [&](qint64 w) { return w >= 0 && w < m_words ? row[std::size_t(w)] : std::uint64_t{0}; };
    // Division rounded down, so that s stays within 0..63. For px = -10, w is -1 and s is 54: word
    // -1 reads as 0 and word 0 moves up by 10, putting plane column 0 at bit 10.
    const qint64 w = px >= 0 ? px / 64 : -((-px + 63) / 64);
    const int s = int(px - w * 64);
    const std::uint64_t lo = word(w), hi = word(w + 1);
    // Shifting a 64-bit value by 64 is undefined, so the aligned case returns its word directly.
    return s == 0 ? lo : (lo >> s) | (hi << (64 - s));
}

qint64 CCellRegion::CellCount() const
{
    qint64 n = 0;
    if (m_bits)
        for (std::uint64_t w : *m_bits) n += std::popcount(w);
    return n;
}

bool CCellRegion::TakesWholeBox() const
{
    if (IsEmpty() || !m_bits) return false;
    for (qint64 y = m_box.top; y < m_box.bottom; ++y)
        if (!TakesRowSpan(y, m_box.left, m_box.right)) return false;
    return true;
}

bool CCellRegion::TakesRowSpan(qint64 y, qint64 x0, qint64 x1) const
{
    // Tested first, so that an empty span counts as taken even in an empty region.
    if (x1 <= x0) return true;
    // Only cells of the box are set: a span that leaves it is not taken.
    if (IsEmpty() || !m_bits || y < m_box.top || y >= m_box.bottom || x0 < m_box.left || x1 > m_box.right)
        return false;
    // Plane columns first..last of the row, word by word.
    const qint64 first = x0 - m_origin.x, last = x1 - 1 - m_origin.x;
    const qint64 w0 = first >> 6, w1 = last >> 6;
    // For columns 3..70, head drops bits 0..2 of word 0 and tail keeps bits 0..6 of word 1.
    const std::uint64_t head = ~std::uint64_t{0} << (first & 63);
    const std::uint64_t tail = ~std::uint64_t{0} >> (63 - (last & 63));
    const std::uint64_t* row = m_bits->data() + std::size_t((y - m_origin.y) * m_words);
    if (w0 == w1) return (row[w0] & head & tail) == (head & tail);
    if ((row[w0] & head) != head || (row[w1] & tail) != tail) return false;
    std::uint64_t all = ~std::uint64_t{0};
    for (qint64 w = w0 + 1; w < w1; ++w) all &= row[w];
    return all == ~std::uint64_t{0};
}

bool CCellRegion::operator==(const CCellRegion& other) const
{
    if (IsEmpty() || other.IsEmpty()) return IsEmpty() == other.IsEmpty();
    if (!(m_box == other.m_box)) return false;
    // Equal regions may have different origins and row sizes, so cells are compared through Bits64
    // rather than the planes' words directly.
    for (qint64 y = m_box.top; y < m_box.bottom; ++y)
        for (qint64 x = m_box.left; x < m_box.right; x += 64) {
            std::uint64_t keep = ~std::uint64_t{0};
            if (m_box.right - x < 64) keep = (std::uint64_t{1} << (m_box.right - x)) - 1;
            if ((Bits64(x, y) ^ other.Bits64(x, y)) & keep) return false;
        }
    return true;
}
