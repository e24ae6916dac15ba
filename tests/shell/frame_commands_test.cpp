// The main window's rules without windows: the rights granted by an access code, the colour
// button's tooltip, the keys that choose a layer tab, the pattern-loop table handed to the document and the
// about box's texts; and the digit keys in the real window.
#include "chain/MainLoopTable.h"
#include "document/SockDoc.h"
#include "patterndata/PatternData.h"
#include "shell/FrameCommandRules.h"
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessCode, TheRightsAreKeptForTheClientThatGrantedThem)
{
    CAccessGrant grant;
    // A fresh grant holds for no client, and -1 is tested as well so that an id meaning "no
    // client" cannot match the empty state.
    EXPECT_FALSE(grant.IsGranted(2));
    EXPECT_FALSE(grant.IsGranted(-1));
    grant.Grant(2);
    EXPECT_TRUE(grant.IsGranted(2));
    EXPECT_FALSE(grant.IsGranted(4)) << "another machine's client asks again";
    // Forgetting drops the right even for client 2, which held it a moment ago.
    grant.Forget();
    EXPECT_FALSE(grant.IsGranted(2));
}

TEST(FrameRules, ColourButtonTipAndLayerTabKeys)
{
    // Types 8 and 38 turn every 1C of the text into 7F, not just the first, hence the sample with
    // two of them; type 4 leaves the text as it is.
    for (const auto& [type, tip] : {std::pair{8, "7F view 7F"}, {38, "7F view 7F"}, {4, "1C view 1C"}})
        EXPECT_EQ(ColourButtonToolTip(QStringLiteral("1C view 1C"), type), QString::fromLatin1(tip)) << type;

    // Only tabs 0, 2 and 3 are shown, so the rows cover the gap at 1 and the end of the list. Keys
    // 3 and 4 both give tab 3, while 5 and 0 give -1, meaning no tab is chosen. Ctrl turns a digit
    // off, and so does focus outside the view, but F3 works without that focus: with 0 as the last
    // argument it gives 2, passing over the hidden 1.
    std::array<bool, 13> shown{};
    shown[0] = shown[2] = shown[3] = true;
    const struct
    {
        int key;
        bool ctrl;
        bool viewFocused;
        int tab;
    } rows[] = {
        {Qt::Key_2, false, true, 2},  {Qt::Key_3, false, true, 3},   {Qt::Key_4, false, true, 3},
        {Qt::Key_5, false, true, -1}, {Qt::Key_0, false, true, -1},  {Qt::Key_2, true, true, -1},
        {Qt::Key_2, false, false, -1}, // a digit typed into a box elsewhere only types
        {Qt::Key_F3, false, false, 2}, {Qt::Key_A, false, true, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LayerTabForKey(row.key, row.ctrl, row.viewFocused, shown, 0), row.tab) << row.key << row.viewFocused;
}

TEST(FrameRules, PatternLoopTableAndAboutTexts)
{
    edittest::CEditingShell shell;
    SetDocumentShell(&shell);
    MainLoopTable table{};
    table.entries[0] = MainLoopEntry{1, 4, 2};
    EXPECT_EQ(SaveMainLoopData(nullptr, &table), -1);
    CSockDoc empty;
    EXPECT_EQ(SaveMainLoopData(&empty, &table), -1) << "nothing to store into";
    CSockDoc doc;
    doc.m_pData = std::make_unique<CBASEDATA>();
    // Cleared first, so that the checks below show that a refused call leaves the document
    // unmodified and only a successful store marks it.
    doc.SetModifiedFlag(FALSE);
    EXPECT_EQ(SaveMainLoopData(&doc, nullptr), -1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(SaveMainLoopData(&doc, &table), 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.m_pData && doc.m_pData->m_pLoopTable);
    // The stored entry was {1, 4, 2}, whose second value is the loop end.
    EXPECT_EQ(doc.m_pData->m_pLoopTable[0].loopEnd, 4);
    SetDocumentShell(nullptr);

    EXPECT_EQ(AboutVersionText(QStringLiteral("KS-7")), QStringLiteral("KS-7 v1428d"));
    // Only the part up to the tab is compared; what follows it is left open.
    EXPECT_TRUE(AboutDateText().startsWith(QStringLiteral("2016/11/11:1000\t")));
}

// Each row is a document state and the file commands it enables.
TEST(FrameRules, FileCommandsFollowTheDocument)
{
    edittest::CEditingShell shell;
    SetDocumentShell(&shell);
    CSockDoc unmodified;
    unmodified.m_pData = std::make_unique<CBASEDATA>();
    unmodified.m_pData->m_pMainBlock = CreatePatternMainBlock();
    unmodified.SetModifiedFlag(FALSE);
    CSockDoc modified;
    modified.m_pData = std::make_unique<CBASEDATA>();
    modified.SetModifiedFlag(TRUE); // no chain block: nothing to import into
    // Save follows the modified flag, Save As and USB need only a document, and the import needs
    // its main block. The second document can therefore be saved but takes no import.
    const struct
    {
        const char* name;
        const CSockDoc* doc;
        bool save, saveAs, usb, importChain;
    } rows[] = {
        {"no document", nullptr, false, false, false, false},
        {"unmodified pattern", &unmodified, false, true, true, true},
        {"modified pattern without chain", &modified, true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsFileCommandEnabled(57603, row.doc), row.save);
        EXPECT_EQ(IsFileCommandEnabled(57604, row.doc), row.saveAs);
        EXPECT_EQ(IsFileCommandEnabled(2062, row.doc), row.usb);
        EXPECT_EQ(IsFileCommandEnabled(33063, row.doc), row.importChain);
        // These two commands stay enabled in every row, even with a null document.
        EXPECT_TRUE(IsFileCommandEnabled(2066, row.doc));
        EXPECT_TRUE(IsFileCommandEnabled(33031, row.doc));
        EXPECT_FALSE(IsFileCommandEnabled(57601, row.doc)) << "not one of them";
    }
    // The shell is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetDocumentShell(nullptr);
}

} // namespace
