/*
 * Turns mouse, key, zoom and clipboard input into calls on a tool and renders the visible part of
 * the picture. The view owns a working picture, a selection object that stays across tool changes
 * and one current tool; MouseTarget decides which of the last two gets the input. A press copies
 * the program's settings into that tool, and once the tool reports itself finished, Commit replays
 * it on the working picture and gives it to the document's undo list. Scroll sizes derive from
 * canvas size and cell size, so UpdateScrollSizes has to follow a change of either.
 */
#include "heeleditor/DrawViewModel.h"

#include "heeleditor/ClipboardMove.h"
#include "heeleditor/HeelClipboard.h"

#include "common/StringTable.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/HeelToolFactory.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kelvary {

namespace {

bool IsArrowKey(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

bool SameCell(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

} // namespace

// Size 2 is skipped on the way up: 1 becomes 3. At kMaxCellSize the value comes back unchanged,
// which OnZoomMessage takes as nothing to do.
int ZoomInCellSize(int cellSize)
{
    if (cellSize == 1) return 3;
    return cellSize < kMaxCellSize ? cellSize + 1 : cellSize;
}

// Mirrors ZoomInCellSize, so 3 goes straight to 1 and a step in followed by a step out gives the
// old size below the maximum.
int ZoomOutCellSize(int cellSize)
{
    if (cellSize == 3) return 1;
    return cellSize > kMinCellSize ? cellSize - 1 : cellSize;
}

// Finds the scroll position that puts a canvas pixel in the middle of the client, held inside the
// canvas. With a scroll size of 1000 and a client of 200, pixel 400 gives 300, pixel 50 gives 0
// and pixel 950 gives 800.
int ZoomScrollAxis(int pixel, int scrollSize, int clientSize)
{
    if (scrollSize <= clientSize) return 0;
    const int half = clientSize / 2;
    if (pixel < half) return 0;
    if (pixel > scrollSize - half) return scrollSize - clientSize;
    return pixel - half;
}

POINT ClientToCell(QPoint client, QPoint scroll, int cellSize)
{
    // The lower bound of 1 keeps the division valid for a cell size of 0. With size 8, client x 13
    // and scroll 10 the sum 23 gives column 2.
    const int z = std::max(1, cellSize);
    return POINT{(client.x() + scroll.x()) / z, (client.y() + scroll.y()) / z};
}

QString CellTipText(POINT cell, int width, int height)
{
    // Only cells of the canvas have a tip: columns 0 .. width - 1, rows 0 .. height - 1.
    if (cell.x < 0 || cell.y < 0 || cell.x >= width || cell.y >= height) return QString();
    // Cells count from 0 inside the program but from 1 in the tip, so the top-left cell reads
    // (1,1).
    return QString::asprintf("(%d,%d)", int(cell.x) + 1, int(cell.y) + 1);
}

bool CutCopyEnabled(int toolType, bool hasSelection, bool finished, const SettingsBlock& selectionSettings)
{
    if (toolType != kToolSelMove || !hasSelection) return false;
    // A finished selection skips the mode and repeat tests below; these hold back only a gesture
    // that is still open.
    if (finished) return true;
    const int repeatKind = selectionSettings.selectionFlags[3];
    return selectionSettings.selectionMode != 6 && repeatKind != 1 && repeatKind != 2 && repeatKind != 3;
}

ToolKeyMessage HeelKeyMessage(int qtKey, Qt::KeyboardModifiers modifiers, bool keyDown)
{
    ToolKeyMessage msg;
    msg.message = keyDown ? WM_KEYDOWN : WM_KEYUP;
    // Modifiers are stored as mouse flags because OnKeyMessage passes them on as the flags of a
    // mouse move.
    if (modifiers & Qt::ShiftModifier) msg.modifiers |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) msg.modifiers |= MK_CONTROL;
    switch (qtKey) {
    case Qt::Key_Shift: msg.key = VK_SHIFT; break;
    case Qt::Key_Control: msg.key = VK_CONTROL; break;
    case Qt::Key_Left: msg.key = VK_LEFT; break;
    case Qt::Key_Up: msg.key = VK_UP; break;
    case Qt::Key_Right: msg.key = VK_RIGHT; break;
    case Qt::Key_Down: msg.key = VK_DOWN; break;
    case Qt::Key_Escape: msg.key = VK_ESCAPE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: msg.key = VK_RETURN; break;
    case Qt::Key_Delete: msg.key = VK_DELETE; break;
    // A key that matches nothing here leaves msg.key at its initial value; the message is still
    // returned, and the tool's WantsKey decides about it.
    default:
        // Letters and digits have the same codes as the virtual keys.
        if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) msg.key = UINT(qtKey);
        break;
    }
    return msg;
}

// The resource text holds one name per line and the tool type is the line's index, so the order of
// the lines must match the type numbers. A type outside the list gives an empty name.
QString UndoNameForTool(int type)
{
    const QStringList names = LoadResString(kIdsToolNames, QStringLiteral("Drawing tools")).split(QLatin1Char('\n'));
    return type >= 0 && type < names.size() ? names[type] : QString();
}

ViewClipboardHooks& TheViewClipboardHooks()
{
    // The program's clipboard and clipboard tool; tests may replace any member.
    static ViewClipboardHooks hooks = [] {
        ViewClipboardHooks h;
        h.clipboardBitmap = [] { return HeelClipboardImage(); };
        h.clipboardHasBitmap = [] { return HeelClipboardHasImage(); };
        h.setupTool = [](CMoveTool& tool, const ClipboardToolRequest& request) {
            auto* clip = dynamic_cast<CClipboardMove*>(&tool);
            // A tool of another class is refused. The callers then drop it before it is installed,
            // so the current tool stays in place.
            if (!clip) return false;
            switch (request.mode) {
            case ClipboardToolRequest::Cut:
                // The view hands the tool the selection's region itself.
                clip->SetCut(CCellRegion(), request.block, request.clearSource);
                break;
            case ClipboardToolRequest::Copy:
                clip->SetCopy(request.block);
                break;
            case ClipboardToolRequest::Paste:
                // The view places the block at its first visible cell.
                clip->SetPaste(request.block, POINT{0, 0});
                // Refusing an empty block here makes PasteBitmap return before it replaces the
                // current tool.
                if (clip->m_block.isNull()) return false;
                break;
            }
            return true;
        };
        return h;
    }();
    return hooks;
}

// ---------------------------------------------------------------------------------------------

CDrawViewModel::CDrawViewModel() : m_pSel(std::make_unique<CSelMove>())
{
    m_pSel->m_nType = kToolSelMove;
    // Tools hold a plain pointer to this member, so the picture must stay at its address for as
    // long as they use it.
    m_pSel->m_pTarget = &m_working;
}

CDrawViewModel::~CDrawViewModel()
{
    // The document may already point to another view; only this view's own registration is
    // removed.
    if (m_pDoc && m_pDoc->View() == this) m_pDoc->SetView(nullptr);
}

// Connects the view to its document, loads the picture and selects the first tool. The document
// and the cell size are set first because SizeChanged writes the canvas size to the one and
// computes scroll sizes from the other. The tool comes last, since InstallTool copies the canvas
// size into it.
bool CDrawViewModel::InitialUpdate(CKelvaryDoc* doc, int width, int height, const BYTE* cells, qint64 available,
                                   int frameToolType)
{
    m_nViewMode = 0;
    m_pDoc = doc;
    if (doc) doc->SetView(this);
    m_nCellSize = kInitialCellSize;
    m_pSel->m_nCellSize = m_nCellSize;
    m_nFrameToolType = frameToolType;
    const bool created = Create(width, height, cells, available);
    // After a failure both layers are emptied and their size is passed on, so the view still has a
    // consistent state and a tool; the caller learns of the failure from the result.
    if (!created) {
        m_working.Clear();
        m_base.Clear();
        SizeChanged();
    }
    SelectTool(frameToolType, true);
    return created;
}

// From here on m_pDoc is null, so Commit, the selection's double click and MakeClipboardTool
// return without acting.
void CDrawViewModel::DetachDocument()
{
    if (m_pDoc && m_pDoc->View() == this) m_pDoc->SetView(nullptr);
    m_pDoc = nullptr;
}

// The working layer is the source of the canvas size; view, document and both tools hold copies
// that are refreshed here. Call it after the layer changes its size, or tools and scrolling go on
// with the old bounds.
void CDrawViewModel::SizeChanged()
{
    m_nCanvasWidth = m_working.Width();
    m_nCanvasHeight = m_working.Height();
    if (m_pDoc) {
        m_pDoc->m_nCanvasWidth = m_nCanvasWidth;
        m_pDoc->m_nCanvasHeight = m_nCanvasHeight;
    }
    // The casts give both pointers one type, which the braced list needs. The current tool may be
    // missing.
    for (CMoveTool* tool : {static_cast<CMoveTool*>(m_pTool.get()), static_cast<CMoveTool*>(m_pSel.get())}) {
        if (!tool) continue;
        tool->m_nWidth = m_nCanvasWidth;
        tool->m_nHeight = m_nCanvasHeight;
    }
    UpdateScrollSizes();
}

void CDrawViewModel::UpdateScrollSizes()
{
    m_nScrollWidth = m_nCanvasWidth * m_nCellSize;
    m_nScrollHeight = m_nCanvasHeight * m_nCellSize;
    ScrollSizesChanged();
    // Setting the old position again clamps it to the new sizes. If 100 columns shrink from size 8
    // to 4 in a client 300 wide, the limit falls from 500 to 100, and position 450 becomes 100.
    SetScrollPos(ScrollPos());
}

void CDrawViewModel::SetScrollPos(QPoint scroll)
{
    const QSize client = ClientSize();
    // A client larger than the canvas would make the upper limit negative, and std::clamp needs a
    // limit not below the lower one; the inner maximum turns it into 0.
    m_ptScroll = QPoint(std::clamp(scroll.x(), 0, std::max(0, m_nScrollWidth - client.width())),
                        std::clamp(scroll.y(), 0, std::max(0, m_nScrollHeight - client.height())));
}

// The result tells OnKeyMessage whether the pointer could follow the pen; false sends it to the
// branch that marks the pen as moved instead.
bool CDrawViewModel::WarpCursor(QPoint client)
{
    m_ptCursor = client;
    return true;
}

void CDrawViewModel::PictureReplayed() { Repaint(); }

// ---------------------------------------------------------------------------------------------
// Tools

void CDrawViewModel::SelectTool(int type, bool /*destroyOld*/)
{
    // The view owns its tool until a commit hands it to an undo entry, so the old tool is always
    // destroyed here; keeping it would leave it without an owner.
    if (type == kToolNone) {
        // The tool object stays alive but is marked as none, and MouseTarget returns null for this
        // type, so no input reaches it.
        m_nToolType = kToolNone;
        if (m_pTool) m_pTool->m_nType = kToolNone;
        ToolChanged();
        Repaint();
        return;
    }
    // m_nToolType still holds the old type after the reset, and InstallTool needs it to see
    // whether a line follows a line.
    m_pTool.reset();
    InstallTool(CreateTool(type), type);
}

std::unique_ptr<CMoveTool> CDrawViewModel::CreateTool(int type) const { return CreateHeelTool(type); }

void CDrawViewModel::ChooseToolFromToolBox(int type)
{
    // Remembered apart from the current type, because Commit returns to this choice after a tool
    // that is not a drawing tool.
    m_nFrameToolType = type;
    SelectTool(type, true);
}

// Takes ownership of the tool, records its type and connects it to the picture, the canvas size
// and the selection. A null tool is accepted: the type is still set, and MouseTarget then gives
// null unless the selection is active.
void CDrawViewModel::InstallTool(std::unique_ptr<CMoveTool> tool, int type)
{
    const int previous = m_nToolType;
    m_pTool = std::move(tool);
    m_nToolType = type;
    // A line chosen after another tool starts solid.
    if (type == kToolLine && previous != kToolLine) {
        TheDrawSettings().block.lineType = 0;
        TheDrawSettings().block.lineGap = 0;
    }
    // Choosing the selection starts it afresh: the old rectangle is dropped and the sizes are
    // copied again.
    if (type == kToolSelMove) {
        m_nSelectionSource = kToolSelMove;
        m_pSel->ResetSelection();
        m_pSel->m_nType = kToolSelMove;
        m_pSel->m_nSelectionSource = kToolSelMove;
        m_pSel->m_nWidth = m_nCanvasWidth;
        m_pSel->m_nHeight = m_nCanvasHeight;
        m_pSel->m_nCellSize = m_nCellSize;
        m_pSel->m_pTarget = &m_working;
    }
    if (m_pTool) {
        m_pTool->m_nType = type;
        m_pTool->m_pTarget = &m_working;
        m_pTool->m_nWidth = m_nCanvasWidth;
        m_pTool->m_nHeight = m_nCanvasHeight;
        m_pTool->m_nSelectionSource = m_nSelectionSource;
        // The corners have to be copied before the reset below, which a drawing tool triggers;
        // afterwards the selection no longer holds them.
        m_pTool->m_ptSelA = m_pSel->m_ptSelA;
        m_pTool->m_ptSelB = m_pSel->m_ptSelB;
        // Commit asks IsChanged with the view index, and a tool without this mark for that index
        // would leave an undo entry without a tool.
        m_pTool->MarkChanged(m_nViewMode);
        if (m_pTool->IsDrawingTool()) m_pSel->ResetSelection();
    }
    ToolChanged();
    Repaint();
}

// Destroys the old selection, so no reference to it may be held across this call. The new one gets
// the same connections that the constructor and InstallTool set up.
void CDrawViewModel::ReplaceSelection(std::unique_ptr<CSelMove> selection)
{
    if (!selection) return;
    m_pSel = std::move(selection);
    m_pSel->m_nType = kToolSelMove;
    m_pSel->m_pTarget = &m_working;
    m_pSel->m_nWidth = m_nCanvasWidth;
    m_pSel->m_nHeight = m_nCanvasHeight;
    m_pSel->m_nCellSize = m_nCellSize;
}

// Ends the current tool's action: replay on the working picture, a fresh tool for the next action,
// then the undo entry. Callers may call it after any release, since it returns at once while the
// tool is not finished.
void CDrawViewModel::Commit()
{
    if (!m_pDoc || !m_pTool || !m_pTool->m_bFinished) return;
    // The tool leaves m_pTool first, so SelectTool cannot destroy it while it is still on its way
    // to the undo entry.
    std::unique_ptr<CMoveTool> committed = std::move(m_pTool);
    const int type = m_nToolType;
    const bool drawing = committed->IsDrawingTool();
    UndoEntry entry; // no view, no tool: an action that changed nothing
    if (committed->IsChanged(m_nViewMode)) {
        // The view index is stored in the tool before the replay and goes into the undo entry as
        // well, so both name the same view.
        committed->m_nViewMode = m_nViewMode;
        ReplayOnWorking(*committed);
        entry.viewIndex = m_nViewMode;
        entry.tool = std::move(committed);
    }
    // Destroys a tool that changed nothing; after a move into the entry the pointer is already
    // null.
    committed.reset();
    // A drawing tool is followed by a new one of its own type, so the user can go on drawing.
    // Because the type stays the same, a line keeps its dash settings. Other tools give way to the
    // tool box's choice.
    SelectTool(drawing ? type : m_nFrameToolType, true);
    m_pDoc->PushUndoEntry(UndoNameForTool(type), std::move(entry));
    UndoListChanged();
}

// ---------------------------------------------------------------------------------------------
// Mouse

POINT CDrawViewModel::FirstVisibleCell() const
{
    const QPoint scroll = ScrollPos();
    const int z = std::max(1, m_nCellSize);
    return POINT{scroll.x() / z, scroll.y() / z};
}

// Gives the middle of the cell. With size 8 and scroll 10, column 3 lies at 24 + 4 - 10 = 18.
QPoint CDrawViewModel::CellToClient(POINT cell) const
{
    const int z = std::max(1, m_nCellSize);
    return QPoint(int(cell.x) * z + z / 2, int(cell.y) * z + z / 2) - ScrollPos();
}

POINT CDrawViewModel::CursorCell() const
{
    const QPoint client = CursorClientPos();
    const QSize size = ClientSize();
    if (client.x() < 0 || client.y() < 0 || client.x() >= size.width() || client.y() >= size.height())
        return POINT{-1, -1};
    return ClientToCell(client, ScrollPos(), m_nCellSize);
}

// While the selection type is active, input goes to m_pSel even if m_pTool also holds an object of
// that type.
CMoveTool* CDrawViewModel::MouseTarget() const
{
    if (m_nToolType == kToolSelMove) return m_pSel.get();
    if (m_nToolType == kToolNone) return nullptr;
    return m_pTool.get();
}

// Call it before each mouse handler of a tool. Scrolling can change the first visible cell between
// two events, and the tool's copy would then be out of date.
void CDrawViewModel::PrepareForMouse(CMoveTool& tool) const
{
    const POINT first = FirstVisibleCell();
    tool.m_nFirstCol = first.x;
    tool.m_nFirstRow = first.y;
    tool.m_nViewMode = m_nViewMode;
}

void CDrawViewModel::OnMouseMove(UINT flags, QPoint client)
{
    m_ptCursor = client;
    m_bMouseInside = true;
    MouseMoveAtCell(flags, ClientToCell(client, ScrollPos(), m_nCellSize), client);
}

void CDrawViewModel::MouseMoveAtCell(UINT flags, POINT cell, QPoint)
{
    // The tip is rebuilt only when the pointer enters another cell. OnMouseLeave sets the last
    // cell to (-1,-1), so coming back to the same cell shows its tip again.
    if (!SameCell(cell, m_ptLastTip)) {
        m_ptLastTip = cell;
        m_strTip = CellTipText(cell, m_nCanvasWidth, m_nCanvasHeight);
    }
    CMoveTool* tool = MouseTarget();
    // Without a selection there is nothing to drag or resize, so m_pSel gets no moves until a
    // press has created one.
    if (tool && (m_nToolType != kToolSelMove || m_pSel->HasSelection())) {
        PrepareForMouse(*tool);
        tool->OnMouseMove(this, flags, cell.x, cell.y);
    }
    Repaint();
    if (m_pDoc && !m_pDoc->m_bTrackingMouseLeave) m_pDoc->m_bTrackingMouseLeave = 1;
}

void CDrawViewModel::OnMouseLeave()
{
    m_bMouseInside = false;
    if (m_pDoc) m_pDoc->m_bTrackingMouseLeave = 0;
    m_strTip.clear();
    m_ptLastTip = POINT{-1, -1};
    Repaint();
}

void CDrawViewModel::OnLButtonDown(UINT flags, QPoint client)
{
    const POINT cell = ClientToCell(client, ScrollPos(), m_nCellSize);
    DrawSettings& settings = TheDrawSettings();
    if (m_nToolType == kToolSelMove) {
        CSelMove& sel = *m_pSel;
        // The selection works on this copy during the press, and WriteBackSelectionSettings is
        // called afterwards for what the press changed in it. Copying later would overwrite those
        // changes.
        sel.m_settings = settings.block;
        sel.m_nCellSize = m_nCellSize;
        PrepareForMouse(sel);
        sel.OnLButtonDown(this, flags, cell.x, cell.y);
        m_pSel->WriteBackSelectionSettings();
        // A press that finishes the selection is treated like a double click, which draws the
        // block and makes the undo entry.
        if (sel.m_bFinished) LButtonDblClkAtCell(flags, cell);
        Repaint();
        return;
    }
    CMoveTool* tool = MouseTarget();
    if (!tool) return;
    // A tool that has already moved keeps the colours it has. This covers a pasted block, which
    // PasteBitmap marks as moved.
    if (!tool->m_bMoved) {
        tool->m_crFore = settings.foreground;
        tool->m_crBack = settings.background;
    }
    PrepareForMouse(*tool);
    tool->MarkChanged(m_nViewMode);
    tool->m_settings = settings.block;
    tool->m_bLeftButton = 1;
    tool->OnLButtonDown(this, flags, cell.x, cell.y);
    tool->m_nWidth = m_nCanvasWidth;
    tool->m_nHeight = m_nCanvasHeight;
    // Row, column and fill tools finish at the press.
    if (m_nToolType == kToolInsertNullRow || m_nToolType == kToolInsertNullCol || m_nToolType == kToolFillFlood) Commit();
    Repaint();
}

void CDrawViewModel::OnLButtonUp(UINT flags, QPoint client)
{
    LButtonUpAtCell(flags, ClientToCell(client, ScrollPos(), m_nCellSize));
}

void CDrawViewModel::LButtonUpAtCell(UINT flags, POINT cell)
{
    if (m_nToolType == kToolSelMove) {
        CSelMove& sel = *m_pSel;
        SettingsBlock& block = TheDrawSettings().block;
        // Copied again at the release, so a setting changed since the press counts for the end of
        // the gesture.
        sel.m_settings = block;
        PrepareForMouse(sel);
        // The release still sees the repeat kind of the gesture (a repeat or stretch is laid out
        // when its handle is let go); the program's settings then drop it for the next gesture.
        sel.OnLButtonUp(this, flags, cell.x, cell.y);
        // The selection's moved marker: its block was moved, rolled or pushed by keys.
        if (sel.m_bBlockChanged) {
            // Only the program's block loses the flags. The selection's own copy keeps the repeat
            // kind, and CanCutOrCopy reads that copy.
            block.selectionFlags[1] = 0;
            block.selectionFlags[3] = 0;
        }
    } else if (m_nToolType != kToolInsertNullRow && m_nToolType != kToolInsertNullCol) {
        // Row and column tools are left out because they were committed at the press; the release
        // would reach the new tool that Commit put in their place.
        if (CMoveTool* tool = MouseTarget()) {
            PrepareForMouse(*tool);
            tool->OnLButtonUp(this, flags, cell.x, cell.y);
            // Has an effect only if the release finished the tool, so a tool that needs further
            // presses stays current.
            Commit();
        }
    }
    ReleaseMouseCapture();
    Repaint();
}

void CDrawViewModel::OnRButtonDown(UINT flags, QPoint client)
{
    const POINT cell = ClientToCell(client, ScrollPos(), m_nCellSize);
    const DrawSettings& settings = TheDrawSettings();
    CMoveTool* tool = MouseTarget();
    if (!tool) return;
    switch (m_nToolType) {
    case kToolFreePen:
    case kToolLine:
    case kToolRectangle:
        // The right button draws with the background colour.
        PrepareForMouse(*tool);
        tool->MarkChanged(m_nViewMode);
        tool->m_settings = settings.block;
        // Swapping the two colours is all that makes this a background stroke; the press itself
        // goes through the same handler as the left button.
        tool->m_crFore = settings.background;
        tool->m_crBack = settings.foreground;
        tool->OnLButtonDown(this, flags, cell.x, cell.y);
        if (m_nToolType != kToolFreePen) tool->m_bLeftButton = 0;
        tool->m_nWidth = m_nCanvasWidth;
        tool->m_nHeight = m_nCanvasHeight;
        break;
    case kToolInsertNullRow:
    case kToolInsertNullCol:
        // The right button removes what the left one inserts, at once.
        PrepareForMouse(*tool);
        tool->MarkChanged(m_nViewMode);
        tool->m_crFore = settings.foreground;
        tool->m_crBack = settings.background;
        tool->m_settings = settings.block;
        tool->m_bLeftButton = 0;
        tool->OnRButtonDown(this, flags, cell.x, cell.y);
        tool->m_nWidth = m_nCanvasWidth;
        tool->m_nHeight = m_nCanvasHeight;
        // The action is complete at the press, and the new tool that Commit installs is ready for
        // the next one.
        Commit();
        break;
    default:
        return;
    }
    Repaint();
}

void CDrawViewModel::OnRButtonUp(UINT flags, QPoint client)
{
    const POINT cell = ClientToCell(client, ScrollPos(), m_nCellSize);
    // The range test relies on the order of the type constants: a type numbered between these two
    // also gets right-button releases.
    if (m_nToolType >= kToolFreePen && m_nToolType <= kToolInsertNullCol) {
        if (CMoveTool* tool = MouseTarget()) {
            PrepareForMouse(*tool);
            // The right press of a pen, line or rectangle started through OnLButtonDown, so its
            // end goes to the matching left handler.
            tool->OnLButtonUp(this, flags, cell.x, cell.y);
            Commit();
        }
    }
    ReleaseMouseCapture();
    Repaint();
}

void CDrawViewModel::OnLButtonDblClk(UINT flags, QPoint client)
{
    LButtonDblClkAtCell(flags, ClientToCell(client, ScrollPos(), m_nCellSize));
}

// For the selection this draws the block into the picture and records it for undo; for other tools
// it passes the double click on. OnLButtonDown also comes here when a press finishes the
// selection.
void CDrawViewModel::LButtonDblClkAtCell(UINT flags, POINT cell)
{
    if (m_nToolType == kToolSelMove) {
        CSelMove& sel = *m_pSel;
        if (!sel.HasSelection() || !m_pDoc) return;
        PrepareForMouse(sel);
        sel.OnLButtonDblClk(this, flags, cell.x, cell.y);
        // The block is drawn through a copy, which the undo entry keeps.
        std::unique_ptr<CMoveTool> clone = sel.Clone();
        // Asked now because the clone is moved into the undo entry before the answer is used.
        const bool drawing = clone->IsDrawingTool();
        clone->m_nViewMode = m_nViewMode;
        ReplayOnWorking(*clone);
        sel.m_bBlockChanged = 1;
        const int repeatKind = sel.m_settings.selectionFlags[3];
        // The rectangle is cleared only after the clone was made, so the clone in the undo entry
        // still has it.
        if (sel.m_settings.selectionMode == 6 && (repeatKind == 1 || repeatKind == 2)) sel.ClearSelectionRect();
        m_pDoc->PushUndoEntry(UndoNameForTool(kToolSelMove), UndoEntry{m_nViewMode, std::move(clone)});
        SelectTool(drawing ? kToolSelMove : m_nFrameToolType, true);
        // A mark left standing would make the next press on the selection run this branch again
        // and would let CutCopyEnabled skip its tests.
        m_pSel->m_bFinished = 0;
        UndoListChanged();
        Repaint();
        return;
    }
    CMoveTool* tool = MouseTarget();
    if (!tool) return;
    PrepareForMouse(*tool);
    tool->OnLButtonDblClk(this, flags, cell.x, cell.y);
    // Type 25 ends with a double click and needs its commit here; for other types a double click
    // ends nothing in the view.
    if (m_nToolType == 25 && tool->m_bFinished) Commit();
    Repaint();
}

// Lets code end a gesture at a given cell through the same path as a real release, with no button
// or modifier flags.
void CDrawViewModel::SendLButtonUp(POINT cell) { LButtonUpAtCell(0, cell); }

void CDrawViewModel::SetMouseCapture() { m_bCaptured = true; }

void CDrawViewModel::ReleaseMouseCapture() { m_bCaptured = false; }

// ---------------------------------------------------------------------------------------------
// Keys

bool CDrawViewModel::OnKeyMessage(const ToolKeyMessage& msg)
{
    const bool selection = m_nToolType == kToolSelMove;
    // Shift matters only to the selection (it turns the next move into a copy).
    if (msg.key == VK_SHIFT && !selection) return false;
    CMoveTool* tool = MouseTarget();
    if (!tool || !tool->WantsKey(msg)) return false;
    const bool handled = tool->OnKey(msg, this);
    if (!handled) return false;
    if (selection) m_pSel->WriteBackSelectionSettings();
    if (m_nToolType == kToolFreePen && msg.message == WM_KEYDOWN && IsArrowKey(msg.key)) {
        // The pen's keyboard stroke: the pointer follows by one cell.
        const int z = std::max(1, m_nCellSize);
        // One cell is z pixels on screen: with size 8, the left arrow gives (-8,0) and the down
        // arrow (0,8).
        const QPoint step(msg.key == VK_LEFT ? -z : msg.key == VK_RIGHT ? z : 0,
                          msg.key == VK_UP ? -z : msg.key == VK_DOWN ? z : 0);
        const QPoint target = CursorClientPos() + step;
        const QSize client = ClientSize();
        const bool inside = target.x() >= 0 && target.y() >= 0 && target.x() < client.width() && target.y() < client.height();
        // Both branches send the move to the target; they differ in whether the pointer itself
        // went there. Outside the client it cannot, so the move is reported without it.
        if (inside && WarpCursor(target)) {
            OnMouseMove(msg.modifiers, target);
        } else if (CMoveTool* pen = m_pTool.get()) {
            // The pen counts as moved for the length of this one call and then gets its old value
            // back. The move could have replaced the tool, so the pointer is compared before it is
            // written to.
            const int wasMoved = pen->m_bMoved;
            pen->m_bMoved = 1;
            OnMouseMove(msg.modifiers, target);
            if (m_pTool.get() == pen && !wasMoved) pen->m_bMoved = 0;
        }
    }
    Repaint();
    return true;
}

void CDrawViewModel::OnShortcutKey(const ToolKeyMessage& msg)
{
    // Only a key pressed with its modifiers counts; the modifiers themselves come as keys.
    if (msg.message != WM_KEYDOWN || msg.key == VK_CONTROL || msg.key == VK_SHIFT) return;
    // The tool notes the key; what it would do with it comes with the key itself, if at all.
    if (CMoveTool* tool = MouseTarget()) tool->WantsKey(msg);
}

// ---------------------------------------------------------------------------------------------
// Zoom

bool CDrawViewModel::OnZoomMessage(bool cursorInside, int code)
{
    const int old = m_nCellSize;
    const int next = code == kZoomIn ? ZoomInCellSize(old) : code == kZoomOut ? ZoomOutCellSize(old) : old;
    if (next == old) return false;
    const QSize client = ClientSize();
    // The document supplies anchor and scroll origin, so whoever calls this with a document must
    // have set both. Without one, the client's middle and the current position serve.
    const QPoint anchor = m_pDoc ? QPoint(m_pDoc->m_ptZoomAnchor.x, m_pDoc->m_ptZoomAnchor.y)
                                 : QPoint(client.width() / 2, client.height() / 2);
    const QPoint origin = m_pDoc ? QPoint(m_pDoc->m_ptScrollOrigin.x, m_pDoc->m_ptScrollOrigin.y) : ScrollPos();
    // The cell has to be found with the old size. With size 8, origin 160 and anchor 100, it is
    // 260 / 8 = column 32.
    const int cellX = std::max(0, (origin.x() + anchor.x()) / old);
    const int cellY = std::max(0, (origin.y() + anchor.y()) / old);
    m_nCellSize = next;
    m_pSel->m_nCellSize = next;
    // Must run between the new cell size and SetScrollPos, which clamps to the scroll sizes
    // computed here.
    UpdateScrollSizes();
    // Continuing the example with size 9, column 32 starts at pixel 288. A client of 200 and a
    // canvas of 100 columns give scroll position 188.
    const QPoint pixel(cellX * next, cellY * next);
    SetScrollPos(QPoint(ZoomScrollAxis(pixel.x(), m_nScrollWidth, client.width()),
                        ZoomScrollAxis(pixel.y(), m_nScrollHeight, client.height())));
    // The pointer goes to the cell's top-left corner, in the example 288 - 188 = 100. The actual
    // scroll position is subtracted because it may have been clamped at an edge.
    if (cursorInside) WarpCursor(pixel - ScrollPos());
    Repaint();
    return true;
}

bool CDrawViewModel::ZoomAboutCentre(bool zoomIn, bool cursorInside)
{
    const QSize client = ClientSize();
    // OnZoomMessage prefers the document's points, so older values there would move the zoom away
    // from the middle. Without a document it takes the same middle itself.
    if (m_pDoc) {
        m_pDoc->m_ptZoomAnchor = POINT{client.width() / 2, client.height() / 2};
        const QPoint scroll = ScrollPos();
        m_pDoc->m_ptScrollOrigin = POINT{scroll.x(), scroll.y()};
    }
    return OnZoomMessage(cursorInside, zoomIn ? kZoomIn : kZoomOut);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

bool CDrawViewModel::CanCutOrCopy() const
{
    // Uses the settings copied into the selection for its last gesture, not the program's current
    // block.
    return CutCopyEnabled(m_nToolType, m_pSel->HasSelection(), m_pSel->m_bFinished != 0, m_pSel->m_settings);
}

bool CDrawViewModel::CanPaste() const
{
    const ViewClipboardHooks& hooks = TheViewClipboardHooks();
    // A hook may be empty, since its members can be replaced; both are tested before the clipboard
    // is asked.
    return hooks.clipboardHasBitmap && hooks.setupTool && hooks.clipboardHasBitmap();
}

// The enabling test comes first because MakeClipboardTool does not check mode or repeat kind
// itself.
bool CDrawViewModel::OnEditCut() { return CanCutOrCopy() && MakeClipboardTool(ClipboardToolRequest::Cut); }

bool CDrawViewModel::OnEditCopy() { return CanCutOrCopy() && MakeClipboardTool(ClipboardToolRequest::Copy); }

// Cuts or copies by running a clipboard tool as an action that is complete at once, so it takes
// the normal way through Commit into the undo list. The new tool is built and set up before it is
// installed; a failure up to that point leaves the current tool in place.
bool CDrawViewModel::MakeClipboardTool(ClipboardToolRequest::Mode mode)
{
    const ViewClipboardHooks& hooks = TheViewClipboardHooks();
    if (!hooks.setupTool || !m_pDoc) return false;
    std::unique_ptr<CMoveTool> tool = CreateTool(kToolClipboardMove);
    if (!tool) return false;
    CSelMove& sel = *m_pSel;
    const int previous = m_nToolType;
    // Read before InstallTool and SelectTool, which can reset the selection.
    const std::optional<CCellRegion> region = sel.GetSelectionRegion();
    ClipboardToolRequest request;
    request.mode = mode;
    if (mode == ClipboardToolRequest::Cut) {
        // A selection that was never dragged may have no block yet, so a cut captures it now. If
        // there is still none, the cells of the region are taken from the working picture.
        if (sel.Block().isNull() && sel.HasSelection()) sel.CaptureBlock();
        request.block = sel.Block();
        if (request.block.isNull() && region) request.block = BlockFromCells(m_working, *region);
        // A block moved away from its place has left its source already.
        request.clearSource = !sel.m_bBlockChanged;
    } else {
        request.block = sel.Block();
    }
    if (!hooks.setupTool(*tool, request)) return false;
    // Set after the hook, whose cut branch gives the tool an empty region that would otherwise
    // replace this one.
    tool->m_region = region;
    InstallTool(std::move(tool), kToolClipboardMove);
    // Commit refuses an unfinished tool. It is reached through m_pTool because the local pointer
    // was given away one line earlier.
    m_pTool->m_bFinished = 1;
    Commit();
    // The tool box goes back to the selection.
    m_nFrameToolType = kToolSelMove;
    FrameToolRequested(kToolSelMove);
    SelectTool(kToolSelMove, true);
    if (previous != kToolSelMove) m_pSel->WriteBackSelectionSettings();
    return true;
}

bool CDrawViewModel::OnEditPaste()
{
    const ViewClipboardHooks& hooks = TheViewClipboardHooks();
    if (!hooks.clipboardBitmap) return false;
    return PasteBitmap(hooks.clipboardBitmap());
}

// Installs a floating block and stops there: nothing is drawn into the picture and no undo entry
// is made until a later commit.
bool CDrawViewModel::PasteBitmap(const QImage& bitmap)
{
    const ViewClipboardHooks& hooks = TheViewClipboardHooks();
    if (bitmap.isNull() || !hooks.setupTool) return false;
    std::unique_ptr<CMoveTool> tool = CreateTool(kToolClipboardMove);
    if (!tool) return false;
    ClipboardToolRequest request;
    request.mode = ClipboardToolRequest::Paste;
    // One fixed pixel format means the hook need not deal with whatever format the clipboard
    // delivered.
    request.block = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (!hooks.setupTool(*tool, request)) return false;
    InstallTool(std::move(tool), kToolClipboardMove);
    // The block floats at the top-left of the visible area until the tool places it.
    const POINT first = FirstVisibleCell();
    // InstallTool fills these fields from the selection, so the block's own values have to be
    // written after it.
    m_pTool->m_nSelectionSource = kToolSelMove;
    m_pTool->m_ptSelA = first;
    // The second corner is inclusive: a bitmap 5 wide placed at column 10 ends at column 14.
    m_pTool->m_ptSelB = POINT{first.x + bitmap.width() - 1, first.y + bitmap.height() - 1};
    m_pTool->m_bFinished = 1;
    // Makes the next press leave the tool's colours alone, see OnLButtonDown.
    m_pTool->m_bMoved = 1;
    Repaint();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Picture and document

std::vector<BYTE> CDrawViewModel::WorkingPixels() const { return m_working.PackedCells(); }

QStringList CDrawViewModel::UndoNames() const { return m_pDoc ? m_pDoc->UndoNames() : QStringList(); }

QStringList CDrawViewModel::RedoNames() const { return m_pDoc ? m_pDoc->RedoNames() : QStringList(); }

// Paints in layers, each over the one before: grey ground, scaled cells with the tool's preview,
// grid, the tool's frame, cross-hair. An empty client gives a null image.
QImage CDrawViewModel::RenderClient() const
{
    const QSize client = ClientSize();
    if (client.isEmpty()) return QImage();
    QImage out(client, QImage::Format_RGB32);
    if (out.isNull()) return out;
    constexpr QRgb kGrey = 0xFF808080u;
    out.fill(kGrey);
    const int z = std::max(1, m_nCellSize);
    const QPoint scroll = ScrollPos();
    // The part of the client the canvas covers. It is smaller than the client when the canvas ends
    // earlier, and the rest stays grey.
    const int visibleW = std::min(client.width(), m_nScrollWidth - scroll.x());
    const int visibleH = std::min(client.height(), m_nScrollHeight - scroll.y());
    if (!m_working.IsEmpty() && visibleW > 0 && visibleH > 0) {
        // The visible cells at one pixel per cell, with the tool's gesture drawn in.
        const POINT first = FirstVisibleCell();
        // Rounded up so that a partly visible last cell is included; the limit is exclusive.
        // Scroll 10, 30 visible pixels and size 8 give 47 / 8 = 5, so columns 1 to 4 are copied.
        const int lastCol = std::min(m_nCanvasWidth, (scroll.x() + visibleW + z - 1) / z);
        const int lastRow = std::min(m_nCanvasHeight, (scroll.y() + visibleH + z - 1) / z);
        // The preview is drawn into this copy, so an unfinished gesture never touches the working
        // picture here.
        CCellLayer visible = m_working.Copy(RECT{first.x, first.y, lastCol, lastRow});
        if (CMoveTool* tool = MouseTarget()) {
            // Column 0 of the copy is canvas column first.x, and likewise for rows, so the tool
            // needs this origin to place its preview.
            tool->m_nFirstCol = first.x;
            tool->m_nFirstRow = first.y;
            tool->m_nViewMode = m_nViewMode;
            tool->DrawPreview(visible);
        }
        // Scaled by nearest neighbour: screen pixel (x, y) shows cell ((x + scroll) / cell size).
        const QList<QRgb>& colours = HeelColorTableRgb();
        std::vector<int> columnOf(static_cast<size_t>(visibleW));
        // Worked out once, as the mapping is the same for each row. With scroll 10, size 8 and
        // first column 1, x 0 to 5 give column 0 and x 6 gives column 1.
        for (int x = 0; x < visibleW; ++x) columnOf[size_t(x)] = (x + scroll.x()) / z - int(first.x);
        int previousRow = -1;
        for (int y = 0; y < visibleH; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            const int row = (y + scroll.y()) / z - int(first.y);
            // Screen rows of the same cell row are identical, so the row above is copied. The grid
            // therefore has to wait until all rows are done, or its lines would be copied
            // downwards too.
            if (row == previousRow) {
                std::memcpy(line, out.constScanLine(y - 1), size_t(visibleW) * sizeof(QRgb));
                continue;
            }
            previousRow = row;
            const BYTE* cells = visible.Row(row);
            if (!cells) continue;
            for (int x = 0; x < visibleW; ++x) {
                const int col = columnOf[size_t(x)];
                const BYTE index = col >= 0 && col < visible.Width() ? cells[col] : 0;
                // An index beyond the colour table shows as black instead of reading past its end.
                line[x] = index < colours.size() ? colours[index] : 0xFF000000u;
            }
        }
        // The grid: a grey line at every pixel position divisible by the cell size.
        if (z > 4) {
            // Includes lastCol, which closes the right edge of the last cell if the client has
            // room for it. The line at a first column that is partly scrolled out falls at a
            // negative x and is skipped.
            for (int col = int(first.x); col <= lastCol; ++col) {
                const int x = col * z - scroll.x();
                if (x < 0 || x >= client.width()) continue;
                for (int y = 0; y < visibleH; ++y) reinterpret_cast<QRgb*>(out.scanLine(y))[x] = kGrey;
            }
            for (int row = int(first.y); row <= lastRow; ++row) {
                const int y = row * z - scroll.y();
                if (y < 0 || y >= client.height()) continue;
                QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                std::fill(line, line + visibleW, kGrey);
            }
        }
    }
    // The tool's frame, in canvas pixels.
    {
        // The enclosing braces end the painter before the cross-hair code writes to the image's
        // pixels directly.
        QPainter painter(&out);
        painter.translate(-scroll);
        if (m_nToolType == kToolSelMove) {
            if (m_pSel->HasSelection()) {
                // Read from the program's settings, so a change shows at the next repaint even
                // before the selection gets its new copy. The rotation handle replaces handles and
                // frame.
                if (TheDrawSettings().block.selectionFlags[4]) {
                    m_pSel->DrawRotationHandle(z, painter);
                } else {
                    m_pSel->DrawHandles(painter, z);
                    m_pSel->DrawFrame(painter, z);
                }
            }
        } else if (m_pTool && (m_nToolType == 14 || m_nToolType == kToolClipboardMove || m_nToolType == 25)) {
            m_pTool->DrawFrame(painter, z);
        }
    }
    // The cross-hair through the cursor, XORed with grey.
    if (m_bMouseInside) {
        // XOR keeps the lines visible on light and dark cells: white becomes 0x7F7F7F and the grey
        // ground black. Where the two lines cross, the pixel is changed twice and shows its own
        // colour again. Each line is tested by itself, as the stored position can lie outside the
        // client after a pen key.
        const QPoint cursor = CursorClientPos();
        if (cursor.x() >= 0 && cursor.x() < client.width())
            for (int y = 0; y < client.height(); ++y) reinterpret_cast<QRgb*>(out.scanLine(y))[cursor.x()] ^= 0x00808080u;
        if (cursor.y() >= 0 && cursor.y() < client.height()) {
            QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(cursor.y()));
            for (int x = 0; x < client.width(); ++x) line[x] ^= 0x00808080u;
        }
    }
    return out;
}

} // namespace kelvary
