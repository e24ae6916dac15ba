/*
 * Looks up tool-option commands in one table that pairs a command id with its action, its enabled
 * rule and its checked rule. Running a command calls the row's action, which edits the shared
 * drawing settings and returns a bit mask; the caller then copies the settings into the document's
 * current tool and repaints the views as the mask asks. Asking for a command's state goes through
 * the same row but hands its rules const data. The helpers at the end turn angles and font sizes
 * into the values that the controls show or keep.
 */
#include "document/ToolOptionCommands.h"

#include "document/SockDoc.h"
#include "tools/MoveTool.h"
#include "tools/Rotate.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <cmath>

using namespace toolopt;

namespace {

// What an action did: 0 refused (nothing changed); otherwise done, and whether the settings go
// into the current tool and the views repaint.
constexpr unsigned kDone = 1;
constexpr unsigned kPush = 2;
constexpr unsigned kUpdate = 4;
constexpr unsigned kPushUpdate = kDone | kPush | kUpdate;

// Built for one call and holds only references and a raw pointer, so an action must not keep it.
// The tool is null when the document has none.
struct RunContext
{
    UINT id;
    CSockDoc& doc;
    ToolSettingsEx& s;
    CMoveTool* tool;
    const ToolOptionValue& value;
};

// The read-only counterpart for the rules: they are asked again and again, so asking must not
// change the settings or the document.
struct StateContext
{
    UINT id;
    const CSockDoc& doc;
    const ToolSettingsEx& s;
    const CMoveTool* tool;
};

using Action = unsigned (*)(RunContext&);
using Rule = bool (*)(const StateContext&);

// The members are plain function pointers, so a lambda in the table cannot capture anything;
// whatever it needs has to come through the context.
struct Row
{
    UINT id;
    Action run;      // null: no action (a display)
    Rule enabled;    // null: enabled
    Rule checked;    // null: not checkable
};

BYTE Toggled(BYTE flag) { return flag ? 0 : 1; }

// The shape tools (rectangle, ellipse, rounded rectangle, rhombus) are the tool box's choice.
bool ShapeToolChosen(const StateContext&)
{
    const int id = DocumentShell().ToolBoxToolId();
    // Relies on the ids of the four shape tools being consecutive, with rectangle lowest and
    // rhombus highest.
    return id >= tooltype::kRectangle && id <= tooltype::kRhomb;
}
bool HasTool(const StateContext& c) { return c.tool != nullptr; }

// Surrounding blanks are dropped, so " 12 " gives 12; an empty text, "12a", 0 and 65536 are
// refused. The new length is not pushed into the current tool.
unsigned SetDashLength(RunContext& c)
{
    bool ok = false;
    const int length = c.value.text.trimmed().toInt(&ok, 10);
    if (!ok || length < 1 || length > kMaxDashLength)
        return 0; // the old length stays
    c.s.m_nDashOn = length;
    return kDone;
}

unsigned ChooseDash(RunContext& c)
{
    const int k = c.value.index;
    if (k <= 0) {
        // Solid; the tool takes it with its next mouse action.
        c.s.m_nDashStyle = 0;
        return kDone;
    }
    // Item 0 is the solid line, so item k stands for pair k - 1: with three pairs, item 3 takes
    // the last one and item 4 is refused.
    if (std::size_t(k - 1) >= c.s.m_arrDashPairs.size())
        return 0;
    // Style 5 is also what the rule of the dash length edit tests, so choosing a pair is what
    // enables that edit.
    c.s.m_nDashStyle = 5;
    c.s.m_nDashOn = c.s.m_arrDashPairs[std::size_t(k - 1)].first;
    c.s.m_nDashOff = c.s.m_arrDashPairs[std::size_t(k - 1)].second;
    return kDone | kPush;
}

unsigned ToggleTransparent(RunContext& c)
{
    const bool on = !c.s.m_bBitmapTransparent;
    // White moves to the unmarked colours while transparency is on, and back.
    c.s.SetBitmapTransparent(on);
    c.doc.m_bColourMarked[0] = on ? 0 : 1;
    return kDone | kPush;
}

unsigned SetFontName(RunContext& c)
{
    c.s.m_lf.SetFaceName(c.value.text);
    return kPushUpdate;
}

unsigned SetFontSize(RunContext& c)
{
    const int twips = c.value.data;
    // Every check comes before the first write, so a refused size leaves both the height and the
    // combo position as they were.
    if (twips < kMinFontTwips || twips > kMaxFontTwips || c.value.dpiY <= 0 || !c.doc.GetView(0))
        return 0;
    c.s.m_lf.lfHeight = FontHeightFromTwips(twips, c.value.dpiY);
    c.s.m_nFontSizeIndex = c.value.index;
    return kPushUpdate;
}

unsigned SetText(RunContext& c)
{
    QString text = c.value.text.left(kTextEditMaxChars);
    // A character outside the basic plane is kept whole or not at all.
    if (text.size() == kTextEditMaxChars && text.back().isHighSurrogate())
        text.chop(1);
    c.s.SetText(text);
    return kPushUpdate;
}

unsigned ToggleVerticalText(RunContext& c)
{
    // Windows measures these two fields in tenths of a degree, so 2700 is 270 degrees. Any
    // orientation other than 0 goes back to 0.
    const LONG turn = c.s.m_lf.lfOrientation == 0 ? 2700 : 0;
    c.s.m_lf.lfEscapement = c.s.m_lf.lfOrientation = turn;
    c.s.m_bTextRotate = 0;
    c.s.m_fTextAngle = c.s.m_fTextAngle == 90 ? 0.0f : 90.0f;
    return kPushUpdate;
}

// Switching in either direction also clears the angle and the font's turn, so vertical text does
// not carry over into rotation by mouse or out of it.
unsigned ToggleTextRotate(RunContext& c)
{
    c.s.m_bTextRotate = Toggled(c.s.m_bTextRotate);
    c.s.m_fTextAngle = 0;
    c.s.m_lf.lfEscapement = c.s.m_lf.lfOrientation = 0;
    return kPushUpdate;
}

unsigned ToggleRotateByMouse(RunContext& c)
{
    c.s.m_bManualRotate = Toggled(c.s.m_bManualRotate);
    if (c.tool) {
        // Copied here rather than through kPush because the tool's angle and its own switch have
        // to change along with the settings.
        c.tool->m_settings = static_cast<const ToolSettings&>(c.s);
        c.tool->m_fAngle = 0;
        c.tool->m_settings.m_bManualRotate = c.s.m_bManualRotate;
        // The rotate tool's own switch: the angle follows the mouse from now on, or no longer.
        if (auto* rotate = dynamic_cast<CRotate*>(c.tool))
            rotate->m_bRotating = c.s.m_bManualRotate ? 1 : 0;
    }
    return kDone | kUpdate;
}

// Data 0 sets the angle back to 0; any other item turns the block further from where it stands. A
// tool at 350 degrees given 15 reaches 365, which is stored as 5.
unsigned ChooseRotation(RunContext& c)
{
    // The enabled rule greys the combo without a tool, but running a command does not consult that
    // rule, so the action checks for itself.
    if (!c.tool)
        return 0;
    const double angle = c.value.data == 0 ? 0.0 : double(c.tool->m_fAngle) + c.value.data;
    c.tool->m_fAngle = float(NormalisedAngle(angle));
    return kDone | kUpdate;
}

// The commands whose value follows from their id within a run of ids.
int WidthOf(UINT id) { return int(id - kLineWidthFirst) + 1; }
int PivotOf(UINT id) { return int(id - kPivotTopLeft); }
int FillSourceOf(UINT id) { return int(id - kFillSourceColour); }
// The ids do not follow the order of the modes (2025 is mode 0, 2023 mode 1, 2024 mode 2), so they
// are compared instead of subtracted.
int FillModeOf(UINT id) { return id == kNoFill ? 0 : id == kForegroundFill ? 1 : 2; }
int MoveDirOf(UINT id) { return id == kMoveLeftRight ? 1 : id == kMoveUpDown ? 2 : 3; }
// 2001 to 2004 give 0 to 3; kind 3, the fixed angle, is the one that enables the angle combo.
int LineKindOf(UINT id) { return int(id - kLineFree); }

// One row per command: its action and its update rule.
std::vector<Row> MakeRows()
{
    std::vector<Row> rows;
    const auto add = [&rows](UINT id, Action run, Rule enabled, Rule checked) { rows.push_back({id, run, enabled, checked}); };

    // One pair of lambdas serves the whole run of ids: each works out its value from the id in the
    // context, not from the loop variable.
    for (UINT id = kLineFree; id <= kLineFixedAngle; ++id)
        add(id, [](RunContext& c) { c.s.m_nLineKind = LineKindOf(c.id); return kDone; }, nullptr,
            [](const StateContext& c) { return c.s.m_nLineKind == LineKindOf(c.id); });
    add(kLineAngleCombo, [](RunContext& c) { c.s.m_dLineAngle = c.value.data; return kDone | kPush; },
        [](const StateContext& c) { return c.s.m_nLineKind == 3; }, nullptr);
    add(kDashCombo, ChooseDash, nullptr, nullptr);
    add(kDashLengthEdit, SetDashLength, [](const StateContext& c) { return c.s.m_nDashStyle == 5; }, nullptr);
    for (UINT id = kLineWidthFirst; id <= kLineWidthLast; ++id)
        add(id, [](RunContext& c) { c.s.m_nLineWidth = WidthOf(c.id); return kDone; }, nullptr,
            [](const StateContext& c) { return c.s.m_nLineWidth == WidthOf(c.id); });
    add(kBitmapTransparent, ToggleTransparent, nullptr,
        [](const StateContext& c) { return c.s.m_bBitmapTransparent != 0; });

    // With fill mode 0 the outline shows as checked even when its flag is off.
    add(kOutline, [](RunContext& c) { c.s.m_bOutline = Toggled(c.s.m_bOutline); return kDone | kPush; }, nullptr,
        [](const StateContext& c) { return c.s.m_bOutline != 0 || c.s.m_nFillMode == 0; });
    for (UINT id : {kNoFill, kForegroundFill, kBackgroundFill})
        add(id,
            [](RunContext& c) {
                c.s.m_nFillMode = BYTE(FillModeOf(c.id));
                c.s.m_bFilled = c.s.m_nFillMode != 0 ? 1 : 0;
                // Each fill choice switches the outline back on, whatever it was before.
                c.s.m_bOutline = 1;
                return kDone | kPush;
            },
            ShapeToolChosen, [](const StateContext& c) { return c.s.m_nFillMode == FillModeOf(c.id); });

    // Bit 0 is left-right and bit 1 is up-down, and they toggle independently: up-down gives 2,
    // left-right then makes it 3, and up-down again leaves 1. The text flips below use their own
    // field in the same way.
    add(kNoFlip, [](RunContext& c) { c.s.m_nFlip = 0; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nFlip & 3) == 0; });
    add(kFlipUpDown, [](RunContext& c) { c.s.m_nFlip ^= 2; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nFlip & 2) != 0; });
    add(kFlipLeftRight, [](RunContext& c) { c.s.m_nFlip ^= 1; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nFlip & 1) != 0; });
    for (UINT id : {kMoveUpDown, kMoveLeftRight, kMoveAny})
        add(id, [](RunContext& c) { c.s.m_nMoveDir = MoveDirOf(c.id); return kPushUpdate; }, nullptr,
            [](const StateContext& c) { return c.s.m_nMoveDir == MoveDirOf(c.id); });
    for (UINT id = kFillSourceColour; id <= kFillSourceTemplate; ++id)
        add(id, [](RunContext& c) { c.s.m_nFillSource = FillSourceOf(c.id); return kPushUpdate; }, nullptr,
            [](const StateContext& c) { return c.s.m_nFillSource == FillSourceOf(c.id); });

    add(kFontName, SetFontName, nullptr, nullptr);
    add(kFontSize, SetFontSize, nullptr, nullptr);
    // A weight other than FW_BOLD, such as 600, counts as not bold, so the first press makes it
    // bold.
    add(kBold, [](RunContext& c) { c.s.m_lf.lfWeight = c.s.m_lf.lfWeight == FW_BOLD ? FW_NORMAL : FW_BOLD; return kPushUpdate; },
        nullptr, [](const StateContext& c) { return c.s.m_lf.lfWeight == FW_BOLD; });
    add(kItalic, [](RunContext& c) { c.s.m_lf.lfItalic = Toggled(c.s.m_lf.lfItalic); return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return c.s.m_lf.lfItalic != 0; });
    add(kUnderline, [](RunContext& c) { c.s.m_lf.lfUnderline = Toggled(c.s.m_lf.lfUnderline); return kPushUpdate; },
        nullptr, [](const StateContext& c) { return c.s.m_lf.lfUnderline != 0; });
    add(kStrikeOut, [](RunContext& c) { c.s.m_lf.lfStrikeOut = Toggled(c.s.m_lf.lfStrikeOut); return kPushUpdate; },
        nullptr, [](const StateContext& c) { return c.s.m_lf.lfStrikeOut != 0; });
    add(kVerticalText, ToggleVerticalText, nullptr, [](const StateContext& c) {
        // Either sign of a turn is enough, the font's orientation or the angle of 90, but rotation
        // by mouse takes precedence and unchecks the command.
        return (c.s.m_lf.lfOrientation == 2700 || c.s.m_fTextAngle == 90) && !c.s.m_bTextRotate;
    });
    add(kTextRotateByMouse, ToggleTextRotate, nullptr, [](const StateContext& c) { return c.s.m_bTextRotate != 0; });
    add(kTextNoFlip, [](RunContext& c) { c.s.m_nTextFlip = 0; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nTextFlip & 3) == 0; });
    add(kTextFlipHorizontal, [](RunContext& c) { c.s.m_nTextFlip ^= 1; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nTextFlip & 1) != 0; });
    add(kTextFlipVertical, [](RunContext& c) { c.s.m_nTextFlip ^= 2; return kPushUpdate; }, nullptr,
        [](const StateContext& c) { return (c.s.m_nTextFlip & 2) != 0; });
    add(kTextEdit, SetText, nullptr, nullptr);

    add(kRotateByMouse, ToggleRotateByMouse, nullptr, [](const StateContext& c) { return c.s.m_bManualRotate != 0; });
    add(kRotationCombo, ChooseRotation, HasTool, nullptr);
    // With no action, running this id returns false; with no rule, it still counts as enabled when
    // there is a document.
    add(kAngleDisplay, nullptr, nullptr, nullptr);
    for (UINT id = kPivotTopLeft; id <= kPivotCentre; ++id)
        add(id, [](RunContext& c) { c.s.m_nPivot = PivotOf(c.id); return kPushUpdate; }, nullptr,
            [](const StateContext& c) { return c.s.m_nPivot == PivotOf(c.id); });

    add(kPickForeground, [](RunContext& c) { c.s.m_bPickForeground = 1; return kDone; }, nullptr,
        [](const StateContext& c) { return c.s.m_bPickForeground == 1; });
    add(kPickBackground, [](RunContext& c) { c.s.m_bPickForeground = 0; return kDone; }, nullptr,
        [](const StateContext& c) { return c.s.m_bPickForeground == 0; });
    return rows;
}

// Built on first use and not changed afterwards, so the row pointers that FindRow hands out stay
// valid.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = MakeRows();
    return rows;
}

const Row* FindRow(UINT id)
{
    for (const Row& row : Rows())
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace

const std::vector<UINT>& ToolOptionCommandIds()
{
    static const std::vector<UINT> ids = [] {
        std::vector<UINT> out;
        for (const Row& row : Rows())
            out.push_back(row.id);
        return out;
    }();
    return ids;
}

// True for the angle display as well, although running that id does nothing.
bool IsToolOptionCommand(UINT id)
{
    return FindRow(id) != nullptr;
}

bool RunToolOptionCommand(CSockDoc* doc, UINT id, const ToolOptionValue& value)
{
    const Row* row = FindRow(id);
    if (!doc || !row || !row->run)
        return false;
    ToolSettingsEx& settings = *GetToolSettings();
    CMoveTool* tool = doc->GetTool();
    RunContext context{id, *doc, settings, tool, value};
    const unsigned effect = row->run(context);
    // Zero has to mean that the action changed nothing, because both the push and the repaint are
    // skipped. A new action should therefore check its value before it writes.
    if (effect == 0)
        return false;
    // The tool keeps its own copy of the ToolSettings part, so a change without kPush does not
    // reach an existing tool from here.
    if ((effect & kPush) && tool)
        tool->m_settings = static_cast<const ToolSettings&>(settings);
    if (effect & kUpdate)
        for (IDocumentView* view : doc->m_pViews)
            if (view)
                view->Invalidate();
    return true;
}

// The early return hands back the defaults: disabled, not checkable, combo index -1. The index
// also stays -1 when there is no tool whose angle could be shown.
CommandState ToolOptionCommandState(const CSockDoc* doc, UINT id)
{
    CommandState state;
    const Row* row = FindRow(id);
    if (!doc || !row)
        return state;
    const StateContext context{id, *doc, *GetToolSettings(), doc->GetTool()};
    state.enabled = !row->enabled || row->enabled(context);
    state.checkable = row->checked != nullptr;
    state.checked = state.checkable && row->checked(context);
    if (context.tool && id == kRotationCombo)
        state.comboIndex = RotationComboIndex(context.tool->m_fAngle);
    if (context.tool && id == kAngleDisplay)
        state.text = RotationAngleText(context.tool->m_fAngle);
    return state;
}

QString LineWidthButtonText(int width)
{
    return QStringLiteral("%1px").arg(width);
}

double NormalisedAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // fmod keeps the sign of its first argument: -375 gives -15, which the next step turns into
    // 345.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 once 360 is added, which
    // would break the upper bound.
    return a >= 360.0 ? 0.0 : a;
}

// The sign is chosen by the whole degrees, so 180.5 still reads "+180.5" while 181 reads "-179.0".
QString RotationAngleText(double angle)
{
    const double a = NormalisedAngle(angle);
    const int whole = int(a);
    if (whole >= 0 && whole <= 180)
        return QString::asprintf("+%.1f", a);
    return QString::asprintf("-%.1f", 360.0 - a);
}

// The fraction is cut off, not rounded: 45.7 is looked up as 45. An angle that is not in the list
// gives the list's size, which is the position just after its last entry.
int RotationComboIndex(double angle)
{
    const ToolSettingsEx& settings = *GetToolSettings();
    const int position = settings.GetRotationAngleIndex(WORD(int(NormalisedAngle(angle))));
    return position >= 0 ? position : int(settings.m_setRotationAngles.size());
}

// Negative values other than -2 count as usable and are returned as they are. With a previous size
// of 240, a current size of 19 gives 240 and 20 gives 20.
int KeptFontSizeTwips(int currentTwips, int previousTwips)
{
    const bool unusable = currentTwips == -2 || (currentTwips >= 0 && currentTwips <= 19) || currentTwips > kMaxFontTwips;
    return unusable ? previousTwips : currentTwips;
}
