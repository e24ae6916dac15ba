// Importing a chain template: which parts of the file's chain and settings replace the
// pattern's, and the command from the file dialog to the pattern that can then be saved.
#include "DocTestSupport.h"

#include "document/SockDocChain.h"

#include <QFileInfo>

#include <optional>

using namespace doctest;

namespace {

// A chain template file handler that offers the two density sections, as chain files do.
class CTemplateDocX : public CTestDocX
{
public:
    CTemplateDocX() : CTestDocX(kFileTypeCAM) {}
    void GetChainSectionFlags(WORD* flags, int n) override
    {
        for (int i = 0; i < n; ++i)
            flags[i] = i < 2 ? kChainSectionSupplied : 0;
    }
};

class CTemplateShell : public CFakeDocumentShell
{
public:
    QString GetTemplateDir() const override { return templateDir; }
    void SetChainName(const QString& name) override { chainNames.push_back(name); }
    void UpdateCatPane() override { ++chainPaneReloads; }

    QString templateDir;
    QStringList chainNames;
    int chainPaneReloads = 0;
};

class CChainImportDialogs : public CScriptedDocumentDialogs
{
public:
    bool RunLoadChain(LoadChainRequest& request) override
    {
        asked.push_back(request);
        if (!answer)
            return false;
        request.sections = answer->sections;
        request.needleChoice = answer->needleChoice;
        return true;
    }

    std::optional<LoadChainRequest> answer; // empty = Cancel
    std::vector<LoadChainRequest> asked;
};

// A pattern with the given chain and settings that tell its own values from a file's.
std::unique_ptr<CBASEDATA> PatternWith(int needles, BYTE mark, const QString& chainName, DWORD width = 144)
{
    auto data = MakeGoodPattern(width);
    *data->m_pMainBlock = chaintest::MakeChain({0, 5, 5, 12}, needles);
    SetChainName(chainName, *data->m_pMainBlock);
    std::memset(data->m_pMainBlock->cylinderDensity, mark, sizeof data->m_pMainBlock->cylinderDensity);
    std::memset(data->m_pMainBlock->edgeDensity, mark + 1, sizeof data->m_pMainBlock->edgeDensity);
    UpdateChainChecksum(*data->m_pMainBlock);
    std::memset(data->m_heelColor, mark, sizeof data->m_heelColor);
    std::memset(data->m_tuckLoop, mark, sizeof data->m_tuckLoop);
    std::memset(data->m_heelTerry, mark, sizeof data->m_heelTerry);
    return data;
}

LoadChainRequest Choice(std::initializer_list<int> taken, int needleChoice = -1)
{
    LoadChainRequest choice;
    for (int section : taken)
        choice.sections[std::size_t(section)] = kChainSectionSupplied;
    choice.needleChoice = needleChoice;
    return choice;
}

bool AllBytes(const void* data, std::size_t size, BYTE value)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    return std::all_of(bytes, bytes + size, [value](BYTE b) { return b == value; });
}

// Each row takes some sections of a file (marked 7) into a pattern (marked 1): the chain block is
// always the file's, every section not taken keeps the pattern's own values.
TEST(ChainTemplate, TheChosenSectionsReplaceThePatternsOwn)
{
    struct Case
    {
        const char* name;
        LoadChainRequest choice;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", Choice({})},
        {"the densities of a chain file", Choice({0, 1})},
        {"edge density only", Choice({1})},
        {"every section", Choice({0, 1, 2, 3, 4})},
        {"heel settings without the densities", Choice({2, 3, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pattern = PatternWith(144, 1, QStringLiteral("OWN"));
        const auto file = PatternWith(144, 7, QStringLiteral("FILE"));
        ASSERT_TRUE(ApplyChainTemplate(*pattern, *file, c.choice, 0));
        const PatternMainBlock& block = *pattern->m_pMainBlock;
        EXPECT_EQ(GetChainName(block), QStringLiteral("FILE"));
        const auto taken = [&](int s) { return c.choice.sections[std::size_t(s)] != 0; };
        EXPECT_TRUE(AllBytes(block.cylinderDensity, sizeof block.cylinderDensity, taken(0) ? 7 : 1));
        EXPECT_TRUE(AllBytes(block.edgeDensity, sizeof block.edgeDensity, taken(1) ? 8 : 2));
        EXPECT_TRUE(AllBytes(pattern->m_heelColor, sizeof pattern->m_heelColor, taken(2) ? 7 : 1));
        EXPECT_TRUE(AllBytes(pattern->m_tuckLoop, sizeof pattern->m_tuckLoop, taken(3) ? 7 : 1));
        EXPECT_TRUE(AllBytes(pattern->m_heelTerry, sizeof pattern->m_heelTerry, taken(4) ? 7 : 1));
        // The rest of the block is the file's, byte for byte.
        EXPECT_EQ(std::memcmp(block.parts, file->m_pMainBlock->parts, sizeof block.parts), 0);
    }
}

TEST(ChainTemplate, TheNeedleCountIsConvertedOnlyWhenChosen)
{
    const auto file = PatternWith(200, 7, QStringLiteral("FILE"));
    auto kept = PatternWith(144, 1, QStringLiteral("OWN"));
    ASSERT_TRUE(ApplyChainTemplate(*kept, *file, Choice({}, 0), 0));
    EXPECT_EQ(GetChainTotalNeedles(*kept->m_pMainBlock), 200);
    auto converted = PatternWith(144, 1, QStringLiteral("OWN"));
    ASSERT_TRUE(ApplyChainTemplate(*converted, *file, Choice({}, 1), 0));
    EXPECT_EQ(GetChainTotalNeedles(*converted->m_pMainBlock), 144);

    // Without a chain block on either side nothing changes.
    auto noBlock = PatternWith(144, 1, QStringLiteral("OWN"));
    noBlock->FreeMainBlock();
    EXPECT_FALSE(ApplyChainTemplate(*noBlock, *file, Choice({0}), 0));
    EXPECT_FALSE(ApplyChainTemplate(*kept, *noBlock, Choice({0}), 0));
    EXPECT_EQ(GetChainTotalNeedles(*kept->m_pMainBlock), 200);
}

class ChainTemplateImport : public DocumentTest
{
protected:
    ChainTemplateImport()
    {
        importShell.clientId = 0;
        importShell.machineType = 0;
        importShell.templateDir = Path("templates/client");
        SetDocumentShell(&importShell);
        SetDocumentDialogs(&importDialogs);
    }

    // A new 144-wide pattern: its chain is not set up, so it cannot be saved as PAT.
    CSockDoc* NewPattern()
    {
        importDialogs.fileNew = FileNewRequest{144, 40};
        auto* doc = dynamic_cast<CSockDoc*>(manager.OnFileNew());
        if (doc)
            doc->SetModifiedFlag(FALSE);
        return doc;
    }
    // Writes a template file and has the file dialog choose it.
    QString OfferTemplate(CTestDocX& handler, const QString& name, const CBASEDATA& data)
    {
        WritePattern(handler, Path(name), data);
        files.answers = {Path(name)};
        return Path(name);
    }

    CTemplateShell importShell;
    CChainImportDialogs importDialogs;
    CTemplateDocX cam;
};

TEST_F(ChainTemplateImport, AnImportedTemplateLetsANewPatternBeSavedAsPat)
{
    CSockDoc* doc = NewPattern();
    ASSERT_TRUE(doc);
    ASSERT_FALSE(QFileInfo::exists(importShell.templateDir));
    OfferTemplate(cam, QStringLiteral("socks.cam"), *PatternWith(144, 7, QStringLiteral("SOCKS")));
    importDialogs.answer = Choice({0, 1});
    ASSERT_TRUE(doc->OnImportChainTemplate());

    // The template folder is made; the dialog asks for a chain file of the three chain types.
    EXPECT_TRUE(QFileInfo(importShell.templateDir).isDir());
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].open);
    EXPECT_FALSE(files.requests[0].preview);
    EXPECT_EQ(files.requests[0].title, CurrentStringTable().Get(542));
    EXPECT_TRUE(files.requests[0].filter.endsWith(QStringLiteral("(*.CAM;*.PAT;*.COL)|*.CAM;*.PAT;*.COL||")));
    // The selection dialog is offered the file's sections; equal needle counts need no choice.
    ASSERT_EQ(importDialogs.asked.size(), 1u);
    EXPECT_EQ(importDialogs.asked[0].sections, (std::array<WORD, 5>{kChainSectionSupplied, kChainSectionSupplied, 0, 0, 0}));
    EXPECT_EQ(importDialogs.asked[0].needleChoice, -1);

    // The chain is in the pattern, which is modified: closing would ask, and Save is offered.
    EXPECT_EQ(doc->GetChainName(), QStringLiteral("SOCKS"));
    EXPECT_EQ(doc->m_nNeedleState, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(importShell.chainNames, QStringList{QStringLiteral("SOCKS")});
    EXPECT_EQ(importShell.chainPaneReloads, 1);

    boxes.shown.clear();
    EXPECT_TRUE(doc->DoSave(Path("first.pat")));
    EXPECT_TRUE(QFileInfo::exists(Path("first.pat")));
    EXPECT_FALSE(Shown().contains(CurrentStringTable().Get(539)));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChainTemplateImport, DifferentNeedleCountsAskAndTheChoiceConverts)
{
    CSockDoc* doc = NewPattern();
    ASSERT_TRUE(doc);
    OfferTemplate(pat, QStringLiteral("wide.pat"), *PatternWith(200, 7, QStringLiteral("WIDE"), 200));
    importDialogs.answer = Choice({}, 1);
    ASSERT_TRUE(doc->OnImportChainTemplate());
    ASSERT_EQ(importDialogs.asked.size(), 1u);
    EXPECT_EQ(importDialogs.asked[0].needleChoice, 0);
    EXPECT_EQ(importDialogs.asked[0].currentNeedles, 144);
    EXPECT_EQ(importDialogs.asked[0].fileNeedles, 200);
    EXPECT_EQ(GetChainTotalNeedles(*doc->GetChainBlock()), 144);
}

// Every way the import can end early leaves the pattern's chain, needle state and modified flag
// as they were.
TEST_F(ChainTemplateImport, NothingChangesWhenTheImportStops)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QString message; // how the one message shown starts; empty: none is shown
    };
    const std::vector<Case> cases = {
        {"file dialog cancelled", [this] { files.answers = {QString()}; }, {}},
        {"selection dialog cancelled",
         [this] {
             OfferTemplate(cam, QStringLiteral("a.cam"), *PatternWith(144, 7, QStringLiteral("A")));
             importDialogs.answer.reset();
         },
         {}},
        {"another maker's template",
         [this] {
             auto other = PatternWith(144, 7, QStringLiteral("OTHER"));
             other->m_pszClientName = QStringLiteral("somebody else");
             OfferTemplate(pat, QStringLiteral("other.pat"), *other);
         },
         QString::fromUtf8("非当前厂家文件!")},
        {"damaged file",
         [this] {
             ASSERT_TRUE(WriteAll(Path("cut.cam"), "FAKE\x01"));
             files.answers = {Path("cut.cam")};
         },
         QStringLiteral("cut.cam\n")},
        {"not a chain file type",
         [this] {
             ASSERT_TRUE(WriteAll(Path("notes.txt"), "text"));
             files.answers = {Path("notes.txt")};
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSockDoc* doc = NewPattern();
        ASSERT_TRUE(doc);
        const PatternMainBlock before = *doc->GetChainBlock();
        importDialogs.answer = Choice({0, 1});
        boxes.shown.clear();
        c.prepare();
        EXPECT_FALSE(doc->OnImportChainTemplate());
        EXPECT_EQ(std::memcmp(doc->GetChainBlock(), &before, sizeof before), 0);
        EXPECT_EQ(doc->m_nNeedleState, 1);
        EXPECT_FALSE(doc->IsModified());
        if (!c.message.isEmpty()) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].text.startsWith(c.message)) << boxes.shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        doc->OnCloseDocument();
    }
}

// The chain editor's load: the file's chain goes into the editor's copy, the pattern tables
// chosen go straight into the document, which then says it was changed; the needle choice
// compares with the editor's chain and converts to the pattern's width.
TEST_F(ChainTemplateImport, TheEditorsLoadMarksTheDocumentWhenItsTablesChange)
{
    struct Case
    {
        const char* name;
        bool patternFile;
        LoadChainRequest choice;
        bool documentChanged;
    };
    const std::vector<Case> cases = {
        {"chain template, densities", false, Choice({0, 1}), false},
        {"pattern file, chain only", true, Choice({}), false},
        {"pattern file, heel colour change", true, Choice({2}), true},
        {"pattern file, heel terry and loops", true, Choice({3, 4}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSockDoc* doc = NewPattern();
        ASSERT_TRUE(doc);
        const PatternMainBlock before = *doc->GetChainBlock();
        std::memset(doc->m_pData->m_heelColor, 1, sizeof doc->m_pData->m_heelColor);
        CTestDocX& handler = c.patternFile ? static_cast<CTestDocX&>(pat) : cam;
        const QString offered = OfferTemplate(handler, c.patternFile ? QStringLiteral("f.pat") : QStringLiteral("f.cam"),
                                              *PatternWith(144, 7, QStringLiteral("FILE")));
        // The tables as the file gives them back.
        const auto given = ReadPatternFile(offered, &handler, 0, nullptr);
        ASSERT_TRUE(given);
        importDialogs.answer = c.choice;
        PatternMainBlock chain = *PatternWith(144, 1, QStringLiteral("EDIT"))->m_pMainBlock;
        QString title;
        ASSERT_TRUE(LoadChainForEditor(doc, chain, &title));
        EXPECT_EQ(title, QStringLiteral("f"));
        EXPECT_EQ(GetChainName(chain), QStringLiteral("FILE"));
        EXPECT_EQ(chain.checksum, ChainChecksum(chain));
        EXPECT_TRUE(AllBytes(chain.cylinderDensity, sizeof chain.cylinderDensity, c.choice.sections[0] ? 7 : 1));
        EXPECT_EQ(doc->IsModified(), c.documentChanged);
        if (c.choice.sections[2]) {
            EXPECT_EQ(std::memcmp(doc->m_pData->m_heelColor, given->m_heelColor, sizeof given->m_heelColor), 0);
        } else {
            EXPECT_TRUE(AllBytes(doc->m_pData->m_heelColor, sizeof doc->m_pData->m_heelColor, 1));
        }
        if (c.choice.sections[4]) {
            EXPECT_EQ(std::memcmp(doc->m_pData->m_heelTerry, given->m_heelTerry, sizeof given->m_heelTerry), 0);
        }
        // The document's own chain is the editor's business after OK.
        EXPECT_EQ(std::memcmp(doc->GetChainBlock(), &before, sizeof before), 0);
        doc->SetModifiedFlag(FALSE);
        doc->OnCloseDocument();
    }

    // The editor's chain has another count than the file: asked, and converted to the width.
    CSockDoc* doc = NewPattern();
    ASSERT_TRUE(doc);
    OfferTemplate(cam, QStringLiteral("wide.cam"), *PatternWith(200, 7, QStringLiteral("WIDE"), 200));
    importDialogs.answer = Choice({}, 1);
    importDialogs.asked.clear();
    PatternMainBlock chain = *PatternWith(120, 1, QStringLiteral("EDIT"))->m_pMainBlock;
    ASSERT_TRUE(LoadChainForEditor(doc, chain, nullptr));
    ASSERT_EQ(importDialogs.asked.size(), 1u);
    EXPECT_EQ(importDialogs.asked[0].needleChoice, 0);
    EXPECT_EQ(importDialogs.asked[0].currentNeedles, 144);
    EXPECT_EQ(GetChainTotalNeedles(chain), 144);

    // A cancelled file dialog changes nothing.
    files.answers = {QString()};
    const PatternMainBlock kept = chain;
    EXPECT_FALSE(LoadChainForEditor(doc, chain, nullptr));
    EXPECT_EQ(std::memcmp(&chain, &kept, sizeof kept), 0);
}

// A conversion that was chosen and fails imports nothing: it is told, and neither the chain nor
// the pattern's tables change.
TEST_F(ChainTemplateImport, AFailedNeedleConversionIsToldAndNothingIsImported)
{
    const auto file = PatternWith(200, 7, QStringLiteral("FILE"), 200);
    auto pattern = PatternWith(144, 1, QStringLiteral("OWN"));
    pattern->m_nWidth = 1000; // no chain runs on 1000 needles
    const PatternMainBlock before = *pattern->m_pMainBlock;
    boxes.shown.clear();
    EXPECT_FALSE(ApplyChainTemplate(*pattern, *file, Choice({0, 1, 2, 3, 4}, 1), 0));
    EXPECT_EQ(std::memcmp(pattern->m_pMainBlock.get(), &before, sizeof before), 0);
    EXPECT_TRUE(AllBytes(pattern->m_heelColor, sizeof pattern->m_heelColor, 1));
    EXPECT_TRUE(AllBytes(pattern->m_tuckLoop, sizeof pattern->m_tuckLoop, 1));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("1000")));
    pattern->m_nWidth = 144;

    // The chain editor's load the same way.
    CSockDoc* doc = NewPattern();
    ASSERT_TRUE(doc);
    doc->m_pData->m_nWidth = 1000;
    std::memset(doc->m_pData->m_heelColor, 1, sizeof doc->m_pData->m_heelColor);
    OfferTemplate(pat, QStringLiteral("wide.pat"), *PatternWith(200, 7, QStringLiteral("WIDE"), 200));
    importDialogs.answer = Choice({0, 1, 2}, 1);
    PatternMainBlock chain = *PatternWith(120, 1, QStringLiteral("EDIT"))->m_pMainBlock;
    const PatternMainBlock kept = chain;
    boxes.shown.clear();
    EXPECT_FALSE(LoadChainForEditor(doc, chain, nullptr));
    EXPECT_EQ(std::memcmp(&chain, &kept, sizeof kept), 0);
    EXPECT_TRUE(AllBytes(doc->m_pData->m_heelColor, sizeof doc->m_pData->m_heelColor, 1));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(boxes.shown.size(), 1u);
    doc->m_pData->m_nWidth = 144;
}

// The selection dialog names the count the file holds, however large.
TEST_F(ChainTemplateImport, TheDialogShowsTheFilesOwnNeedleCount)
{
    CSockDoc* doc = NewPattern();
    ASSERT_TRUE(doc);
    auto huge = PatternWith(200, 7, QStringLiteral("HUGE"), 200);
    huge->m_pMainBlock->totalNeedles = 0xFFFFFFFFu;
    OfferTemplate(cam, QStringLiteral("huge.cam"), *huge);
    importDialogs.answer.reset();
    EXPECT_FALSE(doc->OnImportChainTemplate());
    ASSERT_EQ(importDialogs.asked.size(), 1u);
    EXPECT_EQ(importDialogs.asked[0].fileNeedles, 4294967295LL);
    EXPECT_EQ(importDialogs.asked[0].needleChoice, 0);
}

} // namespace
