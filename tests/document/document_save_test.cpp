// Saving a pattern: the checks that guard a save, the safe write and its failures.
#include "DocTestSupport.h"

#include "chain/ChainValidation.h"
#include "document/ColourLegend.h"
#include "document/DrawingTools.h"
#include "document/ToolFactory.h"
#include "document/PatternExchange.h"
#include "document/ToolSelection.h"
#include "patterndata/DapDoc.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"
#include "platform/SafeFile.h"
#include "platform/SafeFileSeam.h"
#include "tools/SmallTools.h"
#include "tools/ToolIds.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>

#include <cerrno>

using namespace doctest;

namespace {

class DocumentSave : public DocumentTest
{
};

TEST_F(DocumentSave, NewPatternHasItsDefaultsAndIsRefusedAsPatUntilTheChainIsSet)
{
    dialogs.fileNew = FileNewRequest{144, 400};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    const CBASEDATA& data = *doc->m_pData;
    EXPECT_EQ(data.m_nColumnGroups, 6u);
    EXPECT_EQ(data.m_pColumnMap[16], 0x1111); // the PAT handler's map, 17 entries
    EXPECT_EQ(data.m_pLoopTable[0].loopStart, 1);
    EXPECT_EQ(data.m_pLoopTable[0].loopEnd, 400);
    EXPECT_EQ(data.m_pLoopTable[0].loopCount, 400);
    EXPECT_EQ(GetChainTotalNeedles(*data.m_pMainBlock), 144);
    EXPECT_EQ(doc->m_nNeedleState, 1);
    EXPECT_TRUE(doc->IsModified());

    EXPECT_FALSE(doc->DoSave(Path("new.pat")));
    EXPECT_FALSE(QFileInfo::exists(Path("new.pat")));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, CurrentStringTable().Get(539) + QStringLiteral("\n花型未保存。"));
}

TEST_F(DocumentSave, NewPatternOfMachine48HasTwentyEntriesAndCancelCreatesNothing)
{
    shell.machineType = 48;
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_nColumnGroups, 7u);
    EXPECT_EQ(doc->m_pData->m_pColumnMap[19], 0x1111);

    dialogs.fileNew.reset();
    EXPECT_EQ(manager.OnFileNew(), nullptr);
}

TEST_F(DocumentSave, ANewPatternIsMadeUnderTheWaitCursorAndItsSizeIsAskedWithout)
{
    // A large pattern: making its layers is the long part.
    dialogs.fileNew = FileNewRequest{512, 20000};
    int shown = CWaitCursor::TimesShown();
    ASSERT_TRUE(manager.OnFileNew());
    EXPECT_FALSE(dialogs.waitCursorAtFileNew) << "the size dialog waited under the wait cursor";
    EXPECT_EQ(CWaitCursor::TimesShown(), shown + 1) << "the pattern was made without the wait cursor";
    // The wait goes on into the window that the event loop makes and paints next.
    EXPECT_TRUE(CWaitCursor::IsShown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(CWaitCursor::IsShown());

    // Cancelled in the dialog: nothing waits.
    dialogs.fileNew.reset();
    shown = CWaitCursor::TimesShown();
    EXPECT_EQ(manager.OnFileNew(), nullptr);
    EXPECT_EQ(CWaitCursor::TimesShown(), shown);
}

// After a save as DAQ (a six-group format, 17 entries) a seven-group machine's new pattern still
// gets the machine's twenty entries, and the colour legend of its main layer keeps the machine's
// feeders in their places; a six-group machine keeps the DAQ handler's own map.
TEST_F(DocumentSave, FileNewAfterASixGroupFileTypeKeepsTheMachinesColumnMap)
{
    CTestDocX daq(kFileTypeDAQ);
    const std::vector<WORD> sixGroups(17, 0x3333);
    daq.SetColumnMap(sixGroups.data(), DWORD(sixGroups.size()));
    shell.fileType = kFileTypeDAQ;

    shell.machineType = 48;
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    ASSERT_EQ(doc->m_pData->m_nColumnGroups, 7u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(doc->m_pData->m_pColumnMap[i], 0x1111) << i;
    const ColourLegend afterDaq = BuildLegend(0);
    shell.fileType = kFileTypePAT;
    EXPECT_EQ(afterDaq, BuildLegend(0));
    ASSERT_EQ(afterDaq.size(), 20);
    QStringList feeders;
    GetFeederNames(48, feeders);
    EXPECT_EQ(afterDaq[1].m_strName, feeders[1]); // the red of the first feeder column

    shell.fileType = kFileTypeDAQ;
    shell.machineType = 0;
    doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_nColumnGroups, 6u);
    EXPECT_EQ(doc->m_pData->m_pColumnMap[0], 0x3333);
    EXPECT_EQ(doc->m_pData->m_pColumnMap[16], 0x3333);
}

TEST_F(DocumentSave, FileNewAfterAChainTemplateTakesThePatColumnMap)
{
    CTestDocX cam(15, 0x2222);
    shell.fileType = 15;
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_pColumnMap[0], 0x1111);
    shell.fileType = 18;
    doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc && doc->m_pData);
    EXPECT_EQ(doc->m_pData->m_pColumnMap[0], 0x1111);
}

TEST_F(DocumentSave, SaveAsOntoAnExistingFileWithARefusedCheckLeavesItByteIdentical)
{
    const QString target = Path("keep.pat");
    const QByteArray original("an older pattern the user keeps");
    ASSERT_TRUE(WriteAll(target, original));

    // A pattern whose chain has not been set up (needle state 1).
    dialogs.fileNew = FileNewRequest{144, 40};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc);
    files.answers = {target};
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(ReadAll(target), original);

    // Through a named Save As as well, and with a chain of the wrong needle count.
    doc->m_nNeedleState = 0;
    SetChainTotalNeedles(*doc->GetChainBlock(), 200);
    EXPECT_FALSE(doc->DoSave(target));
    EXPECT_EQ(ReadAll(target), original);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocumentSave, AWriteFailureOnPlainSaveLeavesTheOldFileAndIsReported)
{
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    const QByteArray before = ReadAll(Path("good.pat"));
    doc->SetModifiedFlag(TRUE);
    pat.accept = false;
    boxes.shown.clear();
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(ReadAll(Path("good.pat")), before);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(Path("good.pat") + QString::fromUtf8("文件保存失败!")));

    // Save As to a new name that fails leaves no file behind.
    EXPECT_FALSE(doc->DoSave(Path("fresh.pat")));
    EXPECT_FALSE(QFileInfo::exists(Path("fresh.pat")));

    pat.accept = true;
    boxes.shown.clear();
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8("文件保存成功!")});
}

// A save whose only failure is the flush of the folder after the rename: the complete new file
// stays in place (also a file that did not exist before), the designer reads that it was written
// but may not last, and the document stays modified so that closing still asks. The export says
// the same.
TEST_F(DocumentSave, AFolderThatCannotBeFlushedKeepsTheWrittenFile)
{
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    doc->m_pData->m_pCells[5].value[0] = 7;
    const auto readBack = [this](const QString& path) {
        const QByteArray bytes = ReadAll(path);
        return pat.Read(std::span(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size())), 12, 0);
    };
    safefile::SafeFileOps ops = safefile::SystemFileOps();
    ops.syncFolder = [](int) {
        errno = EIO;
        return -1;
    };
    safefile::ScopedFileOps scope(ops);

    struct Case
    {
        const char* name;
        QString target;
        std::function<BOOL()> save;
    };
    const std::vector<Case> cases = {
        {"Save As to a new name", Path("fresh.pat"),
         [&] {
             files.answers = {Path("fresh.pat")};
             return doc->DoSave(QString());
         }},
        {"plain Save over the file", Path("fresh.pat"), [&] { return doc->DoFileSave(); }},
        {"Save As by name", Path("named.pat"), [&] { return doc->DoSave(Path("named.pat")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetModifiedFlag(TRUE);
        boxes.shown.clear();
        EXPECT_TRUE(c.save());
        const auto saved = readBack(c.target);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->m_nWidth, 144u);
        EXPECT_EQ(saved->m_pCells[5].value[0], 7);
        EXPECT_EQ(doc->GetPathName(), c.target);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(Shown(), QStringList{FolderNotFlushedText(c.target)});
        EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_TRUE(Shown()[0].startsWith(QString::fromUtf8("文件") + c.target + QString::fromUtf8("已写入")));
    }

    boxes.shown.clear();
    EXPECT_TRUE(ExportPatternFile(*doc, Path("copy.pat")));
    EXPECT_TRUE(readBack(Path("copy.pat")));
    EXPECT_EQ(Shown(), QStringList{FolderNotFlushedText(Path("copy.pat"))});
    EXPECT_EQ(doc->GetPathName(), Path("named.pat"));
}

// A refused write after one that left its folder unflushed is a failure again.
TEST_F(DocumentSave, AnEarlierUnflushedWriteIsNotReadAsThisOne)
{
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    pat.accept = false;
    SetLastError(safefile::ERROR_FOLDER_NOT_FLUSHED);
    boxes.shown.clear();
    EXPECT_FALSE(doc->DoSave(Path("never.pat")));
    EXPECT_FALSE(QFileInfo::exists(Path("never.pat")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8("文件保存失败!")));
    EXPECT_EQ(doc->GetPathName(), Path("good.pat"));
}

TEST_F(DocumentSave, ASaveThatLostSomethingSaysWhatBesideTheSuccess)
{
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    pat.warnings = {QStringLiteral("12 cells use colours above 15")};
    boxes.shown.clear();
    EXPECT_TRUE(doc->DoFileSave());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8("文件保存成功!")));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("12 cells use colours above 15")));
    EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(DocumentSave, ANameWithoutAFormatIsRefusedWithAMessage)
{
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    boxes.shown.clear();
    EXPECT_FALSE(doc->DoSave(Path("x.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("x.txt")));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(doc->GetPathName(), Path("good.pat"));
}

// The save checks: each row changes one thing of a good pattern and names the message and the
// outcome.
struct CheckCase
{
    const char* name;
    std::function<void(CSockDoc&)> change;
    std::deque<int> answers;
    bool saved;
    std::function<QString()> firstText; // empty: no message expected before the success box
};

TEST_F(DocumentSave, SaveCheckTable)
{
    const auto text = [](UINT id) { return [id] { return CurrentStringTable().Get(id); }; };
    const auto hints = [] {
        const CStringTable& s = CurrentStringTable();
        return s.Get(723) + QStringLiteral("\r\n") + s.Get(634) + s.Get(640) + s.Get(639);
    };
    const std::vector<CheckCase> cases = {
        {"good", [](CSockDoc&) {}, {}, true, {}},
        {"chain not initialised", [](CSockDoc& d) { d.m_nNeedleState = 1; }, {}, false, text(539)},
        {"needle state 2", [](CSockDoc& d) { d.m_nNeedleState = 2; }, {}, false, hints},
        {"200 needles on 144", [](CSockDoc& d) { SetChainTotalNeedles(*d.GetChainBlock(), 200); }, {}, false, hints},
        {"no density, No", [](CSockDoc& d) { d.GetChainBlock()->cylinderDensity[0] = 0; }, {IDNO}, true, text(736)},
        {"empty chain name", [](CSockDoc& d) { std::memset(d.GetChainBlock()->chainName, 0, sizeof(d.GetChainBlock()->chainName)); },
         {}, false, text(587)},
        {"invalid chain", [](CSockDoc& d) { d.GetChainBlock()->parts[0].partType = 5; }, {}, false, {}},
        {"chain without an end part", [](CSockDoc& d) { d.GetChainBlock()->parts[3].partType = 5; }, {}, false, {}},
        {"loop error, No", [](CSockDoc& d) { d.m_pData->m_pLoopTable[0].loopEnd = 90; }, {IDNO}, false, {}},
        {"loop error, Yes", [](CSockDoc& d) { d.m_pData->m_pLoopTable[0].loopEnd = 90; }, {IDYES}, true, {}},
        {"loop table absent, Yes",
         [](CSockDoc& d) {
             d.m_pData->FreeLoopTable();
         },
         {IDYES}, true, text(663)},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("check.pat"));
        CSockDoc* doc = OpenGood("check.pat");
        ASSERT_TRUE(doc);
        const QByteArray before = ReadAll(path);
        c.change(*doc);
        boxes.shown.clear();
        boxes.answers = c.answers;
        EXPECT_EQ(doc->DoSave(Path("out.pat")) != FALSE, c.saved);
        EXPECT_EQ(QFileInfo::exists(Path("out.pat")), c.saved);
        EXPECT_EQ(ReadAll(path), before);
        if (c.firstText) {
            ASSERT_FALSE(boxes.shown.empty());
            EXPECT_TRUE(boxes.shown[0].text.startsWith(c.firstText())) << boxes.shown[0].text.toStdString();
        }
        if (!c.saved) {
            ASSERT_FALSE(boxes.shown.empty());
            // A refusal says that nothing was saved: below its message, or, after a No to the
            // question of the loop check, in a box of its own.
            const QString& last = boxes.shown.back().text;
            if (c.answers.empty())
                EXPECT_TRUE(last.endsWith(QStringLiteral("\n花型未保存。"))) << last.toStdString();
            else
                EXPECT_EQ(last, QStringLiteral("花型未保存。"));
        }
        if (std::string(c.name) == "loop error, Yes") {
            auto saved = pat.Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(ReadAll(Path("out.pat")).constData()),
                                                        std::size_t(ReadAll(Path("out.pat")).size())),
                                  12, 0);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->m_pLoopTable[0].loopEnd, 40); // clamped to the height
            EXPECT_TRUE(boxes.shown[0].text.startsWith(CurrentStringTable().Get(663)));
        }
        QFile::remove(Path("out.pat"));
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }
}

TEST_F(DocumentSave, HeelBoundaryErrorOfMachine48RefusesPatWithTheRow)
{
    shell.machineType = 48;
    CSockDoc* doc = OpenGood("heel.pat");
    ASSERT_TRUE(doc);
    CLayerView heel(11);
    doc->AttachView(&heel);
    doc->LoadViewsFromData();
    doc->ShowView(11); // a blank kind gets its layer once it is shown
    heel.Layers().m_bmpWork.Set(3, 4, 9);
    heel.Layers().m_bmpWork.Set(5, 4, 8);
    boxes.shown.clear();
    EXPECT_FALSE(doc->DoSave(Path("heel2.pat")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("面针袜跟换色,边界设置错误\r\n行:\r\n5\r\n花型未保存。"));

    // A temporary copy of it is written and shows nothing.
    boxes.shown.clear();
    EXPECT_TRUE(doc->SaveTempCopy(Path("copy.tmp")));
    EXPECT_TRUE(QFileInfo::exists(Path("copy.tmp")));
    EXPECT_TRUE(boxes.shown.empty());

    // A band as the heel editor stores it: its first course starts in the middle of row 4 with
    // the 9, and goes on into row 5 with its colour and the 8. It saves.
    const int w = heel.Layers().m_bmpWork.Width();
    heel.Layers().m_bmpWork.Set(3, 4, 0);
    heel.Layers().m_bmpWork.Set(5, 4, 0);
    heel.Layers().m_bmpWork.Set(w - 2, 4, 9);
    for (int x = 0; x < 4; ++x) heel.Layers().m_bmpWork.Set(x, 5, 2);
    heel.Layers().m_bmpWork.Set(6, 5, 8);
    boxes.shown.clear();
    EXPECT_TRUE(doc->DoSave(Path("heel3.pat")));
    for (const auto& shown : boxes.shown)
        EXPECT_FALSE(shown.text.contains(QString::fromUtf8("边界设置错误"))) << shown.text.toStdString();
    doc->DetachView(&heel);
}

// On the machines whose heel layer goes to the heel editor, a wrong heel boundary refuses the
// save of every type, not only PAT: Save leaves the file as it was, Save As writes nothing, and
// the box names the row and says that the pattern was not saved. Mended, the pattern saves.
TEST_F(DocumentSave, AHeelBoundaryErrorRefusesTheSaveOfEveryType)
{
    shell.machineType = 52;
    CTestDocX daq(kFileTypeDAQ);
    CTestDocX dap(kFileTypeDAP);
    for (const char* name : {"heel.pat", "heel.daq", "heel.dap", "heel.dat"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromLatin1(name));
        CSockDoc* doc = OpenGood(QString::fromLatin1(name));
        ASSERT_TRUE(doc);
        const QByteArray before = ReadAll(path);
        CLayerView heel(11);
        doc->AttachView(&heel);
        doc->LoadViewsFromData();
        doc->ShowView(11);
        heel.Layers().m_bmpWork.Set(22, 8, 9);
        heel.Layers().m_bmpWork.Set(23, 8, 8);
        doc->SetModifiedFlag(TRUE);

        boxes.shown.clear();
        EXPECT_FALSE(doc->DoFileSave());
        const QString copy = Path(QStringLiteral("copy.") + QFileInfo(path).suffix());
        EXPECT_FALSE(doc->DoSave(copy));
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_FALSE(QFileInfo::exists(copy));
        ASSERT_EQ(boxes.shown.size(), 2u);
        for (const auto& box : boxes.shown)
            EXPECT_EQ(box.text, QString::fromUtf8("面针袜跟换色,边界设置错误\r\n行:\r\n9\r\n花型未保存。"));
        EXPECT_TRUE(doc->IsModified());

        heel.Layers().m_bmpWork.Set(22, 8, 0);
        EXPECT_TRUE(doc->DoFileSave());
        EXPECT_NE(ReadAll(path), before);
        doc->DetachView(&heel);
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }
}

// The pattern file texts as shipped, over the document's.
void LoadFileTexts()
{
    CStringTable fileTexts;
    ASSERT_TRUE(fileTexts.LoadText(ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/patfiles.txt"))));
    CurrentStringTable().Overlay(fileTexts);
}

// A heel drawn on a new pattern of the 7F machine and saved as DAQ, DAP, DAT, HLY or HMY: none
// of these holds the layer, and the success box says how many of the layer's cells were left out.
TEST_F(DocumentSave, ASaveWithoutTheHeelLayerNamesTheHeelCellsItLeavesOut)
{
    ASSERT_NO_FATAL_FAILURE(LoadFileTexts());
    shell.machineType = 52;
    CDAQDocX daq;
    CDAPDocX dap;
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    dialogs.fileNew = FileNewRequest{40, 30};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc);
    CLayerView heel(11);
    doc->AttachView(&heel);
    doc->LoadViewsFromData();
    doc->ShowView(11);
    for (int x = 3; x < 9; ++x)
        heel.Layers().m_bmpWork.Set(x, 4, 2);
    for (const char* type : {"DAQ", "DAP", "DAT", "HLY", "HMY"}) {
        SCOPED_TRACE(type);
        boxes.shown.clear();
        const QString path = Path(QStringLiteral("heel.") + QString::fromLatin1(type).toLower());
        ASSERT_TRUE(doc->DoSave(path));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  QString::fromUtf8("文件保存成功!\n\n“1C-5C打跟”层的 6 个针格没有保存：%1 文件不保存此层。").arg(QLatin1String(type)));
        EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    }
    doc->DetachView(&heel);
}

// Cells drawn in the main feeder layer of the 6F machine and saved as HLY or HMY, which do not
// hold that layer: the success box names the layer and its cells, and the file holds none of
// them while it keeps the other layers.
TEST_F(DocumentSave, AnHlySaveNamesTheMainFeederCellsItLeavesOut)
{
    ASSERT_NO_FATAL_FAILURE(LoadFileTexts());
    shell.machineType = 4;
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    dialogs.fileNew = FileNewRequest{40, 30};
    auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(doc);
    CLayerView feeder(1);
    CLayerView rubber(2);
    doc->AttachView(&feeder);
    doc->AttachView(&rubber);
    doc->LoadViewsFromData();
    doc->ShowView(1);
    doc->ShowView(2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 40; ++x)
            feeder.Layers().m_bmpWork.Set(x, y, BYTE(1 + x % 7)); // 200 cells
    rubber.Layers().m_bmpWork.Set(7, 9, 1);
    for (const auto& [type, handler] : {std::pair<const char*, CBaseDocX*>{"HLY", &hly}, {"HMY", &hmy}}) {
        SCOPED_TRACE(type);
        boxes.shown.clear();
        const QString path = Path(QStringLiteral("feeder.") + QString::fromLatin1(type).toLower());
        ASSERT_TRUE(doc->DoSave(path));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  QString::fromUtf8("文件保存成功!\n\n“主梭”层的 200 个针格没有保存：%1 文件不保存此层。").arg(QLatin1String(type)));
        const QByteArray saved = ReadAll(path);
        const auto back = handler->Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(saved.constData()), std::size_t(saved.size())),
                                        GetFileTypeFromPath(path), 4);
        ASSERT_TRUE(back && back->m_pCells);
        int feederCells = 0, rubberCells = 0;
        for (DWORD i = 0; i < back->m_nWidth * back->m_nHeight; ++i) {
            feederCells += back->m_pCells[i].value[kCellRingle] != 0;
            rubberCells += back->m_pCells[i].value[kCellRubber] != 0;
        }
        EXPECT_EQ(feederCells, 0);
        EXPECT_EQ(rubberCells, 1);
    }
    doc->DetachView(&rubber);
    doc->DetachView(&feeder);
}

// A pattern whose chain is not the one a new pattern gets (opened from a PAT file with its chain,
// or a new pattern's chain edited) saved as a type that holds no chain: the success box says that
// the chain was not saved. A new pattern's own chain goes unmentioned (the heel test above).
TEST_F(DocumentSave, ASaveWithoutChainSaysThatTheChainWasNotSaved)
{
    ASSERT_NO_FATAL_FAILURE(LoadFileTexts());
    CDAQDocX daq;
    CDAPDocX dap;
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    CSockDoc* opened = OpenGood("chain.pat");
    ASSERT_TRUE(opened && opened->m_pData);
    opened->m_pData->m_nColumnGroups = 6; // as a PAT reader gives them; the test reader leaves none
    dialogs.fileNew = FileNewRequest{144, 40};
    auto* edited = dynamic_cast<CSockDoc*>(manager.OnFileNew());
    ASSERT_TRUE(edited && edited->m_pData);
    PatternMainBlock block = *edited->GetChainBlock();
    block.cylinderDensity[2] = 30;
    edited->SetChainBlock(&block);
    for (CSockDoc* doc : {opened, edited}) {
        for (const char* type : {"DAQ", "DAP", "DAT", "HLY", "HMY"}) {
            SCOPED_TRACE(testing::Message() << (doc == opened ? "opened " : "edited ") << type);
            boxes.shown.clear();
            ASSERT_TRUE(doc->DoSave(Path(QStringLiteral("chain.") + QString::fromLatin1(type).toLower())))
                << Shown().join('|').toStdString();
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text,
                      QString::fromUtf8("文件保存成功!\n\n链条没有保存：%1 文件不保存链条。").arg(QLatin1String(type)));
            EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
        }
    }
}

// A Yes to "auto correct" leaves a loop table that passes the check: the file holds it, and the
// next save asks nothing. The first case is a DAQ file whose first loop is empty.
TEST_F(DocumentSave, AutoCorrectLeavesALoopTableThatPassesTheCheck)
{
    CDAQDocX daq;
    const struct
    {
        const char* name;
        std::vector<MainLoopEntry> loops;
        MainLoopEntry first; // entry 0 as saved
    } cases[] = {
        {"as the file holds it", {}, {1, 40, 40}},
        {"first loop without start and count", {{0, 80, 0}}, {1, 40, 40}},
        {"first loop reversed and beyond the height", {{50, 10, 5}}, {10, 40, 5}},
        {"a later loop beyond the height", {{1, 40, 40}, {45, 50, 3}}, {1, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = MakeGoodPattern(144, 40);
        data->m_pLoopTable[0] = MainLoopEntry{0, 0, 0};
        QByteArray image;
        ASSERT_TRUE(daq.Write(image, data.get(), kFileTypeDAQ, 0, nullptr));
        ASSERT_TRUE(WriteAll(Path("loops.daq"), image));
        auto* doc = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(Path("loops.daq")));
        ASSERT_TRUE(doc && doc->m_pData);
        ASSERT_EQ(doc->m_pData->m_pLoopTable[0].loopCount, 0);
        for (std::size_t k = 0; k < c.loops.size(); ++k)
            doc->m_pData->m_pLoopTable[k] = c.loops[k];
        doc->SetModifiedFlag(TRUE);

        boxes.shown.clear();
        boxes.answers = {IDYES};
        ASSERT_TRUE(doc->DoFileSave());
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(CurrentStringTable().Get(663))) << boxes.shown[0].text.toStdString();
        const QByteArray saved = ReadAll(Path("loops.daq"));
        auto back = daq.Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(saved.constData()), std::size_t(saved.size())),
                             kFileTypeDAQ, 0);
        ASSERT_TRUE(back && back->m_pLoopTable);
        MainLoopTable table{};
        std::memcpy(table.entries, back->m_pLoopTable.get(), sizeof table);
        QString findings;
        EXPECT_EQ(ValidateMainLoops(table, findings, 40), 1) << findings.toStdString();
        EXPECT_EQ(table.entries[0].loopStart, c.first.loopStart);
        EXPECT_EQ(table.entries[0].loopEnd, c.first.loopEnd);
        EXPECT_EQ(table.entries[0].loopCount, c.first.loopCount);

        // The next save asks nothing.
        doc->SetModifiedFlag(TRUE);
        boxes.shown.clear();
        ASSERT_TRUE(doc->DoFileSave());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(CurrentStringTable().Get(188)));
        doc->OnCloseDocument();
    }

    // A table longer than the twenty entries the files hold keeps its further entries, limited
    // to the height.
    auto data = MakeGoodPattern(144, 40);
    data->m_pLoopTable = AllocLoopTable(25);
    data->m_nLoopCount = data->m_nLoopUsed = 25;
    data->m_pLoopTable[22] = MainLoopEntry{90, 50, 3};
    CSockDoc* doc = OpenGood("long.pat", std::move(data));
    ASSERT_TRUE(doc);
    boxes.shown.clear();
    boxes.answers = {IDYES};
    ASSERT_TRUE(doc->DoSave(Path("long2.pat")));
    ASSERT_EQ(doc->m_pData->m_nLoopCount, 25u);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[0].loopStart, 1);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[0].loopEnd, 40);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[0].loopCount, 40);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[22].loopStart, 40);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[22].loopEnd, 40);
    EXPECT_EQ(doc->m_pData->m_pLoopTable[22].loopCount, 3);
}

// The docked chain editor refuses a save while it holds rows it cannot store: its box tells why
// and that the pattern was not saved, and nothing is written.
TEST_F(DocumentSave, ASaveTheDockedChainEditorRefusesWritesNothingAndSaysSo)
{
    CSockDoc* doc = OpenGood("pane.pat");
    ASSERT_TRUE(doc);
    const QByteArray before = ReadAll(Path("pane.pat"));
    shell.chainPaneFlushes = false;
    boxes.shown.clear();
    doc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_FALSE(doc->DoSave(Path("pane2.pat")));
    EXPECT_EQ(ReadAll(Path("pane.pat")), before);
    EXPECT_FALSE(QFileInfo::exists(Path("pane2.pat")));
    const QString note = QString::fromUtf8("花型未保存。");
    EXPECT_EQ(shell.chainPaneRefusalNotes, (std::vector<QString>{note, note}));
    EXPECT_TRUE(boxes.shown.empty()) << "the editor's own box tells";
    doc->SetModifiedFlag(FALSE);
}

TEST_F(DocumentSave, SyncKeepsTheBytesNoViewOwnsThroughSaveAndTemporaryCopy)
{
    auto data = MakeGoodPattern(144, 40);
    for (DWORD i = 0; i < 144 * 40; ++i) {
        data->m_pCells[i].value[9] = 0x99;  // reserved byte
        data->m_pCells[i].value[5] = 0x55;  // kind 5, no view below
        data->m_pCells[i].value[0] = 1;
    }
    for (DWORD r = 0; r < 40; ++r) {
        data->m_pRows[r].value[4] = 0x44;
        for (int b = 7; b <= 15; ++b)
            data->m_pRows[r].value[b] = BYTE(b);
        data->m_pRows[r].value[1] = 3; // speed: strip column 0
    }
    CSockDoc* doc = OpenGood("keep.pat", std::move(data));
    ASSERT_TRUE(doc);
    // Views smaller than the pattern: only their own cells are written.
    CLayerView colour(0), strip(kControlStripKind);
    doc->AttachView(&colour);
    doc->AttachView(&strip);
    colour.Layers().m_bmpWork = CCellLayer(10, 5, 7);
    strip.Layers().m_bmpWork = CCellLayer(3, 2, 2);
    ASSERT_TRUE(doc->DoSave(Path("keep2.pat")));
    ASSERT_TRUE(doc->SaveTempCopy(Path("keep.tmp")));
    doc->DetachView(&colour);
    doc->DetachView(&strip);

    const QByteArray image = ReadAll(Path("keep2.pat"));
    auto saved = pat.Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(image.constData()), std::size_t(image.size())), 12, 0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->m_pCells[0].value[0], 7);
    EXPECT_EQ(saved->m_pCells[10].value[0], 1);         // outside the kind-0 layer
    EXPECT_EQ(saved->m_pCells[5 * 144].value[0], 1);
    EXPECT_EQ(saved->m_pCells[0].value[9], 0x99);
    EXPECT_EQ(saved->m_pCells[77].value[5], 0x55);
    EXPECT_EQ(saved->m_pRows[0].value[1], 2);           // strip column 0
    EXPECT_EQ(saved->m_pRows[0].value[6], 2);           // strip column 1
    EXPECT_EQ(saved->m_pRows[2].value[1], 3);           // below the strip layer
    EXPECT_EQ(saved->m_pRows[0].value[4], 0x44);
    EXPECT_EQ(saved->m_pRows[39].value[15], 15);
    EXPECT_EQ(tmp.writes, 1);
}

TEST_F(DocumentSave, ATemporaryCopyHoldsWhatWasDrawnSinceTheLastSave)
{
    CSockDoc* doc = OpenGood("draft.pat");
    ASSERT_TRUE(doc);
    CLayerView colour(0);
    doc->AttachView(&colour);
    colour.Layers().LoadLayerFromData(0, doc->m_pData.get());
    colour.Layers().m_bmpWork.Set(3, 2, 6);
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc->SaveTempCopy(Path("draft.tmp")));
    doc->DetachView(&colour);
    EXPECT_EQ(doc->m_pData->m_pCells[2 * doc->m_pData->m_nWidth + 3].value[0], 6);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), Path("draft.pat"));
}

// A block floating and not yet placed is the designer's work: the pattern counts as modified, so
// that closing asks, and the save places it where it is shown and writes it.
TEST_F(DocumentSave, AFloatingBlockMakesThePatternModifiedAndIsSavedWithIt)
{
    RegisterDrawingTools();
    CSockDoc* doc = OpenGood("float.pat");
    ASSERT_TRUE(doc);
    CLayerView colour(0);
    doc->AttachView(&colour);
    colour.Layers().LoadLayerFromData(0, doc->m_pData.get());
    ASSERT_FALSE(doc->IsModified());
    doc->SetTool(tooltype::kClipboardMove, false);
    auto* clip = dynamic_cast<CClipboardMove*>(doc->GetTool());
    ASSERT_TRUE(clip);
    clip->m_nViewKind = 0;
    clip->m_pTarget = &colour.Layers().m_bmpWork;
    clip->SetUpPaste(CFloatingBlock(CCellLayer(2, 2, 5)), POINT{2, 1});
    // Set up as the heel editor's own cells come back: no change until the block moves.
    EXPECT_FALSE(doc->IsModified());
    // Moved one cell to the right, as the arrow key moves it.
    clip->m_ptStart = POINT{0, 0};
    clip->m_ptCur = POINT{1, 0};
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(HoldsFloatingBlock(doc->GetTool()));
    EXPECT_EQ(doc->Editing().UndoNames().size(), 1);
    doc->DetachView(&colour);

    const QByteArray image = ReadAll(Path("float.pat"));
    const DWORD width = doc->m_pData->m_nWidth;
    auto saved = pat.Read(std::span<const BYTE>(reinterpret_cast<const BYTE*>(image.constData()), std::size_t(image.size())), 12, 0);
    ASSERT_TRUE(saved);
    for (DWORD y = 1; y <= 2; ++y)
        for (DWORD x = 3; x <= 4; ++x)
            EXPECT_EQ(saved->m_pCells[y * width + x].value[0], 5) << x << "," << y;
    EXPECT_NE(saved->m_pCells[1 * width + 5].value[0], 5);
    for (int type = 0; type < tooltype::kCount; ++type)
        UnregisterTool(type);
}

// The reasons the system gives, a FIFO where a pattern was expected and a write that fails with
// an input/output error, are shown in the language of the interface.
TEST_F(DocumentSave, TheReasonsOfAFailedOpenAndSaveSpeakTheInterfaceLanguage)
{
    struct Case
    {
        const char* language;
        const char* notRegular;
        const char* inputOutput;
    };
    const Case cases[] = {
        {"CHS", "这不是普通文件。", "输入/输出错误"},
        {"ENU", "This is not a regular file.", "Input/output error"},
    };
    CSockDoc* doc = OpenGood("good.pat");
    ASSERT_TRUE(doc);
    const CStringTable chinese = CurrentStringTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CStringTable reasons;
        reasons.LoadText(ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/%1/file-reasons.txt").arg(QLatin1String(c.language))));
        ASSERT_GT(reasons.Count(), 0);
        CurrentStringTable() = chinese;
        CurrentStringTable().Overlay(reasons);

        const QString fifo = Path(QStringLiteral("fifo-%1.pat").arg(QLatin1String(c.language)));
        ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, fifo));
        boxes.shown.clear();
        EXPECT_TRUE(testsupport::RunFreeingFifo(fifo, [&] { EXPECT_EQ(manager.OpenDocumentFile(fifo), nullptr); }));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(c.notRegular))) << boxes.shown[0].text.toStdString();

        safefile::SafeFileOps ops = safefile::SystemFileOps();
        ops.write = [](int, const void*, long long) -> long long {
            errno = EIO;
            return -1;
        };
        safefile::ScopedFileOps scope(ops);
        doc->SetModifiedFlag(TRUE);
        boxes.shown.clear();
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(c.inputOutput))) << boxes.shown[0].text.toStdString();
    }
    CurrentStringTable() = chinese;
}

TEST_F(DocumentSave, PatternSizeSettersClampAndKeepTheCells)
{
    CSockDoc* doc = OpenGood("size.pat");
    ASSERT_TRUE(doc);
    doc->m_pData->m_pCells[1 * 144 + 2].value[3] = 9;
    doc->SetPatternWidth(20);
    EXPECT_EQ(doc->m_pData->m_nWidth, 30u);
    EXPECT_EQ(doc->m_pData->m_pCells[1 * 30 + 2].value[3], 9);
    doc->SetPatternHeight(0);
    EXPECT_EQ(doc->m_pData->m_nHeight, 1u);
    doc->SetPatternHeight(70000);
    EXPECT_EQ(doc->m_pData->m_nHeight, 65535u);
    EXPECT_EQ(doc->m_pData->m_pCells[2].value[0], 0);
}

TEST_F(DocumentSave, CopyFileWithPromptAsksBeforeReplacing)
{
    ASSERT_TRUE(WriteAll(Path("a"), "new"));
    ASSERT_TRUE(WriteAll(Path("b"), "old"));
    boxes.answers = {IDNO};
    EXPECT_FALSE(CSockDoc::CopyFileWithPrompt(Path("a"), Path("b"), CSockDoc::kCopyPromptFlag, FALSE));
    EXPECT_EQ(ReadAll(Path("b")), "old");
    EXPECT_EQ(boxes.shown.back().text, QString::fromUtf8("文件已经存在，是否覆盖?"));
    EXPECT_FALSE(CSockDoc::CopyFileWithPrompt(Path("a"), Path("b"), 0, TRUE));
    EXPECT_TRUE(CSockDoc::CopyFileWithPrompt(Path("a"), Path("b"), 0, FALSE));
    EXPECT_EQ(ReadAll(Path("b")), "new");
}

TEST_F(DocumentSave, CopyFileWithPromptReplacesTheTargetOnlyByTheFinishedCopy)
{
    ASSERT_TRUE(WriteAll(Path("a"), "new"));
    ASSERT_TRUE(WriteAll(Path("b"), "old"));
    // Neither a copy that cannot be flushed nor one that cannot take the target's place loses
    // the target.
    for (const bool failRename : {false, true}) {
        safefile::SafeFileOps ops = safefile::SystemFileOps();
        if (failRename)
            ops.rename = [](const char*, const char*) {
                errno = EIO;
                return -1;
            };
        else
            ops.syncData = [](int) {
                errno = EIO;
                return -1;
            };
        safefile::ScopedFileOps scope(ops);
        EXPECT_FALSE(CSockDoc::CopyFileWithPrompt(Path("a"), Path("b"), 0, FALSE));
        EXPECT_EQ(ReadAll(Path("b")), "old");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a", "b"}));
    // The old file under another name keeps its bytes: the target is replaced, not rewritten.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ln"), {Path("b"), Path("b2")}), 0);
    EXPECT_TRUE(CSockDoc::CopyFileWithPrompt(Path("a"), Path("b"), 0, FALSE));
    EXPECT_EQ(ReadAll(Path("b")), "new");
    EXPECT_EQ(ReadAll(Path("b2")), "old");
}

} // namespace
