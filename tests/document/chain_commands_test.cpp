// The document's chain command: the editor gets a copy of the chain block; after OK a changed
// chain replaces the document's, marks it modified and sets the needle state, an unchanged one
// and Cancel leave the document as it was.
#include "DocTestSupport.h"

#include <cstring>
#include <functional>

using namespace doctest;

namespace {

class CChainEditorAnswer : public CScriptedDocumentDialogs
{
public:
    bool RunChainEditor(CSockDoc&, PatternMainBlock& block, bool advanced, bool& scalePattern) override
    {
        ++calls;
        lastAdvanced = advanced;
        if (edit)
            edit(block);
        scalePattern = false;
        return ok;
    }
    std::function<void(PatternMainBlock&)> edit;
    bool ok = true;
    int calls = 0;
    bool lastAdvanced = false;
};

class ChainCommands : public DocumentTest
{
};

TEST_F(ChainCommands, AChangedChainReplacesTheDocumentsAndSetsTheNeedleState)
{
    const struct
    {
        const char* name;
        bool ok;
        int speed;      // 0: unchanged
        int needleStep; // added to the total needles
        bool modified;
        int needleState;
    } cases[] = {
        {"OK without a change", true, 0, 0, false, 7},
        {"OK with a changed part", true, 77, 0, true, 0},
        {"OK with other total needles", true, 0, 56, true, 2},
        {"Cancel after edits", false, 77, 56, false, 7},
    };
    int n = 0;
    for (const auto& c : cases) {
        CSockDoc* doc = OpenGood(QStringLiteral("chain%1.pat").arg(++n));
        ASSERT_TRUE(doc && doc->GetChainBlock()) << c.name;
        doc->SetModifiedFlag(FALSE);
        doc->m_nNeedleState = 7; // a state no rule sets, to see whether it was touched
        const PatternMainBlock before = *doc->GetChainBlock();
        CChainEditorAnswer answer;
        answer.ok = c.ok;
        answer.edit = [&c](PatternMainBlock& block) {
            if (c.speed)
                block.parts[0].speed = WORD(c.speed);
            SetChainTotalNeedles(block, GetChainTotalNeedles(block) + c.needleStep);
        };
        SetDocumentDialogs(&answer);
        EXPECT_EQ(doc->EditChain(true) != FALSE, c.ok) << c.name;
        SetDocumentDialogs(&dialogs);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.lastAdvanced);
        EXPECT_EQ(doc->IsModified() != FALSE, c.modified) << c.name;
        EXPECT_EQ(doc->m_nNeedleState, c.needleState) << c.name;
        const bool same = std::memcmp(&before, doc->GetChainBlock(), sizeof before) == 0;
        EXPECT_EQ(same, !c.modified) << c.name;
        doc->SetModifiedFlag(FALSE); // the next case opens its own pattern without a question
    }
}

} // namespace
