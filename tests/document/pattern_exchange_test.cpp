// Importing chosen parts of another pattern file into the open pattern, and exporting the pattern
// into other formats, through the format handlers of the programs.
#include "tests/document/DocTestSupport.h"

#include "document/DrawingTools.h"
#include "document/PatternExchange.h"
#include "patterndata/FileTypes.h"
#include "tools/MoveTool.h"
#include "tools/ToolIds.h"
#include "tests/support/TestSupport.h"

namespace doctest {
namespace {

// The conversion dialog answers with the scripted groups and map; empty = Cancel.
class CConformDialogs : public CScriptedDocumentDialogs
{
public:
    // The request is recorded before the answer is applied. A test can therefore see what was
    // proposed to the user, and an empty list proves that the dialog never opened.
    bool RunLoadConform(LoadConformRequest& request) override
    {
        requests.push_back(request);
        if (!answer)
            return false;
        request.rowFlags = answer->groups;
        request.colourMap = answer->colourMap;
        return true;
    }
    std::optional<PatternImportChoice> answer;
    std::vector<LoadConformRequest> requests;
};

// Identity map with the groups given.
PatternImportChoice Choose(std::initializer_list<int> groups)
{
    PatternImportChoice choice;
    for (int g : groups)
        choice.groups[std::size_t(g)] = 1;
    // Each colour maps to itself, so a test changes only the entries it is about.
    for (int k = 0; k < kImportColourCount; ++k)
        choice.colourMap[std::size_t(k)] = k;
    return choice;
}

// A pattern whose every layer byte and setting is filled with values that depend on seed.
std::unique_ptr<CBASEDATA> MakeFilled(DWORD width, DWORD height, int seed)
{
    // Starts from a valid pattern and overwrites its contents. The same size and seed give the
    // same data again, which lets a test rebuild the state before an import instead of saving a
    // copy.
    std::unique_ptr<CBASEDATA> data = MakeGoodPattern(width, height);
    for (DWORD y = 0; y < height; ++y) {
        for (DWORD x = 0; x < width; ++x) {
            PatternCell& cell = data->m_pCells[std::size_t(y) * width + x];
            // The colours run from 0 to 7. Cell 0,0 has colour 0 with seed 0 and colour 3 with
            // seed 3.
            cell.value[kCellColour] = BYTE((x + y + seed) % 8);
            // In the two-valued layers an odd step of the seed flips each cell, so seeds 0 and 3
            // differ everywhere in them.
            cell.value[kCellRingle] = BYTE((x + seed) % 2);
            cell.value[kCellRubber] = BYTE((y + seed) % 2);
            for (int b = kCell1F; b <= kCell5C; ++b)
                cell.value[b] = BYTE((x * y + b + seed) % 2);
        }
        data->m_pRows[y].value[kRowSpeed] = BYTE((y + seed) % 3);
    }
    for (int m = 0; m < 4; ++m) {
        data->m_heelColor[m].code = BYTE(seed + m);
        data->m_heelColor[m].steps[0].loops = BYTE(seed + 2 * m);
        data->m_tuckLoop[m][0][0] = WORD(seed + m);
        data->m_heelTerry[m] = DWORD(seed * 100 + m);
    }
    // Goes by the pattern's own count, since the list is allocated to that length.
    for (DWORD i = 0; i < data->m_nFeederMaskCount; ++i)
        data->m_pFeederMasks[i] = BYTE(seed + i);
    data->m_nFeederLead = BYTE(10 + seed);
    data->m_nFeederOverlap = BYTE(seed);
    data->m_pLoopTable[0].loopCount = WORD(2 + seed % 5);
    return data;
}

class PatternExchange : public ::testing::Test
{
protected:
    PatternExchange() : m_services(&shell, &dialogs, &files), m_boxes(&boxes)
    {
        // The string table is shared by the whole process, so it is copied here and put back in
        // the destructor.
        m_saved = CurrentStringTable();
        QByteArray text;
        // The line break between the parts keeps the last line of one from running into the first
        // line of the next.
        for (const char* part : {"common", "document", "pattern-import"})
            text += ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/%1.txt").arg(QLatin1String(part))) + "\n";
        CurrentStringTable().Clear();
        CurrentStringTable().LoadText(text);
        shell.machineType = 0;
        shell.clientId = 0;
        // Seed 0 is the open pattern throughout; the source files use other seeds or other colours
        // where a difference matters.
        doc.m_pData = MakeFilled(144, 400, 0);
    }
    ~PatternExchange() override { CurrentStringTable() = m_saved; }

    // Writes the pattern with the registered handler of the path's type.
    void Write(const QString& path, const CBASEDATA& data)
    {
        // A failed assertion leaves only this helper, not the calling test. The test then notices
        // through its own check of what it reads back.
        ASSERT_TRUE(WritePatternFile(path, FindDocHandler(GetFileTypeFromPath(path)), &data, 0));
    }
    std::unique_ptr<CBASEDATA> Read(const QString& path)
    {
        // Gives null when the file cannot be read, so callers check the result before using it.
        return ReadPatternFile(path, FindDocHandler(GetFileTypeFromPath(path)), 0);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The standard format handlers, registered while the test runs.
    StandardDocHandlersPtr handlers = MakeStandardDocHandlers();
    CFakeDocumentShell shell;
    CConformDialogs dialogs;
    CScriptedFileDialogs files;
    CScriptedMessageBoxes boxes;
    QTemporaryDir dir;
    CSockDoc doc;

private:
    // Declared after the shell, the dialogs and the boxes they point to. Members are destroyed in
    // reverse order, so the services are withdrawn while those objects still exist.
    CDocumentServicesScope m_services;
    CMessageBoxServiceScope m_boxes;
    CStringTable m_saved;
};

// Imports one group at a time from a seed 3 file into a seed 0 pattern. After each import, every
// compared part must equal the file if its group was chosen and the old pattern if not.
TEST_F(PatternExchange, EachGroupAloneTakesOnlyItsPart)
{
    const QString path = Path(QStringLiteral("SRC.PAT"));
    Write(path, *MakeFilled(144, 400, 3));
    // The expected values come from the file as read back, so the comparison uses what the format
    // really delivers.
    const std::unique_ptr<CBASEDATA> file = Read(path);
    ASSERT_TRUE(file);

    for (int group : {0, 1, 2, 3, 4, 8, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(group);
        // Each round starts from a fresh pattern, otherwise parts taken in earlier rounds would
        // still be there.
        doc.m_pData = MakeFilled(144, 400, 0);
        const std::unique_ptr<CBASEDATA> before = MakeFilled(144, 400, 0);
        dialogs.answer = Choose({group});
        ASSERT_TRUE(ImportPatternFile(doc, path));
        const CBASEDATA& now = *doc.m_pData;
        const std::size_t cells = std::size_t(144) * 400;
        for (int byte = 0; byte < 14; ++byte) {
            // Groups up to 9 are cell layers and map to one byte of the cell. From 10 on no cell
            // byte may change, so with group 10 all 14 bytes are compared with the old pattern.
            const bool taken = group <= 9 && PatternCellByteOfViewKind(group) == byte;
            const CBASEDATA& expected = taken ? *file : *before;
            bool equal = true;
            // Stops at the first difference, which gives one report for each byte instead of up to
            // 57600.
            for (std::size_t i = 0; i < cells && equal; ++i)
                equal = now.m_pCells[i].value[byte] == expected.m_pCells[i].value[byte];
            EXPECT_TRUE(equal) << "byte " << byte;
        }
        const CBASEDATA& rows = group == kImportGroupStrip ? *file : *before;
        EXPECT_EQ(std::memcmp(now.m_pRows.get(), rows.m_pRows.get(), 400 * sizeof(PatternRow)), 0);
        const CBASEDATA& loops = group == kImportGroupLoops ? *file : *before;
        // The number of loops stays at 20 whichever group is taken. Only the entries may change:
        // the first has a loop count of 2 in the old pattern and was given 5 in the source.
        EXPECT_EQ(now.m_nLoopCount, 20u);
        EXPECT_EQ(std::memcmp(now.m_pLoopTable.get(), loops.m_pLoopTable.get(), 20 * sizeof(MainLoopEntry)), 0);
        const CBASEDATA& heel = group == kImportGroupHeelColour ? *file : *before;
        EXPECT_EQ(now.m_heelColor[1].code, heel.m_heelColor[1].code);
        EXPECT_EQ(now.m_heelColor[3].steps[0].loops, heel.m_heelColor[3].steps[0].loops);
        const CBASEDATA& tuck = group == kImportGroupTuckLoop ? *file : *before;
        EXPECT_EQ(std::memcmp(now.m_tuckLoop, tuck.m_tuckLoop, sizeof(now.m_tuckLoop)), 0);
        const CBASEDATA& feeder = group == kImportGroupFeeder ? *file : *before;
        EXPECT_EQ(now.m_nFeederLead, feeder.m_nFeederLead);
        EXPECT_EQ(now.m_pFeederMasks[1], feeder.m_pFeederMasks[1]);
        const CBASEDATA& terry = group == kImportGroupHeelTerry ? *file : *before;
        EXPECT_EQ(std::memcmp(now.m_heelTerry, terry.m_heelTerry, sizeof(now.m_heelTerry)), 0);
        // Every group marks the document, and the flag is cleared again so that the next round
        // proves its own import.
        EXPECT_TRUE(doc.IsModified());
        doc.SetModifiedFlag(FALSE);
    }
}

TEST_F(PatternExchange, ColourMapAndSmallerAreaIntoTheViews)
{
    // A 200 x 500 file into the 144 x 400 pattern; file colour 3 goes to 5, values 20 and above
    // (the empty marker) stay as they are.
    std::unique_ptr<CBASEDATA> source = MakeFilled(200, 500, 0);
    // Column 7 is tested first because it is odd as well. It holds the empty marker, the other odd
    // columns hold 3 and the even ones hold 1.
    for (DWORD y = 0; y < 500; ++y)
        for (DWORD x = 0; x < 200; ++x)
            source->m_pCells[std::size_t(y) * 200 + x].value[0] = BYTE(x == 7 ? kNoColour : (x % 2 ? 3 : 1));
    const QString path = Path(QStringLiteral("BIG.DAQ"));
    Write(path, *source);
    const std::unique_ptr<CBASEDATA> file = Read(path);
    ASSERT_TRUE(file);

    CLayerView main(0);
    CLayerView ringle(1);
    doc.InitialiseView(main);
    doc.InitialiseView(ringle);
    // Drawn but not yet in the pattern data: both must survive the import.
    main.Layers().m_bmpWork.Row(399)[143] = 9;
    main.Layers().m_bmpWork.Row(0)[1] = 9; // inside the file's area: imported over
    ringle.Layers().m_bmpWork.Row(5)[5] = 1;
    ringle.Layers().m_bmpWork.Row(5)[6] = 0;

    PatternImportChoice choice = Choose({0});
    // Only colour 3 is redirected; 1 keeps its identity entry.
    choice.colourMap[3] = 5;
    dialogs.answer = choice;
    ASSERT_TRUE(ImportPatternFile(doc, path));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const LoadConformRequest& asked = dialogs.requests[0];
    EXPECT_EQ(asked.fileType, kFileTypeDAQ);
    // Cells 0 and 1 stand for the even and odd columns, so exactly their two colours may be
    // flagged as used. The empty marker in column 7 must not appear among the 20.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(asked.usedColours[std::size_t(k)], file->m_pCells[1].value[0] == k || file->m_pCells[0].value[0] == k ? 1 : 0) << k;

    // The larger file does not resize the pattern. Its first 144 columns and 400 rows are taken
    // and the rest is left out.
    EXPECT_EQ(doc.m_pData->m_nWidth, 144u);
    EXPECT_EQ(doc.m_pData->m_nHeight, 400u);
    const CCellLayer& shown = main.Layers().m_bmpWork;
    ASSERT_EQ(shown.Width(), 144);
    ASSERT_EQ(shown.Height(), 400);
    // The samples cover the first, a middle and the last row, and an even, an odd, the empty and
    // the last column. Cells 1,0 and 143,399 were drawn as 9 before the import and must now show
    // the file's colour.
    for (int y : {0, 200, 399})
        for (int x : {0, 1, 7, 143}) {
            // The file is 200 cells wide, so its rows are found with that stride and not with the
            // pattern's 144.
            const BYTE fileValue = file->m_pCells[std::size_t(y) * 200 + std::size_t(x)].value[0];
            EXPECT_EQ(shown.Row(y)[x], fileValue == 3 ? 5 : fileValue) << x << "," << y;
        }
    EXPECT_EQ(ringle.Layers().m_bmpWork.Row(5)[5], 1);
    EXPECT_EQ(ringle.Layers().m_bmpWork.Row(5)[6], 0);
    // A new history: what the views show is their base, so no earlier action is replayed onto
    // the imported cells and the layers that were not imported keep what was drawn on them.
    EXPECT_FALSE(doc.Editing().CanUndo());
    EXPECT_EQ(main.Layers().m_bmpBase, main.Layers().m_bmpWork);
    EXPECT_EQ(ringle.Layers().m_bmpBase, ringle.Layers().m_bmpWork);
    // The views are locals and go before the document, so they are detached to leave it no
    // pointers to them.
    doc.DetachView(&main);
    doc.DetachView(&ringle);
}

// A block that still floats when the import runs is let go first, so that it is not drawn over
// the imported cells.
TEST_F(PatternExchange, AFloatingBlockIsLetGoBeforeTheImport)
{
    const QString path = Path(QStringLiteral("SRC.PAT"));
    Write(path, *MakeFilled(144, 400, 3));
    // The tools have to be registered before SetTool can choose the move tool.
    RegisterDrawingTools();
    CLayerView main(0);
    doc.InitialiseView(main);
    doc.SetTool(tooltype::kClipboardMove, false);
    CMoveTool* tool = doc.GetTool();
    ASSERT_TRUE(tool);
    // The block belongs to layer 0, the same layer the import replaces.
    tool->m_nViewKind = 0;
    tool->SetFloatingBitmap(CFloatingBlock(CCellLayer(3, 2, 5)));
    // Confirms the starting state; without a floating block the checks after the import would
    // prove nothing.
    ASSERT_TRUE(tool->HasFloatingBitmap());

    dialogs.answer = Choose({0});
    ASSERT_TRUE(ImportPatternFile(doc, path));
    // The tool is fetched again instead of using the old pointer, which may no longer be valid.
    // The import lets go of the block but leaves a tool chosen.
    ASSERT_TRUE(doc.GetTool());
    EXPECT_FALSE(doc.GetTool()->HasFloatingBitmap());
    EXPECT_FALSE(doc.GetTool()->HasFloatingBlock());
    doc.DetachView(&main);
}

TEST_F(PatternExchange, DamagedSourceAndCancelChangeNothing)
{
    const QString path = Path(QStringLiteral("CUT.PAT"));
    Write(path, *MakeFilled(144, 400, 3));
    QByteArray bytes = ReadAll(path);
    // Only the first 40 bytes are kept, so the file exists and has the right type but ends far too
    // early.
    ASSERT_TRUE(WriteAll(path, bytes.left(40)));
    dialogs.answer = Choose({0, 10, 11});
    EXPECT_FALSE(ImportPatternFile(doc, path));
    // The damage is found before the user is asked: the conversion dialog never opens and one
    // message names the file.
    EXPECT_TRUE(dialogs.requests.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("CUT.PAT")));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("不完整")));

    const QString good = Path(QStringLiteral("OK.PAT"));
    Write(good, *MakeFilled(144, 400, 3));
    // The second source is intact, so this time the refusal comes from Cancel in the conversion
    // dialog alone.
    dialogs.answer.reset();
    EXPECT_FALSE(ImportPatternFile(doc, good));
    // The first cell has colour 0 in the open pattern and 3 in the source, so an import in spite
    // of Cancel would show here.
    EXPECT_EQ(doc.m_pData->m_pCells[0].value[0], MakeFilled(144, 400, 0)->m_pCells[0].value[0]);
    EXPECT_FALSE(doc.IsModified());

    // The command itself: a cancelled file choice does nothing; the filter names the types.
    files.answers = {QString()};
    EXPECT_FALSE(ImportPattern(doc));
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].filter, PatternImportFilter());
    EXPECT_TRUE(PatternImportFilter().contains(QStringLiteral("(*.PAT;*.COL;*.DAQ;*.DAP;*.DAT;*.HLY)")));
}

TEST_F(PatternExchange, ExportIntoEachFormatLeavesTheDocumentAlone)
{
    doc.SetPathName(Path(QStringLiteral("OWN.PAT")));
    // Set before exporting, because an export must not count as a save: the flag has to be still
    // set afterwards.
    doc.SetModifiedFlag(TRUE);
    const QString title = doc.GetTitle();
    // The filter is made of pairs of label and pattern, ended by a double bar. It offers four
    // types, fewer than the import filter, which also has COL and HLY.
    EXPECT_EQ(PatternExportFilter(), QStringLiteral("PAT files(*.PAT)|*.PAT|DAQ files(*.DAQ)|*.DAQ|DAP files(*.DAP)|*.DAP|DAT files(*.DAT)|*.DAT||"));
    for (const char* name : {"OUT.PAT", "OUT.DAQ", "OUT.DAP", "OUT.DAT"}) {
        SCOPED_TRACE(name);
        // Each export must show exactly one message, so those of the previous format are dropped.
        boxes.shown.clear();
        files.answers = {Path(QString::fromLatin1(name))};
        ASSERT_TRUE(ExportPattern(doc));
        // The default extension is .DAQ in every round, since the dialog is set up before the name
        // is known. The extension of the chosen name decides the format.
        EXPECT_EQ(files.requests.back().defaultExtension, QStringLiteral(".DAQ"));
        EXPECT_TRUE(files.requests.back().flags & OFN_OVERWRITEPROMPT);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("文件保存成功!")));
        // Read back with the handler for its extension, which would fail if the data had been
        // written in another format.
        const std::unique_ptr<CBASEDATA> back = Read(Path(QString::fromLatin1(name)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_nWidth, 144u);
        EXPECT_EQ(back->m_nHeight, 400u);
        bool equal = true;
        // Only the colour layer is compared, together with the size above.
        for (std::size_t i = 0; i < std::size_t(144) * 400 && equal; ++i)
            equal = back->m_pCells[i].value[0] == doc.m_pData->m_pCells[i].value[0];
        EXPECT_TRUE(equal);
        // The document keeps its own path, title and modified state; the exported file does not
        // become its file.
        EXPECT_EQ(doc.GetPathName(), Path(QStringLiteral("OWN.PAT")));
        EXPECT_EQ(doc.GetTitle(), title);
        EXPECT_TRUE(doc.IsModified());
    }
    boxes.shown.clear();
    // The folder does not exist, so the file cannot be created. The export returns false and shows
    // one message that starts with the bare file name, without the folder.
    EXPECT_FALSE(ExportPatternFile(doc, Path(QStringLiteral("no/such/folder/X.DAP"))));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("X.DAP文件保存失败!")));
}

} // namespace
} // namespace doctest
