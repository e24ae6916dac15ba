// The commands that choose a block tool with a preset: what they ask of the main window, in
// order, and the presets they leave in the settings and the current tool, only when the tool box
// took the choice.
#include "document/ToolCommands.h"
#include "document/ToolSelection.h"
#include "tests/document/StandInTool.h"
#include "tests/document/ToolDocFixture.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tooltype;

// The main window as a tool command sees it, writing down what it was asked.
class CRecordingHost : public IToolCommandHost
{
public:
    // The document is kept as a plain pointer and not owned, so it must outlive the host; the
    // tests build a host inside one test body from the fixture's document.
    explicit CRecordingHost(CSockDoc* doc) : m_doc(doc) {}

    // The request is written down before the answer is given, so a refused choice still shows up
    // in the list.
    bool SelectToolBoxButton(int toolType) override
    {
        calls.push_back("box " + std::to_string(toolType));
        return accept;
    }
    UINT OptionsPaneToolbar() const override { return pane; }
    // Besides recording the four numbers in argument order, this makes the new toolbar the shown
    // pane. The next command reads it back through OptionsPaneToolbar, which is how a second run
    // of the same command can be seen to ask for no pane.
    void CreatePropertiesBar(UINT toolbarId, UINT cold, UINT disabled, UINT hot) override
    {
        calls.push_back("pane " + std::to_string(toolbarId) + ' ' + std::to_string(cold) + ' ' +
                        std::to_string(disabled) + ' ' + std::to_string(hot));
        pane = toolbarId;
    }
    void SelectTool(int toolType) override
    {
        calls.push_back("tool " + std::to_string(toolType));
        // The leading colons are needed: the member of the same name hides the free function, and
        // without them the call would not reach it. The real selection has to happen here, because
        // the preset is afterwards checked on the document's current tool.
        if (m_doc)
            ::SelectTool(*m_doc, toolType, 0);
    }
    CSockDoc* Document() const override { return m_doc; }

    bool accept = true;
    UINT pane = 0;
    std::vector<std::string> calls;

private:
    CSockDoc* m_doc;
};

class ToolCommandsTest : public edittest::ToolDocFixture
{
protected:
    // The settings are shared by the whole program, so values left by an earlier test would
    // otherwise carry over into the comparisons below.
    ToolCommandsTest()
    {
        GetToolSettings()->m_nMirrorMode = 0;
        GetToolSettings()->m_nFlip = 0;
    }
    // The tools the commands choose, until their classes are registered.
    edittest::CStandInToolScope standIns{{kMultipleCopy, kSelectCopy, kMirrorV, kRotate, kFlip, kRoll}};
};

TEST_F(ToolCommandsTest, ToolBoxThenOptionsPaneWhenItShowsAnotherThenTheTool)
{
    CRecordingHost host(doc.get());
    host.pane = 2028;
    ASSERT_TRUE(RunToolCommand(toolcmd::kRotateLeft, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box 17", "tool 17"})) << "the rotate pane is shown already";

    host.calls.clear();
    // The pane is still 2028 from the rotate command while this one wants 2032, so the pane
    // request appears between the tool box and the tool.
    ASSERT_TRUE(RunToolCommand(toolcmd::kFlipVertical, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box 18", "pane 2032 309 329 341", "tool 18"}));

    // Multiple copy has no options: a shown pane gives way to the empty one, the empty one stays.
    host.calls.clear();
    ASSERT_TRUE(RunToolCommand(toolcmd::kMultipleCopy, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box 14", "pane 0 0 0 0", "tool 14"}));
    host.calls.clear();
    // The run before left pane 0, which is what this command wants, so only the tool box and the
    // tool are asked.
    ASSERT_TRUE(RunToolCommand(toolcmd::kMultipleCopy, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"box 14", "tool 14"}));

    host.calls.clear();
    // An id that names no command fails before the host is asked anything, and multiple copy stays
    // current from the run before.
    EXPECT_FALSE(RunToolCommand(toolcmd::kRotateLeft + 100, host));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(doc->GetTool()->m_nToolType, kMultipleCopy);
}

TEST_F(ToolCommandsTest, PresetsFollowOnlyWhenTheToolBoxTookTheChoice)
{
    struct Case
    {
        // The angle is read from the tool alone, while the mirror mode and the flip are read both
        // from the settings and from the tool's own copy.
        UINT id;
        bool accept;
        int toolType;
        float angle;
        int mirrorMode;
        int flip;
    };
    const Case cases[] = {
        {toolcmd::kRotateRight, true, kRotate, 90.0f, 0, 0},
        {toolcmd::kRotateLeft, true, kRotate, 270.0f, 0, 0},
        {toolcmd::kRotate180, true, kRotate, 180.0f, 0, 0},
        {toolcmd::kRotateLeft, false, kRotate, 0.0f, 0, 0},
        {toolcmd::kMirrorReflect, true, kMirrorV, 0.0f, 1, 0},
        {toolcmd::kMirrorReflect, false, kMirrorV, 0.0f, 0, 0},
        {toolcmd::kFlipHorizontal, true, kFlip, 0.0f, 0, 1},
        {toolcmd::kFlipVertical, true, kFlip, 0.0f, 0, 2},
        {toolcmd::kFlipVertical, false, kFlip, 0.0f, 0, 0},
        {toolcmd::kRoll, true, kRoll, 0.0f, 0, 0},
        {toolcmd::kSelectCopy, true, kSelectCopy, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        ToolSettingsEx& settings = *GetToolSettings();
        // Each row must start from zero: the accepted mirror row leaves mode 1, and the refused
        // row after it expects 0.
        settings.m_nMirrorMode = 0;
        settings.m_nFlip = 0;
        // Another tool is made current first, so the type found afterwards comes from this row's
        // command and not from the row before, which often chose the same tool.
        Choose(kSelMove);
        CRecordingHost host(doc.get());
        host.accept = c.accept;
        // A refused tool box is not a failed command: the result is true in both cases, and only
        // the preset is missing.
        ASSERT_TRUE(RunToolCommand(c.id, host));
        CMoveTool* tool = Tool();
        ASSERT_TRUE(tool) << c.id;
        EXPECT_EQ(tool->m_nToolType, c.toolType) << c.id << " the tool is current either way";
        EXPECT_EQ(tool->m_fAngle, c.angle) << c.id << ' ' << c.accept;
        EXPECT_EQ(settings.m_nMirrorMode, c.mirrorMode) << c.id << ' ' << c.accept;
        EXPECT_EQ(tool->m_settings.m_nMirrorMode, c.mirrorMode) << c.id << ' ' << c.accept;
        EXPECT_EQ(settings.m_nFlip, c.flip) << c.id << ' ' << c.accept;
        EXPECT_EQ(tool->m_settings.m_nFlip, c.flip) << c.id << ' ' << c.accept;
    }
}

TEST_F(ToolCommandsTest, MirrorModeRepaintsEveryViewAndNeedsTheMirrorTool)
{
    // Against a command without a preset, every view repaints once more.
    const auto repaints = [this](UINT id) {
        // Choosing a tool may itself repaint, so the counters are cleared after it and hold only
        // what the command caused.
        Choose(kSelMove);
        for (auto& view : views)
            view->invalidations = 0;
        CRecordingHost host(doc.get());
        EXPECT_TRUE(RunToolCommand(id, host));
        std::vector<int> counts;
        for (auto& view : views)
            counts.push_back(view->invalidations);
        return counts;
    };
    const std::vector<int> roll = repaints(toolcmd::kRoll);
    const std::vector<int> mirror = repaints(toolcmd::kMirrorReflect);
    ASSERT_EQ(roll.size(), mirror.size());
    // The count is compared per view and relative to the roll command: where roll repaints a view
    // n times, the mirror preset must give n + 1.
    for (std::size_t k = 0; k < roll.size(); ++k)
        EXPECT_EQ(mirror[k], roll[k] + 1) << k;

    // The current tool is not the mirror tool (the tool box chose another meanwhile): the
    // settings stay as they are.
    GetToolSettings()->m_nMirrorMode = 1;
    Choose(kRotate);
    // The preset is applied directly because RunToolCommand would first make the mirror tool
    // current, and the mismatch could not arise.
    EXPECT_FALSE(ApplyToolPreset(*FindToolCommand(toolcmd::kMirrorSame), doc.get()));
    EXPECT_EQ(GetToolSettings()->m_nMirrorMode, 1);
    EXPECT_FALSE(ApplyToolPreset(*FindToolCommand(toolcmd::kRotateLeft), nullptr));
}

TEST_F(ToolCommandsTest, TheBlockGoesOverToTheChosenTool)
{
    Choose(kSelMove);
    Drag({{2, 1}, {5, 4}});
    // Without a floating block before the command, the rectangle check below would say nothing
    // about a block being handed over.
    ASSERT_TRUE(Tool()->HasFloatingBitmap());
    CRecordingHost host(doc.get());
    ASSERT_TRUE(RunToolCommand(toolcmd::kRotateRight, host));
    RECT sel{};
    Tool()->GetSelRect(&sel);
    EXPECT_EQ(Tool()->m_nToolType, kRotate);
    EXPECT_EQ(sel.left, 2);
    EXPECT_EQ(sel.top, 1);
    EXPECT_EQ(sel.right, 5);
    EXPECT_EQ(sel.bottom, 4);
    EXPECT_EQ(Tool()->m_fAngle, 90.0f) << "the factory's angle 0 comes first, the preset after it";
}

} // namespace
