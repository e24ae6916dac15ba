// Reader robustness of every file format: small valid files written by our own writers, fed to
// each reader at every truncation length, with a few hundred seeded random byte changes and,
// where the header holds plain sizes, a grid of hostile sizes. No reader may crash, hang, leak or
// keep more memory than the file justifies (the sanitizers watch); each refuses the file or
// gives a result that holds together and can be written again. A new format adds one row to
// kFormats.
#include "chain/ChainValidation.h"
#include "patterndata/CamDoc.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/DapDoc.h"
#include "patterndata/FileImage.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"
#include "patterndata/MacDoc.h"
#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"
#include "platform/AddressSanitizer.h"
#include "fuzz/FuzzMachineTypes.h"
#include "tests/patterndata/PatternSamples.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

// Kept apart from the other test files built into the same translation unit.
namespace reader_robustness_test {

#if HOS_ADDRESS_SANITIZER
// From the AddressSanitizer runtime: the bytes allocated now.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define HOS_MEASURE_HEAP 1
#endif

namespace {

std::span<const BYTE> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

void FixedKey(std::span<BYTE> key)
{
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<BYTE>(0xA5 ^ (i * 13));
}

QByteArray WriteWith(CBaseDocX& handler, const CBASEDATA& data, int fileType, int machineType)
{
    QByteArray out;
    EXPECT_TRUE(handler.Write(out, &data, fileType, machineType, nullptr));
    return out;
}

// ---------------------------------------------------------------------------------------------
// What a pattern read by a format handler must satisfy.

// The memory a pattern holds by its counts.
std::uint64_t Footprint(const CBASEDATA& d)
{
    std::uint64_t bytes = 0;
    if (d.m_pCells)
        bytes += sizeof(PatternCell) * std::uint64_t{d.m_nWidth} * d.m_nHeight;
    if (d.m_pRows)
        bytes += sizeof(PatternRow) * std::uint64_t{d.m_nHeight};
    bytes += sizeof(WORD) * std::uint64_t{ColumnMapEntryCount(d.m_nColumnGroups)};
    bytes += sizeof(MainLoopEntry) * std::uint64_t{d.m_nLoopCount} + 4 * std::uint64_t{d.m_nExtraCount};
    bytes += d.m_nFeederMaskCount + d.m_nHeelFeederMaskCount;
    return bytes;
}

// Every part matches its count: touching every byte lets the sanitizer catch a short part.
void ExpectConsistent(const CBASEDATA& d)
{
    ASSERT_LE(d.m_nWidth, kMaxPatternWidth);
    ASSERT_LE(d.m_nHeight, kMaxPatternHeight);
    unsigned sum = 0;
    if (d.m_pCells) {
        const std::size_t n = std::size_t{d.m_nWidth} * d.m_nHeight;
        ASSERT_GT(n, 0u);
        for (std::size_t i = 0; i < n; ++i)
            sum += d.m_pCells[i].value[0] + d.m_pCells[i].value[13];
    }
    if (d.m_pRows)
        for (DWORD r = 0; r < d.m_nHeight; ++r)
            sum += d.m_pRows[r].value[16];
    ASSERT_EQ(d.m_pColumnMap != nullptr, d.m_nColumnGroups != 0);
    for (DWORD i = 0; i < ColumnMapEntryCount(d.m_nColumnGroups); ++i)
        sum += d.m_pColumnMap[i];
    if (d.m_nLoopCount != 0) {
        ASSERT_TRUE(d.m_pLoopTable);
    }
    if (d.m_pLoopTable) {
        ASSERT_LE(d.m_nLoopUsed, d.m_nLoopCount);
        // The table's users take 20 entries, whatever the count.
        for (DWORD i = 0; i < std::max<DWORD>(d.m_nLoopCount, 20); ++i) {
            const MainLoopEntry& e = d.m_pLoopTable[i];
            if (d.m_nHeight != 0) {
                ASSERT_LE(e.loopStart, e.loopEnd);
                ASSERT_LE(e.loopEnd, d.m_nHeight);
            }
        }
    }
    for (DWORD i = 0; i < d.m_nFeederMaskCount; ++i)
        sum += d.m_pFeederMasks[i];
    for (DWORD i = 0; i < d.m_nHeelFeederMaskCount; ++i)
        sum += d.m_pHeelFeederMasks[i];
    ASSERT_EQ(d.m_pExtra != nullptr, d.m_nExtraCount != 0);
    for (DWORD i = 0; i < d.m_nExtraCount; ++i)
        sum += d.m_pExtra[i];
    (void)sum;
}

// The compact DAP, DAQ, HLY and HMY formats: colours within the pattern's groups (colour 0 only
// for fewer than 2 groups).
void ExpectCompactPattern(const CBASEDATA& data)
{
    const std::uint64_t groups = data.m_nColumnGroups;
    const std::uint64_t lastColour = groups < 2 ? 0 : 3 * groups - 3;
    if (data.m_pCells) {
        for (std::uint64_t i = 0; i < std::uint64_t{data.m_nWidth} * data.m_nHeight; ++i) {
            const BYTE colour = data.m_pCells[i].value[kCellColour];
            ASSERT_TRUE(colour <= lastColour || (groups >= 2 && colour == kNoColour)) << int{colour};
        }
    }
}

// A chain template: only the chain block, whose needle count is the width.
void ExpectChainTemplate(const CBASEDATA& data)
{
    EXPECT_TRUE(data.m_pMainBlock);
    EXPECT_EQ(data.m_nHeight, 0u);
    EXPECT_FALSE(data.m_pCells);
    EXPECT_FALSE(data.m_pRows);
    if (data.m_pMainBlock) {
        EXPECT_EQ(data.m_nWidth, data.m_pMainBlock->totalNeedles);
    }
}

enum class Check { Pattern, Compact, ChainTemplate };
enum class WriteBack { Tried, Required, RequiredUnlessEmpty };

// Reads a file through a format handler and checks the pattern; true when it was accepted.
bool ReadThroughHandler(CBaseDocX& handler, const QByteArray& file, int fileType, int machineType, Check check,
                        WriteBack writeBack)
{
#ifdef HOS_MEASURE_HEAP
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    std::unique_ptr<CBASEDATA> data = handler.Read(Bytes(file), fileType, machineType);
    if (!data)
        return false;
    // What a pattern keeps, beyond its fixed parts, is bounded by its file.
    constexpr std::uint64_t kFixed = sizeof(CBASEDATA) + sizeof(PatternMainBlock) + 4096;
    const std::uint64_t justified = static_cast<std::uint64_t>(file.size()) * fileimage::kAllocBytesPerFileByte
                                    + fileimage::kAllocAllowance;
    EXPECT_LE(Footprint(*data), justified + kFixed) << "more than the file justifies";
#ifdef HOS_MEASURE_HEAP
    EXPECT_LE(__sanitizer_get_current_allocated_bytes() - before, justified + kFixed);
#endif
    if (check == Check::ChainTemplate) {
        ExpectChainTemplate(*data);
    } else {
        ExpectConsistent(*data);
        if (check == Check::Compact && !testing::Test::HasFatalFailure())
            ExpectCompactPattern(*data);
    }
    if (testing::Test::HasFatalFailure())
        return true;
    // Whatever was read can be saved again (COL is saved as PAT; a DAQ pattern of zero size and
    // an HLY pattern without column groups are refused by design).
    QByteArray again;
    const int writeType = fileType == kFileTypeCOL ? kFileTypePAT : fileType;
    const BOOL written = handler.Write(again, data.get(), writeType, machineType, nullptr);
    const bool empty = std::uint64_t{data->m_nWidth} * data->m_nHeight == 0;
    const bool noGroups = fileType == kFileTypeHLY && data->m_nColumnGroups == 0;
    if ((writeBack == WriteBack::Required && !noGroups) || (writeBack == WriteBack::RequiredUnlessEmpty && !empty)) {
        EXPECT_TRUE(written);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The chain part, chain action and machine parameter files, which have no format handler.

template <typename Record, BOOL (*Parse)(std::span<const BYTE>, Record&)>
bool ReadRecord(const QByteArray& bytes)
{
    const std::span<const BYTE> file = Bytes(bytes);
    Record record;
    std::memset(&record, 0xC3, sizeof record);
    Record before;
    std::memcpy(&before, &record, sizeof before);
    if (!Parse(file, record)) {
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "a refused file changed the record";
        return false;
    }
    EXPECT_GE(file.size(), sizeof(Record));
    EXPECT_EQ(std::memcmp(&record, file.data(), sizeof record), 0);
    return true;
}

bool ReadAction(const QByteArray& file)
{
    if (!ReadRecord<tagChainAction, ParseChainActionFile>(file))
        return false;
    tagChainAction action;
    std::memcpy(&action, file.constData(), sizeof action);
    ActionFault fault;
    EXPECT_TRUE(ValidateChainAction(fault, action, false));
    return true;
}

CClient FirstClient()
{
    return *CreateClient(0);
}

bool ReadMac(const QByteArray& file)
{
    static const std::set<DWORD> kCodes = {ERROR_SUCCESS, ERROR_TOO_MANY_OPEN_FILES, ERROR_INVALID_HANDLE,
                                           ERROR_ARENA_TRASHED, ERROR_NOT_SAME_DEVICE};
    CMacDoc doc(FirstClient(), FixedKey);
    const BOOL ok = doc.Read(Bytes(file));
    const DWORD code = GetLastError();
    EXPECT_TRUE(kCodes.count(code)) << code;
    EXPECT_EQ(ok != FALSE, code == ERROR_SUCCESS);
    MachineParamBlock block;
    EXPECT_EQ(doc.GetParamBlock(block) != FALSE, file.size() >= static_cast<qsizetype>(kMacFileBytes));
    if (ok) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(doc.Write(&buffer));
    }
    return ok != FALSE;
}

// ---------------------------------------------------------------------------------------------
// Valid files.

std::vector<QByteArray> PatSamples(int machineType)
{
    CPATDocX pat;
    pat.SetKeyGenerator(FixedKey);
    return {WriteWith(pat, *samples::MakeFullPattern(5, 4, 6), kFileTypePAT, machineType)};
}

std::vector<QByteArray> TmpSamples()
{
    CTMPDocX tmp;
    return {WriteWith(tmp, *samples::MakeFullPattern(6, 5, 6, 3), kFileTypeTMP, 0),
            WriteWith(tmp, *samples::MakeFullPattern(3, 2, 7, 0), kFileTypeTMP, 0)};
}

// A 16 × 12 pattern with varied cells and courses.
std::vector<QByteArray> CompactSamples(CBaseDocX& handler, int fileType, DWORD groups)
{
    CBASEDATA data;
    EXPECT_TRUE(data.Create(PatternSizeRecord{16, 12, groups, 35, 8, 0, 20}));
    for (DWORD k = 0; k < ColumnMapEntryCount(groups); ++k)
        data.m_pColumnMap[k] = static_cast<WORD>(k);
    data.m_pLoopTable[0] = MainLoopEntry{1, 12, 30};
    data.m_pLoopTable[1] = MainLoopEntry{3, 5, 2};
    std::mt19937 rng(77);
    for (DWORD i = 0; i < 16 * 12; ++i)
        for (BYTE& b : data.m_pCells[i].value)
            b = static_cast<BYTE>(rng() % 4);
    for (DWORD r = 0; r < 12; ++r)
        for (BYTE& b : data.m_pRows[r].value)
            b = static_cast<BYTE>(rng() % 3);
    data.m_pszPatternName = QStringLiteral("R");
    return {WriteWith(handler, data, fileType, -1)};
}

std::vector<QByteArray> CamSamples()
{
    CCAMDocX handler(FixedKey);
    CBASEDATA data;
    data.m_pMainBlock = CreatePatternMainBlock();
    SetChainTotalNeedles(*data.m_pMainBlock, 144);
    data.m_pszClientName = QStringLiteral("Lomberg");
    return {WriteWith(handler, data, kFileTypeCAM, 0)};
}

std::vector<QByteArray> PartSamples()
{
    ChainPart part;
    ResetChainPart(part);
    part.partType = kPartStart;
    part.size = 10;
    return {QByteArray(reinterpret_cast<const char*>(&part), sizeof part)};
}

std::vector<QByteArray> ActionSamples()
{
    tagChainAction action;
    ResetChainAction(action);
    action.valveCount = 1;
    action.valves[0] = static_cast<WORD>(3 | (90 << 7));
    action.valveStates = 1;
    return {QByteArray(reinterpret_cast<const char*>(&action), sizeof action)};
}

std::vector<QByteArray> MacSamples()
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    CMacDoc doc(FirstClient(), FixedKey);
    EXPECT_TRUE(doc.SetData(BuildMacImage(block)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.Write(&buffer));
    return {buffer.data()};
}

// ---------------------------------------------------------------------------------------------
// The table.

// Offsets of a header's plain 16-bit width, height and group count; -1 for none.
struct SizeGrid
{
    int width = -1;
    int height = -1;
    int groups = -1;
};

// Every truncation of a sample shorter than this is refused.
constexpr qsizetype kWholeFile = -1;

struct Format
{
    const char* name;
    std::function<std::vector<QByteArray>()> samples;
    // Reads the file and checks what came out; true when the reader accepted it.
    std::function<bool(const QByteArray&)> read;
    // Byte ranges (first, count) of the fields that give sizes and counts, changed more often.
    std::vector<std::pair<int, int>> sizeFields;
    qsizetype refusedBelow = 0; // kWholeFile: the sample's own length
    bool acceptsTrailingBytes = false;
    SizeGrid grid;
};

void PrintTo(const Format& f, std::ostream* os)
{
    *os << f.name;
}

template <typename Handler>
std::function<bool(const QByteArray&)> Through(int fileType, int machineType, Check check, WriteBack writeBack)
{
    return [=](const QByteArray& file) {
        Handler handler;
        return ReadThroughHandler(handler, file, fileType, machineType, check, writeBack);
    };
}

template <typename Handler>
std::function<std::vector<QByteArray>()> CompactFiles(int fileType, DWORD groups)
{
    return [=] {
        Handler handler;
        return CompactSamples(handler, fileType, groups);
    };
}

// PAT: width, height and the loop table of the info block, and the key.
const std::vector<std::pair<int, int>> kPatSizeFields = {{16384, 8}, {16384 + 78, 120}, {16844, 52}};
const std::vector<std::pair<int, int>> kCompactHeader = {{0, 512}};
const SizeGrid kNoGrid{};
const qsizetype kPatHeader = static_cast<qsizetype>(kPatHeaderBytes);

const Format kFormats[] = {
    {"PAT", [] { return PatSamples(30); }, Through<CPATDocX>(kFileTypePAT, 30, Check::Pattern, WriteBack::Tried),
     kPatSizeFields, kPatHeader, false, kNoGrid},
    {"PAT48", [] { return PatSamples(48); }, Through<CPATDocX>(kFileTypePAT, 48, Check::Pattern, WriteBack::Tried),
     kPatSizeFields, kPatHeader, false, kNoGrid},
    {"COL",
     [] {
         const QByteArray image = PatSamples(0).front();
         return std::vector<QByteArray>{samples::WrapInCol(image, static_cast<std::uint32_t>(image.size()))};
     },
     Through<CPATDocX>(kFileTypeCOL, 0, Check::Pattern, WriteBack::Tried),
     {{4, 4}, {78 + 16384, 8}, {78 + 16844, 52}}, 78 + kPatHeader, false, kNoGrid},
    {"TMP", TmpSamples, Through<CTMPDocX>(kFileTypeTMP, 0, Check::Pattern, WriteBack::Tried), {{4, 28}, {436, 60}}, 0,
     false, kNoGrid},
    {"DAP", CompactFiles<CDAPDocX>(kFileTypeDAP, 6),
     Through<CDAPDocX>(kFileTypeDAP, -1, Check::Compact, WriteBack::Required), kCompactHeader, 512, false,
     {18, 20, -1}},
    {"DAT", CompactFiles<CDAPDocX>(kFileTypeDAT, 6),
     Through<CDAPDocX>(kFileTypeDAT, -1, Check::Compact, WriteBack::Required), kCompactHeader, 512, false,
     {18, 20, -1}},
    {"DAQ", CompactFiles<CDAQDocX>(kFileTypeDAQ, 6),
     Through<CDAQDocX>(kFileTypeDAQ, -1, Check::Compact, WriteBack::RequiredUnlessEmpty), kCompactHeader, 512, false,
     {18, 20, -1}},
    {"HLY", CompactFiles<CHLYDocX>(kFileTypeHLY, 6),
     Through<CHLYDocX>(kFileTypeHLY, -1, Check::Compact, WriteBack::Required), kCompactHeader, 512, false,
     {22, 24, 28}},
    {"HMY", CompactFiles<CZORVAN7FDocX>(kFileTypeHMY, 7),
     Through<CZORVAN7FDocX>(kFileTypeHMY, -1, Check::Compact, WriteBack::Required), kCompactHeader, 512, false,
     {22, 24, 28}},
    {"CAM", CamSamples, Through<CCAMDocX>(kFileTypeCAM, 0, Check::ChainTemplate, WriteBack::Required), {},
     kWholeFile, true, kNoGrid},
    {"TSP", PartSamples, ReadRecord<ChainPart, ParseChainPartFile>, {}, kWholeFile, true, kNoGrid},
    {"TSA", ActionSamples, ReadAction, {}, kWholeFile, true, kNoGrid},
    {"MAC", MacSamples, ReadMac, {}, kWholeFile, true, kNoGrid},
};

class ReaderRobustness : public testing::TestWithParam<Format>
{
};

TEST_P(ReaderRobustness, EveryTruncation)
{
    const Format& format = GetParam();
    for (const QByteArray& sample : format.samples()) {
        ASSERT_FALSE(sample.isEmpty());
        ASSERT_TRUE(format.read(sample)) << "the valid file";
        const qsizetype refusedBelow = format.refusedBelow == kWholeFile ? sample.size() : format.refusedBelow;
        for (qsizetype n = 0; n < sample.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "cut at " << n);
            const bool accepted = format.read(sample.left(n));
            if (n < refusedBelow) {
                ASSERT_FALSE(accepted);
            }
            if (HasFatalFailure())
                return;
        }
        if (format.acceptsTrailingBytes) {
            EXPECT_TRUE(format.read(sample + QByteArray(1000, '\xFF'))) << "with trailing bytes";
        }
    }
}

TEST_P(ReaderRobustness, SeededByteChanges)
{
    const Format& format = GetParam();
    std::mt19937 random(20261215);
    const BYTE extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (const QByteArray& sample : format.samples()) {
        // One to eight bytes anywhere, or in the fields that give sizes and counts (every other
        // round), with extreme values now and then; some files also cut.
        std::uniform_int_distribution<qsizetype> anywhere(0, sample.size() - 1);
        std::uniform_int_distribution<int> byteValue(0, 255);
        for (int round = 0; round < 400; ++round) {
            QByteArray file = sample;
            const int changes = 1 + round % 8;
            for (int c = 0; c < changes; ++c) {
                qsizetype at = anywhere(random);
                if (round % 2 == 0 && !format.sizeFields.empty()) {
                    const auto& [first, count]
                        = format.sizeFields[static_cast<std::size_t>(at) % format.sizeFields.size()];
                    at = std::min<qsizetype>(sample.size() - 1, first + at % count);
                }
                file[at] = static_cast<char>(round % 3 == 0 ? extremes[byteValue(random) % 5] : byteValue(random));
            }
            if (round % 5 == 0)
                file.truncate(anywhere(random));
            SCOPED_TRACE(testing::Message() << "round " << round);
            format.read(file);
            if (HasFailure())
                return;
        }
    }
}

TEST_P(ReaderRobustness, HostileHeaderSizes)
{
    const Format& format = GetParam();
    const SizeGrid& grid = format.grid;
    if (grid.width < 0)
        GTEST_SKIP() << "no plain sizes in the header";
    const QByteArray good = format.samples().front();
    const WORD values[] = {0, 1, 2, 7, 8, 511, 512, 513, 0x7FFF, 0x8000, 0xFFFF};
    const auto put = [](QByteArray& f, int at, WORD v) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>(v >> 8);
    };
    for (WORD w : values)
        for (WORD h : values) {
            QByteArray file = good;
            put(file, grid.width, w);
            put(file, grid.height, h);
            for (WORD g : {WORD{6}, WORD{0}, WORD{0xFFFF}}) {
                if (grid.groups >= 0)
                    put(file, grid.groups, g);
                SCOPED_TRACE(testing::Message() << w << " x " << h << ", groups " << g);
                format.read(file);
                if (HasFailure())
                    return;
                if (grid.groups < 0)
                    break;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderRobustness, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// The seed inputs of the fuzz targets (fuzz/README.md): with HOS_WRITE_FUZZ_SEEDS naming a
// folder, the samples above are written into one subfolder per target, and the shipped ini and
// machine-definition files beside them.
TEST(FuzzSeeds, WrittenOnRequest)
{
    const QString folder = qEnvironmentVariable("HOS_WRITE_FUZZ_SEEDS");
    if (folder.isEmpty())
        GTEST_SKIP() << "HOS_WRITE_FUZZ_SEEDS names no folder";
    struct Target
    {
        const char* format;
        const char* target;
        int machineType; // -1: the target takes the file alone, with no machine-type byte
    };
    const Target targets[] = {
        {"PAT", "pat", 30}, {"PAT48", "pat", 48}, {"COL", "col", 0}, {"TMP", "tmp", 0}, {"DAP", "dap", 0},
        {"DAT", "dat", 0},  {"DAQ", "daq", 0},    {"HLY", "hly", 0}, {"HMY", "hmy", 0}, {"CAM", "cam", 0},
        {"TSP", "tsp", -1}, {"TSA", "tsa", -1},   {"MAC", "mac", -1},
    };
    for (const Format& format : kFormats) {
        const auto target = std::find_if(std::begin(targets), std::end(targets),
                                         [&](const Target& t) { return std::strcmp(t.format, format.name) == 0; });
        ASSERT_NE(target, std::end(targets)) << format.name << " has no fuzz target";
        int n = 0;
        for (const QByteArray& sample : format.samples()) {
            QByteArray seed = sample;
            if (target->machineType >= 0)
                seed.prepend(static_cast<char>(fuzzing::MachineTypeSelector(target->machineType)));
            const QString path = QStringLiteral("%1/%2/%3-%4").arg(folder, QLatin1String(target->target),
                                                                   QLatin1String(format.name)).arg(n++);
            ASSERT_TRUE(testsupport::WriteAll(path, seed)) << path.toStdString();
        }
    }
    const QString install = testsupport::SourceDir() + QStringLiteral("/resources/install");
    const struct
    {
        const char* pattern;
        const char* target;
    } shipped[] = {{"*.ini", "ini"}, {"*.xml", "machine"}};
    for (const auto& files : shipped) {
        QDirIterator it(install, {QLatin1String(files.pattern)}, QDir::Files, QDirIterator::Subdirectories);
        int n = 0;
        while (it.hasNext()) {
            const QString source = it.next();
            const QString path = QStringLiteral("%1/%2/%3").arg(folder, QLatin1String(files.target), it.fileName());
            ASSERT_TRUE(testsupport::WriteAll(path, testsupport::ReadAll(source))) << path.toStdString();
            ++n;
        }
        EXPECT_GT(n, 0) << files.pattern;
    }
}

} // namespace

} // namespace reader_robustness_test
