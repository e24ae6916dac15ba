// The handler registry and reading and writing pattern files through a handler.
#include "patterndata/DocHandler.h"

#include "patterndata/FileTypes.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A handler whose image is its pattern's width as one byte per needle; it remembers what it
// was given.
class CFakeDocX : public CBaseDocX
{
public:
    // Constructing the base enters the object in the handler registry and destroying it takes it
    // out, so the scope of a fake is also the span in which lookups can find it.
    explicit CFakeDocX(int fileType) : CBaseDocX(fileType) {}

    std::unique_ptr<CBASEDATA> Read(std::span<const BYTE> file, int fileType, int machineType) override
    {
        lastFileType = fileType;
        lastMachineType = machineType;
        ++reads;
        auto data = std::make_unique<CBASEDATA>();
        // The width stands in for the whole file: an image of 7 bytes comes back as width 7, so a
        // test can tell that the complete image arrived.
        data->m_nWidth = static_cast<DWORD>(file.size());
        return data;
    }

    BOOL Write(QByteArray& out, const CBASEDATA* data, int fileType, int machineType,
               DocWriteReport* report) override
    {
        lastFileType = fileType;
        lastMachineType = machineType;
        // A refusal leaves the output untouched but has already recorded the types, so a test can
        // still see that the call got this far.
        if (!accept || !data)
            return FALSE;
        out = QByteArray(static_cast<qsizetype>(data->m_nWidth), 'x');
        // The report is optional; callers that want no warnings pass none.
        if (report)
            report->warnings.append(QStringLiteral("note"));
        return TRUE;
    }

    bool accept = true;
    int reads = 0;
    // No file test passes either start value, so a handler that was not called cannot look as if
    // it had received the right types.
    int lastFileType = -1;
    int lastMachineType = -99;
};

TEST(DocHandler, BaseDefaults)
{
    CBaseDocX base(kFileTypeMAC);
    EXPECT_EQ(base.m_nFileType, 16);
    EXPECT_FALSE(base.m_pColumnMap);
    EXPECT_EQ(base.m_bBitPlane + base.m_bBytePlane, 0);
    EXPECT_EQ(base.m_nDefaultFeederMask, 5u);
    EXPECT_EQ(base.m_nDefaultFeederLead, 20u);
    EXPECT_EQ(base.m_nDefaultFeederOverlap, 10u);
    EXPECT_EQ(base.m_nDefaultHeelFeederMask, 129u);
    EXPECT_EQ(base.m_nDefaultHeelFeederLead, 20u);
    EXPECT_EQ(base.m_nDefaultHeelFeederOverlap, 10u);

    // The base class refuses both directions, so a handler that overrides only one of them still
    // fails properly in the other.
    EXPECT_FALSE(base.Read({}, 16, 0));
    QByteArray out;
    CBASEDATA data;
    EXPECT_FALSE(base.Write(out, &data, 16, 0, nullptr));
    // Starts non-zero so that the clearing by GetFlags shows.
    int flags = 7;
    EXPECT_EQ(base.GetFlags(&flags), 0);
    EXPECT_EQ(flags, 0);

    // One element more than the count passed below; the last one is the guard that shows an
    // overrun.
    WORD sections[kChainSectionCount + 1] = {1, 2, 3, 4, 5, 0xABCD};
    base.GetChainSectionFlags(sections, kChainSectionCount);
    for (int i = 0; i < kChainSectionCount; ++i)
        EXPECT_EQ(sections[i], 0) << i;
    EXPECT_EQ(sections[kChainSectionCount], 0xABCD); // nothing beyond n
    base.GetChainSectionFlags(nullptr, kChainSectionCount);

    const WORD map[] = {1, 2, 0xFFFF, 0, 16};
    base.SetColumnMap(map, 5);
    ASSERT_EQ(base.m_nColumnMapCount, 5u);
    EXPECT_EQ(base.m_pColumnMap[2], 0xFFFF);
    // A null map also resets the count, although 5 is passed along with it.
    base.SetColumnMap(nullptr, 5);
    EXPECT_FALSE(base.m_pColumnMap);
    EXPECT_EQ(base.m_nColumnMapCount, 0u);
}

TEST(DocHandler, RegistryLookup)
{
    // The expectations are relative to this size, because other handlers may already be registered
    // in the process.
    const std::size_t before = DocHandlerRegistry().size();
    // Handlers that stay registered for the whole run (the standard ones, once a test of the
    // same process has made them) come before ours: a type they cover is found among them.
    const auto first = [before](int type, const CBaseDocX* ours) -> const CBaseDocX* {
        // Stops at the entries that were there before, so the fakes made below are never returned
        // by the search itself.
        for (std::size_t i = 0; i < before; ++i)
            if (DocHandlerRegistry()[i]->m_nFileType == type)
                return DocHandlerRegistry()[i];
        return ours;
    };
    {
        // The order of these declarations is the order of registration, which decides between pat
        // and secondPat.
        CFakeDocX pat(kFileTypePAT);
        CFakeDocX dap(kFileTypeDAP);
        CFakeDocX cam(kFileTypeCAM);
        CFakeDocX secondPat(kFileTypePAT);
        ASSERT_EQ(DocHandlerRegistry().size(), before + 4);
        EXPECT_EQ(DocHandlerRegistry()[before], &pat); // registration order

        EXPECT_EQ(FindDocHandler(kFileTypeDAT), first(kFileTypeDAP, &dap)); // DAT is read by the DAP handler
        EXPECT_EQ(FindDocHandler(kFileTypeDAP), first(kFileTypeDAP, &dap));
        EXPECT_EQ(FindDocHandler(kFileTypeCOL), first(kFileTypePAT, &pat)); // COL by the PAT handler
        EXPECT_EQ(FindDocHandler(kFileTypePAT), first(kFileTypePAT, &pat)); // the first registered wins
        EXPECT_EQ(FindDocHandler(kFileTypeCAM), first(kFileTypeCAM, &cam));
        // No fake covers MAC, so only a handler registered earlier can be found here.
        EXPECT_EQ(FindDocHandler(kFileTypeMAC), first(kFileTypeMAC, nullptr));
        EXPECT_EQ(FindDocHandler(kFileTypeUnknown), nullptr);
        EXPECT_EQ(FindDocHandler(-1), nullptr);
        const int col = kFileTypeCOL;
        // The overload taking a pointer follows the same COL to PAT mapping, and a null pointer
        // finds nothing.
        EXPECT_EQ(FindDocHandler(&col), first(kFileTypePAT, &pat));
        EXPECT_EQ(FindDocHandler(static_cast<const int*>(nullptr)), nullptr);
    }
    // A destroyed handler leaves the registry.
    EXPECT_EQ(DocHandlerRegistry().size(), before);
    EXPECT_EQ(FindDocHandler(kFileTypePAT), first(kFileTypePAT, nullptr));
}

class DocHandlerFiles : public testing::Test
{
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    // Must stay declared before the scope, which holds its address: members are destroyed in
    // reverse order, so the scope ends while the boxes still exist.
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope{&boxes};
    CFakeDocX handler{kFileTypePAT};
};

TEST_F(DocHandlerFiles, ReadGivesTheHandlerTheImageAndTheTypeOfThePath)
{
    ASSERT_TRUE(testsupport::WriteAll(Path("a.col"), QByteArray(7, 'y')));
    std::unique_ptr<CBASEDATA> data = ReadPatternFile(Path("a.col"), &handler, 48);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_nWidth, 7u);
    // The handler was made for PAT, so COL can only have come from the extension of the path.
    EXPECT_EQ(handler.lastFileType, kFileTypeCOL);
    EXPECT_EQ(handler.lastMachineType, 48);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocHandlerFiles, ReadOfAMissingFileReportsIt)
{
    const QString missing = Path("missing.pat");
    EXPECT_FALSE(ReadPatternFile(missing, &handler, 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QDir::toNativeSeparators(missing)));
    // The file is opened before the handler is asked, so a missing file never reaches Read.
    EXPECT_EQ(handler.reads, 0);

    // A caller that takes the error shows it itself: no box.
    QString error;
    EXPECT_FALSE(ReadPatternFile(missing, &handler, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    // Still the one box from the first call.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(ReadPatternFile(missing, nullptr, 0));
}

TEST_F(DocHandlerFiles, WriteReplacesTheFileOnlyWhenTheHandlerSucceeds)
{
    const QString path = Path("b.tmp");
    ASSERT_TRUE(testsupport::WriteAll(path, "old contents"));
    CBASEDATA data;
    data.m_nWidth = 5;

    DocWriteReport report;
    EXPECT_TRUE(WritePatternFile(path, &handler, &data, 7, &report));
    // The old text was 12 bytes long; exactly five bytes now show that the file was replaced and
    // not written over from its start.
    EXPECT_EQ(testsupport::ReadAll(path), QByteArray("xxxxx"));
    EXPECT_EQ(handler.lastFileType, kFileTypeTMP);
    EXPECT_EQ(handler.lastMachineType, 7);
    EXPECT_EQ(report.warnings, QStringList{"note"});

    // A refused write (no pattern, or a type the handler does not write) keeps the old file.
    handler.accept = false;
    EXPECT_FALSE(WritePatternFile(path, &handler, &data, 7));
    EXPECT_FALSE(WritePatternFile(path, &handler, nullptr, 7));
    EXPECT_EQ(testsupport::ReadAll(path), QByteArray("xxxxx"));

    // A refused write of a new file leaves nothing behind.
    EXPECT_FALSE(WritePatternFile(Path("new.pat"), &handler, &data, 7));
    EXPECT_FALSE(QFile::exists(Path("new.pat")));
    // A refusal by the handler is only returned as FALSE; a box is for files that cannot be opened
    // or created.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(WritePatternFile(path, nullptr, &data, 7));
}

TEST_F(DocHandlerFiles, WriteThatCannotCreateTheFileReportsIt)
{
    CBASEDATA data;
    data.m_nWidth = 3;
    // The parent folders do not exist, and the write does not create them.
    const QString path = Path("no/such/folder/c.pat");
    EXPECT_FALSE(WritePatternFile(path, &handler, &data, 0));
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
