// Format handlers, their registry and the pattern file entry points.
#include "patterndata/DocHandler.h"

#include "common/StringTable.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::vector<CBaseDocX*>& Registry()
{
    static std::vector<CBaseDocX*> handlers;
    return handlers;
}

// The file error as the framework reports it: the file and the reason.
void ReportFileError(const QString& path, const QString& reason, QString* error)
{
    const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
    if (error)
        *error = text;
    else
        HosMessageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void ReportColoursNotStored(DocWriteReport* report, std::uint64_t count, int highest, int fileType)
{
    if (!report || count == 0)
        return;
    const QString type = QString::fromLatin1(
        fileType >= 0 && fileType < kFileTypeCount ? FileTypeExtensions[fileType] : "");
    report->warnings.append(
        LoadResString(IDS_FILE_COLOURS_NOT_STORED,
                      QStringLiteral("%1 cells use colours above %2, which a %3 file cannot hold; they were saved "
                                     "as other colours or as empty cells."))
            .arg(count)
            .arg(highest)
            .arg(type));
}

CBaseDocX::CBaseDocX(int fileType)
    : m_nFileType(fileType)
{
    Registry().push_back(this);
}

CBaseDocX::~CBaseDocX()
{
    std::vector<CBaseDocX*>& handlers = Registry();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

std::unique_ptr<CBASEDATA> CBaseDocX::Read(std::span<const BYTE>, int, int)
{
    return nullptr;
}

BOOL CBaseDocX::Write(QByteArray&, const CBASEDATA*, int, int, DocWriteReport*)
{
    return FALSE;
}

void CBaseDocX::InitColumnMap(int) {}

void CBaseDocX::SetColumnGroups(int, int) {}

int CBaseDocX::GetFlags(int* flags)
{
    if (flags)
        *flags = 0;
    return 0;
}

void CBaseDocX::GetChainSectionFlags(WORD* flags, int n)
{
    if (!flags)
        return;
    for (int i = 0; i < n; ++i)
        flags[i] = 0;
}

void CBaseDocX::SetColumnMap(const WORD* entries, DWORD count)
{
    m_pColumnMap.reset();
    m_nColumnMapCount = 0;
    if (!entries || count == 0)
        return;
    m_pColumnMap = AllocShortArray(count);
    if (!m_pColumnMap)
        return;
    std::memcpy(m_pColumnMap.get(), entries, std::size_t{count} * sizeof(WORD));
    m_nColumnMapCount = count;
}

const std::vector<CBaseDocX*>& DocHandlerRegistry()
{
    return Registry();
}

CBaseDocX* FindDocHandler(int fileType)
{
    if (fileType == kFileTypeDAT)
        fileType = kFileTypeDAP;
    else if (fileType == kFileTypeCOL)
        fileType = kFileTypePAT;
    for (CBaseDocX* handler : Registry())
        if (handler->m_nFileType == fileType)
            return handler;
    return nullptr;
}

CBaseDocX* FindDocHandler(const int* fileType)
{
    return fileType ? FindDocHandler(*fileType) : nullptr;
}

const CBaseDocX* FindColumnMapHandler(int fileType, int machineType)
{
    const CBaseDocX* handler = FindDocHandler(fileType);
    if (!handler)
        return nullptr;
    const DWORD entries = ColumnMapEntryCount(static_cast<DWORD>(GetColorGroupCount(machineType)));
    const auto fits = [entries](const CBaseDocX* h) { return h && h->m_pColumnMap && h->m_nColumnMapCount == entries; };
    if (fits(handler))
        return handler;
    if (const CBaseDocX* pat = FindDocHandler(kFileTypePAT); fits(pat))
        return pat;
    return handler;
}

std::unique_ptr<CBASEDATA> ReadPatternFile(const QString& path, CBaseDocX* handler, int machineType,
                                           QString* error)
{
    if (!handler) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QByteArray bytes;
    QString reason;
    if (!safefile::ReadFile(path, &bytes, kMaxPatternFileBytes, &reason)) {
        // An oversized file is a file no reader accepts, not a file that could not be opened.
        if (GetLastError() != ERROR_BAD_FORMAT)
            ReportFileError(path, reason, error);
        return nullptr;
    }
    const std::span<const BYTE> file(reinterpret_cast<const BYTE*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
    return handler->Read(file, GetFileTypeFromPath(path), machineType);
}

BOOL WritePatternFile(const QString& path, CBaseDocX* handler, const CBASEDATA* data, int machineType,
                      DocWriteReport* report, QString* error)
{
    if (!handler) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QByteArray image;
    if (!handler->Write(image, data, GetFileTypeFromPath(path), machineType, report))
        return FALSE;
    QString reason;
    if (!safefile::WriteFile(path, image, &reason)) {
        ReportFileError(path, reason, error);
        return FALSE;
    }
    return TRUE;
}
