/*
 * Carries out the commands that change one drawing setting and works out how their buttons look.
 * Run writes to the global settings object; the copy, border, rubber, insert-row and mirror
 * commands then also copy it into the document's current tool if that tool is of the matching
 * type. State reads the same object together with the tool chosen in the tool box, so it reflects
 * a change the next time it is asked. Many choices are stored as the distance of the command id
 * from the first id of its group, which ties Run and State to consecutive ids.
 */
#include "shell/SettingsCommands.h"

#include "document/SockDoc.h"
#include "tools/MoveTool.h"
#include "tools/TemplateShapes.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>

using namespace settingscmd;

namespace {

// Null without a document, and possibly null with one, so callers test the result.
CMoveTool* CurrentTool(const SettingsCommandContext& context)
{
    return context.doc ? context.doc->GetTool() : nullptr;
}

// The settings go into the current tool when it is of the type.
void PushFor(const SettingsCommandContext& context, int type)
{
    // The whole ToolSettings base part is copied, not just the field that changed; what
    // ToolSettingsEx adds stays behind. A tool of another type keeps the settings it has.
    if (CMoveTool* tool = CurrentTool(context); tool && tool->m_nToolType == type)
        tool->m_settings = static_cast<const ToolSettings&>(*GetToolSettings());
}

// A range test: it relies on the shape tools having consecutive ids from kRectangle to kRhomb. A
// new tool id inside that span would count as a shape here.
bool ShapeTool(int toolId)
{
    return toolId >= tooltype::kRectangle && toolId <= tooltype::kRhomb;
}

bool ShapeFillTool(int toolId)
{
    return toolId == tooltype::kFillFlood || ShapeTool(toolId);
}

// The tools that draw with the pen width: the eraser, the pen, the line and the shapes.
bool WidthTool(int toolId)
{
    // The eraser is tested by itself, and the span from kFreePen to kEllipse again depends on the
    // order of the tool ids.
    return toolId == tooltype::kEreaser || (toolId >= tooltype::kFreePen && toolId <= tooltype::kEllipse);
}

// The tools whose lines have ends: the pen up to the curve.
bool LineEndTool(int toolId)
{
    return toolId >= tooltype::kFreePen && toolId <= tooltype::kCurveLine;
}

// Keeps the fill mode and the filled flag in step: mode 0 means not filled, 1 to 4 mean filled.
// The outline is switched on in each case, so an unfilled shape still has something to draw.
void SetFill(ToolSettingsEx& s, int mode)
{
    s.m_nFillMode = BYTE(mode);
    s.m_bFilled = mode != 0 ? 1 : 0;
    s.m_bOutline = 1;
}

void RedrawViews(const SettingsCommandContext& context)
{
    if (context.doc)
        for (IDocumentView* view : context.doc->m_pViews)
            if (view)
                view->Invalidate();
}

} // namespace

// Built once, at the first call. Handles searches this list and State answers through Handles, so
// a command added to the switches below must be listed here too or State reports it with the
// default state.
const std::vector<UINT>& CSettingsCommands::Ids()
{
    static const std::vector<UINT> ids = [] {
        std::vector<UINT> out = {kToggleGrid,      kWidthOne,       kRoundEnds,       kSquareEnds,  kPolygon,
                                 kNoFill,          kForegroundFill, kBackgroundFill,  kAreaPatternFill,
                                 kTemplateFill,    kCreateAreaPattern, kFloodRegion,  kFloodKeepColour,
                                 kMesh,            kMesh + 1,       kMosaic,          kRatioCombo,  kRows,
                                 kColumns,         kCountEdit,      kSingleView,      kLinear,      kArray,
                                 kMirrorHalf,      kMirrored};
        for (UINT id = kCopyAllColours; id <= kCopyOtherColours; ++id)
            out.push_back(id);
        for (UINT id = kMultiAllColours; id <= kMultiOtherColours; ++id)
            out.push_back(id);
        for (UINT id = kBorderAll; id <= kBorderRight; ++id)
            out.push_back(id);
        return out;
    }();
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

// Does not check whether the command is enabled; that is left to State. The settings are changed
// in place, and results other than Done mean that no drawing setting was changed.
SettingsCommandResult CSettingsCommands::Run(UINT id, const SettingsCommandContext& context, const ToolOptionValue& value)
{
    ToolSettingsEx& s = *GetToolSettings();
    switch (id) {
    case kToggleGrid:
        s.m_bShowGrid = s.m_bShowGrid ? 0 : 1;
        // The grid is part of what the views show, so they are invalidated at once.
        RedrawViews(context);
        break;
    case kWidthOne: s.m_nLineWidth = 1; break;
    case kRoundEnds: s.m_nLineCap = 2; break;
    case kSquareEnds: s.m_nLineCap = 1; break;
    case kPolygon: s.m_bPolygon = s.m_bPolygon ? 0 : 1; break;
    case kNoFill: SetFill(s, 0); break;
    case kForegroundFill: SetFill(s, 1); break;
    case kBackgroundFill: SetFill(s, 2); break;
    case kAreaPatternFill: SetFill(s, 3); break;
    case kTemplateFill: SetFill(s, 4); break;
    // Not a toggle: the flag follows whether the active view holds an area pattern, so running the
    // command without one clears it.
    case kCreateAreaPattern: s.m_bAreaPattern = context.viewHoldsAreaPattern ? 1 : 0; break;
    case kFloodRegion: s.m_nFloodMode = 0; break;
    case kFloodKeepColour:
        s.m_nFloodMode = 1;
        s.m_crKeep = CLR_INVALID; // no colour kept until one is picked
        break;
    case kCopyAllColours:
    case kCopyAllColours + 1:
    case kCopyOtherColours:
        // The offset is the stored value: 33240 gives 0, 33241 gives 1 and 33242 gives 2. State
        // compares with the same subtraction.
        s.m_nCopyColourScope = BYTE(id - kCopyAllColours);
        PushFor(context, tooltype::kSelectCopy);
        break;
    case kMultiAllColours:
    case kMultiAllColours + 1:
    case kMultiOtherColours:
        s.m_nColourScope = BYTE(id - kMultiAllColours);
        PushFor(context, tooltype::kMultipleCopy);
        break;
    case kBorderAll:
    case kBorderAll + 1:
    case kBorderAll + 2:
    case kBorderAll + 3:
    case kBorderRight:
        s.m_nBorderKind = BYTE(id - kBorderAll);
        PushFor(context, tooltype::kBorder);
        break;
    case kMesh:
    case kMesh + 1:
    case kMosaic:
        s.m_nRubberShape = BYTE(id - kMesh);
        PushFor(context, tooltype::kRubber);
        break;
    case kRatioCombo:
        // A combo without a selection chooses nothing; its last entry asks for the counts.
        if (value.index == kRubberRatioCustom)
            return SettingsCommandResult::CustomRatio;
        // The index is checked before use; -1, a combo without a selection, ends here.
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
        // Base 10 is fixed, so "010" is ten and "0x10" is refused. Blanks around the number are
        // allowed, while an empty text is not a number.
        const int count = value.text.trimmed().toInt(&ok, 10);
        if (!ok || count < 0 || count > kMaxInsertCount) {
            // The first bad text gives CountTooLarge, further ones give CountRefused, and a good
            // count arms the message again. Typing 150, 15x, 20, 150 gives CountTooLarge,
            // CountRefused, Done, CountTooLarge.
            if (!m_bWarnOnce)
                return SettingsCommandResult::CountRefused;
            m_bWarnOnce = false;
            return SettingsCommandResult::CountTooLarge;
        }
        // The range 0 to 100 checked above fits in a BYTE, so the cast loses nothing.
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
        // Written out instead of using PushFor, because the tool must also be marked and the views
        // redrawn when it is the mirror tool. A tool was found, so context.doc is not null in the
        // loop.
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

// Enabled states depend on the tool chosen in the tool box, not on the document's current tool.
// Commands without a rule of their own for it stay enabled.
CommandState CSettingsCommands::State(UINT id, const SettingsCommandContext& context)
{
    const ToolSettingsEx& s = *GetToolSettings();
    CommandState state;
    // An unknown id gets the default CommandState.
    if (!Handles(id))
        return state;
    const int t = context.toolBoxToolId;
    const bool view = context.hasActiveView;
    state.enabled = true;
    // These four have no lasting on or off state to show: a combo, an edit box and two commands
    // that just set a value.
    state.checkable = id != kRatioCombo && id != kCountEdit && id != kWidthOne && id != kCreateAreaPattern;
    switch (id) {
    case kToggleGrid: state.checked = s.m_bShowGrid != 0; break;
    case kWidthOne: state.enabled = WidthTool(t); break;
    case kRoundEnds:
    case kSquareEnds:
        state.enabled = LineEndTool(t);
        // The two buttons share one field, 2 for round and 1 for square, so at most one of them is
        // checked.
        state.checked = s.m_nLineCap == (id == kRoundEnds ? 2 : 1);
        break;
    case kPolygon:
        state.enabled = t == tooltype::kCurveLine;
        state.checked = s.m_bPolygon != 0;
        break;
    case kNoFill:
        state.enabled = view && ShapeTool(t);
        // Either sign of "not filled" is enough, since the mode and the flag are separate fields.
        state.checked = s.m_nFillMode == 0 || s.m_bFilled == 0;
        break;
    case kForegroundFill:
        state.enabled = view && ShapeFillTool(t);
        state.checked = s.m_nFillMode == 1;
        break;
    case kBackgroundFill:
        // The flood fill offers the background colour in flood mode 1 alone; the shape tools offer
        // it in either mode.
        state.enabled = view && (ShapeTool(t) || (t == tooltype::kFillFlood && s.m_nFloodMode == 1));
        state.checked = s.m_nFillMode == 2;
        break;
    case kAreaPatternFill:
        // Needs the pattern in the active view, a tool that can fill and the area-pattern flag set
        // by kCreateAreaPattern.
        state.enabled = context.viewHoldsAreaPattern && ShapeFillTool(t) && s.m_bAreaPattern != 0;
        // The flag is tested as well because clearing it leaves the fill mode at 3, and the button
        // must not stay checked then.
        state.checked = s.m_bAreaPattern != 0 && s.m_nFillMode == 3;
        break;
    case kTemplateFill:
        state.enabled = TemplateShapesEnabled(context);
        state.checked = s.m_nFillMode == 4;
        break;
    case kFloodRegion:
    case kFloodKeepColour:
        state.enabled = view && t == tooltype::kFillFlood;
        state.checked = s.m_nFloodMode == id - kFloodRegion;
        break;
    case kCopyAllColours:
    case kCopyAllColours + 1:
    case kCopyOtherColours: state.checked = s.m_nCopyColourScope == id - kCopyAllColours; break;
    case kMultiAllColours:
    case kMultiAllColours + 1:
    case kMultiOtherColours: state.checked = s.m_nColourScope == id - kMultiAllColours; break;
    case kBorderAll:
    case kBorderAll + 1:
    case kBorderAll + 2:
    case kBorderAll + 3:
    case kBorderRight: state.checked = s.m_nBorderKind == id - kBorderAll; break;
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

// Second half of the kRatioCombo command, to be called once the dialog's counts are in the global
// settings; the push then carries them to a current rubber tool.
void CSettingsCommands::ApplyCustomRatio(const SettingsCommandContext& context)
{
    GetToolSettings()->SetRubberRatioPreset(kRubberRatioCustom);
    PushFor(context, tooltype::kRubber);
}

// Works on the settings it is given and pushes nothing to a tool. A size or shape out of range
// changes nothing, so a bad pair cannot leave half a template behind.
void ChooseTemplateShape(ToolSettings& settings, int size, int shape)
{
    if (size < SHAPE_MIN_SIZE || size > SHAPE_MAX_SIZE || shape < 0 || shape >= SHAPES_PER_SIZE)
        return;
    settings.m_nTemplateSize = BYTE(size);
    settings.m_nTemplateShape = BYTE(shape);
    // When the template fill is already on, the filled and outline flags keep their values.
    if (settings.m_nFillMode != 4) {
        settings.m_nFillMode = 4;
        settings.m_bFilled = 1;
        settings.m_bOutline = 1;
    }
}

// Ignores the fill mode, so the last chosen template still matches while another fill is in use.
bool IsCurrentTemplateShape(const ToolSettings& settings, int size, int shape)
{
    return settings.m_nTemplateSize == size && settings.m_nTemplateShape == shape;
}
