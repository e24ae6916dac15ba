#include "tests/tools/CellPictures.h"
#include "tools/CellLayer.h"
#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <utility>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using cellpictures::FromPicture;
using cellpictures::ToPicture;

namespace {

// Every padding byte of every row is still 0.
bool PaddingClear(const CCellLayer& layer)
{
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = layer.Width(); x < layer.Stride(); ++x)
            if (layer.Row(y)[x] != 0) return false;
    return true;
}

} // namespace

TEST(CellLayer, SizesAreCheckedIn64Bits)
{
    struct Case { qint64 w, h; bool valid; qint64 stride; };
    const Case cases[] = {
        {0, 0, true, 0},
        {1, 1, true, 4},
        {4, 2, true, 4},
        {5, 2, true, 8},
        {512, 65535, true, 512},
        {-1, 5, false, 0},
        {5, -1, false, 0},
        {32768, 32768, true, 32768},  // exactly 1 GiB
        {32769, 32768, false, 0},     // one row more than 1 GiB
        {INT_MAX, 1, false, 0},       // stride would not fit
        {INT_MAX, 0, false, 0},
        {65536, INT_MAX, false, 0},   // width × height overflows 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(CCellLayer::IsValidSize(c.w, c.h), c.valid);
        if (c.valid) {
            EXPECT_EQ(CCellLayer::StrideFor(c.w), c.stride);
        }
    }

    CCellLayer layer(3, 2, 7);
    EXPECT_FALSE(layer.Create(-4, 2));
    EXPECT_FALSE(layer.Create(40000, 40000));
    EXPECT_EQ(layer.Width(), 3);
    EXPECT_EQ(layer.Get(2, 1), 7);
    EXPECT_TRUE(CCellLayer(-1, 3).IsEmpty());
}

TEST(CellLayer, AccessOutsideIsRefused)
{
    CCellLayer layer(5, 3);
    EXPECT_EQ(layer.Stride(), 8);
    EXPECT_EQ(layer.ByteCount(), 24);
    layer.Fill(2);
    EXPECT_TRUE(PaddingClear(layer));
    const POINT outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {5, 3}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const POINT& p : outside) {
        EXPECT_EQ(layer.Get(p.x, p.y), -1);
        EXPECT_EQ(layer.Value(p.x, p.y, 9), 9);
        EXPECT_FALSE(layer.Set(p.x, p.y, 4));
    }
    EXPECT_EQ(layer.Row(3), nullptr);
    EXPECT_EQ(layer.Row(-1), nullptr);
    EXPECT_TRUE(layer.Set(4, 2, 4));
    EXPECT_EQ(ToPicture(layer), "GGGGG\nGGGGG\nGGGGY\n");
    EXPECT_TRUE(PaddingClear(layer));
}

TEST(CellLayer, CopyOfARectangleReachingOutside)
{
    const CCellLayer layer = FromPicture("RGB\nYKW\n");
    EXPECT_EQ(ToPicture(layer.Copy(RECT{1, 0, 3, 2})), "GB\nKW\n");
    EXPECT_EQ(ToPicture(layer.Copy(RECT{-1, -1, 2, 1})), "...\n.RG\n");
    EXPECT_EQ(ToPicture(layer.Copy(RECT{2, 1, 5, 2})), "W..\n");
    EXPECT_EQ(ToPicture(layer.Copy(RECT{7, 7, 9, 8})), "..\n");
    EXPECT_TRUE(layer.Copy(RECT{2, 0, 1, 1}).IsEmpty());
    EXPECT_TRUE(layer.Copy(RECT{INT_MIN, 0, INT_MAX, 1}).IsEmpty());
}

// A copy of the whole layer holds its buffer until either is written to; then they part.
TEST(CellLayer, ACopyOfTheWholeLayerSharesItUntilWritten)
{
    CCellLayer layer = FromPicture("RGB\nYKW\n");
    CCellLayer copy = std::as_const(layer).Copy(RECT{0, 0, 3, 2});
    EXPECT_EQ(static_cast<const CCellLayer&>(copy).Bits(), std::as_const(layer).Bits());
    EXPECT_TRUE(copy.Set(0, 0, 4));
    EXPECT_EQ(ToPicture(layer), "RGB\nYKW\n");
    EXPECT_NE(ToPicture(copy), ToPicture(layer));
    CCellLayer again = std::as_const(layer).Copy(RECT{0, 0, 3, 2});
    EXPECT_TRUE(layer.Set(1, 1, 4));
    EXPECT_EQ(ToPicture(again), "RGB\nYKW\n");
}

TEST(CellLayer, AssignChecksOutsideRows)
{
    // Two rows of 3 cells with a stride of 4, bottom row first (as a bitmap stores them).
    const std::vector<BYTE> rows = {4, 5, 6, 0, 1, 2, 3, 0};
    CCellLayer layer;
    ASSERT_TRUE(layer.Assign(3, 2, rows.data(), 4, qint64(rows.size()), true));
    EXPECT_EQ(ToPicture(layer), "RGB\nYKW\n");
    ASSERT_TRUE(layer.Assign(3, 2, rows.data(), 4, 7, false)); // the last row's padding may be missing
    EXPECT_EQ(ToPicture(layer), "YKW\nRGB\n");

    EXPECT_FALSE(layer.Assign(3, 2, rows.data(), 4, 6));             // short block
    EXPECT_FALSE(layer.Assign(3, 2, rows.data(), 2, 8));             // stride below the width
    EXPECT_FALSE(layer.Assign(3, 2, nullptr, 4, 8));
    EXPECT_FALSE(layer.Assign(3, 40000, rows.data(), qint64(1) << 40, 8)); // huge stride
    EXPECT_FALSE(layer.Assign(-3, 2, rows.data(), 4, 8));
    EXPECT_EQ(ToPicture(layer), "YKW\nRGB\n"); // unchanged by the refusals
}

TEST(CellLayer, EqualityComparesSizeAndCells)
{
    const CCellLayer a = FromPicture("R.\n.G\n");
    EXPECT_EQ(a, FromPicture("R.\n.G\n"));
    EXPECT_NE(a, FromPicture("R.\n.B\n"));
    EXPECT_NE(a, FromPicture("R.G\n.G.\n"));
    EXPECT_NE(a, CCellLayer(4, 1));
    EXPECT_EQ(CCellLayer(0, 3), CCellLayer(0, 3));
}

TEST(CellLayer, ImageUsesTheGivenColourTable)
{
    const CCellLayer layer = FromPicture("R.Y\n.B.\n");
    const COLORREF table[] = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 10), RGB(1, 2, 3)};
    const QImage image = layer.ToImage(table, 4);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.pixelIndex(0, 0), 1);
    EXPECT_EQ(image.pixelIndex(2, 0), 4);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(1, 2, 3));     // COLORREF is 0x00BBGGRR
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));     // index beyond the table: padded black
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(CCellLayer().ToImage(QList<QRgb>{}).isNull());
}

// Two layers that share a buffer: every writing access gives the written layer its own cells and
// leaves the other as it was; a copy is a copy of its own; an empty layer shares nothing.
TEST(CellLayer, SharedLayersPartOnTheFirstWrite)
{
    struct Case
    {
        const char* name;
        void (*write)(CCellLayer&);
    };
    const Case cases[] = {
        {"Set", [](CCellLayer& l) { l.Set(2, 1, 9); }},
        {"Row", [](CCellLayer& l) { l.Row(1)[2] = 9; }},
        {"Bits", [](CCellLayer& l) { l.Bits()[l.Stride() + 2] = 9; }},
        {"Fill", [](CCellLayer& l) { l.Fill(9); }},
        {"Create", [](CCellLayer& l) { l.Create(3, 3, 9); }},
        {"Assign", [](CCellLayer& l) { const BYTE nine[4] = {9, 9, 9, 9}; l.Assign(2, 2, nine, 2, 4); }},
        {"Clear", [](CCellLayer& l) { l.Clear(); }},
        {"copy of the same size", [](CCellLayer& l) { l = CCellLayer(l.Width(), l.Height(), 9); }},
        {"copy assigned", [](CCellLayer& l) { const CCellLayer nines(l.Width(), l.Height(), 9); l = nines; }},
    };
    const CCellLayer original = FromPicture("RGBYK\nW78RG\nBYKW7\n");
    for (const Case& c : cases) {
        for (bool writeTheSharer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (writeTheSharer ? " on the sharer" : " on the owner"));
            CCellLayer owner = original;
            CCellLayer sharer;
            sharer.ShareFrom(owner);
            EXPECT_TRUE(owner.IsShared());
            EXPECT_EQ(sharer, original);
            EXPECT_EQ(static_cast<const CCellLayer&>(sharer).Bits(), static_cast<const CCellLayer&>(owner).Bits());
            CCellLayer& written = writeTheSharer ? sharer : owner;
            const CCellLayer& other = writeTheSharer ? owner : sharer;
            c.write(written);
            EXPECT_EQ(other, original);
            EXPECT_TRUE(PaddingClear(other));
            EXPECT_FALSE(written == original);
            EXPECT_FALSE(owner.IsShared());
            EXPECT_FALSE(sharer.IsShared());
        }
    }
    // A plain copy never shares; reading a shared layer keeps it shared.
    CCellLayer owner = original;
    const CCellLayer copy = owner;
    EXPECT_FALSE(owner.IsShared());
    CCellLayer sharer;
    sharer.ShareFrom(owner);
    EXPECT_EQ(static_cast<const CCellLayer&>(sharer).Row(2)[4], 7);
    EXPECT_EQ(sharer.Get(4, 2), 7);
    EXPECT_EQ(sharer.Copy(RECT{1, 1, 3, 2}), FromPicture("78\n"));
    EXPECT_TRUE(sharer.IsShared());
    CCellLayer moved = std::move(sharer);
    EXPECT_TRUE(moved.IsShared());
    EXPECT_TRUE(sharer.IsEmpty());
    CCellLayer empty;
    CCellLayer alsoEmpty;
    alsoEmpty.ShareFrom(empty);
    EXPECT_TRUE(alsoEmpty.IsEmpty());
    EXPECT_FALSE(alsoEmpty.IsShared());
    EXPECT_EQ(alsoEmpty.Bits(), nullptr);
}

// A stamp stands for the cells: copies and shares keep it, every writing access (even one that
// writes nothing back) gives the layer a new one, and layers made apart never share one.
TEST(CellLayer, StampsFollowTheCells)
{
    CCellLayer layer = FromPicture("RGB\nYKW\n");
    const quint64 first = layer.Stamp();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(layer.Stamp(), first);
    const CCellLayer copy = layer;
    EXPECT_EQ(copy.Stamp(), first);
    CCellLayer sharer;
    sharer.ShareFrom(layer);
    EXPECT_EQ(sharer.Stamp(), first);
    EXPECT_NE(FromPicture("RGB\nYKW\n").Stamp(), first); // the same cells, made apart

    const auto stampAfter = [&](void (*write)(CCellLayer&)) {
        CCellLayer l = copy;
        write(l);
        return l.Stamp();
    };
    EXPECT_NE(stampAfter([](CCellLayer& l) { l.Set(0, 0, 1); }), first);
    EXPECT_NE(stampAfter([](CCellLayer& l) { (void)l.Row(1); }), first);
    EXPECT_NE(stampAfter([](CCellLayer& l) { (void)l.Bits(); }), first);
    EXPECT_NE(stampAfter([](CCellLayer& l) { l.Fill(2); }), first);
    EXPECT_NE(stampAfter([](CCellLayer& l) { l.Create(3, 2); }), first);
    EXPECT_NE(stampAfter([](CCellLayer& l) { l.Clear(); }), first);
    // Reads and a refused write keep it.
    EXPECT_EQ(stampAfter([](CCellLayer& l) { (void)l.Get(1, 1); (void)std::as_const(l).Row(0); l.Set(9, 9, 1); }), first);

    // The writer gets the new stamp; the layer it shared with keeps the old one.
    sharer.Set(1, 1, 3);
    EXPECT_NE(sharer.Stamp(), first);
    EXPECT_EQ(layer.Stamp(), first);
    CCellLayer moved = std::move(layer);
    EXPECT_EQ(moved.Stamp(), first);
}

TEST(CellLayer, AReusedBufferHoldsNoneOfTheOldCells)
{
    // Large enough for freed buffers to be kept for reuse; an odd width leaves row padding.
    constexpr int w = 1021, h = 1100;
    const CCellLayer source = [] {
        CCellLayer l(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) l.Set(x, y, BYTE((x * 7 + y) % 5));
        return l;
    }();
    struct Case
    {
        const char* name;
        CCellLayer (*make)(const CCellLayer& source);
        BYTE cell; // every cell, or 255: the cells of source
    };
    const Case cases[] = {
        {"Create", [](const CCellLayer&) { CCellLayer l; l.Create(w, h); return l; }, 0},
        {"Create with a fill", [](const CCellLayer&) { CCellLayer l; l.Create(w, h, 3); return l; }, 3},
        {"constructor", [](const CCellLayer&) { return CCellLayer(w, h); }, 0},
        {"copy", [](const CCellLayer& s) { return CCellLayer(s); }, 255},
        // A copy of a whole layer shares it (below); rectangles of larger layers make new ones.
        {"copy of full-width rows", [](const CCellLayer& s) { return s.Copy(RECT{0, 0, w, h + 1}).Copy(RECT{0, 0, w, h}); }, 255},
        {"copy of an inner rectangle", [](const CCellLayer& s) { return s.Copy(RECT{-3, 0, w + 1, h}).Copy(RECT{3, 0, w + 3, h}); }, 255},
        {"write to a shared layer", [](const CCellLayer& s) {
             CCellLayer l;
             l.ShareFrom(s);
             l.Set(0, 0, s.Value(0, 0));
             return l;
         }, 255},
        {"Assign", [](const CCellLayer& s) {
             const std::vector<BYTE> packed = s.PackedCells();
             CCellLayer l;
             l.Assign(w, h, packed.data(), w, qint64(packed.size()));
             return l;
         }, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BYTE* old = nullptr;
        {
            // A freed layer full of 9s, padding included.
            CCellLayer junk(w, h);
            std::memset(junk.Bits(), 9, std::size_t(junk.ByteCount()));
            old = static_cast<const CCellLayer&>(junk).Bits();
        }
        const CCellLayer made = c.make(source);
        EXPECT_EQ(static_cast<const void*>(made.Bits()), static_cast<const void*>(old)) << "the freed buffer is reused";
        ASSERT_EQ(made.Width(), w);
        ASSERT_EQ(made.Height(), h);
        if (c.cell == 255) {
            EXPECT_EQ(made, source);
        } else {
            bool all = true;
            for (int y = 0; y < h && all; ++y)
                for (int x = 0; x < w && all; ++x) all = made.Get(x, y) == c.cell;
            EXPECT_TRUE(all);
        }
        EXPECT_TRUE(PaddingClear(made));
    }
}

#if HOS_ADDRESS_SANITIZER
// A large buffer kept for the next layer of its size is poisoned while no layer owns it, under
// either compiler's sanitizer: a pointer kept from the freed layer is caught, not read quietly.
TEST(CellLayer, AKeptBufferIsPoisonedUntilTakenAgain)
{
    constexpr int w = 1024, h = 1100;
    const BYTE* old = nullptr;
    {
        const CCellLayer freed(w, h, 1);
        old = freed.Bits();
    }
    EXPECT_TRUE(__asan_address_is_poisoned(old));
    EXPECT_TRUE(__asan_address_is_poisoned(old + std::size_t(w) * h - 1));
    const CCellLayer again(w, h);
    ASSERT_EQ(static_cast<const void*>(again.Bits()), static_cast<const void*>(old));
    EXPECT_FALSE(__asan_address_is_poisoned(again.Bits()));
    EXPECT_EQ(again.Value(w - 1, h - 1), 0);
}
#endif
