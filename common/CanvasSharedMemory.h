// The two shared-memory blocks through which Hosmera hands a layer to the heel editor Kelvary and
// takes the edited picture back: "7FCANVASSIZE" holds the canvas size, "7FCANVASDIB" the cells
// (width × height bytes, one colour index per cell, top row first, rows without filler bytes).
//
// A writer creates a block, or opens it when another process holds it already (an existing block
// keeps its own size, and a copy that does not fit fails); the blocks a process wrote stay open
// until it releases them or ends. Blocks this process created are removed when it releases them,
// and at the latest when it ends normally, so a Kelvary run without Hosmera leaves nothing
// behind. A reader opens a block by name, copies out of it and closes it again.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The content of "7FCANVASSIZE": width and height in cells, signed 32-bit little-endian.
struct CanvasSizeBlock
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};
#pragma pack(pop)
static_assert(sizeof(CanvasSizeBlock) == 8);
static_assert(offsetof(CanvasSizeBlock, width) == 0);
static_assert(offsetof(CanvasSizeBlock, height) == 4);

inline constexpr char kCanvasSizeMapping[] = "7FCANVASSIZE";
inline constexpr char kCanvasDibMapping[] = "7FCANVASDIB";
inline constexpr qint64 kCanvasSizeBytes = 8;

// The pattern limits: a size outside them is never taken from a block, by either program.
inline constexpr int kMaxCanvasWidth = 512;
inline constexpr int kMaxCanvasHeight = 65535;
// A size of 1..kMaxCanvasWidth x 1..kMaxCanvasHeight.
inline bool IsCanvasSizeInLimits(qint64 width, qint64 height)
{
    return width >= 1 && width <= kMaxCanvasWidth && height >= 1 && height <= kMaxCanvasHeight;
}

// The cells a heel layer holds: the colours of the heel jacquard view, 0..9 (8 and 9 are the
// overlap marks of the expanded heel). A cell block holding any other value is not a heel layer.
inline constexpr int kHeelLayerColourCount = 10;
// Whether all count cells are values a heel layer can hold (true for none).
bool AreHeelLayerCells(const BYTE* cells, qint64 count);

// When this environment variable is set, its value is put before both block names, so that test
// runs side by side never meet; child processes inherit it.
inline constexpr char kCanvasMappingPrefixEnv[] = "HOS_CANVAS_SHM_PREFIX";

// The names of the two blocks of one hand-over. Every hand-over of Hosmera has names of its own:
// the prefix, then "hos", Hosmera's process id, '-', a serial and a random part, '-', then the base
// name; so two hand-overs never meet, and blocks whose process has ended can be told apart.
struct CanvasBlockNames
{
    QString size;  // the size block
    QString cells; // the cell block
    bool IsEmpty() const { return size.isEmpty() || cells.isEmpty(); }
};
// The options that give Kelvary the names of its hand-over: "--canvas-size-block NAME" and
// "--canvas-cell-block NAME".
inline constexpr char kSizeBlockOption[] = "--canvas-size-block";
inline constexpr char kCellBlockOption[] = "--canvas-cell-block";
QStringList CanvasBlockArguments(const CanvasBlockNames& names);
// The option that tells Kelvary the window of Hosmera to stay above, with the window's id.
inline constexpr char kParentWindowOption[] = "--parent-window";
// The names the command line gives (the program's name first, as QCoreApplication::arguments
// has it); empty unless both are given once, each a name of the hand-over form above.
CanvasBlockNames CanvasBlockNamesFromArguments(const QStringList& arguments);

// The names the four helpers below use: those set here (a hand-over's), else the prefix and the
// base names. An empty set goes back to the base names.
void SetCanvasBlockNames(const CanvasBlockNames& names);
bool HasCanvasBlockNames();
// The name a block is kept under: the set name of its kind, else the prefix and the base name.
QString CanvasMappingName(const char* baseName);

// Creates both blocks of a new hand-over under fresh names, exclusively (never an existing
// object) and readable by this user alone, the cell block of cellCount bytes; holds them and
// makes their names the ones the helpers use. Nothing when they cannot be created.
std::optional<CanvasBlockNames> CreateHandOverBlocks(qint64 cellCount);
// The process id in the name of a hand-over block, 0 when the name is not one.
qint64 HandOverBlockOwner(const QString& name);
// Removes this user's hand-over blocks whose process no longer runs (left behind by a Hosmera
// that was killed); returns how many were removed.
int RemoveStaleHandOverBlocks();
// The names of this user's hand-over blocks that exist now.
QStringList ExistingHandOverBlocks();

// The size block as its 8 bytes and back.
void EncodeCanvasSize(const CanvasSizeBlock& block, BYTE out[8]);
CanvasSizeBlock DecodeCanvasSize(const BYTE in[8]);

// Writes the size block into "7FCANVASSIZE" (8 bytes); false when block is null or the block
// cannot be created, mapped or written.
bool WriteCanvasSizeToSharedMemory(const CanvasSizeBlock* block);
// Reads "7FCANVASSIZE"; false when block is null, there is no such block or it is shorter than 8
// bytes.
bool ReadCanvasSizeFromSharedMemory(CanvasSizeBlock* block);
// Writes count bytes into "7FCANVASDIB" (created with count bytes, or opened with its own size);
// false when bytes is null, count is not positive or the block is smaller than count.
bool WriteCanvasDibToSharedMemory(const BYTE* bytes, qint64 count);
// Reads count bytes of "7FCANVASDIB" into dest; false, copying nothing, when dest is null, count
// is not positive, there is no such block or it is smaller than count.
bool ReadCanvasDibFromSharedMemory(qint64 count, BYTE* dest);
// The real size of the existing "7FCANVASDIB", -1 when there is none.
qint64 CanvasDibMappingSize();

// Closes the blocks this process holds open from its writes; the ones it created are removed.
void ReleaseCanvasSharedMemory();
// Releases them and removes both names, whoever made them (a left-over of an earlier run), so
// that the next write creates fresh blocks of the sizes it needs; the helpers go back to the
// base names.
void RemoveCanvasSharedMemory();
