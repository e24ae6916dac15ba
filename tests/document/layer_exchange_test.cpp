// The pattern view's picture and clipboard exchange: our cell format round-trips a block exactly
// and refuses hostile data, pictures from outside are compared with the view's legend, delete and
// clear leave no empty undo entry, and the BMP files read back cell for cell.
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "document/DocumentFrame.h"
#include "document/DocumentServices.h"
#include "document/LayerExchange.h"
#include "document/ToolSelection.h"
#include "platform/MessageBox.h"
#include "platform/ReasonTexts.h"
#include "platform/SafeFileSeam.h"
#include "tests/document/ToolDocFixture.h"
#include "tools/Rotate.h"
#include "tools/SelMove.h"
#include "tools/SmallTools.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>

namespace {

using namespace edittest;
using namespace exchange;

// The colour transform and the picture import dialog as the tests script them.
class CFakeExchangeDialogs : public IDocumentDialogs
{
public:
    bool RunColourTransform(ColourTransformRequest& request) override
    {
        transforms.push_back(request);
        if (!answer)
            return false;
        // Every colour outside the target colours becomes the last target colour.
        QImage result = request.picture.convertToFormat(QImage::Format_RGB32);
        const QRgb fallback = ColorRefToRgb(COLORREF(request.targetColours.back().m_crColor));
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                const COLORREF c = RgbToColorRef(result.pixel(x, y));
                if (c != g_KeyColor && FindLegendPos(request.targetColours, c) < 0)
                    result.setPixel(x, y, fallback);
            }
        request.result = result;
        return true;
    }
    bool RunPictureImport(PictureImportRequest& request) override
    {
        imports.push_back(request);
        request.picture = picture;
        return !picture.isNull();
    }

    bool answer = true;
    QImage picture;
    std::vector<ColourTransformRequest> transforms;
    std::vector<PictureImportRequest> imports;
};

ColourLegend LegendOf(std::initializer_list<int> indices)
{
    ColourLegend legend;
    for (int i : indices)
        legend.append(tagCOLOROBJ(std::int32_t(ColorTable[i]), QString::number(i)));
    return legend;
}

// A picture of n distinct table colours in a row.
QImage ColoursPicture(int n, int first = 0)
{
    QImage image(n, 1, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i)
        image.setPixel(i, 0, ColorRefToRgb(ColorTable[first + i]));
    return image;
}

class LayerExchangeTest : public ToolDocFixture
{
protected:
    LayerExchangeTest()
    {
        SetDocumentDialogs(&dialogs);
        for (int kind = 0; kind < 13; ++kind)
            View(kind).legend = LegendOf({0, 1, 2, 3});
        View(0).readFloatingColours = true;
    }
    ~LayerExchangeTest() override { SetDocumentDialogs(nullptr); }

    // The selection tool lifts the rectangle (corners inclusive).
    void Lift(int x1, int y1, int x2, int y2)
    {
        Choose(tooltype::kSelMove);
        Drag({POINT{x1, y1}, POINT{x2, y2}});
        ASSERT_TRUE(Tool()->HasFloatingBitmap());
    }
    // Copy or cut through a clipboard that keeps what it is given.
    bool CopyOrCut(bool cut)
    {
        return CopyOrCutSelection(View(0), cut, [this](std::unique_ptr<QMimeData> data) {
            clipboard = std::move(data);
            return true;
        });
    }

    CFakeExchangeDialogs dialogs;
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope boxScope{&boxes};
    std::unique_ptr<QMimeData> clipboard;
};

constexpr std::string_view kMotif = "............\n"
                                    ".RGB........\n"
                                    ".G.R........\n"
                                    "............\n"
                                    "............\n"
                                    "............\n"
                                    "............\n"
                                    "............\n";

TEST(CellFormat, RoundTripsCellsAndMaskAndRefusesHostileData)
{
    CFloatingBlock block(cellpictures::FromPicture("RGB\n.KW\n"), cellpictures::FromPicture("RRR\n.RR\n"));
    block.m_mask.Set(0, 0, 1);
    const QByteArray data = EncodeCellBlock(block);
    CFloatingBlock read;
    ASSERT_TRUE(DecodeCellBlock(data, read));
    EXPECT_EQ(read, block);

    const auto withSize = [&](quint32 w, quint32 h) {
        QByteArray d = data;
        qToLittleEndian<quint32>(w, d.data() + 4);
        qToLittleEndian<quint32>(h, d.data() + 8);
        return d;
    };
    QByteArray badMask = data;
    badMask[badMask.size() - 1] = 2;
    const std::pair<const char*, QByteArray> hostile[] = {
        {"truncated", data.left(data.size() - 1)},
        {"header only", data.left(13)},
        {"too long", data + QByteArray(1, '\0')},
        {"another kind", QByteArray("XCB1") + data.mid(4)},
        {"zero width", withSize(0, 2)},
        {"huge sizes", withSize(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"more cells than any pattern", withSize(65535, 65535)},
        {"size that wraps in 32 bits", withSize(0x10000, 0x10000)},
        {"mask byte", badMask},
        {"empty", QByteArray()},
    };
    for (const auto& [what, bytes] : hostile) {
        CFloatingBlock untouched = block;
        EXPECT_FALSE(DecodeCellBlock(bytes, untouched)) << what;
        EXPECT_EQ(untouched, block) << what;
        QMimeData mime;
        mime.setData(QString::fromLatin1(kCellMimeType), bytes);
        EXPECT_TRUE(ReadClipboardPicture(&mime).IsEmpty()) << what;
    }
}

TEST_F(LayerExchangeTest, CopyAndPasteInsideTheProgramKeepTheCellsExactly)
{
    SetLayer(kMotif);
    Lift(1, 1, 3, 2);
    const CFloatingBlock lifted = Tool()->m_hBlock;
    const int undo = UndoCount();
    ASSERT_TRUE(CopyOrCut(false));
    ASSERT_TRUE(clipboard);
    EXPECT_TRUE(clipboard->hasImage()) << "other programs get a picture";
    EXPECT_EQ(Picture(), std::string(kMotif)) << "copy changes nothing";
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_EQ(shell.activated.back(), tooltype::kSelMove);

    View(0).SetScrollPos(QPoint(0, 0));
    ASSERT_EQ(PasteIntoView(View(0), clipboard.get()), PasteResult::Placed);
    EXPECT_TRUE(dialogs.transforms.empty()) << "legend colours need no transform";
    auto* clip = ToolAs<CClipboardMove>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->m_hBlock, lifted);
    RECT r;
    clip->GetSelRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 1);
}

TEST_F(LayerExchangeTest, CutClearsTheAreaInOneUndoableAction)
{
    SetLayer(kMotif);
    Lift(1, 1, 3, 2);
    const int undo = UndoCount();
    ASSERT_TRUE(CopyOrCut(true));
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(work.Get(x, y), 0) << x << "," << y;
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_EQ(shell.activated.back(), tooltype::kSelMove);
    CFloatingBlock onClipboard;
    ASSERT_TRUE(DecodeCellBlock(clipboard->data(QString::fromLatin1(kCellMimeType)), onClipboard));
    EXPECT_EQ(cellpictures::ToPicture(onClipboard.m_cells), "RGB\nG.R\n");
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(Picture(), std::string(kMotif));
}

TEST_F(LayerExchangeTest, APictureFromOutsideIsComparedWithTheLegend)
{
    struct Case
    {
        const char* what;
        QImage picture;
        PasteResult result;
        size_t transforms;
    };
    const Case cases[] = {
        {"legend colours only", ColoursPicture(4), PasteResult::Placed, 0},
        {"foreign colours within three times the legend", ColoursPicture(12), PasteResult::Placed, 1},
        {"13 colours for a legend of 4", ColoursPicture(13), PasteResult::Refused, 0},
    };
    for (const Case& c : cases) {
        dialogs.transforms.clear();
        boxes.shown.clear();
        Choose(tooltype::kFreePen);
        QMimeData mime;
        mime.setImageData(c.picture);
        EXPECT_EQ(PasteIntoView(View(0), &mime), c.result) << c.what;
        EXPECT_EQ(dialogs.transforms.size(), c.transforms) << c.what;
        if (c.result == PasteResult::Placed) {
            ASSERT_TRUE(ToolAs<CClipboardMove>()) << c.what;
            EXPECT_EQ(Tool()->m_hBlock.Width(), c.picture.width()) << c.what;
            EXPECT_TRUE(boxes.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
            EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("13"))) << boxes.shown[0].text.toStdString();
            EXPECT_FALSE(boxes.shown[0].caption.isEmpty()) << "the message has a caption";
            EXPECT_EQ(Tool()->m_nToolType, tooltype::kFreePen) << "nothing placed";
        }
    }
    // The transform asked for: the legend both ways and the layer's size; Cancel places nothing.
    dialogs.answer = false;
    QMimeData mime;
    mime.setImageData(ColoursPicture(6));
    EXPECT_EQ(PasteIntoView(View(0), &mime), PasteResult::Cancelled);
    ASSERT_FALSE(dialogs.transforms.empty());
    EXPECT_EQ(dialogs.transforms.back().targetColours, View(0).legend);
    EXPECT_EQ(dialogs.transforms.back().targetWidth, kDefaultWidth);
    EXPECT_EQ(Tool()->m_nToolType, tooltype::kFreePen);
}

TEST_F(LayerExchangeTest, FloodFillClipboardPictureChecks)
{
    CCellLayer picture;
    EXPECT_FALSE(ClipboardFillPicture(View(0), nullptr, picture));
    QMimeData foreign;
    foreign.setImageData(ColoursPicture(2, 3)); // colours 3 and 4: 4 is not in the legend
    EXPECT_FALSE(ClipboardFillPicture(View(0), &foreign, picture));
    QMimeData truncated;
    truncated.setData(QString::fromLatin1(kCellMimeType), QByteArray("HCB1\x02"));
    EXPECT_FALSE(ClipboardFillPicture(View(0), &truncated, picture));
    EXPECT_EQ(View(0).messages, (std::vector<UINT>{IDS_COPY_PICTURE_FIRST, IDS_CLIPBOARD_COLOURS, IDS_COPY_PICTURE_FIRST}));
    QMimeData fits;
    fits.setImageData(ColoursPicture(3, 1));
    ASSERT_TRUE(ClipboardFillPicture(View(0), &fits, picture));
    EXPECT_EQ(cellpictures::ToPicture(picture), "RGB\n");
}

TEST_F(LayerExchangeTest, DeleteAndClearLeaveNoEmptyUndoEntry)
{
    SetLayer(kMotif);
    // A tool without a selection or a block: nothing.
    Choose(tooltype::kFreePen);
    EXPECT_FALSE(DeleteInView(View(0)));
    EXPECT_EQ(UndoCount(), 0);
    // A copied block only floats: deleting drops it and the layer stays as it was.
    Lift(1, 1, 2, 2);
    ToolAs<CSelMove>()->ToggleKeepSource();
    ASSERT_EQ(ToolAs<CSelMove>()->m_bKeepSource, 1);
    EXPECT_FALSE(DeleteInView(View(0)));
    EXPECT_FALSE(Tool()->HasFloatingBitmap());
    EXPECT_EQ(Picture(), std::string(kMotif));
    EXPECT_EQ(UndoCount(), 0);
    // A moved block: its cells are erased in one action.
    Lift(1, 1, 2, 2);
    ASSERT_EQ(ToolAs<CSelMove>()->m_bKeepSource, 0);
    RefreshFloatingColours(*doc, 0); // as the view does when the block was lifted
    const std::set<COLORREF> marked = GetToolSettings()->m_setMarked;
    EXPECT_TRUE(DeleteInView(View(0)));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(1, 1), 0);
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(2, 1), 0);
    EXPECT_EQ(View(0).Layers().m_bmpWork.Get(3, 1), 3) << "outside the block";
    EXPECT_EQ(GetToolSettings()->m_setMarked, marked) << "the colour sets are back";

    // Clear answered Cancel changes nothing; OK clears the layer in one action.
    SetLayer(kMotif);
    Choose(tooltype::kSelMove);
    const int undo = UndoCount();
    boxes.answers = {IDCANCEL};
    EXPECT_FALSE(ClearInView(View(0)));
    EXPECT_EQ(Picture(), std::string(kMotif));
    EXPECT_EQ(UndoCount(), undo);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_OKCANCEL);
    boxes.answers = {IDOK};
    EXPECT_TRUE(ClearInView(View(0)));
    EXPECT_EQ(UndoCount(), undo + 1);
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    for (int y = 0; y < work.Height(); ++y)
        for (int x = 0; x < work.Width(); ++x)
            ASSERT_EQ(work.Get(x, y), 0) << x << "," << y;
}

TEST_F(LayerExchangeTest, BmpExportsReadBackCellForCell)
{
    SetLayer(kMotif);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layer.bmp"));
    ASSERT_TRUE(ExportLayer(View(0), path));
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(kDefaultWidth, kDefaultHeight));
    EXPECT_EQ(image.depth(), 8) << "an 8-bit picture with the colour table";
    const CCellLayer& work = View(0).Layers().m_bmpWork;
    for (int y = 0; y < work.Height(); ++y)
        for (int x = 0; x < work.Width(); ++x)
            ASSERT_EQ(RgbToColorRef(image.pixel(x, y)), ColorTable[work.Get(x, y)]) << x << "," << y;
    // A file that cannot be written is reported.
    EXPECT_FALSE(ExportLayer(View(0), dir.filePath(QStringLiteral("missing/layer.bmp"))));
    EXPECT_EQ(boxes.shown.size(), 1u);

    // The lifted block alone.
    Lift(1, 1, 3, 2);
    ASSERT_TRUE(ExportFloatingBlock(View(0), path));
    const QImage block(path);
    ASSERT_EQ(block.size(), QSize(3, 2));
    EXPECT_EQ(RgbToColorRef(block.pixel(2, 1)), ColorTable[1]);
}

// A disk that fills up during an export: each export says so and why, and the picture that was there
// stays whole.
TEST_F(LayerExchangeTest, PictureExportsThatFailKeepThePreviousPicture)
{
    SetLayer(kMotif);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(ExportLayer(View(0), path));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    ASSERT_FALSE(old.isEmpty());

    safefile::SafeFileOps full = safefile::SystemFileOps();
    full.write = [](int, const void*, long long) -> long long {
        errno = ENOSPC;
        return -1;
    };
    safefile::ScopedFileOps scope(full);
    Lift(1, 1, 3, 2);
    const std::pair<const char*, std::function<bool()>> exports[] = {
        {"layer", [&] { return ExportLayer(View(0), path); }},
        {"block", [&] { return ExportFloatingBlock(View(0), path); }},
        {"print", [&] { return ExportPrintDocument(View(0), path); }},
    };
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        boxes.shown.clear();
        EXPECT_FALSE(run());
        ASSERT_EQ(boxes.shown.size(), 1u) << "the failure is reported";
        // The box names the file and the reason: the disk is full.
        EXPECT_TRUE(boxes.shown[0].text.contains(path)) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(reasontext::ErrnoText(ENOSPC))) << boxes.shown[0].text.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), old);
    }
}

// An export whose picture is in place but whose folder could not be flushed is an export: the
// warning says so, and the picture is the new one.
TEST_F(LayerExchangeTest, PictureExportsWhoseFolderIsNotFlushedAreToldAsWritten)
{
    SetLayer(kMotif);
    Lift(1, 1, 3, 2);
    QTemporaryDir dir;
    safefile::SafeFileOps unflushed = safefile::SystemFileOps();
    unflushed.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    safefile::ScopedFileOps scope(unflushed);
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> run;
        QSize size;
    };
    const Case exports[] = {
        {"layer", [&](const QString& path) { return ExportLayer(View(0), path); }, QSize()},
        {"block", [&](const QString& path) { return ExportFloatingBlock(View(0), path); }, QSize(3, 2)},
        {"print", [&](const QString& path) { return ExportPrintDocument(View(0), path); }, QSize()},
    };
    for (const Case& c : exports) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".bmp"));
        boxes.shown.clear();
        EXPECT_TRUE(c.run(path));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, FolderNotFlushedText(path));
        EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
        const QImage written(path);
        ASSERT_FALSE(written.isNull());
        if (c.size.isValid()) {
            EXPECT_EQ(written.size(), c.size);
        }
    }
}

TEST(PrintImage, TenByFourIsSixtyByTwentyFourWithTheGrid)
{
    CCellLayer layer(10, 4, 2);
    layer.Set(9, 3, 1);
    const QImage image = BuildPrintImage(layer);
    ASSERT_EQ(image.size(), QSize(60, 24));
    const QRgb grid = ColorRefToRgb(kPrintGridColour);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool onGrid = (y % 6 == 0 && x <= 58) || (x % 6 == 0 && y <= 22);
            const QRgb expected = onGrid ? grid : ColorRefToRgb(ColorTable[layer.Get(x / 6, y / 6)]);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    // Too large a copy is refused instead of allocated.
    CCellLayer huge(512, 20000);
    EXPECT_TRUE(BuildPrintImage(huge).isNull());
}

TEST_F(LayerExchangeTest, ImportGoesThroughTheTransformUpToTenTimesTheLegend)
{
    dialogs.picture = ColoursPicture(13);
    Choose(tooltype::kFreePen);
    EXPECT_EQ(ImportPicture(View(0)), PasteResult::Placed);
    ASSERT_EQ(dialogs.transforms.size(), 1u) << "13 colours are within 40";
    EXPECT_TRUE(dialogs.transforms[0].sourceColours.isEmpty());
    EXPECT_EQ(dialogs.imports.at(0).title, LoadResString(IDS_LOAD_BITMAP_TITLE, QStringLiteral("Load Bitmap File")));
    ASSERT_TRUE(ToolAs<CClipboardMove>());

    dialogs.picture = ColoursPicture(41);
    Choose(tooltype::kFreePen);
    EXPECT_EQ(ImportPicture(View(0)), PasteResult::Refused);
    EXPECT_EQ(dialogs.transforms.size(), 1u);
}

// The refusal names the picture's real number of colours; a picture larger than the size rule
// allows is named too large, not unreadable.
TEST_F(LayerExchangeTest, ImportRefusalsNameTheRealCountAndTheSizeRule)
{
    std::set<COLORREF> distinct;
    for (int i = 0; i < 120; ++i)
        distinct.insert(ColorTable[i]);
    ASSERT_EQ(distinct.size(), 120u);
    dialogs.picture = ColoursPicture(120);
    Choose(tooltype::kFreePen);
    EXPECT_EQ(ImportPicture(View(0)), PasteResult::Refused);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("120"))) << boxes.shown[0].text.toStdString();

    boxes.shown.clear();
    dialogs.picture = QImage(65536, 1, QImage::Format_RGB32);
    dialogs.picture.fill(Qt::white);
    EXPECT_EQ(ImportPicture(View(0)), PasteResult::Nothing);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, PictureLoadErrorText(PictureLoadError::TooLarge));
    EXPECT_TRUE(dialogs.transforms.empty());
}

TEST_F(LayerExchangeTest, TransferCopiesTheSelectionIntoAnotherView)
{
    SetLayer(kMotif);
    Lift(1, 1, 3, 2);
    ASSERT_TRUE(TransferToView(View(0), 3));
    ASSERT_EQ(dialogs.transforms.size(), 1u);
    EXPECT_EQ(dialogs.transforms[0].sourceColours, View(0).legend);
    const CCellLayer& target = View(3).Layers().m_bmpWork;
    EXPECT_EQ(target.Get(1, 1), 1);
    EXPECT_EQ(target.Get(3, 2), 1);
    EXPECT_EQ(target.Get(2, 2), 0);
    EXPECT_EQ(target.Get(4, 3), 0) << "the extra column of the region picture stays empty";
    // Its own kind and kinds out of range do nothing.
    EXPECT_FALSE(TransferToView(View(0), 0));
    EXPECT_FALSE(TransferToView(View(0), 13));
}

// A colour layer never shown and blank in the pattern has no cells yet: the copy still lands in
// it, undoably, and reaches the pattern's cells; the dialog is told the selection's own size.
TEST_F(LayerExchangeTest, TransferIntoALayerNotShownBeforeLandsInItsCells)
{
    SetLayer(kMotif);
    for (int kind : {4, 5}) {
        View(kind).Layers().m_bmpWork.Clear();
        View(kind).Layers().m_bmpBase.Clear();
    }
    struct Case
    {
        int target;
        POINT from, to; // the selection's corners; from.x < 0: no selection (the whole layer)
        QSize picture;
    };
    const Case cases[] = {{4, {1, 1}, {3, 2}, QSize(3, 2)}, {5, {-1, -1}, {-1, -1}, QSize(12, 8)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.from.x >= 0) {
            Lift(c.from.x, c.from.y, c.to.x, c.to.y);
            EXPECT_EQ(viewinput::SelectionSizeText(*Tool()),
                      QStringLiteral("%1 x %2").arg(c.picture.width()).arg(c.picture.height()));
        } else {
            Choose(tooltype::kFreePen);
        }
        dialogs.transforms.clear();
        const int undoBefore = UndoCount();
        ASSERT_TRUE(TransferToView(View(0), c.target));
        ASSERT_EQ(dialogs.transforms.size(), 1u);
        EXPECT_EQ(dialogs.transforms[0].picture.size(), c.picture) << "the size the status bar gives";
        EXPECT_EQ(QSize(dialogs.transforms[0].targetWidth, dialogs.transforms[0].targetHeight), QSize(12, 8));
        EXPECT_EQ(Picture(c.target), std::string(kMotif));
        EXPECT_EQ(BasePicture(c.target), std::string(kBlank)) << "the copy is an action of the history";
        EXPECT_EQ(UndoCount(), undoBefore + 1);

        doc->SyncLayersToData();
        const CBASEDATA& data = *doc->m_pData;
        for (int y = 0; y < kDefaultHeight; ++y)
            for (int x = 0; x < kDefaultWidth; ++x)
                EXPECT_EQ(data.m_pCells[std::size_t(y * kDefaultWidth + x)].value[c.target],
                          View(0).Layers().m_bmpWork.Get(x, y))
                    << x << "," << y;

        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Picture(c.target), std::string(kBlank));
        EXPECT_EQ(doc->Redo(1), 1);
        EXPECT_EQ(Picture(c.target), std::string(kMotif));
    }
}

// A block placed on the pattern and not yet committed: the clipboard's, an imported picture and
// the heel handed back (placed as a block of cells) all float in the clipboard tool. A tool
// change, a save and the close question treat it as the designer's work.
class FloatingBlockTest : public LayerExchangeTest
{
protected:
    enum class Source { Paste, Picture, Heel };

    // Puts a 3 x 2 block of colours 1, 2 and 3 at the top-left of view 0 through the path of the
    // source.
    void Float(Source source)
    {
        View(0).SetScrollPos(QPoint(0, 0));
        const CCellLayer cells = cellpictures::FromPicture("RGB\nBGR\n");
        switch (source) {
        case Source::Paste: {
            QMimeData mime;
            mime.setData(QString::fromLatin1(kCellMimeType), EncodeCellBlock(CFloatingBlock(cells)));
            ASSERT_EQ(PasteIntoView(View(0), &mime), PasteResult::Placed);
            break;
        }
        case Source::Picture: {
            QImage image(3, 2, QImage::Format_RGB32);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    image.setPixel(x, y, ColorRefToRgb(ColorTable[cells.Get(x, y)]));
            dialogs.picture = image;
            ASSERT_EQ(ImportPicture(View(0)), PasteResult::Placed);
            break;
        }
        case Source::Heel:
            ASSERT_TRUE(PlaceFloatingBlock(View(0), CFloatingBlock(cells)));
            break;
        }
        ASSERT_TRUE(HoldsFloatingBlock(Tool()));
    }

    static constexpr std::string_view kPlaced = "RGB.........\n"
                                                "BGR.........\n"
                                                "............\n"
                                                "............\n"
                                                "............\n"
                                                "............\n"
                                                "............\n"
                                                "............\n";
};

TEST_F(FloatingBlockTest, AToolChangeCommitsTheBlockAsOneUndoableAction)
{
    for (Source source : {Source::Paste, Source::Picture, Source::Heel}) {
        SCOPED_TRACE(int(source));
        SetLayer(kBlank);
        doc->Editing().ClearHistory();
        doc->SetModifiedFlag(FALSE);
        Choose(tooltype::kFreePen);
        Float(source);
        EXPECT_TRUE(doc->IsModified()) << "a floating block is a change to save";
        EXPECT_TRUE(doc->Editing().CanUndo());

        EXPECT_TRUE(SelectTool(*doc, tooltype::kLine, 0));
        EXPECT_EQ(Picture(), std::string(kPlaced));
        EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kClipboardMove)});
        EXPECT_EQ(doc->Editing().CurrentToolId(), tooltype::kLine);
        EXPECT_FALSE(HoldsFloatingBlock(Tool()));
        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Picture(), std::string(kBlank));
    }
}

// Another pattern made active and this one again (its tab, the window menu, Ctrl+Tab, a new
// pattern, closing the other one): the block moved by the arrow keys is placed where it is shown,
// as one undoable action, and the pattern goes on with the tool box's tool.
TEST_F(FloatingBlockTest, AnotherPatternMadeActiveAndBackPlacesTheBlock)
{
    CSockDoc other;
    for (Source source : {Source::Paste, Source::Picture, Source::Heel}) {
        SCOPED_TRACE(int(source));
        SetLayer(kBlank);
        doc->Editing().ClearHistory();
        doc->SetModifiedFlag(FALSE);
        Choose(tooltype::kFreePen);
        Float(source);
        for (int i = 0; i < 3; ++i)
            Key(VK_RIGHT);
        shell.toolBoxId = tooltype::kLine;

        OnDocumentWindowActivated(&other, doc.get());
        EXPECT_TRUE(doc->IsModified()) << "while the other pattern is active the block is still to be saved";
        OnDocumentWindowActivated(doc.get(), &other);
        EXPECT_EQ(Picture(), "...RGB......\n"
                             "...BGR......\n"
                             "............\n"
                             "............\n"
                             "............\n"
                             "............\n"
                             "............\n"
                             "............\n");
        EXPECT_EQ(doc->Editing().UndoNames(), QStringList{tooltype::Label(tooltype::kClipboardMove)});
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->Editing().CurrentToolId(), tooltype::kLine);
        EXPECT_FALSE(HoldsFloatingBlock(Tool()));
        doc->SyncLayersToData();
        EXPECT_EQ(doc->m_pData->m_pCells[3].value[0], 1) << "the pattern's cells hold the block";
        EXPECT_EQ(doc->Undo(1), 1);
        EXPECT_EQ(Picture(), std::string(kBlank));
    }
}

// Opening another file, closing the pattern and Exit all ask the pattern first: a block still
// floating brings the question, and Cancel keeps it floating.
TEST_F(FloatingBlockTest, TheCloseQuestionComesForABlockStillFloating)
{
    for (Source source : {Source::Paste, Source::Picture, Source::Heel}) {
        SCOPED_TRACE(int(source));
        SetLayer(kBlank);
        doc->Editing().ClearHistory();
        Choose(tooltype::kFreePen);
        Float(source);
        doc->SetModifiedFlag(FALSE);
        Key(VK_DOWN);
        boxes.shown.clear();
        boxes.answers = {IDCANCEL};
        EXPECT_FALSE(doc->SaveModified());
        EXPECT_EQ(boxes.shown.size(), 1u) << "no question";
        EXPECT_TRUE(HoldsFloatingBlock(Tool()));
    }
}

TEST_F(FloatingBlockTest, ANewPasteFirstPlacesTheOneStillFloating)
{
    SetLayer(kBlank);
    Float(Source::Paste);
    auto* clip = ToolAs<CClipboardMove>();
    ASSERT_TRUE(clip);
    // The first block is moved three cells down by the arrow keys, then a second one comes.
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN);
    Float(Source::Heel);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(SelectTool(*doc, tooltype::kFreePen, 0));
    EXPECT_EQ(Picture(), "RGB.........\n"
                         "BGR.........\n"
                         "............\n"
                         "RGB.........\n"
                         "BGR.........\n"
                         "............\n"
                         "............\n"
                         "............\n");
    EXPECT_EQ(UndoCount(), 2);
}

// Undo with a block floating takes back only the block: the action before it stays, and with no
// block Undo goes on as before.
TEST_F(FloatingBlockTest, UndoDropsOnlyTheFloatingBlock)
{
    SetLayer(kBlank);
    PaintSpareCell(POINT{11, 7}, 4);
    const std::string painted = Picture();
    ASSERT_EQ(UndoCount(), 1);
    Float(Source::Paste);
    ASSERT_FALSE(shell.contextToolbar.empty());
    EXPECT_TRUE(shell.contextToolbar.back()) << "the colours of the block are offered";
    doc->Editing().OnEditUndo(*doc);
    EXPECT_FALSE(shell.contextToolbar.back()) << "the block's colours toolbar goes with it";
    EXPECT_EQ(Picture(), painted);
    EXPECT_EQ(UndoCount(), 1) << "the paint before the paste stays";
    EXPECT_FALSE(HoldsFloatingBlock(Tool()));
    EXPECT_FALSE(SelectTool(*doc, tooltype::kLine, 0)) << "nothing is left to commit";
    EXPECT_EQ(Picture(), painted);
    doc->Editing().OnEditUndo(*doc);
    EXPECT_EQ(Picture(), std::string(kBlank));
    EXPECT_EQ(UndoCount(), 0);
}

// The transforms commit the block they lifted and changed; a block only lifted goes over to the
// next tool, and a stamp that follows the mouse after a commit is not placed again.
TEST_F(FloatingBlockTest, AChangedTransformIsCommittedOnAToolChange)
{
    SetLayer(kMotif);
    ToolSettingsEx& settings = *GetToolSettings();
    const int flip = settings.m_nFlip;
    Choose(tooltype::kFlip); // a new flip tool starts unflipped
    settings.m_nFlip = 1;
    Drag({POINT{1, 1}, POINT{3, 2}});
    ASSERT_TRUE(Tool()->HasFloatingBitmap());
    ASSERT_TRUE(HoldsFloatingBlock(Tool()));
    EXPECT_TRUE(SelectTool(*doc, tooltype::kFreePen, 0));
    EXPECT_EQ(Picture(), "............\n"
                         ".BGR........\n"
                         ".R.G........\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n"
                         "............\n");
    EXPECT_EQ(UndoCount(), 1);
    settings.m_nFlip = flip;

    SetLayer(kMotif);
    Choose(tooltype::kRotate);
    Drag({POINT{1, 1}, POINT{3, 2}});
    ASSERT_TRUE(Tool()->HasFloatingBitmap());
    EXPECT_FALSE(HoldsFloatingBlock(Tool())) << "not turned yet";
    EXPECT_FALSE(SelectTool(*doc, tooltype::kFreePen, 0));
    EXPECT_EQ(Picture(), std::string(kMotif));
}

TEST_F(FloatingBlockTest, AStampOnTheMouseIsNotAFloatingBlock)
{
    SetLayer(kMotif);
    Choose(tooltype::kFlip);
    Drag({POINT{1, 1}, POINT{3, 2}});
    auto* flip = ToolAs<CFlip>();
    ASSERT_TRUE(flip);
    flip->m_bDragging = 1;
    flip->ClearSelection();
    flip->m_bShowBlock = 1;
    EXPECT_FALSE(HoldsFloatingBlock(Tool()));
}

} // namespace
