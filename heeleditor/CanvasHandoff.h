// Kelvary's side of the layer hand-over with Hosmera: the canvas read from the shared blocks at
// start-up, the turn of the stored layer into the picture the designer edits (and back on apply),
// the write-back of the result, and the program's folders.
//
// The stored layer and the edited picture differ by half a row: the display is the layer moved
// back by half a row in its byte sequence, the heel collapsed, and every row turned by half its
// width. Apply runs the inverse steps, so a picture that is not edited comes back as it went out;
// the layer's first half-row belongs to no course of the picture and is written back as it was
// sent.
#pragma once

#include "common/CanvasSharedMemory.h"
#include "heeleditor/HeelExpansion.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kelvary {

inline constexpr int kDefaultCanvasWidth = 144;
inline constexpr int kDefaultCanvasHeight = 400;

// Why the blocks Hosmera named cannot be taken as the heel layer to edit.
enum class StartupRefusal
{
    None,
    Size,       // the size is outside the pattern limits
    Cells,      // a cell holds a value no heel layer has
    Incomplete, // a block is missing, the size block is short, or the cell block holds fewer
                // cells than the size needs (or could not be read in full)
};

// The canvas the program holds for its whole run.
struct CanvasState
{
    CanvasSizeBlock size;         // the start-up size (written back on apply)
    std::vector<BYTE> pixels;     // size.width × size.height bytes, top row first, no padding
    std::vector<BYTE> preview;    // the Expand/Original preview's buffer
    bool originalShown = false;   // the canvas as read is shown (cleared by a write-back)
    bool handOver = false;        // started by Hosmera for the blocks it named: apply writes back
    StartupRefusal refusal = StartupRefusal::None; // the named blocks are no heel layer: nothing is applied
};

// The window Kelvary is to be shown above: the id after "--parent-window" on the command line
// (the program's name first); nothing without one or for an id that is not a positive number.
std::optional<quint64> ParentWindowFromArguments(const QStringList& arguments);

// A size within the pattern limits.
bool IsCanvasSizeAccepted(qint64 width, qint64 height);
// The size the canvas takes at start-up: read (null when no size block could be read) with the
// default for a width or height that is not positive; the defaults for both when the size is
// outside the pattern limits.
CanvasSizeBlock StartupCanvasSize(const CanvasSizeBlock* read);
// The canvas at start-up: the size block and width × height cells from the shared blocks that
// Hosmera named on the command line (they become the blocks the apply writes). Without names (a
// Kelvary started on its own) no block is opened: the canvas is blank at the default size. Blocks
// that cannot be a heel layer (see StartupRefusal) are refused: the program says so and ends
// without writing anything back. The blocks' real sizes are checked before the canvas is
// allocated: a refused start-up holds no pixels.
CanvasState ReadCanvasAtStartup(const CanvasBlockNames& given);

// The half-row shift of the layer's byte sequence by ⌊width/2⌋ places, into a zeroed buffer: on
// load the picture takes the bytes from that offset on (the layer's first half-row is not shown,
// the picture's last half-row is 0); on apply they are put back that far on (the layer's first
// half-row is 0, the picture's last half-row is cut). Nothing wraps round from one end to the
// other. Both are empty for a size that does not match the bytes.
std::vector<BYTE> HalfRowShiftForDisplay(const std::vector<BYTE>& layer, int width, int height);
std::vector<BYTE> HalfRowShiftForStore(const std::vector<BYTE>& picture, int width, int height);
// Every row turned by ⌊width/2⌋ columns to the left (load), and by ⌈width/2⌉ (apply, the inverse);
// for an even width both exchange the row's halves.
std::vector<BYTE> HalfSwapForDisplay(const std::vector<BYTE>& picture, int width, int height);
std::vector<BYTE> HalfSwapForStore(const std::vector<BYTE>& picture, int width, int height);

// The collapse and the expansion the transforms use; the real ones unless replaced (tests).
using CollapseRoutine = std::function<bool(const BYTE* source, BYTE* dest, int width, int height)>;
using ExpandRoutine =
    std::function<bool(BYTE* dest, const BYTE* source, int width, int height, const HeelSettings& settings)>;

// The picture shown for a stored layer: half-row shift, collapse, half swap. Nothing when the
// size does not match the bytes or the collapse fails.
std::optional<std::vector<BYTE>> DisplayFromCanvas(const std::vector<BYTE>& layer, int width, int height,
                                                    const CollapseRoutine& collapse = CollapseHeel);
// The layer stored for an edited picture: half swap back, expansion, half-row shift back. The
// layer's first half-row, which the picture does not cover, is 0 (see KeepUncoveredCells).
std::optional<std::vector<BYTE>> CanvasFromDisplay(const std::vector<BYTE>& picture, int width, int height,
                                                    const HeelSettings& settings,
                                                    const ExpandRoutine& expand = ExpandHeel);
// The cells of a stored layer that no cell of the picture shows (the first ⌊width/2⌋ bytes) taken
// from the layer as it was sent, so that an apply hands them back unchanged. Nothing is done when
// either holds fewer bytes than that.
void KeepUncoveredCells(std::vector<BYTE>& layer, const std::vector<BYTE>& sent, int width);
// What the apply writes for the picture: CanvasFromDisplay with the sent layer's uncovered cells.
std::optional<std::vector<BYTE>> LayerForApply(const std::vector<BYTE>& picture, int width, int height,
                                                const HeelSettings& settings, const std::vector<BYTE>& sent,
                                                const ExpandRoutine& expand = ExpandHeel);

// The gaps the stored layer's overlap marks were made with (see InferHeelGaps), so that an apply
// of an unedited picture writes the marks back where they were. Gaps not found stay as they are.
void InferGapsFromCanvas(const std::vector<BYTE>& layer, int width, int height, HeelSettings& settings);

// Why a write-back failed.
enum class StoreFailure
{
    None,
    InvalidSize,     // the size is outside the pattern limits
    OutOfMemory,     // the canvas could not be allocated
    SizeBlockWrite,  // "7FCANVASSIZE" could not be created or written
    CellBlockWrite,  // "7FCANVASDIB" could not be created, or is too small for the cells
    NotHeelColours,  // a cell holds a colour the pattern's heel layer cannot take
};

// The result becomes the canvas (size × bytes; the bytes beyond result are 0, a surplus of result
// is dropped) and is written to the shared blocks of the hand-over (nothing is written without
// one: nobody would read it); the original-shown flag is cleared. False with the reason when
// anything could not be written: the caller keeps the editor open and says so. A result with
// cells that no heel layer holds (a dashed fill's black gaps, a pasted picture's colours) is
// not written to the pattern editor, which would refuse it. A write-back that fails leaves the
// canvas as it was.
bool StoreHeelResult(const CanvasSizeBlock& size, CanvasState& app, const BYTE* result, qint64 resultBytes,
                     StoreFailure* reason = nullptr);

// The apply: the view's picture (width × height, which may differ from the start-up size when the
// canvas height was changed) turned back into a layer (LayerForApply, against the canvas as it
// was sent) and stored with the start-up size.
bool ApplyHeel(CanvasState& app, const std::vector<BYTE>& picture, int width, int height,
               const HeelSettings& settings, StoreFailure* reason = nullptr,
               const ExpandRoutine& expand = ExpandHeel);

// The program's folders, built from the executable's folder: the kind folder (the executable's
// folder and the kind's name: "cotton" for 0, "movecircle" for 1, "silk" for 2, none otherwise),
// its "Language" folder and its "Kelvary" profile folder; each ends with a '/'. The running
// program's folder when none is given; empty when that is not known either.
class CSockDirs
{
public:
    explicit CSockDirs(int kind = 0, QString executableFolder = QString());

    QString KindFolder() const;
    QString LanguageFolder() const;
    QString ProfileFolder() const;

    int m_nKind = 0;

private:
    QString m_exeFolder;
};

} // namespace kelvary
