// PAT pattern files, and COL files that carry a PAT image in a container: the image layout, its
// scrambling and the format handler that reads both and writes PAT.
//
// A PAT image: the 16,384-byte chain block, the 512-byte info block, one row word per course,
// one cell word per cell, then a bit plane (machine types 7, 30, 34, 36, 39, 42) and a byte plane
// (machine types 48, 52). The whole image is XORed with a 52-byte key that is stored plainly in
// the info block. A COL file holds the image length at byte 4 and the image from byte 78.
#pragma once

#include "patterndata/DocHandler.h"
#include "patterndata/FileImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#pragma pack(push, 1)
inline constexpr int kPatInfoColumnMapEntries = 15;

// The info block that follows the chain block.
struct PatternInfoBlock
{
    DWORD width;
    DWORD height;
    DWORD columnMap[kPatInfoColumnMapEntries];     // 5 groups of 3; the map's 16-bit value, 0xFFFF for a missing column
    BYTE feederMasks[8];
    BYTE feederLead;
    BYTE feederOverlap;
    WORD loops[20][3];        // start row - 1, end row - 1, course count
    DWORD heelSteps[4][4];    // packed HeelColorStep words, group by group
    BYTE heelCodes[4];
    WORD tuckLoop[4][2][2];
    DWORD heelTerry[4];
    BYTE heelFeederMasks[8];  // machine types 48 and 52; zero otherwise
    BYTE reserved[126];
    BYTE clientTag[8];        // code page 936, zero-padded
    DWORD checksum;           // byte sum of bytes 0..455
    BYTE key[52];
};
#pragma pack(pop)

static_assert(sizeof(PatternInfoBlock) == 512);
static_assert(offsetof(PatternInfoBlock, columnMap) == 8);
static_assert(offsetof(PatternInfoBlock, feederMasks) == 68);
static_assert(offsetof(PatternInfoBlock, feederLead) == 76);
static_assert(offsetof(PatternInfoBlock, feederOverlap) == 77);
static_assert(offsetof(PatternInfoBlock, loops) == 78);
static_assert(offsetof(PatternInfoBlock, heelSteps) == 198);
static_assert(offsetof(PatternInfoBlock, heelCodes) == 262);
static_assert(offsetof(PatternInfoBlock, tuckLoop) == 266);
static_assert(offsetof(PatternInfoBlock, heelTerry) == 298);
static_assert(offsetof(PatternInfoBlock, heelFeederMasks) == 314);
static_assert(offsetof(PatternInfoBlock, reserved) == 322);
static_assert(offsetof(PatternInfoBlock, clientTag) == 448);
static_assert(offsetof(PatternInfoBlock, checksum) == 456);
static_assert(offsetof(PatternInfoBlock, key) == 460);

constexpr std::size_t kPatInfoOffset = sizeof(PatternMainBlock);                       // 16,384
constexpr std::size_t kPatInfoBytes = sizeof(PatternInfoBlock);                        // 512
constexpr std::size_t kPatHeaderBytes = kPatInfoOffset + kPatInfoBytes;                // 16,896
constexpr std::size_t kPatKeyBytes = 52;
constexpr std::size_t kPatKeyOffset = kPatInfoOffset + offsetof(PatternInfoBlock, key); // 16,844
constexpr std::size_t kPatInfoSummedBytes = offsetof(PatternInfoBlock, checksum);      // 456
constexpr std::size_t kColLengthOffset = 4;
constexpr std::size_t kColImageOffset = 78;

static_assert(kPatHeaderBytes == 16896 && kPatKeyOffset == 16844);

// The planes a PAT image carries for a machine type.
bool PatHasBitPlane(int machineType);  // 7, 30, 34, 36, 39, 42
bool PatHasBytePlane(int machineType); // 48, 52
// Whether the cells of a view kind hold the marker colour 0xE8A200 on a machine type: the reader
// stores the marker index for the marked cells of the 1F layer (kind 3) of types 22 and 23 and of
// the 1C layer (kind 4) of the 7F terry types 8 and 38. The legend, the floating-block colours,
// the layer transfer and the paste check follow the same rule.
bool UsesMarkerColour(int machineType, int viewKind);

// The image length a pattern of width × height has for a machine type (64-bit: never wraps).
std::uint64_t PatImageBytes(std::uint64_t width, std::uint64_t height, int machineType);

// The PAT image inside a COL file: the bytes from offset 78, as many as the length at offset 4
// says and the file holds. Empty when the file is too short to hold the length.
std::optional<std::span<const BYTE>> ColImage(std::span<const BYTE> file);

// Unscrambles an image in place with the key it carries: every byte i is XORed with
// key[i mod 52], the key being the 52 bytes at image offset 16,844. Scrambling is the same
// operation once the key is known. FALSE (image unchanged) when the image is shorter than the
// chain and info blocks.
BOOL UnscramblePatImage(std::span<BYTE> image);

// Unsigned byte sum of bytes 0..455 of a 512-byte info block; 0 for NULL.
std::int32_t PatternInfoChecksum(const BYTE* info);
// TRUE when that sum equals the 32-bit value at offset 456.
BOOL PatternInfoChecksumOk(const BYTE* info);

// The format handler of PAT files (type 12), which also reads COL files (type 14).
class CPATDocX : public CBaseDocX, public fileimage::KeySource
{
public:
    CPATDocX();

    // Reads a PAT or COL file. Refuses (empty, ERROR_BAD_FORMAT) a file shorter than the chain and
    // info blocks, a width or height beyond the pattern limits and a file too short for the
    // pattern it claims; parts cut off at the end of the file read as 0.
    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    // Writes a PAT image with a new key. COL is never written: type 14 is refused with
    // ERROR_NOT_SUPPORTED and the reason in report->error. Colours that a cell word cannot hold
    // are written as the format stores them (their low four bits) and listed in report->warnings.
    // The chain block's checksum is stored in the pattern's own block as well as the image.
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
    // The map for a machine type: entry i = i + 1, then the base colour and the empty marker.
    void InitColumnMap(int machineType) override;
    // A PAT file supplies every chain section.
    void GetChainSectionFlags(WORD* flags, int n) override;

    // The colour-table index the reader stores for marked cells of machine types 8, 22, 23 and
    // 38: the position of the marker colour 0xE8A200 in the colour table, set at program start.
    BYTE m_nMarkerIndex = 51;
    // Decode and encode through a whole unscrambled copy of the image, cell by cell, instead of
    // unscrambling on the fly in one pass; both give the same bytes.
    bool m_bPlainCodec = false;
    // On the fast path, encode cell words 16 at a time with AVX2 where the processor has it;
    // off, one cell at a time. Both give the same bytes.
    bool m_bVectorCodec = true;
};

// The report texts of the PAT writer.
constexpr UINT IDS_PAT_COLOURS_NOT_STORED = 40301;
constexpr UINT IDS_PAT_COLOURS_NOT_STORED_ONE = 40321;
constexpr UINT IDS_COL_NOT_WRITABLE = 40302;
