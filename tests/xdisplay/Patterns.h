// Pattern files for the scenarios, written and read back with the program's own format handlers.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/MainLoopTable.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"
#include "shell/AppContext.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace xdisplay {

// The machine types of the shipped machine files the scenarios use.
inline constexpr int kMachine6F = 4;
inline constexpr int kMachine7F = 52;

// Makes the program folder's 7F machine file (ShippedMachine::SevenFeederTerry) one of type 48,
// the seven-group type no shipped machine has; false when the file is not the shipped one.
inline bool MakeTheTerryMachineType48(const QString& programDir)
{
    const QString file = programDir + QStringLiteral("/machine/corvane-7f.xml");
    QByteArray xml = testsupport::ReadAll(file);
    const QByteArray shipped = "<flag>" + QByteArray::number(kMachine7F).toBase64() + "</flag>";
    if (!xml.contains(shipped))
        return false;
    xml.replace(shipped, "<flag>" + QByteArray("48").toBase64() + "</flag>");
    return testsupport::WriteAll(file, xml);
}

// An empty width x height pattern of the build's client that passes the checks before a save (a
// chain of its width, the pattern-loop table of its height), written by the PAT writer to path
// (for machineType: the 7F type's files carry the heel planes), of the client of that type's machines.
// The savable pattern with change made to it before it is written.
inline QString WriteSavablePattern(const QString& path, int width, int height, int columnGroups, int machineType,
                                   const std::function<void(CBASEDATA&)>& change)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = DWORD(width);
    sizes.height = DWORD(height);
    sizes.columnGroups = DWORD(columnGroups);
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    MainLoopTable table{};
    InitMainLoopTable(&table, height);
    std::memcpy(data.m_pLoopTable.get(), table.entries, sizeof(table));
    *data.m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, width);
    data.m_pMainBlock->cylinderDensity[0] = 10;
    int client = kBuildClientIndex;
    if (machineType >= 0)
        if (const std::unique_ptr<CMachine> machine = CreateMachine(machineType); machine && machine->GetClient())
            client = machine->GetClient()->m_nId;
    data.m_pszClientName = GetClientName(client);
    if (change)
        change(data);
    UpdateChainChecksum(*data.m_pMainBlock);
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, machineType, nullptr));
    EXPECT_TRUE(testsupport::WriteAll(path, file));
    return path;
}

inline QString WriteSavablePattern(const QString& path, int width, int height, int columnGroups = 6, int machineType = -1)
{
    return WriteSavablePattern(path, width, height, columnGroups, machineType, nullptr);
}

// The pattern in a file, read by the handler of its type; null when it cannot be read.
inline std::unique_ptr<CBASEDATA> ReadPattern(const QString& path, int fileType, int machineType = kMachine6F)
{
    RegisterDocHandlers();
    QString error;
    std::unique_ptr<CBASEDATA> data = ReadPatternFile(path, FindDocHandler(fileType), machineType, &error);
    EXPECT_TRUE(data) << path.toStdString() << ": " << error.toStdString();
    return data;
}

// The colour of every cell of the pattern, row by row.
inline std::vector<int> ColourCells(const CBASEDATA& data)
{
    std::vector<int> cells;
    const std::size_t count = std::size_t(data.m_nWidth) * data.m_nHeight;
    for (std::size_t i = 0; i < count; ++i) cells.push_back(data.m_pCells[i].value[kCellColour]);
    return cells;
}

// What the screen shows, as rows of '.' (empty), '#' (the first colour) and '?' (another).
inline std::string Describe(const std::vector<Shown>& cells, int width)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out << (cells[i] == Shown::Empty ? '.' : cells[i] == Shown::Ink ? '#' : '?');
        if ((i + 1) % std::size_t(width) == 0) out << '\n';
    }
    return out.str();
}

// The file's colours as the screen would show them: 0 empty, 1 the first colour.
inline std::vector<Shown> AsShown(const std::vector<int>& colours)
{
    std::vector<Shown> shown;
    for (int c : colours) shown.push_back(c == 0 ? Shown::Empty : c == 1 ? Shown::Ink : Shown::Other);
    return shown;
}

} // namespace xdisplay
