// Shared pieces of the document tests: a small format handler of our own that stores every part
// the document touches, a pattern builder and a fixture with the services installed.
#pragma once

#include "common/StringTable.h"
#include "document/DocumentDoubles.h"
#include "document/HosmeraDocManager.h"
#include "document/DocumentStrings.h"
#include "document/SockDoc.h"
#include "machines/ClientNames.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/DocHandlers.h"
#include "platform/MessageBox.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace doctest {

using testsupport::ReadAll;
using testsupport::WriteAll;

// "FAKE", width, height, checksum flag, client name, cells, rows, loop table, chain block.
class CTestDocX : public CBaseDocX
{
public:
    explicit CTestDocX(int fileType, WORD mapMark = 0) : CBaseDocX(fileType)
    {
        if (mapMark) {
            std::vector<WORD> map(20, mapMark);
            SetColumnMap(map.data(), DWORD(map.size()));
        }
    }

    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int, int) override
    {
        ++reads;
        QByteArray bytes(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        QByteArray magic(4, '\0');
        if (in.readRawData(magic.data(), 4) != 4 || magic != "FAKE")
            return nullptr;
        quint32 width = 0, height = 0, loops = 0;
        quint8 checksum = 1, hasBlock = 0;
        QString client;
        in >> width >> height >> checksum >> client >> loops;
        if (in.status() != QDataStream::Ok || width > kMaxPatternWidth || height > kMaxPatternHeight || loops > 100)
            return nullptr;
        auto data = std::make_unique<CBASEDATA>();
        data->m_nWidth = width;
        data->m_nHeight = height;
        data->m_bInfoChecksumOk = checksum;
        if (!client.isEmpty())
            data->m_pszClientName = client;
        data->m_pCells = AllocCellGrid(width, height);
        data->m_pRows = AllocRowRecords(height);
        data->m_pLoopTable = AllocLoopTable(loops);
        data->m_nLoopCount = data->m_nLoopUsed = loops;
        auto raw = [&](void* p, qint64 n) { return n == 0 || in.readRawData(static_cast<char*>(p), int(n)) == n; };
        if (!raw(data->m_pCells.get(), qint64(width) * height * 14) || !raw(data->m_pRows.get(), qint64(height) * 17)
            || !raw(data->m_pLoopTable.get(), qint64(loops) * 6))
            return nullptr;
        in >> hasBlock;
        if (hasBlock) {
            data->m_pMainBlock = std::make_unique<PatternMainBlock>();
            if (!raw(data->m_pMainBlock.get(), sizeof(PatternMainBlock)))
                return nullptr;
        } else {
            data->m_pMainBlock = CreatePatternMainBlock();
            data->m_bDefaultChain = 1;
        }
        return data;
    }

    BOOL Write(QByteArray& out, const CBASEDATA* data, int, int, DocWriteReport* report) override
    {
        ++writes;
        if (!accept || !data)
            return FALSE;
        if (report)
            report->warnings += warnings;
        out.clear();
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setByteOrder(QDataStream::LittleEndian);
        s.writeRawData("FAKE", 4);
        s << quint32(data->m_nWidth) << quint32(data->m_nHeight) << quint8(data->m_bInfoChecksumOk)
          << data->m_pszClientName.value_or(QString()) << quint32(data->m_nLoopCount);
        s.writeRawData(reinterpret_cast<const char*>(data->m_pCells.get()), int(data->m_nWidth * data->m_nHeight * 14));
        s.writeRawData(reinterpret_cast<const char*>(data->m_pRows.get()), int(data->m_nHeight * 17));
        s.writeRawData(reinterpret_cast<const char*>(data->m_pLoopTable.get()), int(data->m_nLoopCount * 6));
        s << quint8(data->m_pMainBlock ? 1 : 0);
        if (data->m_pMainBlock)
            s.writeRawData(reinterpret_cast<const char*>(data->m_pMainBlock.get()), sizeof(PatternMainBlock));
        return TRUE;
    }

    bool accept = true;
    QStringList warnings; // what each write reports it could not keep
    int reads = 0;
    int writes = 0;
};

// A pattern that passes every save check for machine type 0 and client 0.
inline std::unique_ptr<CBASEDATA> MakeGoodPattern(DWORD width = 144, DWORD height = 40)
{
    auto data = std::make_unique<CBASEDATA>();
    data->Create(PatternSizeRecord{width, height, 6, 0, 8, 8, 20});
    MainLoopTable table{};
    InitMainLoopTable(&table, int(height));
    std::memcpy(data->m_pLoopTable.get(), table.entries, sizeof(table));
    *data->m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, int(width));
    data->m_pMainBlock->cylinderDensity[0] = 10;
    UpdateChainChecksum(*data->m_pMainBlock);
    data->m_pszClientName = GetClientName(0);
    return data;
}

// Writes a pattern file with the handler.
inline void WritePattern(CTestDocX& handler, const QString& path, const CBASEDATA& data)
{
    QByteArray image;
    ASSERT_TRUE(handler.Write(image, &data, 12, 0, nullptr));
    ASSERT_TRUE(WriteAll(path, image));
}

// The texts as shipped, the services as doubles, a temporary folder, PAT and TMP handlers.
class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest() : m_services(&shell, &dialogs, &files), m_boxes(&boxes)
    {
        CStringTable& strings = CurrentStringTable();
        m_savedStrings = strings;
        QByteArray text;
        for (const char* part : {"chain", "common", "machines", "document"})
            text += ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/%1.txt").arg(QLatin1String(part))) + "\n";
        strings.Clear();
        strings.LoadText(text);
        SetDocManager(&manager);
        manager.AddDocTemplate(MakeSockDocTemplate());
        shell.clientId = 0;
        shell.machineType = 0;
    }
    ~DocumentTest() override
    {
        // The wait that an open or a new pattern holds for its window ends as the event loop
        // runs after the command, not in a later test.
        QCoreApplication::processEvents();
        SetDocManager(nullptr);
        CurrentStringTable() = m_savedStrings;
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A document opened from a good pattern written to name.
    CSockDoc* OpenGood(const QString& name, std::unique_ptr<CBASEDATA> data = MakeGoodPattern())
    {
        WritePattern(pat, Path(name), *data);
        return dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path(name)));
    }

    // Texts of the boxes shown, in order.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& box : boxes.shown)
            texts << box.text;
        return texts;
    }

    CFakeDocumentShell shell;
    CScriptedDocumentDialogs dialogs;
    CScriptedFileDialogs files;
    CScriptedMessageBoxes boxes;
    CTestDocX pat{12, 0x1111};
    CTestDocX tmp{18};
    CHosmeraDocManager manager;
    QTemporaryDir dir;

private:
    CDocumentServicesScope m_services;
    CMessageBoxServiceScope m_boxes;
    CStringTable m_savedStrings;
};

} // namespace doctest
