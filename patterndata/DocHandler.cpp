// Format handlers, their registry and the pattern file entry points.
#include "patterndata/DocHandler.h"

#include "chain/ChainBlock.h"
#include "common/StringTable.h"
#include "machines/MachineTables.h"
#include "patterndata/FileTypes.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Handlers add and remove themselves here from their constructor and destructor. The vector holds
// plain pointers and owns none of them.
std::vector<CBaseDocX*>& Registry()
{
    // Being local to the function, the vector is built on the first call, so a handler with static
    // storage can register before main whatever the initialisation order of the source files. It
    // is then complete before that handler is, and so is destroyed after it, which keeps the
    // destructor's lookup valid.
    static std::vector<CBaseDocX*> handlers;
    return handlers;
}

// The file error as the framework reports it: the file and the reason.
void ReportFileError(const QString& path, const QString& reason, QString* error)
{
    // With an error string supplied the text goes only there and no message box appears; a null
    // pointer selects the box.
    const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
    if (error)
        *error = text;
    else
        HosMessageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

// The extension of a file type as the warnings name the format ("DAQ"); empty for an unknown type.
QString FileTypeName(int fileType)
{
    return QString::fromLatin1(fileType >= 0 && fileType < kFileTypeCount ? FileTypeExtensions[fileType] : "");
}

} // namespace

// Only a count of exactly 1 takes the singular text; 0 would take the plural. The count fills %1
// here, so callers chain their own arg() calls for %2 onwards.
QString CountedWarning(std::uint64_t count, UINT manyId, const char* manyFallback, UINT oneId, const char* oneFallback)
{
    const QString text = count == 1 ? LoadResString(oneId, QString::fromUtf8(oneFallback))
                                    : LoadResString(manyId, QString::fromUtf8(manyFallback));
    return text.arg(count);
}

void ReportColoursNotStored(DocWriteReport* report, std::uint64_t count, int highest, int fileType)
{
    if (!report || count == 0)
        return;
    // Each arg() fills the lowest marker still left: the count has taken %1, so highest becomes %2
    // and the format name %3. Swapping the two calls would swap them in the message.
    report->warnings.append(CountedWarning(count, IDS_FILE_COLOURS_NOT_STORED,
                                           "%1 cells use colours above %2, which a %3 file cannot hold; they were "
                                           "saved as other colours or as empty cells.",
                                           IDS_FILE_COLOURS_NOT_STORED_ONE,
                                           "%1 cell uses a colour above %2, which a %3 file cannot hold; it was saved "
                                           "as another colour or as an empty cell.")
                                .arg(highest)
                                .arg(FileTypeName(fileType)));
}

void ReportLayerNotStored(DocWriteReport* report, std::uint64_t count, int viewKind, int machineType, int fileType)
{
    if (!report || count == 0)
        return;
    QStringList names;
    GetViewNames(names, machineType);
    // value() gives an empty string for an index outside the list, so an unknown layer and an
    // unnamed one both fall through to the default name.
    QString name = names.value(viewKind);
    if (name.isEmpty())
        name = GetDefaultViewName(machineType, viewKind);
    // The two-argument arg() fills both markers in one pass. Chained calls would rescan the
    // inserted layer name and replace any "%3" it happened to contain.
    report->warnings.append(
        CountedWarning(count, IDS_FILE_LAYER_NOT_STORED,
                       "%1 cells of the layer \"%2\" were not saved: a %3 file does not hold this layer.",
                       IDS_FILE_LAYER_NOT_STORED_ONE,
                       "%1 cell of the layer \"%2\" was not saved: a %3 file does not hold this layer.")
            .arg(name, FileTypeName(fileType)));
}

void ReportRubberReduced(DocWriteReport* report, std::uint64_t count, int fileType)
{
    if (!report || count == 0)
        return;
    report->warnings.append(CountedWarning(count, IDS_FILE_RUBBER_REDUCED,
                                           "%1 rubber cells have the value 2 or 3, which a %2 file cannot hold; they "
                                           "were saved as 1.",
                                           IDS_FILE_RUBBER_REDUCED_ONE,
                                           "%1 rubber cell has the value 2 or 3, which a %2 file cannot hold; it was "
                                           "saved as 1.")
                                .arg(FileTypeName(fileType)));
}

// Counts the courses itself from the row data, unlike the reports above, which are handed a count.
// Each affected column gets its own warning.
void ReportStripColumnsNotStored(DocWriteReport* report, const CBASEDATA& data, int fileType)
{
    if (!report || !data.m_pRows)
        return;
    // The names of the columns as the control strip shows them.
    constexpr UINT kIdsAirDoor = 192;
    constexpr UINT kIdsFeed2 = 179;
    const struct
    {
        int rowByte;
        UINT nameId;
        const char* name;
    } columns[] = {{kRowAirDoor, kIdsAirDoor, "Air Door"}, {kRowFeed2, kIdsFeed2, "Feed-2"}};
    for (const auto& column : columns) {
        std::uint64_t courses = 0;
        // The comparison adds 0 or 1, so this counts courses and not the sum of their values:
        // bytes 0, 3, 3 give 2.
        for (DWORD r = 0; r < data.m_nHeight; ++r)
            courses += data.m_pRows[r].value[column.rowByte] != 0;
        if (courses == 0)
            continue;
        report->warnings.append(
            CountedWarning(courses, IDS_FILE_STRIP_NOT_STORED,
                           "%1 courses of the control strip column \"%2\" were not saved: a %3 file does not hold "
                           "this column.",
                           IDS_FILE_STRIP_NOT_STORED_ONE,
                           "%1 course of the control strip column \"%2\" was not saved: a %3 file does not hold "
                           "this column.")
                .arg(LoadResString(column.nameId, QString::fromLatin1(column.name)), FileTypeName(fileType)));
    }
}

// Compares the block with a freshly initialised one; a pattern without a block counts as default,
// so it causes no warning.
bool HoldsDefaultChain(const CBASEDATA& data)
{
    if (!data.m_pMainBlock)
        return true;
    const PatternMainBlock& block = *data.m_pMainBlock;
    auto fresh = std::make_unique<PatternMainBlock>();
    InitChainBlock(*fresh);
    // These two fields are copied over so that they cannot make a difference. Without that, a
    // block differing from the fresh one only in its needle total or checksum would be reported as
    // a lost chain.
    fresh->totalNeedles = block.totalNeedles;
    fresh->checksum = block.checksum;
    return std::memcmp(fresh.get(), &block, sizeof block) == 0;
}

void ReportChainAndHeelTablesNotStored(DocWriteReport* report, const CBASEDATA& data, int fileType)
{
    if (!report)
        return;
    const QString type = FileTypeName(fileType);
    if (!HoldsDefaultChain(data))
        report->warnings.append(
            LoadResString(IDS_FILE_CHAIN_NOT_STORED, QStringLiteral("The chain was not saved: a %1 file does not hold it."))
                .arg(type));
    // A table counts as set as soon as one byte is nonzero. The size has to be passed in, because
    // the lambda sees only an untyped pointer.
    const auto isSet = [](const void* table, std::size_t size) {
        const BYTE* bytes = static_cast<const BYTE*>(table);
        return std::any_of(bytes, bytes + size, [](BYTE b) { return b != 0; });
    };
    const struct
    {
        bool set;
        UINT id;
        const char* fallback;
    } tables[] = {
        {isSet(data.m_heelColor, sizeof(data.m_heelColor)), IDS_FILE_HEEL_COLOUR_NOT_STORED,
         "The heel colour change was not saved: a %1 file does not hold it."},
        {isSet(data.m_tuckLoop, sizeof(data.m_tuckLoop)), IDS_FILE_TUCK_LOOP_NOT_STORED,
         "The tuck and press loops were not saved: a %1 file does not hold them."},
        {isSet(data.m_heelTerry, sizeof(data.m_heelTerry)), IDS_FILE_TERRY_NOT_STORED,
         "The heel terry loops were not saved: a %1 file does not hold them."},
    };
    for (const auto& table : tables)
        if (table.set)
            report->warnings.append(LoadResString(table.id, QString::fromLatin1(table.fallback)).arg(type));
}

// Constructing a handler is all it takes to register it. Lookup walks the list from the front, so
// of two handlers with the same type the one constructed first is found.
CBaseDocX::CBaseDocX(int fileType)
    : m_nFileType(fileType)
{
    Registry().push_back(this);
}

CBaseDocX::~CBaseDocX()
{
    std::vector<CBaseDocX*>& handlers = Registry();
    // Without this the registry would keep a pointer to a destroyed handler, which the next lookup
    // would dereference.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

// A handler that does not override this reads nothing: callers get null, the same result as for a
// rejected file.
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

// Clears n entries, so the caller's array must hold at least that many; n of 0 or less writes
// nothing.
void CBaseDocX::GetChainSectionFlags(WORD* flags, int n)
{
    if (!flags)
        return;
    for (int i = 0; i < n; ++i)
        flags[i] = 0;
}

// Replaces the map with a copy. The old map is released first, so entries must not point into it.
// Null or empty input, or a failed allocation, leaves the handler with no map and a count of 0.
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
    // Set only after the copy, so a nonzero count always comes with an array of that length.
    m_nColumnMapCount = count;
}

const std::vector<CBaseDocX*>& DocHandlerRegistry()
{
    return Registry();
}

// DAT and COL have no lookup of their own: they are turned into DAP and PAT before the search. The
// result is null when no handler of the resulting type is registered.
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

// Prefers the format's own map, then the PAT one, accepting either only if its length matches the
// machine's colour group count.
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
    // Neither map fits, so the format's own handler is returned with a missing map or one of
    // another length. Callers must check the count before indexing.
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
    // The last error has to be read straight after the failed call, before another call can
    // replace it.
    if (!safefile::ReadFile(path, &bytes, kMaxPatternFileBytes, &reason)) {
        // An oversized file is a file no reader accepts, not a file that could not be opened.
        if (GetLastError() != ERROR_BAD_FORMAT)
            ReportFileError(path, reason, error);
        return nullptr;
    }
    const std::span<const BYTE> file(reinterpret_cast<const BYTE*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
    // The type from the path goes in unmapped, so a handler serving two types can still tell them
    // apart. The span views the local buffer, so it must not be kept after Read returns.
    return handler->Read(file, GetFileTypeFromPath(path), machineType);
}

// The whole image is built in memory before the file is touched, so a handler that refuses the
// pattern leaves an existing file as it was. That refusal returns FALSE with no message from here;
// only a failed disk write is reported. Warnings already in the report stay there even then.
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
