// The document's action-management command: the editor gets a copy of the chain block; after
// OK changed actions or needle-selection rows replace the document's, mark it modified and
// reload the docked chain editor, so that its older copy never writes them back; an unchanged
// result and Cancel leave the document as it was.
#include "DocTestSupport.h"

#include <cstring>
#include <functional>

using namespace doctest;

namespace {

class CActionEditorAnswer : public CScriptedDocumentDialogs
{
public:
    bool RunActionEditor(CSockDoc&, PatternMainBlock& block, bool editRight) override
    {
        ++calls;
        lastRight = editRight;
        if (edit)
            edit(block);
        return ok;
    }
    std::function<void(PatternMainBlock&)> edit;
    bool ok = true;
    int calls = 0;
    bool lastRight = false;
};

class CPaneShell : public CFakeDocumentShell
{
public:
    void UpdateCatPane() override { ++paneReloads; }
    int paneReloads = 0;
};

class ActionCommands : public DocumentTest
{
};

TEST_F(ActionCommands, ChangedActionsReplaceTheDocumentsAndReloadThePane)
{
    const struct
    {
        const char* name;
        bool ok;
        bool editAction;
        bool editRows;
        bool editPart; // not the editor's to give back
        bool modified;
    } cases[] = {
        {"OK without a change", true, false, false, false, false},
        {"OK with a changed action", true, true, false, false, true},
        {"OK with changed needle-selection rows", true, false, true, false, true},
        {"OK with a part changed in the copy", true, false, false, true, false},
        {"Cancel after edits", false, true, true, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        CSockDoc* doc = OpenGood(QStringLiteral("actions%1.pat").arg(++n));
        ASSERT_TRUE(doc && doc->GetChainBlock()) << c.name;
        doc->SetModifiedFlag(FALSE);
        const PatternMainBlock before = *doc->GetChainBlock();
        CActionEditorAnswer answer;
        answer.ok = c.ok;
        answer.edit = [&c](PatternMainBlock& block) {
            if (c.editAction)
                block.actions[4].valveCount = 3;
            if (c.editRows)
                block.needleSelection[19][0] ^= 0x81;
            if (c.editPart)
                block.parts[0].speed = 77;
        };
        CPaneShell pane;
        SetDocumentShell(&pane);
        SetDocumentDialogs(&answer);
        EXPECT_EQ(doc->EditActions(true) != FALSE, c.ok) << c.name;
        SetDocumentDialogs(&dialogs);
        SetDocumentShell(&shell);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.lastRight);
        EXPECT_EQ(doc->IsModified() != FALSE, c.modified) << c.name;
        EXPECT_EQ(pane.paneReloads, c.modified ? 1 : 0) << c.name;
        const PatternMainBlock& now = *doc->GetChainBlock();
        EXPECT_EQ(now.actions[4].valveCount, c.modified && c.editAction ? 3u : before.actions[4].valveCount) << c.name;
        EXPECT_EQ(std::memcmp(now.parts, before.parts, sizeof before.parts), 0) << c.name;
        EXPECT_EQ(std::memcmp(&now, &before, sizeof before) == 0, !c.modified) << c.name;
        doc->SetModifiedFlag(FALSE);
    }
}

} // namespace
