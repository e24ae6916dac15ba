#include "document/ViewInput.h"

#include "common/ColorTable.h"
#include "document/ControlStrip.h"
#include "document/DocumentFrame.h"
#include "document/SockDoc.h"
#include "document/ToolOptionCommands.h"
#include "document/UndoHistory.h"
#include "document/ViewNavigation.h"
#include "tools/FreePen.h"
#include "tools/MoveTool.h"
#include "tools/TemplateShapes.h"
#include "tools/ToolIds.h"
#include "tools/ToolSettings.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace tooltype;

// The client whose wheel zooms and whose move tool pans the views.
constexpr int kPanClientId = 8;

IDocumentShell& Shell() { return DocumentShell(); }

ToolSettingsEx& Settings() { return *GetToolSettings(); }

// The tool takes the global settings (its copy of the moment the operation begins).
void CopySettings(CMoveTool& tool) { tool.m_settings = static_cast<const ToolSettings&>(Settings()); }

// The current tool when it works in the view: a tool of type -1 is kept for no view.
CMoveTool* ToolFor(const IInputView& view)
{
    const CSockDoc* doc = view.Document();
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool || tool->m_nToolType == kNone || !IsToolForView(view.Kind(), *tool))
        return nullptr;
    return tool;
}

// The current tool of the view's document (type -1 counts as none).
CMoveTool* CurrentTool(const IInputView& view)
{
    const CSockDoc* doc = view.Document();
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    return tool && tool->m_nToolType != kNone ? tool : nullptr;
}

bool IsStrip(const IInputView& view) { return view.Kind() == kControlStripKind; }

// The control strip takes in each column only the codes that column allows. A stroke there runs
// down the column it starts in, so the code it writes (colour: the stroke's colour) is checked
// against that column; a refused code is shown and nothing is drawn.
bool StripCodeAllowed(IInputView& view, COLORREF colour, int column)
{
    const int id = CheckStripValue(GetPaletteIndex(colour), column, Shell().CurrentMachineType());
    if (id == 0)
        return true;
    view.ShowStringMessage(UINT(id));
    return false;
}

// A press in the strip starts its stroke in the column the column commands chose (the strokes
// there run down the column they start in), whatever column the press is in; the row insertion
// and a press beside the strip's cells keep their cell.
POINT StripStrokeCell(const IInputView& view, const CMoveTool& tool, POINT cell)
{
    const CCellLayer& layer = view.Layers().m_bmpWork;
    if (!IsStrip(view) || tool.m_nToolType == kInsertNullRow || !layer.Contains(cell.x, cell.y))
        return cell;
    cell.x = StripStrokeColumn(int(Settings().m_nStripColumn), cell.x, layer.Width());
    return cell;
}

// A press that starts a stroke in the strip: the stroke writes the background with the right
// button and always with the eraser, else the foreground. The row and column insertion draws
// nothing and is not checked; neither is a press beside the strip's cells.
bool StripPressAllowed(IInputView& view, const CMoveTool& tool, bool rightButton, POINT cell)
{
    if (!IsStrip(view) || tool.m_nToolType == kInsertNullRow || !view.Layers().m_bmpWork.Contains(cell.x, cell.y))
        return true;
    const ToolSettingsEx& settings = Settings();
    const COLORREF colour = rightButton || tool.m_nToolType == kEreaser ? settings.m_crBack : settings.m_crFore;
    return StripCodeAllowed(view, colour, cell.x);
}

// A cell the pen or the eraser painted from the keyboard and is about to commit: in the strip its
// code must suit the cell's column. A refused cell is dropped (the tool is no longer ready).
bool StripKeyPaintAllowed(IInputView& view, CMoveTool& tool)
{
    auto* pen = dynamic_cast<CFreePen*>(&tool);
    if (!IsStrip(view) || !pen || !tool.m_bReady || pen->m_points.empty())
        return true;
    const ToolSettings& s = tool.m_settings;
    const COLORREF colour = tool.m_nToolType == kEreaser || s.m_nButton == 2 ? s.m_crBack : s.m_crFore;
    if (StripCodeAllowed(view, colour, pen->m_points.front().x))
        return true;
    tool.m_bReady = 0;
    pen->m_points.clear();
    return false;
}

// The template shape of the settings as cells: ink the foreground, ground the background.
CCellLayer TemplatePattern(const ToolSettingsEx& settings)
{
    const QImage picture = CreateShapeBitmap(settings.m_crBack, settings.m_nTemplateSize, settings.m_nTemplateShape,
                                             settings.m_pShapes, settings.m_crFore);
    if (picture.isNull())
        return {};
    const int ink = std::max(0, GetPaletteIndex(settings.m_crFore));
    const int ground = std::max(0, GetPaletteIndex(settings.m_crBack));
    CCellLayer pattern(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            pattern.Set(x, y, BYTE(picture.pixelIndex(x, y) == 0 ? ink : ground));
    return pattern;
}

bool IsTemplateFillType(int type)
{
    return type == kFillFlood || type == kRectangle || type == kEllipse || type == kRoundRect || type == kRhomb;
}

// Shows the colour context toolbar while the document's tool holds a floating block.
void ShowContextToolbarForTool(const CSockDoc& doc)
{
    const CMoveTool* tool = doc.GetTool();
    Shell().UpdateContextToolbar(tool && tool->HasFloatingBitmap());
}

int PatternWidth(const CSockDoc& doc) { return doc.m_pData ? int(std::min<DWORD>(doc.m_pData->m_nWidth, kMaxPatternWidth)) : 0; }
int PatternHeight(const CSockDoc& doc)
{
    return doc.m_pData ? int(std::min<DWORD>(doc.m_pData->m_nHeight, kMaxPatternHeight)) : 0;
}

// Sets one coordinate of a view's scroll position.
void SetScrollX(IInputView& view, int x) { view.SetScrollPos(QPoint(x, view.ScrollPos().y())); }
void SetScrollY(IInputView& view, int y) { view.SetScrollPos(QPoint(view.ScrollPos().x(), y)); }

// The left press of the tools that draw or select (every type without a row of its own).
void LButtonDownDrawing(IInputView& view, CSockDoc& doc, CMoveTool* tool, UINT flags, POINT cell)
{
    cell = StripStrokeCell(view, *tool, cell);
    if (!StripPressAllowed(view, *tool, false, cell))
        return;
    ToolSettingsEx& settings = Settings();
    const int type = tool->m_nToolType;
    tool->m_nViewKind = view.Kind();
    CopySettings(*tool);
    tool->OnLButtonDown(&view, flags, cell.x, cell.y);
    tool->m_pTarget = &view.Layers().m_bmpWork;

    if (IsTemplateFillType(type) && settings.m_nFillMode == 4)
        tool->SetPatternBitmap(TemplatePattern(settings));
    switch (type) {
    case kFillFlood: {
        if (settings.m_nFillSource == 1) {
            CCellLayer picture;
            if (!view.TakeClipboardFillPicture(picture))
                return;
            tool->m_hPicture = std::move(picture);
        } else if (settings.m_nFillSource == 2) {
            tool->SetPatternBitmap(TemplatePattern(settings));
        }
        // Nothing to fill: the cell cannot be read, or it already holds what the fill would put.
        const COLORREF c = viewinput::GetCellColour(view, cell.x, cell.y);
        if (c == CLR_INVALID || (settings.m_nFloodMode == 0 && c == settings.m_crFore) ||
            (settings.m_nFloodMode == 1 && c == settings.m_crKeep))
            tool->m_bReady = 0;
        viewinput::CommitToolAction(view);
        break;
    }
    case kText:
    case kInsertNullRow:
    case kBorder:
    case kReplaceColor:
        viewinput::CommitToolAction(view);
        break;
    case kMirrorV:
        tool->m_nLayerWidth = PatternWidth(doc);
        tool->m_nLayerHeight = PatternHeight(doc);
        tool->m_nViewKind = view.Kind();
        viewinput::CommitToolAction(view);
        break;
    case kSelectCopy:
        break;
    default:
        if (tool->m_bReady)
            viewinput::CommitToolAction(view);
        break;
    }
}

// The text tool was cancelled: its text is emptied as the text box's end handler empties it for
// an empty box (the settings and the current tool lose the text, so that the next click places
// nothing), and the view empties the box on screen.
void EndTextEdit(IInputView& view)
{
    view.EndTextEdit();
    if (CSockDoc* doc = view.Document())
        RunToolOptionCommand(doc, toolopt::kTextEdit, ToolOptionValue{});
}

// The tool's cancel path (Escape): the tool resets; the text tool's edit ends; the colour
// context toolbar follows what the tool still holds. False when the tool could not cancel.
bool ResetTool(IInputView& view, CSockDoc& doc, CMoveTool& tool)
{
    if (tool.Reset() == 0)
        return false;
    if (tool.m_nToolType == kText) {
        EndTextEdit(view);
        if (CMoveTool* current = CurrentTool(view))
            current->m_nViewKind = view.Kind();
    }
    ShowContextToolbarForTool(doc);
    return true;
}

// The tool's key path: Escape cancels, Enter finishes, then the keys the tool wants.
bool ToolKeyPath(IInputView& view, const ToolKeyMessage& message)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = CurrentTool(view);
    if (!doc || !tool || message.message != WM_KEYDOWN)
        return false;
    if (message.key == VK_CANCEL || message.key == VK_ESCAPE) {
        if (ResetTool(view, *doc, *tool)) {
            // The operation is over: the view keeps no capture for it.
            view.ReleaseMouseCapture();
            return true;
        }
    } else if (message.key == VK_RETURN && tool->m_nToolType != kFreePen) {
        // Enter reaches the tool once: a tool that took it without finishing is not asked again
        // (a second call would undo what the first one switched).
        if (tool->OnKey(message, &view) != 0) {
            if (tool->m_bReady && StripKeyPaintAllowed(view, *tool))
                viewinput::CommitToolAction(view);
            ShowContextToolbarForTool(*doc);
            return true;
        }
    }
    tool = CurrentTool(view);
    if (!tool || !tool->WantsKey(message))
        return false;
    const int handled = tool->OnKey(message, &view);
    // A tool that finished its action with the key (the pen painting a cell) is committed here,
    // after its handler has returned, never from inside it.
    if (handled != 0 && CurrentTool(view) == tool && tool->m_bReady && StripKeyPaintAllowed(view, *tool))
        viewinput::CommitToolAction(view);
    if (handled != 0 && Shell().HasMainWindow())
        ShowContextToolbarForTool(*doc);
    return handled != 0;
}

} // namespace

IInputView* InputViewOf(const CSockDoc& doc, int kind) { return dynamic_cast<IInputView*>(doc.GetView(kind)); }

namespace viewinput {

// ---------------------------------------------------------------------------------------------
// Cells and texts

POINT ClientToCell(const IInputView& view, QPoint point)
{
    const int z = std::max(1, view.CellSize());
    const QPoint scroll = view.ScrollPos();
    return POINT{(point.x() + scroll.x()) / z, (point.y() + scroll.y()) / z};
}

COLORREF GetCellColour(const IInputView& view, int col, int row)
{
    const int index = view.Layers().m_bmpWork.Get(col, row);
    return index < 0 ? CLR_INVALID : ColorTable[index];
}

QString GetCellText(const IInputView& view, int col, int row)
{
    return ::GetCellText(view.Kind(), view.Layers().m_bmpWork, view.Legend(), col, row, Shell().LastControlColumn());
}

QString SelectionSizeText(const CMoveTool& tool)
{
    int w = 0;
    int h = 0;
    switch (tool.m_nToolType) {
    case kLine:
    case kRectangle:
    case kEllipse:
    case kRoundRect:
    case kRhomb:
    case kRubber:
        if (!(tool.m_ptStart.x == -1 && tool.m_ptStart.y == -1) && !(tool.m_ptCur.x == -1 && tool.m_ptCur.y == -1)) {
            w = std::abs(tool.m_ptCur.x - tool.m_ptStart.x) + 1;
            h = std::abs(tool.m_ptCur.y - tool.m_ptStart.y) + 1;
        }
        break;
    default: {
        RECT rect{-1, -1, -1, -1};
        tool.GetSelRect(&rect);
        if (!(rect.left == -1 && rect.top == -1 && rect.right == -1 && rect.bottom == -1)) {
            w = std::abs(rect.right - rect.left) + 1;
            h = std::abs(rect.bottom - rect.top) + 1;
        }
        break;
    }
    }
    return qint64(w) * h != 0 ? QStringLiteral("%1 x %2").arg(w).arg(h) : QString();
}

// ---------------------------------------------------------------------------------------------
// Commit and colours

void CancelToolDrag(IInputView& view)
{
    if (!view.HasMouseCapture())
        return;
    if (CSockDoc* doc = view.Document())
        if (CMoveTool* tool = CurrentTool(view))
            ResetTool(view, *doc, *tool);
    view.ReleaseMouseCapture();
    view.Invalidate();
}

void UpdateCellStatus(IInputView& view, POINT cell)
{
    CSockDoc* doc = view.Document();
    IDocumentShell& shell = Shell();
    if (!doc || !shell.HasMainWindow())
        return;
    const COLORREF c = GetCellColour(view, cell.x, cell.y);
    if (c == CLR_INVALID)
        return;
    const bool coloured = FindLegendPos(view.Legend(), c) >= 0;
    const QRgb text = c == RGB(0, 0, 0) ? 0xFFFFFFFF : 0xFF000000;
    shell.SetCellStatus(QStringLiteral("(%1,%2) %3").arg(cell.x + 1).arg(cell.y + 1).arg(GetCellText(view, cell.x, cell.y)),
                        coloured, ColorRefToRgb(c), text);
    shell.SetInfoText(doc->GetCellInfoText(cell.x, cell.y));
}

void UpdateCellStatus(IInputView& view)
{
    const QPoint cursor = view.CursorPos();
    const QSize client = view.ClientSize();
    if (cursor.x() >= 0 && cursor.y() >= 0 && cursor.x() < client.width() && cursor.y() < client.height())
        UpdateCellStatus(view, ClientToCell(view, cursor));
}

bool CommitToolAction(IInputView& view)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = doc ? doc->GetTool() : nullptr;
    if (!tool || !tool->m_bReady)
        return false;
    const bool committed = doc->Editing().CommitToolAction(*doc, view.Kind());
    // A fill or any other action changes the cell under the cursor without a mouse move.
    if (committed)
        UpdateCellStatus(view);
    return committed;
}

void TakeLegendColours(IInputView& view)
{
    const ColourLegend& legend = view.Legend();
    if (legend.isEmpty())
        return;
    const auto colourAt = [&legend](int pos) {
        return pos >= 0 && pos < legend.size() ? COLORREF(legend[pos].m_crColor) : CLR_INVALID;
    };
    ToolSettingsEx& settings = Settings();
    settings.m_crFore = colourAt(view.ForeLegendPos());
    settings.m_crBack = colourAt(view.BackLegendPos());
    if (CSockDoc* doc = view.Document())
        if (CMoveTool* tool = doc->GetTool())
            CopySettings(*tool);
}

IInputView* ColourBarView(IInputView* view)
{
    const CSockDoc* doc = view ? view->Document() : nullptr;
    if (!doc)
        return view;
    const auto ready = [doc](int kind) -> IInputView* {
        IInputView* v = kind >= 0 && kind < kControlStripKind ? InputViewOf(*doc, kind) : nullptr;
        return v && v->IsInitialised() ? v : nullptr;
    };
    if (IInputView* target = ready(doc->GetFirstDrawTarget()))
        return target;
    if (!IsStrip(*view))
        return view;
    const IDocumentShell& shell = Shell();
    if (shell.ActiveViewDocument() == doc)
        if (IInputView* active = ready(shell.ActiveViewKind()))
            return active;
    return view;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void OnLButtonDown(IInputView& view, UINT flags, QPoint point)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = ToolFor(view);
    if (!doc || !tool)
        return;
    const POINT cell = ClientToCell(view, point);
    ToolSettingsEx& settings = Settings();
    settings.m_nButton = 1;
    tool->m_nCellSize = view.CellSize();
    IDocumentShell& shell = Shell();

    switch (tool->m_nToolType) {
    case kMoveMove:
        if (shell.IsLoopDialogVisible())
            shell.AddMainLoopSetting(cell.y + 1);
        else if (shell.CurrentClientId() == kPanClientId)
            view.m_ptHandAnchor = point + view.ScrollPos();
        break;
    case kSelMove:
    case kRoll:
        if (tool->IsClickOutside(cell.x, cell.y, &view)) {
            tool->m_bReady = 1;
            // A block the layer drawn to refuses goes on floating: the press starts nothing new
            // with it (a commit always hands the document a new tool).
            if (!CommitToolAction(view) && CurrentTool(view) == tool)
                break;
        }
        if (CMoveTool* next = CurrentTool(view)) {
            next->m_nCellSize = view.CellSize();
            next->m_nViewKind = view.Kind();
            CopySettings(*next);
            next->OnLButtonDown(&view, flags, cell.x, cell.y);
        }
        break;
    case kPickMove: {
        const COLORREF c = GetCellColour(view, cell.x, cell.y);
        if (c == CLR_INVALID || GetPaletteIndex(c) < 0 || !shell.HasMainWindow())
            break;
        // The colour is picked for the view the colour bar offers: while the strokes go to
        // another layer, only a colour that layer holds is taken.
        IInputView& offered = *ColourBarView(&view);
        const int pos = FindLegendPos(offered.Legend(), c);
        if (&offered != &view && pos < 0)
            break;
        const bool foreground = settings.m_bPickForeground != 0;
        (foreground ? settings.m_crFore : settings.m_crBack) = c;
        offered.SetLegendPos(foreground, pos);
        shell.RepaintColourBar();
        break;
    }
    case kRotate:
    case kFlip:
        if (tool->m_nToolType == kRotate)
            CopySettings(*tool);
        if (tool->IsClickOutside(cell.x, cell.y, &view)) {
            tool->m_bReady = 1;
            CommitToolAction(view);
        } else {
            tool->m_nViewKind = view.Kind();
            CopySettings(*tool);
            tool->OnLButtonDown(&view, flags, cell.x, cell.y);
            CommitToolAction(view);
        }
        break;
    default:
        LButtonDownDrawing(view, *doc, tool, flags, cell);
        break;
    }
}

void OnMouseMove(IInputView& view, UINT flags, QPoint point)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    IDocumentShell& shell = Shell();
    if (shell.HasMainWindow())
        view.Activate();

    CMoveTool* tool = CurrentTool(view);
    if (tool && tool->m_nToolType == kMoveMove && shell.CurrentClientId() == kPanClientId && (flags & MK_LBUTTON)) {
        // The pan: every pattern view follows sideways, every view up and down.
        const QSize client = view.ClientSize();
        const QSize pixels = view.PixelSize();
        const int x = client.width() < pixels.width() ? view.m_ptHandAnchor.x() - point.x() : 0;
        const int y = client.height() < pixels.height() ? view.m_ptHandAnchor.y() - point.y() : 0;
        for (int k = 0; k < kViewKindCount; ++k) {
            IInputView* peer = InputViewOf(*doc, k);
            if (!peer)
                continue;
            if (k < kControlStripKind)
                peer->SetScrollPos(QPoint(x, y));
            else
                SetScrollY(*peer, y);
        }
        view.Invalidate();
        return;
    }

    const POINT cell = ClientToCell(view, point);
    if (tool) {
        const int z = std::max(1, view.CellSize());
        if (tool->m_nToolType == kSelMove) {
            tool->m_nViewKind = view.Kind();
            tool->RouteMouseMove(&view, flags, cell.x, cell.y);
            if (!tool->m_bShowBlock && (flags & MK_LBUTTON))
                AutoScroll(view, point);
        } else {
            const QPoint scroll = view.ScrollPos();
            tool->m_ptScroll = POINT{scroll.x() / z, scroll.y() / z};
            tool->m_nViewKind = view.Kind();
            CopySettings(*tool);
            if (tool->m_nToolType == kMirrorV)
                tool->m_pTarget = &view.Layers().m_bmpWork;
            tool->RouteMouseMove(&view, flags, cell.x, cell.y);
            if (tool->m_bShowBlock)
                AutoScroll(view, point);
        }
    }

    if (shell.HasMainWindow()) {
        UpdateCellStatus(view, cell);
        if (const CMoveTool* current = CurrentTool(view))
            shell.SetSelectionStatus(SelectionSizeText(*current));
    }
    if (!doc->m_bTrackingMouse)
        doc->m_bTrackingMouse = 1;
    view.RepaintWithPartner();
}

void OnLButtonUp(IInputView& view, UINT flags, QPoint point)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = CurrentTool(view);
    if (!doc || !tool)
        return;
    const POINT cell = ClientToCell(view, point);
    switch (tool->m_nToolType) {
    case kSelMove:
    case kRotate:
    case kFlip:
    case kRoll:
        tool->m_pTarget = &view.Layers().m_bmpWork;
        tool->OnLButtonUp(&view, flags, cell.x, cell.y);
        break;
    default:
        tool->OnLButtonUp(&view, flags, cell.x, cell.y);
        CommitToolAction(view);
        break;
    }
    IDocumentShell& shell = Shell();
    if (shell.HasMainWindow()) {
        CMoveTool* current = CurrentTool(view);
        if (current && !IsStrip(view) && current->HasFloatingBitmap()) {
            if (!shell.IsContextToolbarVisible() || current->m_bCaptured) {
                view.RefreshFloatingColours();
                current->m_bCaptured = 0;
            }
            CopySettings(*current);
            shell.UpdateContextToolbar(true);
        } else {
            shell.UpdateContextToolbar(false);
        }
    }
    view.Invalidate();
}

void OnLButtonDblClk(IInputView& view, UINT flags, QPoint point)
{
    CMoveTool* tool = CurrentTool(view);
    if (!tool)
        return;
    const POINT cell = ClientToCell(view, point);
    tool->OnLButtonDblClk(&view, flags, cell.x, cell.y);
    CommitToolAction(view);
}

void OnRButtonDown(IInputView& view, UINT flags, QPoint point)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = ToolFor(view);
    if (!doc || !tool)
        return;
    Settings().m_nButton = 2;
    const POINT cell = ClientToCell(view, point);
    switch (const int type = tool->m_nToolType) {
    case kEreaser:
    case kFreePen: {
        const POINT start = StripStrokeCell(view, *tool, cell);
        if (!StripPressAllowed(view, *tool, true, start))
            return;
        tool->m_nViewKind = view.Kind();
        CopySettings(*tool);
        tool->OnRButtonDown(&view, flags, start.x, start.y);
        break;
    }
    case kLine:
        break;
    case kInsertNullRow:
        tool->m_nViewKind = view.Kind();
        CopySettings(*tool);
        tool->OnRButtonDown(&view, flags, cell.x, cell.y);
        tool->m_pTarget = &view.Layers().m_bmpWork;
        CommitToolAction(view);
        break;
    default:
        if (type == kText) {
            EndTextEdit(view);
            tool = CurrentTool(view);
            if (!tool)
                return;
        }
        if (type == kText || (type >= kRectangle && type <= kRhomb) || (type >= kPickMove && type <= kRoll) ||
            type == kSync) {
            tool->m_nViewKind = view.Kind();
            tool->OnRButtonDown(&view, flags, cell.x, cell.y);
        } else {
            view.ShowContextMenu(point);
        }
        break;
    }
}

void OnRButtonUp(IInputView& view, UINT flags, QPoint point)
{
    CSockDoc* doc = view.Document();
    CMoveTool* tool = CurrentTool(view);
    if (!doc || !tool)
        return;
    // The tools take the release point in pixels.
    tool->OnRButtonUp(&view, flags, point.x(), point.y());
    CommitToolAction(view);
    const CMoveTool* current = CurrentTool(view);
    if (!current || !current->HasSelection())
        Shell().UpdateContextToolbar(false);
    view.Invalidate();
}

void OnMouseLeave(IInputView& view)
{
    if (CSockDoc* doc = view.Document())
        doc->m_bTrackingMouse = 0;
}

ViewCursor CursorFor(const IInputView& view)
{
    if (!view.Document() || !view.Document()->GetTool())
        return ViewCursor::Default;
    return ToolFor(view) ? ViewCursor::Arrow : ViewCursor::Forbidden;
}

// ---------------------------------------------------------------------------------------------
// Keys

ToolKeyMessage KeyMessageFromQt(int key, Qt::KeyboardModifiers modifiers, bool keyDown)
{
    ToolKeyMessage message;
    message.message = keyDown ? WM_KEYDOWN : WM_KEYUP;
    if (modifiers & Qt::ShiftModifier)
        message.modifiers |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        message.modifiers |= MK_CONTROL;
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    UINT vk = 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        vk = UINT('A' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        vk = keypad ? UINT(0x60 + (key - Qt::Key_0)) : UINT('0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = UINT(0x70 + (key - Qt::Key_F1));
    else {
        switch (key) {
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = VK_RETURN; break;
        case Qt::Key_Delete: vk = VK_DELETE; break;
        case Qt::Key_Left: vk = VK_LEFT; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Right: vk = VK_RIGHT; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        case Qt::Key_Shift: vk = VK_SHIFT; break;
        case Qt::Key_Control: vk = VK_CONTROL; break;
        case Qt::Key_Cancel: vk = VK_CANCEL; break;
        case Qt::Key_Pause: vk = (modifiers & Qt::ControlModifier) ? VK_CANCEL : 0x13; break;
        case Qt::Key_Backspace: vk = 0x08; break;
        case Qt::Key_Tab: vk = 0x09; break;
        case Qt::Key_Space: vk = 0x20; break;
        case Qt::Key_PageUp: vk = 0x21; break;
        case Qt::Key_PageDown: vk = 0x22; break;
        case Qt::Key_End: vk = 0x23; break;
        case Qt::Key_Home: vk = 0x24; break;
        case Qt::Key_Insert: vk = 0x2D; break;
        case Qt::Key_Plus: vk = keypad ? 0x6B : 0xBB; break;
        case Qt::Key_Minus: vk = keypad ? 0x6D : 0xBD; break;
        case Qt::Key_Equal: vk = 0xBB; break;
        default: break;
        }
    }
    message.key = vk;
    return message;
}

bool TakesKeyFirst(const IInputView& view, const ToolKeyMessage& message)
{
    if (message.key == 0)
        return false;
    if (message.key == VK_DELETE)
        return true;
    CMoveTool* tool = CurrentTool(view);
    if (!tool)
        return false;
    return message.key == VK_ESCAPE || message.key == VK_CANCEL || message.key == VK_RETURN || tool->WantsKey(message);
}

void MoveCursorByArrowKey(IInputView& view, const ToolKeyMessage& message)
{
    CMoveTool* tool = CurrentTool(view);
    if (!tool || (tool->m_nToolType != kFreePen && tool->m_nToolType != tooltype::kMultipleCopy)
        || !tool->WantsKey(message))
        return;
    const int z = std::max(1, view.CellSize());
    QPoint delta;
    switch (message.key) {
    case VK_LEFT: delta = QPoint(-z, 0); break;
    case VK_UP: delta = QPoint(0, -z); break;
    case VK_RIGHT: delta = QPoint(z, 0); break;
    case VK_DOWN: delta = QPoint(0, z); break;
    default: return;
    }
    const QPoint point = view.CursorPos() + delta;
    const QSize client = view.ClientSize();
    const bool inside = point.x() >= 0 && point.y() >= 0 && point.x() < client.width() && point.y() < client.height();
    if (inside)
        view.MoveCursorTo(point);
    const int shown = tool->m_bShowBlock;
    if (!inside)
        tool->m_bShowBlock = 1;
    OnMouseMove(view, 0, point);
    if (CurrentTool(view) == tool)
        tool->m_bShowBlock = shown;
}

bool OnKeyDown(IInputView& view, const ToolKeyMessage& message)
{
    if (ToolKeyPath(view, message)) {
        view.Invalidate();
        return true;
    }
    if (message.message == WM_KEYDOWN && message.key == VK_DELETE) {
        // The delete command runs once: the key goes no further (a window shortcut on Delete
        // would run it a second time).
        view.RunDeleteCommand();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

bool SharesScroll(int fromKind, int toKind, bool horizontal)
{
    const int last = horizontal ? kControlStripKind - 1 : kControlStripKind;
    return fromKind >= 0 && toKind >= 0 && fromKind <= last && toKind <= last;
}

void CScrollSync::AddView(IInputView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CScrollSync::RemoveView(IInputView* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }

void CScrollSync::OnUserScroll(IInputView& from, bool horizontal, int value)
{
    if (m_nGuard != -1)
        return;
    m_nGuard = from.Kind();
    for (IInputView* view : m_views) {
        if (view == &from || !SharesScroll(from.Kind(), view->Kind(), horizontal))
            continue;
        if (horizontal)
            SetScrollX(*view, value);
        else
            SetScrollY(*view, value);
    }
    m_nGuard = -1;
}

void OnMouseWheel(IInputView& view, int delta, bool shift)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    if (Shell().CurrentClientId() == kPanClientId) {
        ZoomCommand(view, delta > 0);
        return;
    }
    const int z = std::max(1, view.CellSize());
    const ToolSettingsEx& settings = Settings();
    const QPoint pos = view.ScrollPos();
    const QSize client = view.ClientSize();
    if (shift) {
        // Sideways: the pattern views together, the control strip only when it is under the
        // mouse, and only views wider than their window.
        const int x = pos.x() + (delta > 0 ? -1 : 1) * z * settings.m_nScrollCols;
        if (IsStrip(view)) {
            if (view.PixelSize().width() > client.width())
                SetScrollX(view, x);
        } else {
            for (int k = 0; k < kControlStripKind; ++k)
                if (IInputView* peer = InputViewOf(*doc, k); peer && peer->PixelSize().width() > client.width())
                    SetScrollX(*peer, x);
        }
    } else {
        const int y = pos.y() + (delta > 0 ? -1 : 1) * z * settings.m_nScrollRows;
        for (int k = 0; k < kViewKindCount; ++k)
            if (IInputView* peer = InputViewOf(*doc, k); peer && peer->PixelSize().height() > client.height())
                SetScrollY(*peer, y);
    }
    view.RepaintWithPartner();
    // The cell under the cursor is another one now.
    UpdateCellStatus(view);
}

void AutoScroll(IInputView& view, QPoint point)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    AutoScrollInput input;
    input.point = point;
    input.scroll = view.ScrollPos();
    input.client = view.ClientSize();
    input.pixelSize = view.PixelSize();
    input.total = view.PixelSize();
    input.cellSize = std::max(1, view.CellSize());
    const AutoScrollResult step = AutoScrollStep(input);
    if (step.x && *step.x >= 0 && *step.x <= input.total.width()) {
        if (IsStrip(view)) {
            SetScrollX(view, *step.x);
        } else {
            for (int k = 0; k < kControlStripKind; ++k)
                if (IInputView* peer = InputViewOf(*doc, k); peer && peer->PixelSize().width() >= *step.x)
                    SetScrollX(*peer, *step.x);
        }
    }
    if (step.y && *step.y >= 0 && *step.y <= input.total.height())
        for (int k = 0; k < kViewKindCount; ++k)
            if (IInputView* peer = InputViewOf(*doc, k); peer && peer->PixelSize().height() >= *step.y)
                SetScrollY(*peer, *step.y);
}

// ---------------------------------------------------------------------------------------------
// Zooming and navigation

void RecordCursorAnchor(IInputView& view)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    const QPoint cursor = view.CursorPos();
    const QSize pixels = view.PixelSize();
    doc->m_ptZoomAnchor = POINT{std::min(cursor.x(), pixels.width() - 1), std::min(cursor.y(), pixels.height() - 1)};
}

bool CanZoom(const IInputView& view, bool in)
{
    return in ? view.CellSize() < kMaxCellSize : view.CellSize() > kMinCellSize;
}

void ZoomCommand(IInputView& view, bool in)
{
    CSockDoc* doc = view.Document();
    if (!doc)
        return;
    RecordCursorAnchor(view);
    Shell().BroadcastMoveZoom(in ? navcode::kZoomIn : navcode::kZoomOut, doc->m_bTrackingMouse != 0);
}

namespace {

void Zoom(IInputView& view, int code, bool moveCursor)
{
    const int oldSize = std::max(1, view.CellSize());
    const int newSize = NextCellSize(oldSize, code);
    if (newSize == oldSize)
        return;
    const CSockDoc* doc = view.Document();
    view.SetCellSize(newSize);

    ZoomInput input;
    if (doc)
        input.anchor = QPoint(doc->m_ptZoomAnchor.x, doc->m_ptZoomAnchor.y);
    input.zoomScroll = view.ZoomScroll();
    input.oldCellSize = oldSize;
    input.newCellSize = newSize;
    input.layerCells = view.LayerSize();
    input.client = view.ClientSize();
    input.scroll = view.ScrollPos();
    input.controlStrip = IsStrip(view);
    input.moveCursor = moveCursor;
    if (input.controlStrip) {
        // The strip follows the pattern pane vertically: its rows stay level with the pattern's.
        if (const std::optional<QSize> pane = view.PatternPaneClient()) {
            input.centreY = pane->height() / 2;
            input.centreHeight = pane->height();
        }
    }
    const ZoomResult result = ZoomAtAnchor(input);
    QPoint position = view.ScrollPos();
    if (result.scrollX)
        position.setX(*result.scrollX);
    if (result.scrollY)
        position.setY(*result.scrollY);
    if (result.scrollX || result.scrollY)
        view.SetScrollPos(position);
    if (moveCursor)
        view.MoveCursorTo(result.cursor);
}

} // namespace

void OnMoveZoom(IInputView& view, int code, bool flag)
{
    if (code == navcode::kZoomIn || code == navcode::kZoomOut || code == navcode::kZoomToggle) {
        Zoom(view, code, flag);
    } else {
        const ToolSettingsEx& settings = Settings();
        NavigationInput input;
        input.code = code;
        input.flag = flag;
        input.patternView = !IsStrip(view);
        input.cellSize = std::max(1, view.CellSize());
        input.scrollRows = settings.m_nScrollRows;
        input.scrollCols = settings.m_nScrollCols;
        input.scroll = view.ScrollPos();
        input.window = view.ClientSize();
        input.pixelSize = view.PixelSize();
        if (const std::optional<QPoint> target = NavigationTarget(input))
            view.SetScrollPos(*target);
    }
    // The view under the mouse: the pointer rests, but the cell under it may be another one
    // now (a scroll, or a zoom that could not keep it), and no mouse move will say so.
    if (flag)
        UpdateCellStatus(view);
    view.Invalidate();
}

} // namespace viewinput
