// TMP temporary copies: an unscrambled, self-describing file of the pattern's cells as thirteen
// layers and its parameters, written by the periodic temporary copy. A 436-byte header gives the
// size of every section that follows: column map, layer mask, cell layers, course-field mask,
// course records, chain block, feeder masks, pattern loops and extra words.
#pragma once

#include "patterndata/DocHandler.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TmpFileHeader
{
    BYTE fileType[4];       // the extension of the type written, code page 936, zero-padded
    WORD columnGroups;      // g; also the length of the feeder mask section
    WORD columnMapCount;    // 3g - 1
    DWORD width;
    DWORD courseRecordBytes; // R, bytes per course record (0: none)
    DWORD height;
    WORD layerCount;        // L (13)
    BYTE courseFieldCount;  // fields covered by the course-field mask (0)
    BYTE hasMainBlock;      // a 16,384-byte chain block follows the course records (0)
    BYTE zero24;
    BYTE feederLead;
    BYTE feederOverlap;
    BYTE loopCount;         // n
    DWORD extraCount;       // e
    BYTE heelColor[104];
    BYTE tuckLoop[32];
    BYTE heelTerry[16];
    BYTE reserved[252];
};
#pragma pack(pop)

static_assert(sizeof(TmpFileHeader) == 436);
static_assert(offsetof(TmpFileHeader, columnGroups) == 4);
static_assert(offsetof(TmpFileHeader, columnMapCount) == 6);
static_assert(offsetof(TmpFileHeader, width) == 8);
static_assert(offsetof(TmpFileHeader, courseRecordBytes) == 12);
static_assert(offsetof(TmpFileHeader, height) == 16);
static_assert(offsetof(TmpFileHeader, layerCount) == 20);
static_assert(offsetof(TmpFileHeader, courseFieldCount) == 22);
static_assert(offsetof(TmpFileHeader, hasMainBlock) == 23);
static_assert(offsetof(TmpFileHeader, feederLead) == 25);
static_assert(offsetof(TmpFileHeader, feederOverlap) == 26);
static_assert(offsetof(TmpFileHeader, loopCount) == 27);
static_assert(offsetof(TmpFileHeader, extraCount) == 28);
static_assert(offsetof(TmpFileHeader, heelColor) == 32);
static_assert(offsetof(TmpFileHeader, tuckLoop) == 136);
static_assert(offsetof(TmpFileHeader, heelTerry) == 168);
static_assert(offsetof(TmpFileHeader, reserved) == 184);

// The number of cell layers of a temporary copy: view kinds 0 to 12.
constexpr int kTmpLayerCount = 13;
// The largest column-group count a temporary copy holds (the feeder mask count is 8-bit).
constexpr DWORD kTmpMaxColumnGroups = 255;

// The bytes of a mask of count bits: (count + 7) rounded down to a multiple of 8.
constexpr std::uint64_t TmpMaskBytes(std::uint64_t count)
{
    return (count + 7) & ~std::uint64_t{7};
}

// The format handler of temporary copies (type 18). It reads and writes whatever type it is
// given; the type only names the file's type text.
class CTMPDocX : public CBaseDocX
{
public:
    CTMPDocX();

    // Refuses (empty, ERROR_BAD_FORMAT) a file shorter than the header, a size beyond the
    // pattern limits, a column map whose count is not 3g - 1 for 1 to 255 groups, more than 13
    // layers, and a file too short for the pattern it claims. Sections cut off at the end of the
    // file are read as far as they reach. Both loop counts are the file's n; the table is allocated
    // with room for at least 20 entries.
    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    // Refuses (FALSE, ERROR_INVALID_DATA) no pattern, a pattern whose width × height is 0, and counts the
    // header cannot hold: no column map or more than 255 groups, more than 255 loop entries.
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
};
