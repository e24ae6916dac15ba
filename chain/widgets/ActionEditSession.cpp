/*
 * Edits a chain's actions in memory, passing row edits to the chain editor's session m_rows and
 * keeping a copy of what was given to tell whether anything changed. Row edits, whole-action
 * commands and a changed needle selection set m_bPending; StorePending writes the shown rows into
 * their action and clears it. Switching the action, copying, exporting and OK go through
 * StorePending first, so a row that cannot be stored stops them. Load has to run before the other
 * calls, since it fills the chain, the usage texts and the edit right they rely on.
 */
#include "chain/widgets/ActionEditSession.h"

#include "chain/ChainText.h"
#include "chain/widgets/ChainTemplateFiles.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "patterndata/ChainFiles.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDS_FILE_MISSING = 147;  // 文件 %1 不存在,或加载失败!
constexpr UINT IDS_ASK_MODIFY = 496;    // 您确定要修改当前内容吗?
constexpr UINT IDS_ASK_DELETE = 499;    // 您确定要删除当前内容吗?
constexpr UINT IDS_NEED_RIGHTS = 500;   // 您需要更高级的权限才能执行所请求的操作!
constexpr UINT IDS_ASK_SAVE = 593;      // 当前数据已被修改，是否保存当前改动?
constexpr UINT IDS_CANCEL_STAYS = 594;  // 取消则不关闭窗口。
constexpr UINT IDS_PART_TYPES = 564;
constexpr UINT IDS_INFO = 750;          // 总针数:\t%d\n\n动作编号:\t%d\t气阀个数:\t%d
constexpr UINT IDS_ACTION = 752;        // 动作
constexpr UINT IDS_ASK_PASTE_RANGE = 753;
constexpr UINT IDS_ASK_DELETE_LIST = 759; // 您确定要删除动作
constexpr UINT IDS_ASK_COPY_LIST = 760;   // 您确定要复制动作
constexpr UINT IDS_USED_BY = 768;       // 所属部位

bool Valid(int action) { return CChainEditSession::IsValidAction(action); }

// The valid numbers of the list, ascending and once each (the tree's order).
std::vector<int> ValidActions(const std::vector<int>& list)
{
    // The list {7, 3, 7, 51} comes out as {3, 7}: 51 is dropped as invalid. The sort has to come
    // before the erase, because std::unique removes equal neighbours and nothing else.
    std::vector<int> out;
    for (int a : list)
        if (Valid(a))
            out.push_back(a);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

CActionEditSession::CActionEditSession(int machineType) : m_rows(machineType)
{
    // Until Load is called, IsChanged compares against this initialised block.
    InitChainBlock(m_given);
}

QString CActionEditSession::Text(UINT id, const char* fallback) const
{
    return LoadResString(id, QString::fromUtf8(fallback));
}

int CActionEditSession::Ask(const QString& text, UINT flags) const
{
    return HosMessageBox(text, m_caption, flags | MB_ICONQUESTION);
}

bool CActionEditSession::NeedRight() const
{
    // The commands call this before they ask or change anything, so a user without the right gets
    // one message and no question.
    if (EditRight())
        return true;
    HosMessageBox(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"), m_caption, MB_OK | MB_ICONERROR);
    return false;
}

void CActionEditSession::SetFeederLabelSource(CChainEditSession::FeederLabelSource source)
{
    m_rows.SetFeederLabelSource(std::move(source));
}

void CActionEditSession::SetCaption(const QString& caption)
{
    m_caption = caption;
    // The row session shows its own messages, so it gets the same title as the boxes shown from
    // here.
    m_rows.SetCaption(caption);
}

void CActionEditSession::Load(const PatternMainBlock& block, int action, bool editRight)
{
    // This copy is the baseline of IsChanged and stays as given until the next Load, whatever is
    // stored in between.
    m_given = block;
    m_rows.Load(block, 0, editRight);
    // The rows of the part's first action were loaded with the chain: show the asked one.
    m_rows.SelectAction(Valid(action) ? action : 1);
    BuildActionUsage(block, m_usage, ChainStringList(CurrentStringTable(), IDS_PART_TYPES));
    // Copied actions do not outlive a Load. Clearing the flag comes last because the rows just
    // shown match their stored action.
    m_clipActions.clear();
    m_bPending = false;
}

bool CActionEditSession::IsChanged() const
{
    const PatternMainBlock& now = m_rows.Chain();
    // The comparison is byte by byte over the stored arrays. Grid edits still waiting in the shown
    // rows count here after StorePending has written them; until then IsPending tells of them.
    return std::memcmp(now.actions, m_given.actions, sizeof now.actions) != 0 ||
           std::memcmp(now.needleSelection, m_given.needleSelection, sizeof now.needleSelection) != 0;
}

// --- the current action

bool CActionEditSession::StorePending()
{
    if (!m_bPending)
        return true;
    // On a refusal the flag stays set, so the next switch, OK or close tries to store the same
    // rows again.
    if (!m_rows.StoreCurrentAction())
        return false;
    m_bPending = false;
    return true;
}

bool CActionEditSession::SelectAction(int action)
{
    if (!Valid(action))
        return false;
    // Choosing the shown action again neither stores nor reloads, so its pending edits stay as
    // they are.
    if (action == CurrentAction())
        return true;
    // The rows have to be stored while their own action is still the current one; after the switch
    // the session shows the rows of the other action.
    if (!StorePending())
        return false;
    return m_rows.SelectAction(action);
}

bool CActionEditSession::SetValveCell(int row, int column, long long value)
{
    // The session decides whether the edit is accepted, and a refused one leaves the pending flag
    // as it was. The other row edits below follow the same pattern.
    if (!m_rows.SetValveCell(row, column, value))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::InsertValveRow(int at)
{
    if (!m_rows.InsertValveRow(at))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::DeleteValveRows(const std::set<int>& rows)
{
    if (!m_rows.DeleteValveRows(rows))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::SetSelectorDataIndex(int row, long long dataIndex)
{
    if (!m_rows.SetSelectorDataIndex(row, dataIndex))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::ToggleSelectorMode(int row, int mode)
{
    if (!m_rows.ToggleSelectorMode(row, mode))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::PasteValveRows(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel)
{
    if (!m_rows.PasteValveRows(at, rows, sourceIsHeel))
        return false;
    m_bPending = true;
    return true;
}

bool CActionEditSession::ClearGrid(int grid)
{
    // Other grid numbers are turned away here, before the session can ask the user about them.
    if (grid != CChainEditSession::kGridValves && grid != CChainEditSession::kGridSelectors)
        return false;
    if (!m_rows.ClearGridRows(grid))
        return false;
    m_bPending = true;
    return true;
}

// --- texts

QString CActionEditSession::ActionItemText(int action) const
{
    return Text(IDS_ACTION, "Action") + QString::asprintf(" %2d", action);
}

QString CActionEditSession::InfoText() const
{
    const int action = CurrentAction();
    // The count comes from the rows on screen, so it includes inserted or deleted rows that are
    // not stored yet.
    const int valves = Valid(action) ? int(m_rows.ValveRows().size()) : 0;
    return FormatChainText(Text(IDS_INFO, "Total needles:\t%d\n\nAction:\t%d\tValves:\t%d"),
                           {QString::number(TotalNeedles()), QString::number(action), QString::number(valves)});
}

QString CActionEditSession::UsageText() const
{
    QString text = Text(IDS_USED_BY, "Used by parts") + QLatin1Char(':');
    const int action = CurrentAction();
    // Actions count from 1 and the usage list from 0, so action 5 reads entry 4. The size check
    // covers a list that is still empty because no chain was loaded.
    if (Valid(action) && action - 1 < m_usage.size())
        text += QStringLiteral("\n\n") + m_usage[action - 1];
    return text;
}

QString CActionEditSession::ActionList(const std::vector<int>& actions)
{
    QStringList parts;
    for (int a : actions)
        parts << QString::number(a);
    return parts.join(QLatin1Char(','));
}

// --- whole actions

bool CActionEditSession::RemoveActions(const std::vector<int>& checked)
{
    if (!NeedRight())
        return false;
    // The list is cleaned before the question, so the numbers the user confirms are exactly the
    // ones reset: {7, 3, 7} is asked as "3,7".
    std::vector<int> targets = ValidActions(checked);
    if (!targets.empty()) {
        if (Ask(Text(IDS_ASK_DELETE_LIST, "Do you want to delete the actions ") + ActionList(targets) + QStringLiteral(" ?\n"),
                MB_OKCANCEL) != IDOK)
            return false;
    } else {
        if (!Valid(CurrentAction()) || Ask(Text(IDS_ASK_DELETE, "Do you want to delete the current content?"), MB_OKCANCEL) != IDOK)
            return false;
        // With nothing valid checked, the current action becomes the single target and goes
        // through the same loop.
        targets = {CurrentAction()};
    }
    for (int a : targets) {
        tagChainAction blank;
        ResetChainAction(blank);
        m_rows.ReplaceAction(a, blank);
    }
    // The reset action's rows replace what was on screen.
    m_bPending = true;
    return true;
}

bool CActionEditSession::CopyActions(const std::vector<int>& checked)
{
    // Pending rows are stored first because the copies below are read from the chain, which would
    // otherwise still hold the action as it was before the edits.
    if (!Valid(CurrentAction()) || !StorePending())
        return false;
    // Without the right the check marks are ignored and the current action is taken, so the list
    // is not empty and the question below is asked. An empty list therefore means the right is
    // held and nothing valid is checked.
    const std::vector<int> taken = EditRight() ? ValidActions(checked) : std::vector<int>{CurrentAction()};
    if (taken.empty()) {
        // Nothing checked: the current action is copied without a question.
        m_clipActions.assign(1, Chain().actions[CurrentAction() - 1]);
        return true;
    }
    if (Ask(Text(IDS_ASK_COPY_LIST, "Do you want to copy the actions ") + ActionList(taken) + QStringLiteral(" ?\n"), MB_OKCANCEL) !=
        IDOK)
        return false;
    // The old clipboard is given up after the user has agreed, so a declined question leaves it
    // usable.
    m_clipActions.clear();
    for (int a : taken)
        m_clipActions.push_back(Chain().actions[a - 1]);
    return true;
}

bool CActionEditSession::PasteActions()
{
    if (!NeedRight())
        return false;
    const int n = int(m_clipActions.size());
    const int first = CurrentAction();
    if (n == 0 || n > kChainActions || !Valid(first))
        return false;
    // With five copied actions and action 48 current, first + n - 1 is 52 and last becomes 50. The
    // question then names 48 - 50, and the last two copies are not pasted.
    const int last = std::min(first + n - 1, kChainActions);
    const QString question =
        n > 1 ? FormatChainText(Text(IDS_ASK_PASTE_RANGE, "This changes actions %d - %d.\nDo you want to paste?"),
                                {QString::number(first), QString::number(last)})
              : Text(IDS_ASK_MODIFY, "Do you want to change the current content?");
    if (Ask(question, MB_OKCANCEL) != IDOK)
        return false;
    // The clipboard is in ascending order and is laid down without gaps: copies of 3 and 7 pasted
    // at 10 go to 10 and 11.
    for (int i = 0; first + i <= last; ++i)
        m_rows.ReplaceAction(first + i, m_clipActions[std::size_t(i)]);
    m_bPending = true;
    return true;
}

bool CActionEditSession::ImportAction(const QString& chosen)
{
    if (!NeedRight() || !Valid(CurrentAction()))
        return false;
    const QString path = ActionFilePath(chosen);
    tagChainAction action;
    // The file is read into a separate, reset action, and the chain is touched after the read has
    // succeeded. A failed import leaves the current action as it was.
    ResetChainAction(action);
    QString error;
    if (!ReadChainActionFile(action, path, &error)) {
        // The error code is fetched straight after the read, before building texts or showing a
        // box can overwrite it.
        const DWORD cause = GetLastError();
        if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_HANDLE_EOF || cause == ERROR_INVALID_DATA)
            HosMessageBox(Text(IDS_FILE_MISSING, "The file %1 does not exist or could not be loaded!\n").arg(path), m_caption,
                          MB_OK | MB_ICONERROR);
        else // a file that is there but cannot be opened or read: the file error with its reason
            HosMessageBox(error, m_caption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_rows.ReplaceAction(CurrentAction(), action);
    m_bPending = true;
    return true;
}

bool CActionEditSession::ExportAction(const QString& chosen)
{
    // The file is written from the stored action, so pending rows have to be stored first. If they
    // are refused, no file is written.
    if (!NeedRight() || !Valid(CurrentAction()) || !StorePending())
        return false;
    QString error;
    if (!WriteChainActionFile(ActionFilePath(chosen), Chain().actions[CurrentAction() - 1], &error)) {
        // When TellFolderNotFlushed takes up the failure and has told the user, the export counts
        // as done and the general error box is skipped.
        if (TellFolderNotFlushed(ActionFilePath(chosen), m_caption))
            return true;
        HosMessageBox(error, m_caption, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CActionEditSession::SetNeedleSelection(const BYTE (&rows)[kSelectionRows][kSelectionRowBytes])
{
    // Rows that come back unchanged do not set the flag, so looking at the needle selection alone
    // does not make closing ask about changes.
    if (std::memcmp(rows, Chain().needleSelection, sizeof Chain().needleSelection) == 0)
        return;
    m_rows.SetNeedleSelection(rows);
    m_bPending = true;
}

// --- confirm and close

bool CActionEditSession::ConfirmOk()
{
    return StorePending();
}

int CActionEditSession::ConfirmClose()
{
    // IDCANCEL here lets the window close without a question, as no edit is pending.
    if (!m_bPending)
        return IDCANCEL;
    const int answer = Ask(Text(IDS_ASK_SAVE, "The data were changed. Do you want to keep the changes?") + QLatin1Char('\n') +
                               Text(IDS_CANCEL_STAYS, "Cancel keeps the window open."),
                           MB_YESNOCANCEL);
    if (answer == IDNO)
        return IDCANCEL;
    // A Yes whose rows cannot be stored falls through to 0, just like Cancel, so the window stays
    // open with the edits on screen.
    if (answer == IDYES && StorePending())
        return IDOK;
    return 0;
}
