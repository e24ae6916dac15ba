#include "shell/SettingsCommands.h"

#include "document/SockDoc.h"
#include "tools/MoveTool.h"
#include "tools/TemplateShapes.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>

using namespace settingscmd;

namespace {

CMoveTool* CurrentTool(const SettingsCommandContext& context)
{
    return context.doc ? context.doc->GetTool() : nullptr;
}

// The settings go into the current tool when it is of the type.
void PushFor(const SettingsCommandContext& context, int type)
{
    if (CMoveTool* tool = CurrentTool(context); tool && tool->m_nToolType == type)
        tool->m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
}

bool ShapeFillTool(int toolId)
{
    return toolId == tooltype::kFillFlood || (toolId >= tooltype::kRectangle && toolId <= tooltype::kRhomb);
}

} // namespace

const std::vector<UINT>& CSettingsCommands::Ids()
{
    static const std::vector<UINT> ids = {kTemplateFill, kMesh,        kMesh + 1, kMosaic,   kRatioCombo, kRows,
                                          kColumns,      kCountEdit,   kSingleView, kLinear, kArray,      kMirrorHalf,
                                          kMirrored};
    return ids;
}

bool CSettingsCommands::Handles(UINT id)
{
    const std::vector<UINT>& ids = Ids();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool CSettingsCommands::TemplateShapesEnabled(const SettingsCommandContext& context)
{
    return context.hasActiveView && ShapeFillTool(context.toolBoxToolId);
}

SettingsCommandResult CSettingsCommands::Run(UINT id, const SettingsCommandContext& context, const ToolOptionValue& value)
{
    ToolSettingsEx& s = *GetToolSettings();
    switch (id) {
    case kTemplateFill:
        s.m_nFillMode = 4;
        s.m_bFilled = 1;
        s.m_bOutline = 1;
        break;
    case kMesh:
    case kMesh + 1:
    case kMosaic:
        s.m_nRubberShape = BYTE(id - kMesh);
        PushFor(context, tooltype::kRubber);
        break;
    case kRatioCombo:
        // A combo without a selection chooses nothing.
        if (value.index < 0 || value.index >= int(std::size(kRubberRatioPresets)))
            return SettingsCommandResult::NotHandled;
        s.SetRubberRatioPreset(value.index);
        PushFor(context, tooltype::kRubber);
        break;
    case kRows:
    case kColumns:
        s.m_bColumns = BYTE(id - kRows);
        PushFor(context, tooltype::kInsertNullRow);
        break;
    case kCountEdit: {
        bool ok = false;
        const int count = value.text.trimmed().toInt(&ok, 10);
        if (!ok || count < 0 || count > kMaxInsertCount) {
            if (!m_bWarnOnce)
                return SettingsCommandResult::CountRefused;
            m_bWarnOnce = false;
            return SettingsCommandResult::CountTooLarge;
        }
        s.m_nInsertCount = BYTE(count);
        PushFor(context, tooltype::kInsertNullRow);
        m_bWarnOnce = true;
        break;
    }
    case kSingleView:
        s.m_bSingleView = s.m_bSingleView ? 0 : 1;
        break;
    case kLinear:
    case kArray:
        s.m_nCopyMode = BYTE(id - kLinear);
        PushFor(context, tooltype::kSelectCopy);
        break;
    case kMirrorHalf:
    case kMirrored:
        s.m_nMirrorMode = BYTE(id - kMirrorHalf);
        if (CMoveTool* tool = CurrentTool(context); tool && tool->m_nToolType == tooltype::kMirrorV) {
            tool->m_settings = static_cast<const ToolSettings&>(s);
            tool->m_bCaptured = 1; // its block is drawn again
            for (IDocumentView* view : context.doc->m_pViews)
                if (view)
                    view->Invalidate();
        }
        break;
    default:
        return SettingsCommandResult::NotHandled;
    }
    return SettingsCommandResult::Done;
}

CommandState CSettingsCommands::State(UINT id, const SettingsCommandContext& context)
{
    const ToolSettingsEx& s = *GetToolSettings();
    CommandState state;
    if (!Handles(id))
        return state;
    state.enabled = true;
    state.checkable = id != kRatioCombo && id != kCountEdit;
    switch (id) {
    case kTemplateFill:
        state.enabled = TemplateShapesEnabled(context);
        state.checked = s.m_nFillMode == 4;
        break;
    case kMesh:
    case kMesh + 1:
    case kMosaic: state.checked = s.m_nRubberShape == id - kMesh; break;
    case kRows:
    case kColumns: state.checked = s.m_bColumns == id - kRows; break;
    case kSingleView: state.checked = s.m_bSingleView != 0; break;
    case kLinear:
    case kArray: state.checked = s.m_nCopyMode == id - kLinear; break;
    case kMirrorHalf:
    case kMirrored: state.checked = s.m_nMirrorMode == id - kMirrorHalf; break;
    default: break;
    }
    return state;
}

void ChooseTemplateShape(ToolSettings& settings, int size, int shape)
{
    if (size < SHAPE_MIN_SIZE || size > SHAPE_MAX_SIZE || shape < 0 || shape >= SHAPES_PER_SIZE)
        return;
    settings.m_nTemplateSize = BYTE(size);
    settings.m_nTemplateShape = BYTE(shape);
    if (settings.m_nFillMode != 4) {
        settings.m_nFillMode = 4;
        settings.m_bFilled = 1;
        settings.m_bOutline = 1;
    }
}

bool IsCurrentTemplateShape(const ToolSettings& settings, int size, int shape)
{
    return settings.m_nTemplateSize == size && settings.m_nTemplateShape == shape;
}
