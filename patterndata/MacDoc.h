// The machine parameter file (MAC) and CMacDoc, the object that loads, verifies, stamps,
// scrambles and saves its image, reporting every outcome as a platform error code left as the
// last error.
//
//   offset  size   content
//   0       96     machine-type section
//   96      80     rubber table
//   176     198    valve table
//   374     3,420  chain section (no gap before it)
//   3,794   452    extension section
//   4,246   2      not interpreted when read; written from the first two tag bytes of the block
//   4,248   8      client tag of the edition that wrote the file
//   4,256   4      checksum: unsigned sum of the plain bytes 0..4,255
//   4,260   52     scrambling key, stored as is
//
// Bytes 0..4,259 are stored as byte i XOR key[i mod 52]. A longer file is accepted; only its
// first 4,312 bytes are used.
#pragma once

#include "machines/Client.h"
#include "patterndata/MachineParams.h"
#include "patterndata/FileImage.h"
#include "platform/LastError.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QIODevice;

// CMacDoc reports its outcomes as ERROR_TOO_MANY_OPEN_FILES (short image), ERROR_ARENA_TRASHED
// (another client's edition) and ERROR_NOT_SAME_DEVICE (checksum mismatch).

inline constexpr std::size_t kMacFileBytes = 4312;
inline constexpr std::size_t kMacChainOffset = 374;
inline constexpr std::size_t kMacExtensionOffset = 3794;
inline constexpr std::size_t kMacBlockTagOffset = 4246; // where the block's tag field goes
inline constexpr std::size_t kMacClientTagOffset = 4248;
inline constexpr std::size_t kMacChecksumOffset = 4256;
inline constexpr std::size_t kMacKeyOffset = 4260;

// Unsigned sum of bytes 0..4,255 of a 4,312-byte image; 0 for NULL.
DWORD MachineParamChecksum(const BYTE* image);

// The file image the parameter editor saves from its block: the five sections at their file
// offsets, the block's client tag at 4,246, its checksum at 4,254 and its key's first 52 bytes
// from 4,258 on (all but the first two tag bytes are overwritten by CMacDoc::Encode).
std::array<BYTE, kMacFileBytes> BuildMacImage(const MachineParamBlock& block);

class CMacDoc : public fileimage::KeySource
{
public:
    // An empty document for the edition client (a copy is kept); new keys are drawn from keys
    // (empty: the standard generator).
    explicit CMacDoc(const CClient& editionClient, fileimage::KeyGenerator keys = {});
    virtual ~CMacDoc();
    CMacDoc(const CMacDoc&) = delete;
    CMacDoc& operator=(const CMacDoc&) = delete;

    // Opens the file and reads it. When it cannot be opened or read (a read that fails, as on a
    // failing disk) the cause is the last error and the file error with the system's reason is
    // shown in a message box, or handed to the caller in error when given; FALSE.
    BOOL Load(const QString& path, QString* error = nullptr);
    // Reads and decodes a file from its start (at most the first 4,312 bytes are read). The last
    // error holds the result code; TRUE exactly when it is ERROR_SUCCESS.
    BOOL Read(QIODevice* file);
    // The same from a file image.
    BOOL Read(std::span<const BYTE> file);
    // Copies the file sections into the block's fields; FALSE with fewer than 4,312 bytes
    // loaded.
    BOOL GetParamBlock(MachineParamBlock& block) const;
    // Takes a copy of the first 4,312 bytes of an image in file layout; FALSE (the document then
    // empty) for a shorter image.
    BOOL SetData(std::span<const BYTE> image);
    // Stamps, scrambles and writes the image. The checks and the scrambling are done before the
    // file is touched, and the file is replaced only when all of it was written: a failed save
    // keeps the parameter file that was there, and a file that did not exist is not left behind.
    // The last error holds the result code; a file that cannot be written is reported like an
    // open failure of Load.
    BOOL Save(const QString& path, QString* error = nullptr);
    // Stamps, scrambles and writes the whole image to the open device; the image in memory stays
    // as it was before (so a failed save can be repeated).
    BOOL Write(QIODevice* file);
    // Unscrambles the image with its stored key and verifies it; the result code.
    DWORD Decode();
    // Stamps the client tag and checksum, draws a new key and scrambles the image with it; the
    // result code (the image is then scrambled).
    DWORD Encode();
    void FreeData();

    virtual BOOL HasFullImage();
    virtual BOOL Verify();
    virtual BOOL StampClientTag();
    virtual BOOL IsAcceptedResult(DWORD code);
    virtual int GetClientTagOffset() const;
    virtual int GetKeyOffset() const;

    const std::vector<BYTE>& Image() const { return m_image; }
    std::int64_t ImageLength() const { return m_nImageLength; }
    int FileClientIndex() const { return m_nFileClient; }

private:
    std::vector<BYTE> m_image;
    std::int64_t m_nImageLength = 0;
    int m_nKeyLength = kMacKeyBytes;
    CClient m_client;
    int m_nFileClient = 37;
};
