// Kelvary's side of the hand-over: the start-up canvas from the shared blocks (defaults, hostile
// sizes, short or missing blocks refused), the load and apply transforms as inverse steps for
// even and odd widths (an unedited apply gives the layer back whole), the write-back with the
// start-up size, and the program's folders.
#include "heeleditor/CanvasHandoff.h"
#include "platform/NamedMapping.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace kelvary;

namespace {

class CanvasHandoffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv(kCanvasMappingPrefixEnv, QByteArray("hostest") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        RemoveCanvasSharedMemory();
    }
    void TearDown() override
    {
        RemoveCanvasSharedMemory();
        qunsetenv(kCanvasMappingPrefixEnv);
    }

    // Blocks as another program (Hosmera) leaves them: created, held open elsewhere; the size
    // block of sizeBytes (its first bytes of the size), none for 0.
    void Offer(CanvasSizeBlock size, qint64 cellBytes, BYTE fill = 5, qint64 sizeBytes = 8)
    {
        if (sizeBytes > 0) {
            ASSERT_TRUE(m_size.CreateNew(CanvasMappingName(kCanvasSizeMapping), sizeBytes));
            BYTE bytes[8];
            EncodeCanvasSize(size, bytes);
            ASSERT_TRUE(m_size.Write(0, bytes, std::min<qint64>(sizeBytes, 8)));
        }
        if (cellBytes > 0) {
            ASSERT_TRUE(m_cells.CreateNew(CanvasMappingName(kCanvasDibMapping), cellBytes));
            const std::vector<BYTE> cells(std::size_t(cellBytes), fill);
            ASSERT_TRUE(m_cells.Write(0, cells.data(), cellBytes));
        }
    }

    // The names Hosmera gives on Kelvary's command line: here the offered blocks'.
    static CanvasBlockNames Given()
    {
        return {CanvasMappingName(kCanvasSizeMapping), CanvasMappingName(kCanvasDibMapping)};
    }

    CNamedMapping m_size, m_cells;
};

std::vector<BYTE> Sequence(int count)
{
    std::vector<BYTE> bytes(static_cast<std::size_t>(count));
    std::iota(bytes.begin(), bytes.end(), BYTE(1));
    return bytes;
}

const CollapseRoutine kIdentityCollapse = [](const BYTE* s, BYTE* d, int w, int h) {
    std::copy(s, s + std::size_t(w) * std::size_t(h), d);
    return true;
};
const ExpandRoutine kIdentityExpand = [](BYTE* d, const BYTE* s, int w, int h, const HeelSettings&) {
    std::copy(s, s + std::size_t(w) * std::size_t(h), d);
    return true;
};

TEST(CanvasTransforms, TheHalfSwapAndTheHalfRowShift)
{
    // Width 4: the halves of each row change places; the shift takes the bytes from offset 2 on
    // into a zeroed buffer, and puts them back 2 on: nothing wraps round.
    const std::vector<BYTE> even = Sequence(8);
    EXPECT_EQ(HalfSwapForDisplay(even, 4, 2), (std::vector<BYTE>{3, 4, 1, 2, 7, 8, 5, 6}));
    EXPECT_EQ(HalfSwapForStore(even, 4, 2), HalfSwapForDisplay(even, 4, 2));
    EXPECT_EQ(HalfRowShiftForDisplay(even, 4, 2), (std::vector<BYTE>{3, 4, 5, 6, 7, 8, 0, 0}));
    EXPECT_EQ(HalfRowShiftForStore(even, 4, 2), (std::vector<BYTE>{0, 0, 1, 2, 3, 4, 5, 6}));
    // Width 5: turned by 2 on load, by 3 back; nothing is dropped.
    const std::vector<BYTE> odd = Sequence(5);
    EXPECT_EQ(HalfSwapForDisplay(odd, 5, 1), (std::vector<BYTE>{3, 4, 5, 1, 2}));
    EXPECT_EQ(HalfSwapForStore(HalfSwapForDisplay(odd, 5, 1), 5, 1), odd);
    // A width of 1 stays as it is; a size that does not match the bytes gives nothing.
    EXPECT_EQ(HalfRowShiftForDisplay(odd, 1, 5), odd);
    EXPECT_EQ(HalfSwapForDisplay(odd, 1, 5), odd);
    EXPECT_TRUE(HalfSwapForDisplay(odd, 2, 2).empty());
    EXPECT_TRUE(HalfRowShiftForStore(odd, 0, 5).empty());
}

// Every byte comes back: the layer's first half-row, which no course of the picture holds, is
// taken from the layer as it was sent (CanvasFromDisplay alone leaves it 0).
TEST(CanvasTransforms, LoadThenApplyGivesEveryByteBackForEvenAndOddWidths)
{
    HeelSettings settings;
    for (const auto& [w, h] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{1, 7}, std::pair{7, 1}, std::pair{144, 400},
                               std::pair{143, 9}, std::pair{512, 2}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        std::vector<BYTE> layer(std::size_t(w) * std::size_t(h));
        for (std::size_t i = 0; i < layer.size(); ++i) layer[i] = BYTE(i * 7 + 1);
        const auto shown = DisplayFromCanvas(layer, w, h, kIdentityCollapse);
        ASSERT_TRUE(shown);
        const auto back = LayerForApply(*shown, w, h, settings, layer, kIdentityExpand);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, layer);
        const auto bare = CanvasFromDisplay(*shown, w, h, settings, kIdentityExpand);
        ASSERT_TRUE(bare);
        EXPECT_TRUE(std::all_of(bare->begin(), bare->begin() + w / 2, [](BYTE b) { return b == 0; }));
        EXPECT_TRUE(std::equal(bare->begin() + w / 2, bare->end(), layer.begin() + w / 2));
    }
}

// The expansion stacks an area below one side by side with it; what runs into the picture's last
// half-row is cut, never put back at the top of the layer.
TEST(CanvasTransforms, AnExpansionIntoTheLastHalfRowNeverComesBackInRowZero)
{
    constexpr int w = 40, h = 30;
    std::vector<BYTE> shown(std::size_t(w * h), 0);
    for (int y = 10; y <= 19; ++y)
        for (int x = 12; x <= 18; ++x) {
            shown[std::size_t(y * w + x)] = 2;        // right of the display's centre once turned back
            shown[std::size_t(y * w + x + 20)] = 1;   // beside it
        }
    const auto layer = CanvasFromDisplay(shown, w, h, HeelSettings{});
    ASSERT_TRUE(layer);
    EXPECT_TRUE(std::all_of(layer->begin(), layer->begin() + w, [](BYTE b) { return b == 0; }))
        << "row 0 holds cells of the last rows";
    // Both colours are there, stacked.
    EXPECT_GT(std::count(layer->begin(), layer->end(), BYTE(1)), 0);
    EXPECT_GT(std::count(layer->begin(), layer->end(), BYTE(2)), 0);
}

// With the real collapse and expansion: for every picture that the expansion gives back from its
// collapsed form, the round trip through the display must give the layer back. (Holds for the
// plain copies of today as well as for the real heel routines.)
TEST(CanvasTransforms, RoundTripWithTheRealHeelRoutinesForPicturesTheExpansionInverts)
{
    HeelSettings settings;
    int checked = 0;
    for (const auto& [w, h] : {std::pair{8, 6}, std::pair{9, 6}}) {
        std::vector<std::vector<BYTE>> candidates;
        candidates.emplace_back(std::size_t(w * h), 0); // blank
        std::vector<BYTE> drawn(std::size_t(w * h), 0);
        for (int y = 1; y < h - 1; ++y) drawn[std::size_t(y * w + w / 2)] = 1;
        candidates.push_back(drawn);
        for (const std::vector<BYTE>& shown : candidates) {
            // The shifted layer the collapse sees, and whether the expansion inverts it.
            std::vector<BYTE> collapsed(shown.size()), expanded(shown.size());
            ASSERT_TRUE(CollapseHeel(shown.data(), collapsed.data(), w, h));
            ASSERT_TRUE(ExpandHeel(expanded.data(), collapsed.data(), w, h, settings));
            if (expanded != shown) continue;
            const std::vector<BYTE> layer = HalfRowShiftForStore(shown, w, h);
            const auto display = DisplayFromCanvas(layer, w, h);
            ASSERT_TRUE(display);
            EXPECT_EQ(CanvasFromDisplay(*display, w, h, settings), layer) << w;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A heel layer as the pattern editor holds it (expanded, with overlap marks) comes back from an
// apply without edits unchanged in every cell: the gaps are read back from its marks.
TEST(CanvasTransforms, AnUneditedHeelLayerWithMarksComesBackUnchanged)
{
    for (const int w : {12, 13}) {
        const int h = 10;
        std::vector<BYTE> compact(std::size_t(w * h), 0);
        for (int y = 1; y <= 3; ++y) {
            compact[std::size_t(y * w + 2)] = compact[std::size_t(y * w + 3)] = 1;
            compact[std::size_t(y * w + 8)] = compact[std::size_t(y * w + 9)] = 2;
        }
        HeelSettings made;
        made.rightGap = 1;
        made.leftGap = 2;
        std::vector<BYTE> expanded(compact.size());
        ASSERT_TRUE(ExpandHeel(expanded.data(), compact.data(), w, h, made));
        ASSERT_NE(std::count(expanded.begin(), expanded.end(), BYTE(8)), 0);
        const std::vector<BYTE> layer = HalfRowShiftForStore(expanded, w, h);

        HeelSettings settings; // as at start-up
        InferGapsFromCanvas(layer, w, h, settings);
        EXPECT_EQ(settings.rightGap, 1);
        EXPECT_EQ(settings.leftGap, 2);
        const auto display = DisplayFromCanvas(layer, w, h);
        ASSERT_TRUE(display);
        EXPECT_EQ(CanvasFromDisplay(*display, w, h, settings), layer) << w;
    }
}

// The apply of a picture that was not edited gives the layer back in every cell, with the real
// collapse and expansion and the gaps read from the layer's marks: heels of one area and of pairs
// side by side, at even and odd widths from 1 up, and cells in the layer's first half-row (which
// the picture does not show: a heel layer handed over with cells at (0, 0) and (5, 0) keeps them).
TEST(CanvasTransforms, AnUneditedApplyGivesTheSentLayerBackForEvenAndOddWidths)
{
    struct Size
    {
        int w, h;
    };
    int checked = 0;
    for (const Size& size : {Size{1, 4}, Size{2, 3}, Size{7, 5}, Size{12, 9}, Size{13, 9}, Size{40, 30},
                             Size{41, 30}, Size{144, 400}, Size{143, 60}, Size{512, 12}}) {
        const int w = size.w, h = size.h;
        for (const int gaps : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", gaps " << gaps);
            // The compact heel: an area of colour 1 from column w/8 on, and beside it one of
            // colour 3 in the right half, rows 1 to h/3.
            std::vector<BYTE> compact(std::size_t(w * h), 0);
            for (int y = 1; y <= std::max(1, h / 3) && y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (x >= w / 8 && x < std::max(w / 8 + 1, w / 3)) compact[std::size_t(y * w + x)] = 1;
                    if (w >= 8 && x >= w / 2 + 1 && x < w - w / 8) compact[std::size_t(y * w + x)] = 3;
                }
            HeelSettings made;
            made.leftGap = gaps;
            made.rightGap = gaps + 1;
            std::vector<BYTE> expanded(compact.size());
            ASSERT_TRUE(ExpandHeel(expanded.data(), compact.data(), w, h, made));
            std::vector<BYTE> layer = HalfRowShiftForStore(expanded, w, h);
            ASSERT_EQ(layer.size(), compact.size());
            // Cells at (0, 0) and (5, 0) where the row's first half holds them.
            if (w / 2 > 0) layer[0] = 4;
            if (w / 2 > 5) layer[5] = 7;

            HeelSettings settings; // as at start-up
            InferGapsFromCanvas(layer, w, h, settings);
            const auto shown = DisplayFromCanvas(layer, w, h);
            ASSERT_TRUE(shown);
            // The layer's own expansion gives it back: only then is it one the apply can return.
            const auto bare = CanvasFromDisplay(*shown, w, h, settings);
            ASSERT_TRUE(bare);
            if (!std::equal(bare->begin() + w / 2, bare->end(), layer.begin() + w / 2)) continue;
            EXPECT_EQ(LayerForApply(*shown, w, h, settings, layer), layer);

            // The same through the apply: the canvas as read at start-up, stored unedited.
            CanvasState app;
            app.size = CanvasSizeBlock{w, h};
            app.pixels = layer;
            ASSERT_TRUE(ApplyHeel(app, *shown, w, h, settings));
            EXPECT_EQ(app.pixels, layer);
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
}

TEST(CanvasTransforms, AFailingRoutineGivesNothing)
{
    const std::vector<BYTE> layer(12, 1);
    EXPECT_FALSE(DisplayFromCanvas(layer, 4, 3, [](const BYTE*, BYTE*, int, int) { return false; }));
    EXPECT_FALSE(CanvasFromDisplay(layer, 4, 3, HeelSettings{},
                                   [](BYTE*, const BYTE*, int, int, const HeelSettings&) { return false; }));
    EXPECT_FALSE(DisplayFromCanvas(layer, 5, 3, kIdentityCollapse));
}

TEST(CanvasSize, StartupSizeTable)
{
    struct Case
    {
        int w, h, expectW, expectH;
    };
    for (const Case& c : {Case{0, 0, 144, 400}, Case{-3, -1, 144, 400}, Case{60, 0, 60, 400}, Case{0, 20, 144, 20},
                          Case{512, 65535, 512, 65535}, Case{513, 10, 144, 400}, Case{10, 65536, 144, 400},
                          Case{65536, 65536, 144, 400}, Case{INT32_MAX, INT32_MAX, 144, 400}, Case{1, 1, 1, 1}}) {
        const CanvasSizeBlock read{c.w, c.h};
        const CanvasSizeBlock size = StartupCanvasSize(&read);
        EXPECT_EQ(size.width, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(size.height, c.expectH) << c.w << "x" << c.h;
    }
    const CanvasSizeBlock none = StartupCanvasSize(nullptr);
    EXPECT_EQ(none.width, 144);
    EXPECT_EQ(none.height, 400);
}

TEST_F(CanvasHandoffTest, StartupReadsTheOfferedCanvas)
{
    Offer(CanvasSizeBlock{6, 4}, 24, 3);
    const CanvasState state = ReadCanvasAtStartup(Given());
    EXPECT_EQ(state.size.width, 6);
    EXPECT_EQ(state.size.height, 4);
    EXPECT_EQ(state.pixels, std::vector<BYTE>(24, 3));
    EXPECT_TRUE(state.originalShown);
    EXPECT_EQ(state.refusal, StartupRefusal::None);
}

// Whatever Hosmera's blocks hold that cannot be the heel layer of a pattern is refused before
// the canvas is allocated: a missing or short block (by its real size, not by what it claims), a
// size outside the limits, cells that no heel layer has. A refused start-up holds no pixels.
TEST_F(CanvasHandoffTest, StartupRefusesBlocksThatAreNoWholeHeelLayer)
{
    struct Case
    {
        const char* what;
        CanvasSizeBlock size;
        qint64 sizeBytes;
        qint64 cells;
        BYTE fill;
        StartupRefusal refusal;
    };
    for (const Case& c : {Case{"nothing offered", {40, 30}, 0, 0, 5, StartupRefusal::Incomplete},
                          Case{"no cell block", {8, 8}, 8, 0, 5, StartupRefusal::Incomplete},
                          Case{"40 x 30 over 100 bytes", {40, 30}, 8, 100, 5, StartupRefusal::Incomplete},
                          Case{"40 x 31 over 1200 bytes", {40, 31}, 8, 1200, 5, StartupRefusal::Incomplete},
                          Case{"one byte short", {8, 8}, 8, 63, 5, StartupRefusal::Incomplete},
                          Case{"a size block of 4 bytes", {40, 30}, 4, 1200, 5, StartupRefusal::Incomplete},
                          Case{"a size block of 7 bytes", {40, 30}, 7, 1200, 5, StartupRefusal::Incomplete},
                          Case{"the largest size over 64 bytes", {512, 65535}, 8, 64, 5, StartupRefusal::Incomplete},
                          Case{"a 32-bit product of 0", {65536, 65536}, 8, 64, 5, StartupRefusal::Size},
                          Case{"a width of -1", {-1, 100}, 8, 57600 * 2, 5, StartupRefusal::Size},
                          Case{"a size of 0 x 0", {0, 0}, 8, 57600, 0, StartupRefusal::Size},
                          Case{"one past the colours", {8, 8}, 8, 64, 10, StartupRefusal::Cells},
                          Case{"noise", {8, 8}, 8, 64, 0xFF, StartupRefusal::Cells},
                          Case{"the last mark", {8, 8}, 8, 64, 9, StartupRefusal::None},
                          Case{"a cell block larger than needed", {40, 30}, 8, 1201, 3, StartupRefusal::None},
                          Case{"a size block larger than 8 bytes", {40, 30}, 16, 1200, 3, StartupRefusal::None}}) {
        SCOPED_TRACE(c.what);
        Offer(c.size, c.cells, c.fill, c.sizeBytes);
        const CanvasState state = ReadCanvasAtStartup(Given());
        EXPECT_EQ(state.refusal, c.refusal);
        EXPECT_TRUE(state.handOver);
        if (c.refusal == StartupRefusal::None) {
            EXPECT_EQ(state.size.width, c.size.width);
            EXPECT_EQ(state.size.height, c.size.height);
            EXPECT_EQ(state.pixels, std::vector<BYTE>(std::size_t(c.size.width) * std::size_t(c.size.height), c.fill));
        } else {
            EXPECT_TRUE(state.pixels.empty());
            EXPECT_EQ(state.pixels.capacity(), 0u);
        }
        m_size.Close();
        m_cells.Close();
        RemoveCanvasSharedMemory();
    }
    // One cell of noise in a heel layer is enough.
    Offer(CanvasSizeBlock{6, 4}, 24, 1);
    const BYTE noise = 0x80;
    ASSERT_TRUE(m_cells.Write(23, &noise, 1));
    EXPECT_EQ(ReadCanvasAtStartup(Given()).refusal, StartupRefusal::Cells);
}

// Another process of the user resizes the cell block between 0 and its full size while Kelvary
// starts (a thread with a descriptor of its own, as that process would have): the start-up never
// faults, and the canvas is either the offered cells or refused as incomplete, never a blank or a
// torn mix of other bytes.
TEST_F(CanvasHandoffTest, ACellBlockResizedDuringTheStartupReadNeverCrashesKelvary)
{
    constexpr int kW = 144, kH = 400;
    Offer(CanvasSizeBlock{kW, kH}, qint64(kW) * kH, 7);
    const int fd = ::shm_open(CNamedMapping::SystemName(CanvasMappingName(kCanvasDibMapping)).toLatin1().constData(),
                              O_RDWR, 0);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread resizer([&] {
        unsigned seed = 3;
        const std::vector<BYTE> cells(std::size_t(kW) * kH, 7);
        while (!stop) {
            seed = seed * 1103515245u + 12345u;
            if (::ftruncate(fd, off_t(seed % (kW * kH + 1))) != 0 || ::ftruncate(fd, off_t(kW * kH)) != 0) break;
            if (::pwrite(fd, cells.data(), cells.size(), 0) != ssize_t(cells.size())) break;
        }
    });
    int refused = 0, whole = 0;
    for (int run = 0; run < 300; ++run) {
        const CanvasState state = ReadCanvasAtStartup(Given());
        ASSERT_EQ(state.size.width, kW);
        ASSERT_EQ(state.size.height, kH);
        if (state.refusal == StartupRefusal::Incomplete) {
            ++refused;
            EXPECT_TRUE(state.pixels.empty());
        } else {
            ++whole;
            EXPECT_EQ(state.refusal, StartupRefusal::None);
            ASSERT_EQ(state.pixels.size(), std::size_t(kW) * kH);
            EXPECT_TRUE(std::all_of(state.pixels.begin(), state.pixels.end(), [](BYTE b) { return b == 7 || b == 0; }));
        }
    }
    stop = true;
    resizer.join();
    ::close(fd);
    EXPECT_EQ(refused + whole, 300);
}

TEST_F(CanvasHandoffTest, StoreWritesTheStartupSizePaddedWithZeros)
{
    Offer(CanvasSizeBlock{4, 3}, 12, 9);
    CanvasState app = ReadCanvasAtStartup(Given());
    // The view lost its last row: 8 bytes come back, the rest is 0.
    const std::vector<BYTE> result = Sequence(8);
    StoreFailure reason = StoreFailure::CellBlockWrite;
    ASSERT_TRUE(StoreHeelResult(app.size, app, result.data(), 8, &reason));
    EXPECT_EQ(reason, StoreFailure::None);
    EXPECT_FALSE(app.originalShown);
    std::vector<BYTE> expected = result;
    expected.resize(12, 0);
    EXPECT_EQ(app.pixels, expected);
    BYTE size[8], cells[12];
    ASSERT_TRUE(m_size.Read(0, size, 8));
    ASSERT_TRUE(m_cells.Read(0, cells, 12));
    EXPECT_EQ(DecodeCanvasSize(size).width, 4);
    EXPECT_EQ(DecodeCanvasSize(size).height, 3);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), cells));

    // A surplus is dropped.
    const std::vector<BYTE> more(20, 2);
    ASSERT_TRUE(StoreHeelResult(app.size, app, more.data(), 20));
    EXPECT_EQ(app.pixels, std::vector<BYTE>(12, 2));
}

TEST_F(CanvasHandoffTest, AFailedWriteBackIsReported)
{
    // Hosmera's cell block is smaller than the canvas: nothing fits, and the caller hears why.
    Offer(CanvasSizeBlock{4, 3}, 10, 1);
    CanvasState app;
    app.size = CanvasSizeBlock{4, 3};
    app.pixels.assign(12, 1);
    app.originalShown = true;
    app.handOver = true;
    const std::vector<BYTE> result(12, 6);
    StoreFailure reason = StoreFailure::None;
    EXPECT_FALSE(StoreHeelResult(app.size, app, result.data(), 12, &reason));
    EXPECT_EQ(reason, StoreFailure::CellBlockWrite);
    EXPECT_EQ(app.pixels, std::vector<BYTE>(12, 1)) << "the canvas as sent is kept";
    BYTE size[8];
    ASSERT_TRUE(m_size.Read(0, size, 8)); // the size block was not touched either
    EXPECT_EQ(DecodeCanvasSize(size).width, 4);
    EXPECT_FALSE(StoreHeelResult(CanvasSizeBlock{0, 3}, app, result.data(), 12, &reason));
    EXPECT_EQ(reason, StoreFailure::InvalidSize);
}

// A dashed fill's black gaps (16) or a pasted picture's colours are no heel layer: the pattern
// editor would refuse them, so nothing is written and the canvas stays as it was.
TEST_F(CanvasHandoffTest, AResultWithCellsNoHeelLayerHoldsIsNotWritten)
{
    Offer(CanvasSizeBlock{4, 3}, 12, 2);
    CanvasState app = ReadCanvasAtStartup(Given());
    ASSERT_EQ(app.refusal, StartupRefusal::None);
    std::vector<BYTE> result(12, 9);
    result[7] = 16;
    StoreFailure reason = StoreFailure::None;
    EXPECT_FALSE(StoreHeelResult(app.size, app, result.data(), 12, &reason));
    EXPECT_EQ(reason, StoreFailure::NotHeelColours);
    EXPECT_EQ(app.pixels, std::vector<BYTE>(12, 2));
    BYTE cells[12];
    ASSERT_TRUE(m_cells.Read(0, cells, 12));
    EXPECT_EQ(std::count(cells, cells + 12, BYTE(2)), 12);
    // Beyond the start-up size the result does not count: it is cut.
    result.assign(12, 9);
    result.push_back(16);
    ASSERT_TRUE(StoreHeelResult(app.size, app, result.data(), 13, &reason));
    ASSERT_TRUE(m_cells.Read(0, cells, 12));
    EXPECT_EQ(std::count(cells, cells + 12, BYTE(9)), 12);
}

TEST_F(CanvasHandoffTest, WithoutNamesNoBlockIsOpenedAndTheApplyWritesNone)
{
    // Blocks an earlier run left under the plain names are never taken by a Kelvary started on
    // its own.
    Offer(CanvasSizeBlock{6, 4}, 24, 3);
    CanvasState app = ReadCanvasAtStartup({});
    EXPECT_FALSE(app.handOver);
    EXPECT_EQ(app.size.width, 144);
    EXPECT_EQ(app.size.height, 400);
    EXPECT_EQ(app.pixels, std::vector<BYTE>(57600, 0));
    m_size.Close();
    m_cells.Close();

    std::vector<BYTE> picture(std::size_t(144) * 400, 0);
    picture[5] = 2;
    StoreFailure reason = StoreFailure::CellBlockWrite;
    ASSERT_TRUE(ApplyHeel(app, picture, 144, 400, HeelSettings{}, &reason, kIdentityExpand));
    EXPECT_EQ(reason, StoreFailure::None);
    std::vector<BYTE> expected(57600, 0);
    expected[5 + 72 + 72] = 2; // the half swap back, then the half-row shift back
    EXPECT_EQ(app.pixels, expected);
    // Nobody would read it: nothing is written.
    EXPECT_EQ(CanvasDibMappingSize(), -1);
    EXPECT_EQ(CNamedMapping::ExistingSize(CanvasMappingName(kCanvasSizeMapping)), -1);
}

TEST(SockDirs, FoldersOfTheKinds)
{
    EXPECT_EQ(CSockDirs(0, QStringLiteral("/opt/k/bin")).KindFolder(), QStringLiteral("/opt/k/bin/cotton/"));
    EXPECT_EQ(CSockDirs(1, QStringLiteral("/opt/k/bin/")).LanguageFolder(), QStringLiteral("/opt/k/bin/movecircle/Language/"));
    EXPECT_EQ(CSockDirs(2, QStringLiteral("/opt/k/bin")).ProfileFolder(), QStringLiteral("/opt/k/bin/silk/Kelvary/"));
    EXPECT_EQ(CSockDirs(7, QStringLiteral("/opt/k/bin")).KindFolder(), QStringLiteral("/opt/k/bin/"));
    EXPECT_EQ(CSockDirs(0).KindFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/cotton/"));
}

} // namespace
