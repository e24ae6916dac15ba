/*
 * Carries cells between a view's work layer and the clipboard, picture files and the other views.
 * What comes in ends as a CFloatingBlock: directly when it is in the cell format or its colours
 * fit the legend, else through the colour transform dialog. PlaceFloatingBlockAt then gives it to
 * the clipboard tool, where it floats until it is committed. TransferToView uses the sync tool
 * instead and commits at once. Exports turn cells into an indexed image and write it through
 * safefile. An empty cell is a 0 in a block's mask and g_KeyColor in a picture.
 */
#include "document/LayerExchange.h"

#include "common/ColorTable.h"
#include "common/PictureReduction.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "common/WaitCursor.h"
#include "document/ColourCommands.h"
#include "document/DocumentServices.h"
#include "document/DocumentStrings.h"
#include "document/SelectionCommands.h"
#include "document/SockDoc.h"
#include "document/ToolSelection.h"
#include "document/ViewInput.h"
#include "patterndata/PatFile.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "tools/MoveTool.h"
#include "tools/SelMove.h"
#include "tools/SmallTools.h"
#include "tools/Sync.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

namespace exchange {

namespace {

constexpr char kMagic[4] = {'H', 'C', 'B', '1'};
// Magic, width, height and one flag byte, 13 bytes in all; the cells start right behind them.
constexpr int kHeaderSize = 4 + 4 + 4 + 1;

QString Caption() { return LoadResString(kIdsPrompt, QStringLiteral("Prompt")); }

void Message(UINT id, const QString& fallback, const QString& arg = {})
{
    QString text = LoadResString(id, fallback);
    // Only a null argument skips the replacement; an empty string still takes the place of the
    // marker.
    if (!arg.isNull())
        text = text.arg(arg);
    HosMessageBox(text, Caption(), MB_OK);
}

// A size some pattern may have as a block: the size rule of every picture from outside.
bool IsBlockSize(qint64 width, qint64 height)
{
    // Both rules have to hold: the one for pictures from outside and the one for what a cell layer
    // can be created with.
    return IsPictureSizeAllowed(width, height) && CCellLayer::IsValidSize(width, height);
}

// Passes on the ToolSettings part of the current settings. A tool made by SetTool in this code
// gets it before it is committed or shown.
void CopySettings(CMoveTool& tool) { tool.m_settings = static_cast<const ToolSettings&>(*GetToolSettings()); }

void InvalidateAll(CSockDoc& doc)
{
    // The view list can have null entries, which are passed over.
    for (IDocumentView* v : doc.m_pViews)
        if (v)
            v->Invalidate();
}

void ShowTooManyColours(int n, int legendSize)
{
    // This text uses printf markers, unlike the others with %1: a translation must keep two %d,
    // the picture's count first and the legend's size second. asprintf reads its format as UTF-8,
    // hence the conversion.
    const QString text = LoadResString(IDS_TOO_MANY_COLOURS,
                                       QStringLiteral("The picture holds %d colours, far more than this pattern can show (%d)!\nIt cannot be imported!"));
    HosMessageBox(QString::asprintf(text.toUtf8().constData(), n, legendSize), Caption(), MB_OK);
}

// The legend's colours as the transform dialog's lists.
QList<tagCOLOROBJ> LegendList(const ColourLegend& legend) { return legend; }

// The transform's result as a block; the mask of source (same size) goes over it again, so that
// cells without colour stay empty.
bool ResultToBlock(const QImage& result, const CFloatingBlock* source, CFloatingBlock& block)
{
    // ImageToBlock fails on a pixel that is neither in the colour table nor the key colour, so a
    // transform result with foreign colours is refused here.
    if (result.isNull() || !ImageToBlock(result, block))
        return false;
    // If the transform changed the size, the old mask no longer matches cell for cell, and only
    // the mask that ImageToBlock made from the key colour counts.
    if (source && source->HasMask() && source->Width() == block.Width() && source->Height() == block.Height())
        block.m_mask = source->m_mask;
    return true;
}

// Places a picture or block after the legend check: unchanged when its colours are all legend
// colours, else through the colour transform.
PasteResult PlaceChecked(IInputView& view, const CFloatingBlock* cells, const QImage& image, int factor)
{
    const ColourLegend& legend = view.Legend();
    QList<COLORREF> colours;
    int n = 0;
    // The limit is a multiple of the legend: 8 legend colours and a factor of 3 admit 24. The cap
    // of 2^24 is the number of 24-bit colours there are, and the 64-bit product keeps the cast to
    // int in range.
    const int limit = int(std::min<qint64>(qint64(factor) * legend.size(), 1 << 24));
    if (cells) {
        colours = BlockColours(*cells);
        n = int(colours.size());
    } else {
        n = CollectImageColours(image, colours, limit);
    }
    if (n > limit) {
        ShowTooManyColours(n, int(legend.size()));
        return PasteResult::Refused;
    }
    // Cells that fit the legend are placed as they are, which keeps their mask and spares a trip
    // through a picture.
    if (cells && AllInLegend(colours, legend))
        return PlaceFloatingBlock(view, *cells) ? PasteResult::Placed : PasteResult::Nothing;
    // Past the limit check the list of colours is complete, so it can be trusted to answer for the
    // whole picture. If the conversion still fails, the picture goes on to the transform.
    if (!cells && AllInLegend(colours, legend)) {
        CFloatingBlock block;
        if (ImageToBlock(image, block))
            return PlaceFloatingBlock(view, block) ? PasteResult::Placed : PasteResult::Nothing;
    }
    ColourTransformRequest request;
    request.sourceColours = LegendList(legend);
    request.targetColours = LegendList(legend);
    // Empty cells travel as the key colour, since a picture has no mask; ResultToBlock turns them
    // back into empty ones.
    request.picture = cells ? BlockToImage(*cells, g_KeyColor) : image;
    request.targetWidth = view.LayerSize().width();
    request.targetHeight = view.LayerSize().height();
    if (!DocumentDialogs().RunColourTransform(request))
        return PasteResult::Cancelled;
    CFloatingBlock block;
    if (!ResultToBlock(request.result, cells, block))
        return PasteResult::Cancelled;
    return PlaceFloatingBlock(view, block) ? PasteResult::Placed : PasteResult::Nothing;
}

CSelMove* SelectionTool(const IInputView& view)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    // The type id is tested before the cast, so a tool of another type gives null, as does a view
    // without a document.
    return tool && tool->m_nToolType == tooltype::kSelMove ? dynamic_cast<CSelMove*>(tool) : nullptr;
}

} // namespace

QString PictureImportFilter()
{
    return LoadResString(IDS_PICTURE_FILES_FILTER, QStringLiteral("Images"))
        + QStringLiteral("(*.BMP;*.JPG;*.JPEG;*.TIF;*.PNG;*.GIF)|*.BMP;*.JPG;*.JPEG;*.TIF;*.TIFF;*.PNG;*.GIF||");
}

QString ToDialogFilter(const QString& filter)
{
    // Turns pairs of name and patterns into Qt's form: "Images(*.BMP;*.JPG)|*.BMP;*.JPG||" becomes
    // "Images (*.BMP *.JPG)". The two closing bars split into empty parts, which the loop skips as
    // a pair without a name.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (name.isEmpty() || patterns.isEmpty())
            continue;
        QString pattern = patterns;
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A name that already shows its patterns keeps them in the dialog's form.
        QString shown = name;
        // Cuts the patterns from the end of the name, so that they don't appear twice. A name that
        // consists of nothing but the bracket is kept, because open must be above 0.
        if (const qsizetype open = shown.lastIndexOf(QLatin1Char('(')); open > 0 && shown.endsWith(QLatin1Char(')')))
            shown = shown.left(open).trimmed();
        // Both values go in with one arg call, so a percent sign in the name is not taken for a
        // marker.
        filters << QStringLiteral("%1 (%2)").arg(shown, pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

QString BmpSaveFilter()
{
    return ToDialogFilter(LoadResString(IDS_BMP_FILTER, QStringLiteral("256-colour bitmap (*.bmp)|*.bmp||")));
}

// ---------------------------------------------------------------------------------------------
// The cell format

QByteArray EncodeCellBlock(const CFloatingBlock& block)
{
    if (!block.IsValid())
        return {};
    const qint64 w = block.Width(), h = block.Height();
    QByteArray data;
    // A block of 3 x 2 cells takes 13 + 6 = 19 bytes, and 25 with a mask.
    data.reserve(int(kHeaderSize + w * h * (block.HasMask() ? 2 : 1)));
    data.append(kMagic, 4);
    char number[4];
    qToLittleEndian<quint32>(quint32(w), number);
    data.append(number, 4);
    qToLittleEndian<quint32>(quint32(h), number);
    data.append(number, 4);
    data.append(char(block.HasMask() ? 1 : 0));
    // Written row by row with w bytes each, because a layer's rows may be padded in memory and the
    // format has no padding.
    for (qint64 y = 0; y < h; ++y)
        data.append(reinterpret_cast<const char*>(block.m_cells.Row(y)), int(w));
    // The mask is reduced to 0 and 1, the only values DecodeCellBlock accepts.
    if (block.HasMask())
        for (qint64 y = 0; y < h; ++y)
            for (qint64 x = 0; x < w; ++x)
                data.append(char(block.m_mask.Value(x, y) ? 1 : 0));
    return data;
}

bool DecodeCellBlock(const QByteArray& data, CFloatingBlock& block)
{
    // The clipboard can hold bytes from anywhere, so nothing past the header is read until magic,
    // flag, size and length agree.
    if (data.size() < kHeaderSize || !std::equal(kMagic, kMagic + 4, data.constData()))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // Read as unsigned and kept in 64 bits: a huge value stays huge instead of turning negative,
    // and the size check refuses it before w * h is formed.
    const qint64 w = qFromLittleEndian<quint32>(bytes + 4);
    const qint64 h = qFromLittleEndian<quint32>(bytes + 8);
    const uchar flags = bytes[12];
    if (flags > 1 || !IsBlockSize(w, h))
        return false;
    const qint64 cells = w * h;
    // The length must match exactly, neither short nor with a tail: 100 x 50 cells with a mask
    // need 13 + 10000 bytes.
    if (qint64(data.size()) != kHeaderSize + cells * (flags ? 2 : 1))
        return false;
    // Decoding goes into a local block, so the caller's block is untouched when a later check
    // fails.
    CFloatingBlock read;
    if (!read.m_cells.Assign(int(w), int(h), bytes + kHeaderSize, w, cells))
        return false;
    if (flags) {
        const uchar* mask = bytes + kHeaderSize + cells;
        if (std::any_of(mask, mask + cells, [](uchar m) { return m > 1; }))
            return false;
        if (!read.m_mask.Assign(int(w), int(h), mask, w, cells))
            return false;
    }
    block = std::move(read);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pictures

QImage BlockToImage(const CFloatingBlock& block, COLORREF emptyColour)
{
    if (!block.IsValid())
        return {};
    QImage image(block.Width(), block.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const QRgb empty = ColorRefToRgb(emptyColour);
    for (int y = 0; y < block.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < block.Width(); ++x) {
            // A negative value marks an empty cell and must not reach ColorTable as an index.
            const int v = block.Get(x, y);
            line[x] = v < 0 ? empty : ColorRefToRgb(ColorTable[v]);
        }
    }
    return image;
}

int CollectImageColours(const QImage& image, QList<COLORREF>& colours, int limit)
{
    colours.clear();
    if (image.isNull())
        return 0;
    // The two 32-bit formats can be read directly as QRgb; any other is converted first. The mask
    // below drops the alpha byte, so transparent pixels count with the colour they carry.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return 0;
    // One bit per 24-bit colour: 2 MB, whatever the picture holds. Every pixel is counted, so
    // that a refusal can name the picture's real number of colours.
    std::vector<quint64> seen(std::size_t(1) << 18, 0);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const quint32 c = line[x] & 0xFFFFFFu;
            // The upper 18 bits of the colour choose the word and the lower 6 the bit: colour 65
            // is bit 1 of word 1. The count rises only when that bit was still clear.
            quint64& word = seen[c >> 6];
            const quint64 bit = quint64(1) << (c & 63);
            n += (word & bit) == 0;
            word |= bit;
        }
    }
    // Over the limit the list stays empty and only the count is returned, so callers have to
    // compare the count before they use the list.
    if (n > limit)
        return n;
    // Goes through the set bits of each word: countr_zero finds the lowest, word & (word - 1)
    // clears it. Bit 1 of word 1 gives back 64 + 1 = 65.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (quint64 word = seen[i]; word; word &= word - 1) {
            const quint32 c = quint32(i << 6) | quint32(std::countr_zero(word));
            colours.append(RgbToColorRef(c));
        }
    // The bits were walked in RGB order, with red highest, while a COLORREF has blue highest, so
    // the list is not sorted until here.
    std::sort(colours.begin(), colours.end());
    return n;
}

bool AllInLegend(const QList<COLORREF>& colours, const ColourLegend& legend)
{
    // An empty list passes, as all_of is true for no elements; a count over the limit therefore
    // has to be caught before this is asked.
    return std::all_of(colours.begin(), colours.end(),
                       [&legend](COLORREF c) { return FindLegendPos(legend, c) >= 0; });
}

bool ImageToBlock(const QImage& image, CFloatingBlock& block)
{
    if (image.isNull() || !IsBlockSize(image.width(), image.height()))
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return false;
    std::unordered_map<QRgb, int> index;
    // Filled from the top down so that, for a colour the table holds twice, the lowest index is
    // written last and wins.
    for (int i = kColorTableSize - 1; i >= 0; --i)
        index[ColorRefToRgb(ColorTable[i]) & 0xFFFFFFu] = i;
    const QRgb key = ColorRefToRgb(g_KeyColor) & 0xFFFFFFu;
    CCellLayer cells, mask;
    if (!cells.Create(rgb.width(), rgb.height()))
        return false;
    bool hasEmpty = false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] & 0xFFFFFFu;
            // The key colour is tested before the table, so such a pixel becomes an empty cell
            // even if the table has that colour too.
            if (c == key) {
                // The mask is made at the first empty pixel and starts as all ones. A picture
                // without one leaves it empty, and the block then has no mask.
                if (!hasEmpty) {
                    if (!mask.Create(rgb.width(), rgb.height(), 1))
                        return false;
                    hasEmpty = true;
                }
                mask.Set(x, y, 0);
                continue;
            }
            const auto it = index.find(c);
            // One colour outside the table refuses the whole picture; block is assigned only after
            // the last pixel and so stays as it was.
            if (it == index.end())
                return false;
            cells.Set(x, y, BYTE(it->second));
        }
    }
    block = CFloatingBlock(std::move(cells), std::move(mask));
    return true;
}

QList<COLORREF> BlockColours(const CFloatingBlock& block)
{
    QList<COLORREF> colours;
    for (COLORREF c : block.Colors())
        colours.append(c);
    // Sorted in the same order as the list from CollectImageColours.
    std::sort(colours.begin(), colours.end());
    return colours;
}

ClipboardPicture ReadClipboardPicture(const QMimeData* data)
{
    ClipboardPicture picture;
    if (!data)
        return picture;
    // The cell format comes first because it keeps exact indexes and empty cells. Data that does
    // not decode is no error: the image, if there is one, is tried next.
    if (data->hasFormat(QString::fromLatin1(kCellMimeType)) &&
        DecodeCellBlock(data->data(QString::fromLatin1(kCellMimeType)), picture.block)) {
        picture.cells = true;
        return picture;
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull() && IsBlockSize(image.width(), image.height()))
            picture.image = image;
    }
    return picture;
}

bool OffersPicture(const QMimeData* data)
{
    // Looks only at the formats on offer and decodes nothing, so a true here can still be followed
    // by an empty ReadClipboardPicture.
    return data && (data->hasFormat(QString::fromLatin1(kCellMimeType)) || data->hasImage());
}

std::unique_ptr<QMimeData> BlockToMimeData(const CFloatingBlock& block)
{
    if (!block.IsValid())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    // Other programs can take the image; the cell format beside it keeps the mask and the indexes
    // for a paste back into a pattern.
    data->setImageData(BlockToImage(block));
    data->setData(QString::fromLatin1(kCellMimeType), EncodeCellBlock(block));
    return data;
}

QImage ReadPictureFile(const QString& path, PictureLoadError* error)
{
    QImage image;
    const PictureLoadError why = LoadPictureFile(path, image);
    if (error)
        *error = why;
    // A picture that loads but has a size no block may have also comes back as a null image.
    if (why != PictureLoadError::None || !IsBlockSize(image.width(), image.height()))
        return {};
    return image;
}

namespace {

QImage IndexedImage(const CCellLayer& cells)
{
    // The cells become pixel indexes into the colour table, without a detour through RGB.
    return cells.ToImage(ColorTableRgb());
}

// Through the safe write, as pattern saves are: a write, flush or close that fails is a failed
// export, and the picture that was there stays as it was. A picture in place whose folder could
// not be flushed is false too, with the last error saying so (safefile::WrittenButFolderNotFlushed).
// The reason of a failure goes to reason when given.
bool WriteImageBmp(const QImage& image, const QString& path, QString* reason = nullptr)
{
    // A code left by an earlier write must not be read as this one's.
    SetLastError(ERROR_SUCCESS);
    if (image.isNull())
        return false;
    return safefile::WriteFileWith(
        path,
        [&image](QIODevice& device) {
            QImageWriter writer(&device, "BMP");
            return writer.write(image);
        },
        reason);
}

// The picture could not be written: the file and the reason the system gave.
void TellPictureNotWritten(const QString& path, const QString& reason)
{
    QString text = LoadResString(IDS_PICTURE_WRITE_FAILED, QStringLiteral("The picture could not be written to %1.")).arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    HosMessageBox(text, Caption(), MB_OK);
}

} // namespace

bool WriteCellsBmp(const CCellLayer& cells, const QString& path, QString* reason)
{
    return WriteImageBmp(IndexedImage(cells), path, reason);
}

QImage BuildPrintImage(const CCellLayer& layer)
{
    if (layer.IsEmpty())
        return {};
    // Computed in 64 bits and checked against the byte limit, row padding included, before the
    // values are narrowed to int for the image.
    const qint64 w = qint64(layer.Width()) * kPrintScale, h = qint64(layer.Height()) * kPrintScale;
    if (CCellLayer::StrideFor(w) * h > kMaxPrintBytes)
        return {};
    // The grid gets a table entry the layer does not use.
    std::vector<bool> used(kColorTableSize, false);
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x)
            used[layer.Value(x, y)] = true;
    // With every index in use there is none to spare for the grid, and the result is a null image,
    // as for a layer that is too large.
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end())
        return {};
    const BYTE grid = BYTE(free - used.begin());
    QImage image(int(w), int(h), QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    QList<QRgb> palette = ColorTableRgb();
    // Only this copy of the palette changes. No cell has this index, so recolouring it shows in
    // the grid alone.
    palette[grid] = ColorRefToRgb(kPrintGridColour);
    image.setColorTable(palette);
    for (int y = 0; y < int(h); ++y) {
        uchar* line = image.scanLine(y);
        // Integer division repeats each cell over a square of pixels: at a scale of 6, pixel rows
        // 6 to 11 all read layer row 1.
        const BYTE* row = layer.Row(y / kPrintScale);
        for (int x = 0; x < int(w); ++x)
            line[x] = row[x / kPrintScale];
        // A horizontal line on every sixth row from x = 0 to 6w - 2, a vertical one on every
        // sixth column from y = 0 to 6h - 2.
        if (y % kPrintScale == 0)
            std::fill(line, line + (w - 1), grid);
        if (y <= h - 2)
            for (int x = 0; x < int(w); x += kPrintScale)
                line[x] = grid;
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// View commands

bool HasSelectionBlock(const IInputView& view)
{
    const CSelMove* tool = SelectionTool(view);
    return tool && tool->HasFloatingBitmap();
}

bool DeleteInView(IInputView& view)
{
    return DeleteSelectionInView(view);
}

bool ClearInView(IInputView& view)
{
    if (!view.Document())
        return false;
    const QString text = LoadResString(IDS_CLEAR_CONFIRM, QStringLiteral("Are you sure you want to clear the current content?"));
    if (HosMessageBox(text, Caption(), MB_OKCANCEL) != IDOK)
        return false;
    // Lifting and clearing every cell of a large pattern takes a while.
    CWaitCursor wait;
    // The delete works on the selection, so everything has to be selected first; if that fails,
    // nothing is deleted.
    if (!SelectAllInView(view))
        return false;
    return DeleteInView(view);
}

bool CopyOrCutSelection(IInputView& view, bool cut, const std::function<bool(std::unique_ptr<QMimeData>)>& putOnClipboard)
{
    CSockDoc* doc = view.Document();
    CSelMove* tool = SelectionTool(view);
    if (!doc || !tool || !tool->HasFloatingBitmap())
        return false;
    // Built while the selection tool still holds the block, before a cut replaces the tool.
    std::unique_ptr<QMimeData> data = BlockToMimeData(tool->m_hBlock);
    // The clipboard is filled before the pattern is touched: if that fails, a cut removes nothing.
    if (!data || !putOnClipboard || !putOnClipboard(std::move(data))) {
        Message(IDS_CLIPBOARD_FAILED, QStringLiteral("The clipboard could not be filled."));
        return false;
    }
    if (cut) {
        // Taken from the selection tool before SetTool puts another in its place; tool is not used
        // after that.
        const std::optional<CCellRegion> region = tool->GetSelRgn();
        doc->SetTool(tooltype::kClipboardMove, false);
        if (auto* clip = dynamic_cast<CClipboardMove*>(doc->GetTool()); clip && region) {
            clip->m_nViewKind = view.Kind();
            CopySettings(*clip);
            // The clipboard tool gets the layer and the region to cut, and the commit right after
            // carries it out, so nothing is left floating.
            clip->SetUpCut(&view.Layers().m_bmpWork, *region);
            viewinput::CommitToolAction(view);
        }
        view.Invalidate();
    }
    // Reached after a copy as well as a cut, so the selection tool is the active one either way.
    DocumentShell().ActivateTool(tooltype::kSelMove);
    return true;
}

bool PlaceFloatingBlock(IInputView& view, const CFloatingBlock& block)
{
    // Client point 0,0 is the view's corner, so the block appears at the top left visible cell
    // however far the view is scrolled.
    return PlaceFloatingBlockAt(view, block, viewinput::ClientToCell(view, QPoint(0, 0)));
}

bool PlaceFloatingBlockAt(IInputView& view, const CFloatingBlock& block, POINT at)
{
    CSockDoc* doc = view.Document();
    if (!doc || !block.IsValid())
        return false;
    // A block still floating (an earlier paste, a moved selection) is placed where it is shown
    // before the new one takes the tool: a paste never drops the designer's last one.
    CommitFloatingBlock(*doc);
    doc->SetTool(tooltype::kClipboardMove, false);
    auto* tool = dynamic_cast<CClipboardMove*>(doc->GetTool());
    if (!tool)
        return false;
    // SetTool gives a tool that knows nothing of this view yet: kind, cell size, target layer and
    // layer size are filled in before SetUpPaste hands over the block.
    tool->m_nViewKind = view.Kind();
    tool->m_nCellSize = view.CellSize();
    tool->m_pTarget = &view.Layers().m_bmpWork;
    tool->m_nLayerWidth = view.LayerSize().width();
    tool->m_nLayerHeight = view.LayerSize().height();
    CopySettings(*tool);
    tool->SetUpPaste(block, at);
    view.RefreshFloatingColours();
    // Copied a second time so that the tool has the settings as they are after
    // RefreshFloatingColours.
    CopySettings(*tool);
    DocumentShell().UpdateContextToolbar(tool->HasFloatingBitmap());
    // The block on the pattern is a change: closing asks, and the save places and writes it.
    doc->SetModifiedFlag(TRUE);
    // All views are repainted, not just this one, as the block committed above may have belonged
    // to a view of another kind.
    InvalidateAll(*doc);
    return true;
}

PasteResult PasteIntoView(IInputView& view, const QMimeData* data)
{
    if (!view.Document())
        return PasteResult::Nothing;
    ClipboardPicture picture = ReadClipboardPicture(data);
    if (picture.IsEmpty())
        return PasteResult::Nothing;
    // Cells win over the image when both are there. The factor lets up to three times the legend's
    // colours through to the transform.
    return PlaceChecked(view, picture.cells ? &picture.block : nullptr, picture.image, 3);
}

bool ClipboardFillPicture(IInputView& view, const QMimeData* data, CCellLayer& picture)
{
    const ClipboardPicture clip = ReadClipboardPicture(data);
    if (clip.IsEmpty()) {
        view.ShowStringMessage(IDS_COPY_PICTURE_FIRST);
        return false;
    }
    QList<COLORREF> colours;
    CFloatingBlock block;
    const int limit = int(view.Legend().size());
    // No transform is offered here, so every colour must be in the legend. The count is compared
    // first: over the limit colours is empty, and AllInLegend would say yes to an empty list.
    const bool fits = clip.cells ? AllInLegend(BlockColours(clip.block), view.Legend())
                                 : CollectImageColours(clip.image, colours, limit) <= limit &&
                                       AllInLegend(colours, view.Legend()) && ImageToBlock(clip.image, block);
    if (!fits) {
        view.ShowStringMessage(IDS_CLIPBOARD_COLOURS);
        return false;
    }
    // Only the cells are handed on; a mask is not part of the fill picture.
    picture = clip.cells ? clip.block.m_cells : block.m_cells;
    return true;
}

bool ExportLayer(IInputView& view, const QString& path)
{
    const CCellLayer& work = view.Layers().m_bmpWork;
    if (work.IsEmpty())
        return false;
    QString reason;
    // On failure TellFolderNotFlushed is asked at once, while the last error is still that of this
    // write. If it says yes, the picture is in place and the export counts as done.
    if (!WriteCellsBmp(work, path, &reason)) {
        if (TellFolderNotFlushed(path, Caption()))
            return true;
        TellPictureNotWritten(path, reason);
        return false;
    }
    return true;
}

bool ExportFloatingBlock(IInputView& view, const QString& path)
{
    CSockDoc* doc = view.Document();
    const CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    // A floating block of any tool will do, not just that of the selection tool.
    if (!tool || !tool->HasFloatingBitmap())
        return false;
    // The block's empty cells are written as empty (white) cells.
    CCellLayer cells(tool->m_hBlock.Width(), tool->m_hBlock.Height());
    // Get is negative for an empty cell, and max lifts that to index 0, while an index such as 7
    // stays 7.
    for (int y = 0; y < cells.Height(); ++y)
        for (int x = 0; x < cells.Width(); ++x)
            cells.Set(x, y, BYTE(std::max(tool->m_hBlock.Get(x, y), 0)));
    QString reason;
    if (!WriteCellsBmp(cells, path, &reason)) {
        if (TellFolderNotFlushed(path, Caption()))
            return true;
        TellPictureNotWritten(path, reason);
        return false;
    }
    return true;
}

bool ExportPrintDocument(IInputView& view, const QString& path)
{
    const CCellLayer& work = view.Layers().m_bmpWork;
    if (work.IsEmpty())
        return false;
    // The image is complete before the file is touched, so a pattern without a printable copy
    // leaves an existing file alone.
    const QImage image = BuildPrintImage(work);
    if (image.isNull()) {
        Message(IDS_PRINT_TOO_LARGE, QStringLiteral("The pattern is too large for a printable copy."));
        return false;
    }
    QString reason;
    if (!WriteImageBmp(image, path, &reason)) {
        if (TellFolderNotFlushed(path, Caption()))
            return true;
        TellPictureNotWritten(path, reason);
        return false;
    }
    return true;
}

PasteResult ImportPicture(IInputView& view)
{
    if (!view.Document())
        return PasteResult::Nothing;
    PictureImportRequest pick;
    pick.title = LoadResString(IDS_LOAD_BITMAP_TITLE, QStringLiteral("Load Bitmap File"));
    pick.filter = PictureImportFilter();
    if (!DocumentDialogs().RunPictureImport(pick))
        return PasteResult::Cancelled;
    // The dialog and the import share one size rule; a picture outside it is named too large.
    QImage image = pick.picture;
    PictureLoadError error = PictureLoadError::None;
    // The dialog can hand over a loaded picture or just a path; the file is read here only in the
    // second case.
    if (!image.isNull() && !IsBlockSize(image.width(), image.height())) {
        image = QImage();
        error = PictureLoadError::TooLarge;
    } else if (image.isNull() && !pick.path.isEmpty()) {
        image = ReadPictureFile(pick.path, &error);
    }
    if (image.isNull()) {
        // These two errors have a text of their own; for the others the message names the file.
        if (error == PictureLoadError::TooLarge || error == PictureLoadError::NotFound)
            HosMessageBox(PictureLoadErrorText(error), Caption(), MB_OK);
        else
            Message(IDS_PICTURE_READ_FAILED, QStringLiteral("The picture %1 could not be read."), pick.path);
        return PasteResult::Nothing;
    }
    const ColourLegend& legend = view.Legend();
    QList<COLORREF> colours;
    // More generous than a paste: a legend of 12 colours admits a picture with 120.
    const int limit = int(std::min<qint64>(qint64(10) * legend.size(), 1 << 24));
    const int n = CollectImageColours(image, colours, limit);
    if (n > limit) {
        ShowTooManyColours(n, int(legend.size()));
        return PasteResult::Refused;
    }
    // Unlike a paste, an import goes through the transform even when its colours all fit the
    // legend, and no source colours are given.
    ColourTransformRequest request;
    request.targetColours = legend;
    request.picture = image;
    request.targetWidth = view.LayerSize().width();
    request.targetHeight = view.LayerSize().height();
    if (!DocumentDialogs().RunColourTransform(request))
        return PasteResult::Cancelled;
    CFloatingBlock block;
    // A picture from a file has no mask to restore, hence the null; empty cells can come only from
    // the key colour in the result.
    if (!ResultToBlock(request.result, nullptr, block))
        return PasteResult::Cancelled;
    return PlaceFloatingBlock(view, block) ? PasteResult::Placed : PasteResult::Nothing;
}

bool TransferToView(IInputView& view, int target)
{
    CSockDoc* doc = view.Document();
    // View kinds run from 0 to 12, and a view is not copied onto itself.
    if (!doc || target < 0 || target > 12 || target == view.Kind())
        return false;
    IInputView* to = InputViewOf(*doc, target);
    if (!to)
        return false;
    const CCellLayer& layer = view.Layers().m_bmpWork;
    CMoveTool* tool = doc->GetTool();
    std::optional<CCellRegion> region = tool ? tool->GetSelRgn() : std::nullopt;
    const bool selected = region.has_value() && !region->IsEmpty();
    // Without a selection the whole layer is copied.
    if (!selected)
        region = CCellRegion::FromRect(RECT{0, 0, layer.Width(), layer.Height()});
    const CFloatingBlock source = CMoveTool::CreateRegionBitmap(&*region, &layer);
    if (!source.IsValid())
        return false;
    const RECT box = region->Box();

    ColourTransformRequest request;
    if (selected) {
        // Colours the block holds but the designer did not mark stay behind.
        const bool marker = UsesMarkerColour(DocumentShell().CurrentMachineType(), view.Kind());
        // A colour is left out only when the block holds it and it is unmarked; without a
        // selection this step is skipped and all colours go.
        for (int i = 0; i < kFloatingColourCount; ++i)
            if (doc->m_bColourPresent[std::size_t(i)] && !doc->m_bColourMarked[std::size_t(i)])
                request.leaveOut += FloatingIndexColours(i, marker);
    }
    request.sourceColours = view.Legend();
    request.targetColours = to->Legend();
    request.picture = BlockToImage(source, g_KeyColor);
    request.targetWidth = to->LayerSize().width();
    request.targetHeight = to->LayerSize().height();
    // A target without legend colours has nothing to map to, so the dialog is not opened.
    if (request.targetColours.isEmpty() || !DocumentDialogs().RunColourTransform(request))
        return false;
    CFloatingBlock block;
    if (!ResultToBlock(request.result, &source, block))
        return false;
    // The colours left out keep their cells out of the copy.
    if (!request.leaveOut.isEmpty()) {
        // A block without a mask gets one of all ones first, so that clearing single cells leaves
        // the others filled.
        if (!block.HasMask())
            block.m_mask = CCellLayer(block.Width(), block.Height(), 1);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x) {
                // Tested on the source cells, because the transform may have given the copy other
                // colours. Cells already empty are passed over.
                const int v = source.Get(x, y);
                if (v >= 0 && request.leaveOut.contains(ColorTable[v]))
                    block.m_mask.Set(x, y, 0);
            }
    }

    // A layer not shown yet and blank in the pattern has no cells until its kind is shown: it
    // gets them now, so that the copy lands in it.
    doc->EnsureViewLayers(target);
    if (to->Layers().m_bmpWork.IsEmpty())
        return false;

    // The sync tool carries the block into the target view and is committed there.
    doc->SetTool(tooltype::kSync, false);
    CMoveTool* sync = doc->GetTool();
    if (!sync || sync->m_nToolType != tooltype::kSync)
        return false;
    sync->SetFloatingBitmap(block);
    // The right and bottom edges are inclusive: a block 5 cells wide at column 10 covers columns
    // 10 to 14. It lands at the cell position it had in the source view.
    sync->SetSelRect(box.left, box.top, box.left + block.Width() - 1, box.top + block.Height() - 1);
    sync->m_ptScroll = viewinput::ClientToCell(*to, QPoint(0, 0));
    sync->m_bReady = 1;
    sync->m_bShowBlock = 1;
    sync->m_nViewKind = target;
    CopySettings(*sync);
    // Committed before the target is shown, so the view comes up with the cells in it. The view is
    // shown whatever the commit returns, and that result goes to the caller.
    const bool done = viewinput::CommitToolAction(*to);
    doc->ShowView(target);
    DocumentShell().OnShownViewsChanged(*doc);
    to->Activate();
    InvalidateAll(*doc);
    return done;
}

} // namespace exchange
