// A pattern view's cells going out and coming in as pictures: the floating block to and from the
// clipboard (a standard picture for other programs and our own cell format that keeps the cells
// exactly), picture files imported through the colour transform, the layer or the block written
// as an 8-bit BMP, the enlarged printable copy, the copy of a selection into another view, and the
// block commands delete and clear. Headless: the view widget hands in the clipboard's data and the
// chosen file names.
#pragma once

#include "common/PictureReduction.h"
#include "document/ColourLegend.h"
#include "patterndata/PatternData.h"
#include "platform/WinTypes.h"
#include "tools/CellLayer.h"
#include "tools/FloatingBlock.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class IInputView;
class QMimeData;

namespace exchange {

// Our own clipboard format: the block's cells as colour-table indices.
inline constexpr char kCellMimeType[] = "application/x-hosmera-cellblock";
// The largest block the program takes from outside: the cells of the largest pattern.
inline constexpr qint64 kMaxBlockCells = qint64(kMaxPatternWidth) * qint64(kMaxPatternHeight);
// The largest printable copy (bytes of its 8-bit picture).
inline constexpr qint64 kMaxPrintBytes = qint64(256) << 20;
// The printable copy draws every cell this many pixels wide and high.
inline constexpr int kPrintScale = 6;
// Its grid colour.
inline constexpr COLORREF kPrintGridColour = RGB(150, 150, 150);

// Texts.
inline constexpr UINT IDS_TOO_MANY_COLOURS = 575;  // "...%d种颜色...(%d种)..." picture colours, legend size
inline constexpr UINT IDS_COPY_PICTURE_FIRST = 843;
inline constexpr UINT IDS_CLIPBOARD_COLOURS = 844;
inline constexpr UINT IDS_LOAD_BITMAP_TITLE = 547;
// The name of the picture file filter.
inline constexpr UINT IDS_PICTURE_FILES_FILTER = 48114;
inline constexpr UINT IDS_BMP_FILTER = 159;        // "256色位图(*.bmp)|*.bmp||"
inline constexpr UINT IDS_CLEAR_CONFIRM = 497;
inline constexpr UINT IDS_CLIPBOARD_FAILED = 48000;
inline constexpr UINT IDS_PICTURE_WRITE_FAILED = 48001; // %1: the file
inline constexpr UINT IDS_PICTURE_READ_FAILED = 48002;  // %1: the file
inline constexpr UINT IDS_PRINT_TOO_LARGE = 48003;
// The filter of the picture import dialog ("name|patterns||").
QString PictureImportFilter();
// A "name|patterns|...||" filter as a file dialog's filter ("name (patterns);;...").
QString ToDialogFilter(const QString& filter);
// The BMP save dialog's filter (string 159) in that form.
QString BmpSaveFilter();

// --- the cell format

// The block as our clipboard format: "HCB1", width and height as 32-bit little-endian numbers, a
// flag byte (1: a mask follows), width × height cell bytes top row first, then as many mask bytes.
QByteArray EncodeCellBlock(const CFloatingBlock& block);
// Reads the format back; false (block unchanged) for data that is short, long, of another kind, of
// a size no pattern has, or with a mask byte other than 0 and 1.
bool DecodeCellBlock(const QByteArray& data, CFloatingBlock& block);

// --- pictures

// The block as an 8-bit picture in the table colours; empty cells in emptyColour.
QImage BlockToImage(const CFloatingBlock& block, COLORREF emptyColour = 0xFFFFFF);
// The number of distinct colours of a picture (alpha left out); the colours, ascending, only when
// there are no more than limit (the list stays empty above it).
int CollectImageColours(const QImage& image, QList<COLORREF>& colours, int limit);
// Every colour is a legend colour.
bool AllInLegend(const QList<COLORREF>& colours, const ColourLegend& legend);
// A picture in table colours as a block: the key colour (g_KeyColor) makes an empty cell; false
// for a picture with another colour or of a size no pattern has.
bool ImageToBlock(const QImage& image, CFloatingBlock& block);
// The block's colours (empty cells left out), ascending.
QList<COLORREF> BlockColours(const CFloatingBlock& block);

// What the clipboard offers.
struct ClipboardPicture
{
    bool cells = false;    // our own format: block holds it
    CFloatingBlock block;
    QImage image;          // else the picture (null: nothing usable)
    bool IsEmpty() const { return !cells && image.isNull(); }
};
// Our format when it reads back whole, else a standard picture of an acceptable size.
ClipboardPicture ReadClipboardPicture(const QMimeData* data);
// The clipboard offers a picture (for enabling paste).
bool OffersPicture(const QMimeData* data);
// The block in both forms for the clipboard.
std::unique_ptr<QMimeData> BlockToMimeData(const CFloatingBlock& block);

// A picture file read as outside input (LoadPictureFile); a null picture when it cannot be read
// or is larger than any pattern, with the reason in error when given.
QImage ReadPictureFile(const QString& path, PictureLoadError* error = nullptr);
// Cells written as an 8-bit BMP with the table colours; false when the file cannot be written,
// with the reason in reason when given.
bool WriteCellsBmp(const CCellLayer& cells, const QString& path, QString* reason = nullptr);
// The printable copy: every cell kPrintScale pixels square with a grid line at every multiple of
// kPrintScale; a null picture for an empty layer or one above kMaxPrintBytes.
QImage BuildPrintImage(const CCellLayer& layer);

// --- view commands (views with a document)

// The current tool holds a floating block (the selection tool for the block commands).
bool HasSelectionBlock(const IInputView& view);
// Delete: the cells the block was lifted from are erased where their colour is marked (every
// cell when none is marked) and the block is placed nowhere (DeleteSelectionInView). True when
// cells were erased.
bool DeleteInView(IInputView& view);
// Clear: asks (OK/Cancel); on OK selects all and deletes. True when the layer was cleared.
bool ClearInView(IInputView& view);
// Copy (cut: false) or cut: the selection tool's block goes to the clipboard through
// putOnClipboard (which takes the data and answers whether it could); the cut then clears the
// selected cells in one undoable action and the selection tool is chosen again. False when the
// command does not apply or the clipboard could not be filled (message shown).
bool CopyOrCutSelection(IInputView& view, bool cut, const std::function<bool(std::unique_ptr<QMimeData>)>& putOnClipboard);

enum class PasteResult
{
    Nothing,   // nothing usable on the clipboard
    Placed,    // the block floats at the view's first visible cell
    Refused,   // too many colours (message shown)
    Cancelled, // the colour transform was cancelled or gave no result
};
// Paste: our cells or a picture, compared with the view's legend and transformed where needed.
PasteResult PasteIntoView(IInputView& view, const QMimeData* data);
// The block floats at the view's first visible cell as the clipboard tool's pasted block.
bool PlaceFloatingBlock(IInputView& view, const CFloatingBlock& block);
// The same with the block's top-left cell at a given cell of the layer.
bool PlaceFloatingBlockAt(IInputView& view, const CFloatingBlock& block, POINT at);
// The flood fill's clipboard picture: message 843 without one, 844 when its colours are not all
// legend colours.
bool ClipboardFillPicture(IInputView& view, const QMimeData* data, CCellLayer& picture);

// Export: the work layer, the floating block; the printable copy. False with a message when
// nothing was written.
bool ExportLayer(IInputView& view, const QString& path);
bool ExportFloatingBlock(IInputView& view, const QString& path);
bool ExportPrintDocument(IInputView& view, const QString& path);

// Import of a picture file through the picture dialog and the colour transform.
PasteResult ImportPicture(IInputView& view);
// The selection (the whole layer without one) into the view of kind target through the colour
// transform; true when it was placed there.
bool TransferToView(IInputView& view, int target);

} // namespace exchange
