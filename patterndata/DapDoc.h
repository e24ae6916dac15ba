// The compact DAP (also read and written as DAT) and DAQ pattern formats: a 512-byte header that
// holds the scrambling key, then one record per course and one per cell, scrambled. DAP stores a
// byte per record, DAQ a 16-bit word and a CRC-16 of its plain bytes.
#pragma once

#include "patterndata/DocHandler.h"
#include "patterndata/FileImage.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

// CRC-16 with the polynomial 0x1021, most significant bit first, initial value 0, no final XOR.
WORD Crc16Xmodem(std::span<const BYTE> bytes);

// Layout of the header shared by both formats.
namespace dapfile {
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kKeyOffset = 262; // the key lies inside the header
constexpr std::size_t kKeySize = 250;
constexpr std::size_t kCrcOffset = 16;  // DAQ
constexpr std::size_t kCrcStart = 18;   // DAQ: the CRC covers bytes 18 to the end
constexpr std::size_t kWidthOffset = 18;
constexpr std::size_t kHeightOffset = 20;
constexpr std::size_t kLoopRowsOffset = 22;   // 20 pairs (start - 1, end - 1)
constexpr std::size_t kLoopCountsOffset = 102; // 20 course counts
constexpr std::size_t kColumnMapOffset = 142;  // 15 bytes, 0xFF for a missing column
constexpr std::size_t kColumnMapBytes = 15;
constexpr int kLoopEntries = 20;
constexpr int kFeederMasks = 7;

// XORs body byte i (i >= 512) of a whole file image with header byte 262 + (i - 512) mod 250;
// the same call scrambles and unscrambles. Nothing for an image without a body.
void ScrambleBody(std::span<BYTE> image);
} // namespace dapfile

// The DAP handler (file type 1; reads and writes type 0, DAT, too).
class CDAPDocX : public CBaseDocX, public fileimage::KeySource
{
public:
    CDAPDocX();

    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
    // Numbers the entries 1, 2, 3, … skipping indexes 2 and 5; then base colour 0 and the empty
    // marker 15.
    void InitColumnMap(int machineType) override;

    // New keys come from the key source (SetKeyGenerator). DAP draws only key bytes 271..511:
    // bytes 262..270 carry the feeder masks, lead and overlap.

    // Codes the records with the straightforward record-by-record coder that the fast one is
    // checked against (tests and benchmarks); the files are the same byte for byte.
    void SetReferenceCoding(bool on) { m_bReferenceCoding = on; }

private:
    bool m_bReferenceCoding = false;
};

// The DAQ handler (file type 2).
class CDAQDocX : public CBaseDocX, public fileimage::KeySource
{
public:
    CDAQDocX();

    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
    // As DAP, with the empty marker 16.
    void InitColumnMap(int machineType) override;
    // Codes the records with the straightforward record-by-record coder that the fast one is
    // checked against (tests and benchmarks); the files are the same byte for byte.
    void SetReferenceCoding(bool on) { m_bReferenceCoding = on; }

private:
    bool m_bReferenceCoding = false;
};
