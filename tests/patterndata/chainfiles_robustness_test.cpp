// Reader robustness of the chain template, chain part, chain action and machine parameter files:
// small valid files from our own writers, fed to each reader at every truncation length and
// with seeded random byte changes. No reader may crash or read out of bounds (the sanitizers
// watch); each refuses, or gives a result that holds together.
#include "chain/ChainValidation.h"
#include "patterndata/CamDoc.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/FileTypes.h"
#include "patterndata/MacDoc.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

// Key byte i is 0x5A + 7i, cut to eight bits: 0x5A, 0x61, 0x68 and so on. The key adds no
// randomness, so a failing trial can be repeated.
void FixedKey(BYTE* key, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        key[i] = static_cast<BYTE>(0x5A + 7 * i);
}

// The span borrows the array's storage. Callers pass temporaries such as file.left(size), which
// live until the end of the full expression, so a span must not be kept past the read.
std::span<const BYTE> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

CClient FirstClient()
{
    return *CreateClient(0);
}

QByteArray ValidCam()
{
    CCAMDocX handler(FixedKey);
    CBASEDATA data;
    // The pattern gets a main block but neither cells nor rows, which is why ReadCam expects
    // height 0, null parts and a width equal to the block's total needles, here 144.
    data.m_pMainBlock = CreatePatternMainBlock();
    SetChainTotalNeedles(*data.m_pMainBlock, 144);
    data.m_pszClientName = QStringLiteral("Lomberg");
    QByteArray file;
    EXPECT_TRUE(handler.Write(file, &data, kFileTypeCAM, 0, nullptr));
    return file;
}

QByteArray ValidPart()
{
    ChainPart part;
    ResetChainPart(part);
    part.partType = kPartStart;
    part.size = 10;
    return QByteArray(reinterpret_cast<const char*>(&part), sizeof part);
}

QByteArray ValidAction()
{
    tagChainAction action;
    ResetChainAction(action);
    action.valveCount = 1;
    // 3 goes into the low seven bits and 90 above them: 3 + 90 * 128 = 11523. The action has to
    // satisfy ValidateChainAction, which ReadAction runs on whatever the parser accepts.
    action.valves[0] = static_cast<WORD>(3 | (90 << 7));
    action.valveStates = 1;
    return QByteArray(reinterpret_cast<const char*>(&action), sizeof action);
}

QByteArray ValidMac()
{
    MachineParamBlock block;
    InitMachineParamBlock(block);
    CMacDoc doc(FirstClient(), FixedKey);
    const auto image = BuildMacImage(block);
    EXPECT_TRUE(doc.SetData(image));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.Write(&buffer));
    return buffer.data();
}

// Reads the file and checks what came out; true when the reader accepted it.
using Reader = std::function<bool(std::span<const BYTE>)>;

bool ReadCam(std::span<const BYTE> file)
{
    CCAMDocX handler(FixedKey);
    const auto data = handler.Read(file, kFileTypeCAM, 0);
    if (!data)
        return false;
    EXPECT_GE(file.size(), kCamFileBytes);
    EXPECT_TRUE(data->m_pMainBlock);
    EXPECT_EQ(data->m_nHeight, 0u);
    EXPECT_FALSE(data->m_pCells);
    EXPECT_FALSE(data->m_pRows);
    if (data->m_pMainBlock) {
        EXPECT_EQ(data->m_nWidth, data->m_pMainBlock->totalNeedles);
    }
    return true;
}

template <typename Record, BOOL (*Parse)(std::span<const BYTE>, Record&)>
bool ReadRecord(std::span<const BYTE> file)
{
    Record record;
    // The fill gives the record known bytes, padding included, so a refused parse that wrote even
    // part of it shows in the comparison below. memcpy carries the padding over too, which a plain
    // struct copy need not do.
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

bool ReadAction(std::span<const BYTE> file)
{
    if (!ReadRecord<tagChainAction, ParseChainActionFile>(file))
        return false;
    tagChainAction action;
    std::memcpy(&action, file.data(), sizeof action);
    ActionFault fault;
    EXPECT_TRUE(ValidateChainAction(fault, action, false));
    return true;
}

bool ReadMac(std::span<const BYTE> file)
{
    static const std::set<DWORD> kCodes = {ERROR_SUCCESS, ERROR_TOO_MANY_OPEN_FILES, ERROR_INVALID_HANDLE,
                                           ERROR_ARENA_TRASHED, ERROR_NOT_SAME_DEVICE};
    CMacDoc doc(FirstClient());
    const BOOL ok = doc.Read(file);
    // Fetched straight after Read, before another call can replace the thread's error code.
    const DWORD code = GetLastError();
    EXPECT_TRUE(kCodes.count(code)) << code;
    EXPECT_EQ(ok != FALSE, code == ERROR_SUCCESS);
    MachineParamBlock block;
    // The parameter block depends on the length alone: a file of at least kMacFileBytes yields it
    // even when Read reports an error.
    EXPECT_EQ(doc.GetParamBlock(block) != FALSE, file.size() >= kMacFileBytes);
    return ok != FALSE;
}

struct Format
{
    const char* name;
    // A function rather than a finished array, so the file is built inside the running test and
    // the builder's own EXPECT checks count towards it.
    QByteArray (*valid)();
    Reader read;
};

const Format kFormats[] = {
    {"CAM", ValidCam, ReadCam},
    {"TSP", ValidPart, ReadRecord<ChainPart, ParseChainPartFile>},
    {"TSA", ValidAction, ReadAction},
    {"MAC", ValidMac, ReadMac},
};

class ChainFilesRobustness : public ::testing::TestWithParam<Format>
{
};

TEST_P(ChainFilesRobustness, EveryTruncationIsRefused)
{
    const Format& format = GetParam();
    const QByteArray file = format.valid();
    ASSERT_TRUE(format.read(Bytes(file))) << format.name << ": the valid file";
    for (qsizetype size = 0; size < file.size(); ++size)
        ASSERT_FALSE(format.read(Bytes(file.left(size)))) << format.name << " cut to " << size;
    EXPECT_TRUE(format.read(Bytes(file + QByteArray(1000, '\xFF')))) << format.name << " with trailing bytes";
}

TEST_P(ChainFilesRobustness, RandomByteChangesNeverHurt)
{
    const Format& format = GetParam();
    const QByteArray valid = format.valid();
    // The seed is fixed and the standard defines the sequence of mt19937, so a trial number is
    // enough to rebuild its file.
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 300; ++trial) {
        QByteArray file = valid;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c)
            file[static_cast<qsizetype>(random() % static_cast<unsigned>(file.size()))] = static_cast<char>(random());
        if (trial % 3 == 0)
            file.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(file.size() + 1)));
        // The result is not asserted: a change may write the value already there and leave the
        // file valid. What counts are the checks inside the reader function.
        format.read(Bytes(file));
        // Those checks record a failure without stopping, so look for one after each trial and end
        // at the first, naming the trial to repeat.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << format.name << " trial " << trial;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ChainFilesRobustness, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
