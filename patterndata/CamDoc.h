// The chain template file (CAM): the 16,384-byte chain block of a pattern with the client tag of
// the edition that wrote it, scrambled with a random key that the file carries. It holds no
// cells, rows or pattern parameters.
//
//   offset  size    content
//   0       16,384  chain block        scrambled
//   16,384  8       client tag         scrambled
//   16,392  500     scrambling key     plain
#pragma once

#include "patterndata/DocHandler.h"
#include "patterndata/FileImage.h"

#include <cstddef>

inline constexpr std::size_t kCamFileBytes = 16892;
inline constexpr std::size_t kCamClientTagOffset = 16384;
inline constexpr std::size_t kCamKeyOffset = 16392;
inline constexpr std::size_t kCamKeyBytes = 500;

// The handler of file type 15. Like every handler it enters the handler registry while it
// exists; the program builds its one instance with the other standard handlers.
class CCAMDocX : public CBaseDocX, public fileimage::KeySource
{
public:
    explicit CCAMDocX(fileimage::KeyGenerator keys = {});

    // A new pattern holding only the file's chain block: width = the block's total needles,
    // height 0, the client name from the file's tag. Empty for a type other than 15 or a file
    // shorter than 16,892 bytes (last error ERROR_BAD_FORMAT); a longer file is read from its
    // first 16,892 bytes.
    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override;
    // The pattern's chain block (a fresh empty chain when it has none) and client name, with a
    // new key. The block's checksum field is written as it stands. FALSE for a type other than
    // 15 or no pattern.
    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override;
    // Chain templates supply the cylinder and edge density sections only.
    void GetChainSectionFlags(WORD* flags, int n) override;
};
