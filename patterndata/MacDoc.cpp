/*
 * Moves machine parameters between a file, a 4,312-byte image in memory and the sections of a
 * parameter block. Reading copies the image, unscrambles it with the key it carries and then
 * checks the checksum and the client tag. Writing stamps the tag, takes the sum over it and
 * scrambles the image with a new key just for the device write, after which the plain image is put
 * back. Stamping and encoding therefore expect m_image to be plain. Results travel through the
 * last error, so it is set again wherever a call in between could change it.
 */
#include "patterndata/MacDoc.h"

#include "common/TextHelpers.h"
#include "machines/ClientNames.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QIODevice>

#include <cstring>

namespace {

constexpr std::size_t kMacChecksumBytes = kMacChecksumOffset; // bytes 0..4,255

// Where GetParamBlock takes the block's last three fields from (two bytes before their place in
// the file; they carry no meaning in a block read this way) and BuildMacImage puts them.
constexpr std::size_t kBlockChecksumOffset = 4254;
constexpr std::size_t kBlockKeyOffset = 4258;

void ReportFileError(const QString& path, const QString& reason, QString* error)
{
    // Both values are filled in by one arg call, so a path that itself contains %2 is not mistaken
    // for the place of the reason.
    const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
    if (error)
        *error = text;
    else
        HosMessageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

// Copied byte by byte because the value may be unaligned: 4,254, one of the offsets used here, is
// not a multiple of 4.
DWORD LoadDword(const BYTE* p)
{
    DWORD value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void StoreDword(BYTE* p, DWORD value)
{
    std::memcpy(p, &value, sizeof value);
}

} // namespace

DWORD MachineParamChecksum(const BYTE* image)
{
    if (!image)
        return 0;
    // 4,256 bytes of at most 255 give at most 1,085,280, so the sum cannot wrap. The length is not
    // checked here: the caller must supply at least 4,256 bytes.
    DWORD sum = 0;
    for (std::size_t i = 0; i < kMacChecksumBytes; ++i)
        sum += image[i];
    return sum;
}

// The first five sections abut: 96 + 80 = 176, + 198 = 374, + 3,420 = 3,794, + 452 = 4,246. The
// checksum's four bytes at 4,254 likewise end where the key starts, at 4,258. GetParamBlock reads
// the same places, so a change to one function needs the same change in the other.
std::array<BYTE, kMacFileBytes> BuildMacImage(const MachineParamBlock& block)
{
    std::array<BYTE, kMacFileBytes> image{};
    BYTE* out = image.data();
    std::memcpy(out, block.m_MachineType, sizeof block.m_MachineType);
    std::memcpy(out + 96, block.m_Rubber, sizeof block.m_Rubber);
    std::memcpy(out + 176, block.m_Valve, sizeof block.m_Valve);
    std::memcpy(out + kMacChainOffset, &block.m_Chain, sizeof block.m_Chain);
    std::memcpy(out + kMacExtensionOffset, block.m_Extension, sizeof block.m_Extension);
    std::memcpy(out + kMacBlockTagOffset, block.m_ClientTag, sizeof block.m_ClientTag);
    StoreDword(out + kBlockChecksumOffset, block.m_nChecksum);
    std::memcpy(out + kBlockKeyOffset, block.m_Key, sizeof block.m_Key);
    return image;
}

CMacDoc::CMacDoc(const CClient& editionClient, fileimage::KeyGenerator keys)
    : KeySource(std::move(keys))
    , m_client(editionClient)
{
}

CMacDoc::~CMacDoc() = default;

// The client index found by the last decode is not reset here.
void CMacDoc::FreeData()
{
    m_image.clear();
    m_image.shrink_to_fit();
    m_nImageLength = 0;
}

// Besides answering, this sets the last error when the image is short, so callers can return FALSE
// at once without setting a code.
BOOL CMacDoc::HasFullImage()
{
    if (m_nImageLength < static_cast<std::int64_t>(kMacFileBytes) || m_image.size() < kMacFileBytes) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    return TRUE;
}

// Decides whether Write goes on to the device after Encode. After a completed write the last error
// is ERROR_SUCCESS for either code.
BOOL CMacDoc::IsAcceptedResult(DWORD code)
{
    return code == 0 || code == 10;
}

int CMacDoc::GetClientTagOffset() const
{
    return static_cast<int>(kMacClientTagOffset);
}

int CMacDoc::GetKeyOffset() const
{
    return static_cast<int>(kMacKeyOffset);
}

BOOL CMacDoc::Load(const QString& path, QString* error)
{
    // Only the first 4,312 bytes are ever used: a huge file costs no more than that.
    QByteArray bytes;
    QString reason;
    if (!safefile::ReadFileHead(path, &bytes, static_cast<qint64>(kMacFileBytes), &reason)) {
        // Taken before the report, because showing a message box can change the last error, and
        // set again after it. With a code other than ERROR_READ_FAULT, an image loaded earlier
        // stays in the document.
        const DWORD code = GetLastError();
        // A file that was opened but could not be read (a failing disk, a lost network folder)
        // is told with the system's reason like one that cannot be opened: it is not damaged.
        if (code == ERROR_READ_FAULT)
            FreeData();
        ReportFileError(path, reason, error);
        SetLastError(code);
        return FALSE;
    }
    return Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
}

// A null or closed device leaves an earlier image alone; every later failure empties the document,
// so old data cannot pass for the new file's.
BOOL CMacDoc::Read(QIODevice* file)
{
    if (!file || !file->isOpen()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Only the first 4,312 bytes are ever used: a huge file costs no more than that.
    const qint64 size = file->size();
    if (size < static_cast<qint64>(kMacFileBytes)) {
        FreeData();
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    if (!file->seek(0)) {
        FreeData();
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    const QByteArray bytes = file->read(static_cast<qint64>(kMacFileBytes));
    if (bytes.size() != static_cast<qsizetype>(kMacFileBytes)) {
        FreeData();
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(bytes.constData()), kMacFileBytes));
}

BOOL CMacDoc::Read(std::span<const BYTE> file)
{
    if (file.size() < kMacFileBytes) {
        FreeData();
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    m_image.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kMacFileBytes));
    m_nImageLength = static_cast<std::int64_t>(m_image.size());
    // Decode works in place, so the bytes are copied first. After a checksum mismatch or another
    // client's tag the unscrambled image stays loaded, although the result is FALSE.
    const std::vector<BYTE> raw = m_image;
    const DWORD code = Decode();
    SetLastError(code);
    // A file of no known client stays as it was read.
    if (code == ERROR_INVALID_HANDLE)
        m_image = raw;
    return code == ERROR_SUCCESS;
}

DWORD CMacDoc::Decode()
{
    if (m_image.empty() || !HasFullImage())
        return ERROR_TOO_MANY_OPEN_FILES;
    const std::size_t keyOffset = static_cast<std::size_t>(GetKeyOffset());
    const std::size_t keyLength = static_cast<std::size_t>(m_nKeyLength);
    // With the standard offset the 52-byte key just fits, 4,260 + 52 = 4,312. The test matters
    // when an override of GetKeyOffset moves the key.
    if (keyLength == 0 || keyOffset + keyLength > m_image.size())
        return ERROR_PATH_NOT_FOUND;
    std::vector<BYTE> key(m_image.begin() + static_cast<std::ptrdiff_t>(keyOffset),
                          m_image.begin() + static_cast<std::ptrdiff_t>(keyOffset + keyLength));
    fileimage::XorWithKey(m_image, key);
    // The tag is readable only after the XOR, and the index must be set before Verify, which
    // compares it with the edition's client.
    m_nFileClient = GetClientIndex(GbkFieldToString(m_image.data() + GetClientTagOffset(), kClientTagSize));
    if (Verify())
        return ERROR_SUCCESS;
    return GetLastError();
}

BOOL CMacDoc::Verify()
{
    if (!HasFullImage())
        return FALSE;
    // The sum is tested first: a damaged file is reported as a mismatch even when the damage also
    // made its tag unknown. Only then do the unknown client and the foreign edition get their own
    // codes.
    if (MachineParamChecksum(m_image.data()) != LoadDword(m_image.data() + kMacChecksumOffset)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    if (m_nFileClient == kUnknownClientIndex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m_nFileClient == m_client.m_nId) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    SetLastError(ERROR_ARENA_TRASHED);
    return FALSE;
}

BOOL CMacDoc::StampClientTag()
{
    if (!HasFullImage())
        return FALSE;
    if (!m_client.IsValid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BYTE tag[kClientTagSize];
    if (MakeClientTag(&m_client, tag) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The tag fills bytes 4,248..4,255, which are part of the summed range. It must be in place
    // before the sum is taken, or Verify would reject the file later. Every refusal above comes
    // before the image is changed.
    std::memcpy(m_image.data() + GetClientTagOffset(), tag, sizeof tag);
    StoreDword(m_image.data() + kMacChecksumOffset, MachineParamChecksum(m_image.data()));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Must start from a plain image: a second call in a row would stamp and sum bytes that are already
// scrambled. Write avoids this by putting the plain copy back.
DWORD CMacDoc::Encode()
{
    if (!HasFullImage())
        return ERROR_TOO_MANY_OPEN_FILES;
    if (!StampClientTag())
        return GetLastError();
    const std::size_t keyOffset = static_cast<std::size_t>(GetKeyOffset());
    const std::size_t keyLength = static_cast<std::size_t>(m_nKeyLength);
    if (keyLength == 0 || keyOffset + keyLength > m_image.size())
        return ERROR_PATH_NOT_FOUND;
    std::vector<BYTE> key(keyLength, 0);
    DrawNewKey(key);
    fileimage::XorWithKey(m_image, key);
    // The key goes in after the XOR, so that it is stored unscrambled where Decode looks for it.
    std::memcpy(m_image.data() + keyOffset, key.data(), key.size());
    return ERROR_SUCCESS;
}

BOOL CMacDoc::GetParamBlock(MachineParamBlock& block) const
{
    // Repeats the size test of HasFullImage, which is not const and would also change the last
    // error.
    if (m_nImageLength < static_cast<std::int64_t>(kMacFileBytes) || m_image.size() < kMacFileBytes)
        return FALSE;
    const BYTE* in = m_image.data();
    std::memcpy(block.m_MachineType, in, sizeof block.m_MachineType);
    std::memcpy(block.m_Rubber, in + 96, sizeof block.m_Rubber);
    std::memcpy(block.m_Valve, in + 176, sizeof block.m_Valve);
    std::memcpy(&block.m_Chain, in + kMacChainOffset, sizeof block.m_Chain);
    std::memcpy(block.m_Extension, in + kMacExtensionOffset, sizeof block.m_Extension);
    std::memcpy(block.m_ClientTag, in + kMacBlockTagOffset, sizeof block.m_ClientTag);
    block.m_nChecksum = LoadDword(in + kBlockChecksumOffset);
    std::memcpy(block.m_Key, in + kBlockKeyOffset, sizeof block.m_Key);
    return TRUE;
}

// Expects plain bytes and does not decode or verify them. The span must not point into this
// document's own buffer, which is released before the copy. The last error is not set.
BOOL CMacDoc::SetData(std::span<const BYTE> image)
{
    FreeData();
    if (image.size() < kMacFileBytes)
        return FALSE;
    m_image.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(kMacFileBytes));
    m_nImageLength = static_cast<std::int64_t>(kMacFileBytes);
    return TRUE;
}

BOOL CMacDoc::Write(QIODevice* file)
{
    if (!file || !file->isOpen()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!m_client.IsValid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!HasFullImage())
        return FALSE;
    // The scrambled image is written from here; the plain one is kept for another attempt.
    const std::vector<BYTE> plain = m_image;
    const DWORD code = Encode();
    SetLastError(code);
    if (!IsAcceptedResult(code)) {
        m_image = plain;
        SetLastError(code);
        return FALSE;
    }
    const qint64 size = static_cast<qint64>(m_image.size());
    // The device is written from its start; a write that takes fewer bytes than the whole image
    // counts as failed.
    const bool written = file->seek(0) &&
                         file->write(reinterpret_cast<const char*>(m_image.data()), size) == size;
    m_image = plain;
    if (!written) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CMacDoc::Save(const QString& path, QString* error)
{
    // These two tell three failures apart: the callback never ran, Write refused or failed, or
    // Write succeeded and a later step, such as replacing the file, failed.
    bool ran = false;
    DWORD writeCode = ERROR_SUCCESS;
    QString reason;
    const bool saved = safefile::WriteFileWith(
        path,
        [&](QIODevice& file) {
            ran = true;
            const BOOL written = Write(&file);
            // Read at once, before the file helper's further work can change the last error.
            writeCode = GetLastError();
            return written != FALSE;
        },
        &reason);
    if (saved) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // On this path error stays empty, so the caller has to take the cause from the last error.
    if (ran && writeCode != ERROR_SUCCESS && writeCode != ERROR_WRITE_FAULT) {
        // Refused before anything reached the file: the code says why.
        SetLastError(writeCode);
        return FALSE;
    }
    // The file could not be created, written or replaced.
    const DWORD code = GetLastError();
    ReportFileError(path, reason, error);
    SetLastError(code);
    return FALSE;
}
