/*
 * Turns a menu command id into a block tool with its starting option. A fixed table pairs each id
 * with a tool type, the resources of its options pane and a preset; the runner looks up the row,
 * takes the host through its steps, then writes the preset into the shared settings, the
 * document's current tool, or both. The preset has to come last, because it is applied only when
 * the current tool is already of the row's type.
 */
#include "document/ToolCommands.h"

#include "document/SockDoc.h"
#include "tools/MoveTool.h"
#include "tools/Rotate.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

namespace {

using tooltype::kFlip;
using tooltype::kMirrorV;
using tooltype::kMultipleCopy;
using tooltype::kRoll;
using tooltype::kRotate;
using tooltype::kSelectCopy;

} // namespace

const std::vector<ToolCommandRow>& ToolCommandTable()
{
    // Ids may share a tool type and differ only in the preset value: the three rotations all use
    // kRotate, with 90, 270 and 180 degrees. In each row the toolcmd name is the command id and
    // the plain name is the tool type, even where both are spelt alike.
    static const std::vector<ToolCommandRow> rows = {
        {toolcmd::kMultipleCopy, kMultipleCopy, 0, 0, 0, 0, ToolPreset::None, 0},
        {toolcmd::kSelectCopy, kSelectCopy, 292, 301, 321, 322, ToolPreset::None, 0},
        {toolcmd::kMirrorSame, kMirrorV, 293, 308, 328, 340, ToolPreset::MirrorMode, 0},
        {toolcmd::kMirrorReflect, kMirrorV, 293, 308, 328, 340, ToolPreset::MirrorMode, 1},
        {toolcmd::kRotateRight, kRotate, 2028, 311, 331, 343, ToolPreset::Angle, 90},
        {toolcmd::kRotateLeft, kRotate, 2028, 311, 331, 343, ToolPreset::Angle, 270},
        {toolcmd::kRotate180, kRotate, 2028, 311, 331, 343, ToolPreset::Angle, 180},
        {toolcmd::kFlipHorizontal, kFlip, 2032, 309, 329, 341, ToolPreset::Flip, 1},
        {toolcmd::kFlipVertical, kFlip, 2032, 309, 329, 341, ToolPreset::Flip, 2},
        {toolcmd::kRoll, kRoll, 2035, 310, 330, 342, ToolPreset::None, 0},
    };
    return rows;
}

const ToolCommandRow* FindToolCommand(UINT id)
{
    for (const ToolCommandRow& row : ToolCommandTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

bool ApplyToolPreset(const ToolCommandRow& row, CSockDoc* doc)
{
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool || tool->m_nToolType != row.toolType)
        return false;
    ToolSettingsEx& settings = *GetToolSettings();
    switch (row.preset) {
    case ToolPreset::None:
        return false;
    case ToolPreset::MirrorMode:
        settings.m_nMirrorMode = BYTE(row.value);
        // The tool has settings of its own, so the new mode must be written there as well as in
        // the shared settings.
        tool->m_settings = static_cast<const ToolSettings&>(settings);
        for (IDocumentView* view : doc->m_pViews)
            if (view)
                view->Invalidate();
        return true;
    case ToolPreset::Flip:
        settings.m_nFlip = row.value;
        tool->m_settings = static_cast<const ToolSettings&>(settings);
        return true;
    case ToolPreset::Angle:
        tool->m_fAngle = float(row.value);
        // The chosen angle stands: with turning by the mouse on, the next mouse move would
        // otherwise replace it before the block could be placed.
        if (auto* rotate = dynamic_cast<CRotate*>(tool))
            rotate->m_bRotating = 0;
        return true;
    }
    return false;
}

bool RunToolCommand(UINT id, IToolCommandHost& host)
{
    const ToolCommandRow* row = FindToolCommand(id);
    if (!row)
        return false;
    // A refusal only withholds the preset: the pane and the tool still change, and the command
    // still counts as handled.
    const bool accepted = host.SelectToolBoxButton(row->toolType);
    // The options pane is made again only when it shows another tool's toolbar; for multiple
    // copy that is the empty pane.
    if (host.OptionsPaneToolbar() != row->toolbarId)
        host.CreatePropertiesBar(row->toolbarId, row->cold, row->disabled, row->hot);
    host.SelectTool(row->toolType);
    if (accepted)
        ApplyToolPreset(*row, host.Document());
    return true;
}
