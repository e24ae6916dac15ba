/*
 * Holds one chain under edit and carries changes between the row lists on screen and the packed
 * chain block. m_chain is the edited block and m_backup the state a declined save goes back to;
 * m_curPart and m_curAction are working copies, and the command, circle, valve and selector rows
 * are unpacked from them. Loading goes from part to rows to the linked action; committing packs
 * the rows back, part before action, and refuses with a message when a value does not fit. Rows
 * may therefore hold values out of range between commits. The confirming methods name and check a
 * copy of the block, and take it over once the questions are answered.
 */
#include "chain/ChainEditSession.h"

#include "chain/ChainText.h"
#include "common/StringTable.h"
#include "machines/MachineTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT IDS_CMDSET_INVALID = 46;        // 指令集数据错误!
constexpr UINT IDS_ASK_MODIFY = 496;           // 您确定要修改当前内容吗?
constexpr UINT IDS_CANNOT_DO = 498;            // 无法完成所请求操作!
constexpr UINT IDS_ASK_DELETE = 499;           // 您确定要删除当前内容吗?
constexpr UINT IDS_ASK_CLEAR = 497;            // 您确定要清空当前内容吗?
constexpr UINT IDS_NEED_RIGHTS = 500;          // 您需要更高级的权限才能执行所请求的操作!
constexpr UINT IDS_SELECT_ROW = 550;           // 请选中其中一行!
constexpr UINT IDS_ASK_SAVE = 593;             // 当前数据已被修改，是否保存当前改动?
constexpr UINT IDS_CANCEL_STAYS = 594;         // 取消则不关闭窗口。
constexpr UINT IDS_NO_PART = 606;              // 当前没有选中任何部位。
constexpr UINT IDS_NO_DATA = 607;              // 无法取到当前数据。
constexpr UINT IDS_RENAME_CHAIN = 638;         // 链条总针数已改动，请修改"链条名称"以示区别。
constexpr UINT IDS_NO_INSERT_AFTER_END = 646;  // 不可在结束或快速复位之后再插入部位!
constexpr UINT IDS_CHAIN_FULL = 647;           // 链条已满!
constexpr UINT IDS_ASK_SAVE_ANYWAY = 651;      // 是否继续保存 ?
constexpr UINT IDS_ASK_CLOSE_ANYWAY = 652;     // 是否依然退出 ?
constexpr UINT IDS_ASK_FORCE_START = 684;      // 是否强制将第1个部位保存为"开始"?
constexpr UINT IDS_NEEDLE_RANGE = 722;         // 链条总针数超出了%d-%d的有效范围
constexpr UINT IDS_DATA_FULL = 726;            // 数据已满!
constexpr UINT IDS_FIELD_RANGE = 46301;        // 数值 %d 超出该项的范围 (%d - %d)!
constexpr UINT IDS_COMMAND_ROW_RANGE = 46302;  // 第%d组指令第%d行: 设置值 %d 超出范围 %d - %d。
constexpr UINT IDS_COMMAND_ROW_CODE = 46307;   // 第%d组指令第%d行: 没有指令 %d。
constexpr UINT IDS_CIRCLE_ROW_FIELD = 46303;   // 圈控制第%d行的数值超出范围。
constexpr UINT IDS_VALVE_ROW_FIELD = 46304;    // 动作%d的气阀第%d行的数值超出范围。
constexpr UINT IDS_SELECTOR_ROW_FIELD = 46305; // 动作%d的选针器%s的选针资料号超出范围。
constexpr UINT IDS_FIELD_NOT_NUMBER = 46306;   // “%s”不是数值，该项的范围为 %d - %d!
constexpr UINT IDS_PROMPT = 552;               // 提示
constexpr UINT IDS_PART_TYPE_UNKNOWN = 46391;  // 部位类型%d不是已知的部位类型，未导入该部位。
constexpr UINT IDS_TEMPLATE_NO_START = 46396;  // 链条没有"开始"部位，模板未保存。

constexpr char kDefaultChainName[] = "default"; // the name of a chain confirmed without one

// Both bounds count as inside. Callers test the wide value before narrowing it, so 256 for a byte
// field is refused rather than stored as 0.
bool Fits(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

QString Num(long long v) { return QString::number(v); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Fields

FieldLimits PartFieldLimits(PartField field)
{
    // The limits follow the width of the stored field: two bytes, seven bits or one byte.
    // SetPartField and the refusal messages take them from here, so a field whose storage changes
    // needs its case changed too.
    switch (field) {
    case PartField::Size:
    case PartField::Speed:
    case PartField::HeelCentre: return {0, 0xFFFF};
    case PartField::Rubber1:
    case PartField::CylDensity1:
    case PartField::EdgeDensity1:
    case PartField::Sinker1: return {0, 0x7F}; // bit 7 is the gradual flag
    default: return {0, 0xFF};
    }
}

// The four start bytes also carry a gradual flag in bit 7, which is masked out: a stored 0x85
// reads as 5. A field value with no case reads as 0.
long long GetPartField(const ChainPart& part, PartField field)
{
    switch (field) {
    case PartField::Size: return part.size;
    case PartField::Speed: return part.speed;
    case PartField::Rubber1: return part.rubberStart & 0x7F;
    case PartField::Rubber2: return part.rubberEnd;
    case PartField::CylDensity1: return part.cylinderDensityStart & 0x7F;
    case PartField::CylDensity2: return part.cylinderDensityEnd;
    case PartField::EdgeDensity1: return part.edgeDensityStart & 0x7F;
    case PartField::EdgeDensity2: return part.edgeDensityEnd;
    case PartField::Sinker1: return part.sinkerMotorStart & 0x7F;
    case PartField::Sinker2: return part.sinkerMotorEnd;
    case PartField::HeelCentre: return part.heelCentre;
    case PartField::HeelOffset: return part.heelOffset;
    case PartField::HeelExtra: return part.heelExtra;
    }
    return 0;
}

// The range is tested before any write, so a false return leaves the part unchanged.
bool SetPartField(ChainPart& part, PartField field, long long value)
{
    const FieldLimits limits = PartFieldLimits(field);
    if (!Fits(value, limits.minimum, limits.maximum))
        return false;
    // Replaces the low seven bits and keeps bit 7, so a new number does not switch the gradual
    // flag: 0x85 set to 10 becomes 0x8A.
    const auto start = [value](BYTE& b) { b = BYTE((b & 0x80) | (value & 0x7F)); };
    switch (field) {
    case PartField::Size: part.size = WORD(value); break;
    case PartField::Speed: part.speed = WORD(value); break;
    case PartField::Rubber1: start(part.rubberStart); break;
    case PartField::Rubber2: part.rubberEnd = BYTE(value); break;
    case PartField::CylDensity1: start(part.cylinderDensityStart); break;
    case PartField::CylDensity2: part.cylinderDensityEnd = BYTE(value); break;
    case PartField::EdgeDensity1: start(part.edgeDensityStart); break;
    case PartField::EdgeDensity2: part.edgeDensityEnd = BYTE(value); break;
    case PartField::Sinker1: start(part.sinkerMotorStart); break;
    case PartField::Sinker2: part.sinkerMotorEnd = BYTE(value); break;
    case PartField::HeelCentre: part.heelCentre = WORD(value); break;
    case PartField::HeelOffset: part.heelOffset = BYTE(value); break;
    case PartField::HeelExtra: part.heelExtra = BYTE(value); break;
    }
    return true;
}

// Maps a flag to the start byte whose bit 7 holds it, for reader and writer alike. The sinker case
// leaves the switch for the final return, so a value with no case also ends at the sinker byte.
static BYTE& FlagByte(ChainPart& part, PartFlag flag)
{
    switch (flag) {
    case PartFlag::RubberGradual: return part.rubberStart;
    case PartFlag::CylDensityGradual: return part.cylinderDensityStart;
    case PartFlag::EdgeDensityGradual: return part.edgeDensityStart;
    case PartFlag::SinkerGradual: break;
    }
    return part.sinkerMotorStart;
}

bool GetPartFlag(const ChainPart& part, PartFlag flag)
{
    // The cast lets the one mapping serve a const part; nothing is written through the reference
    // here.
    return (FlagByte(const_cast<ChainPart&>(part), flag) & 0x80) != 0;
}

void SetPartFlag(ChainPart& part, PartFlag flag, bool on)
{
    BYTE& b = FlagByte(part, flag);
    // Changes bit 7 alone: a start value of 5 becomes 0x85 when switched on and 5 again when
    // switched off.
    b = BYTE(on ? (b | 0x80) : (b & 0x7F));
}

// Returns the slots with a known part type in slot order. Other slots are skipped, so item and
// slot numbers can differ: with known parts in slots 0 and 2, item 1 stands for slot 2. Code that
// indexes the parts array has to go through the item's slot.
std::vector<ChainTreeItem> ListChainParts(const PatternMainBlock& block)
{
    std::vector<ChainTreeItem> items;
    // Parts after the end part are listed too (after it), so that a part appended to a chain
    // that ends with its end part is seen, can be mended or removed, and is never left in the
    // file where no command reaches it.
    for (int slot = 0; slot < kChainPartSlots; ++slot)
        if (block.parts[slot].partType < kPartTypeCount)
            items.push_back(ChainTreeItem{slot, block.parts[slot].partType});
    return items;
}

// ---------------------------------------------------------------------------------------------
// Lists and labels

CommandStateLists CommandStateLists::Load()
{
    const CStringTable& strings = CurrentStringTable();
    CommandStateLists lists;
    lists.state = ChainStringList(strings, 747);
    lists.side = ChainStringList(strings, 778);
    lists.sign = ChainStringList(strings, 779);
    lists.onOff = ChainStringList(strings, 780);
    lists.direction = ChainStringList(strings, 874);
    // Both plan lists take the first word of their string and number it from 0 to 3, so a choice's
    // index is the state value itself. With no string the entries run from Plan-0 to Plan-3.
    for (const auto& [id, list] : {std::pair<UINT, QStringList*>{695, &lists.heelPlans}, {772, &lists.tuckPlans}}) {
        const QStringList source = ChainStringList(strings, id);
        const QString word = source.isEmpty() ? QStringLiteral("Plan") : source.first();
        for (int i = 0; i < 4; ++i)
            list->append(QStringLiteral("%1-%2").arg(word).arg(i));
    }
    return lists;
}

// The list's length decides which states a code can have; SetCommandCell resets a state that lies
// beyond it. Code 18 is the one case that also depends on the machine type. The reference points
// into this object and must not outlive it.
const QStringList& CommandStateLists::ForCode(int code, int machineType) const
{
    switch (code) {
    case 9: return onOff;
    case 18: return (machineType == 7 || machineType == 48) ? direction : state;
    case 25: return side;
    case 26: return heelPlans;
    case 27: return tuckPlans;
    case 28: return sign;
    default: return state;
    }
}

// Appending and importing need no selected part, so they are settled before the early return. A
// full list blocks append and insert but not paste or change, which overwrite a part and need no
// free slot. Inserting a copied part accepts either a copied or a docked part; pasting needs a
// copied one.
PartTreeMenuEntries PartTreeMenu(bool selected, int items, bool clipPart, bool docked)
{
    const bool full = items >= kChainPartSlots;
    PartTreeMenuEntries menu;
    menu.append = !full;
    menu.import = true;
    if (!selected)
        return menu;
    menu.remove = true;
    menu.insertMenu = !full;
    menu.insertCopied = menu.insertMenu && (clipPart || docked);
    menu.copy = true;
    menu.paste = clipPart;
    menu.change = true;
    menu.exportPart = true;
    return menu;
}

// The set counts from 0 and cy from 1: set 0 with cy 3 reads 1:CY-3 when the fallback word is
// used. A cy outside the circle-control rows means no link and gives 1:NC.
QString CommandSetTabLabel(int set, int cy)
{
    const QString label = LoadResString(502, QStringLiteral("CY"));
    if (cy >= 1 && cy <= kCircleControlRows)
        return QStringLiteral("%1:%2-%3").arg(set + 1).arg(label.isEmpty() ? QStringLiteral("CY") : label).arg(cy);
    return QStringLiteral("%1:NC").arg(set + 1);
}

QString SelectorFeederLabel(int selector, int machineType)
{
    static const char* const kLabels[8] = {"1C", "2C", "3C", "4C", "5C", "1F", "7F", "T1"};
    // Selectors 6 and 7 need a machine with eight selectors. An empty label marks a selector as
    // absent, and LoadActionRows then makes no row for it.
    if (selector < 0 || selector > 7 || (selector >= 6 && !HasEightSelectors(machineType)))
        return {};
    return QString::fromLatin1(kLabels[selector]);
}

// A mode other than 1, 2 or 3 adds no mark, so an odd byte from a file still shows a plain label.
QString SelectorRowLabel(const QString& feederLabel, int mode)
{
    switch (mode) {
    case 1: return feederLabel + QStringLiteral(" *");
    case 2: return feederLabel + QStringLiteral(" &");
    case 3: return feederLabel + QStringLiteral(" #");
    default: return feederLabel;
    }
}

// ---------------------------------------------------------------------------------------------
// Session

CChainEditSession::CChainEditSession(int machineType) : m_nMachineType(machineType)
{
    m_states = CommandStateLists::Load();
    m_partTypes = ChainStringList(CurrentStringTable(), 564);
    // A negative machine type loads no command names.
    if (machineType >= 0)
        GetCmdNames(machineType, m_cmdNames);
    InitChainBlock(m_chain);
    // Taken after the initialisation, so that both blocks start out equal.
    m_backup = m_chain;
    ResetChainPart(m_curPart);
    ResetChainPart(m_clipPart);
    ResetChainAction(m_curAction);
}

QString CChainEditSession::Text(UINT id, const char* fallback) const
{
    return LoadResString(id, QString::fromUtf8(fallback));
}

int CChainEditSession::Ask(const QString& text, UINT flags, UINT icon) const
{
    return HosMessageBox(text, m_caption, flags | icon);
}

// Differs from Ask in its caption, the prompt text instead of m_caption, and in its fixed question
// icon.
int CChainEditSession::AskPrompt(const QString& text, UINT flags) const
{
    return HosMessageBox(text, Text(IDS_PROMPT, "Prompt"), flags | MB_ICONQUESTION);
}

void CChainEditSession::Tell(const QString& text, UINT icon) const { HosMessageBox(text, m_caption, MB_OK | icon); }

// Shows the reason and returns false in every case, so a caller can refuse in a single return
// statement.
bool CChainEditSession::Refuse(const QString& where) const
{
    Tell(where);
    return false;
}

// Starts a fresh session on a block: chain and backup begin equal, the copied part is emptied and
// the first listed part becomes current.
void CChainEditSession::Load(const PatternMainBlock& block, int patternHeight, bool advanced)
{
    m_chain = block;
    m_backup = block;
    m_nPatternHeight = patternHeight;
    m_bAdvanced = advanced;
    m_strName = GetChainName(m_chain);
    ResetChainPart(m_clipPart);
    // The order matters: the list must be rebuilt before the current item is chosen, and
    // CurrentSlot needs both before a part can be loaded.
    RefreshItems();
    m_nCurItem = m_items.empty() ? -1 : 0;
    LoadCurrentPart();
    m_bModified = false;
}

// Needed after a change of part types or slot order, because the items hold copies of both and
// CurrentSlot relies on them.
void CChainEditSession::RefreshItems() { m_items = ListChainParts(m_chain); }

// Translates the list position into a slot number. The result -1 means that no part is current,
// and the other methods test for that before they touch the parts array.
int CChainEditSession::CurrentSlot() const
{
    return m_nCurItem >= 0 && m_nCurItem < ItemCount() ? m_items[std::size_t(m_nCurItem)].slot : -1;
}

// A type outside the list takes the name of entry 14, the type that blank parts are inserted with.
// If the list is too short for that, the name is empty.
QString CChainEditSession::PartTypeName(int type) const
{
    if (type >= 0 && type < m_partTypes.size())
        return m_partTypes[type];
    return m_partTypes.size() > 14 ? m_partTypes[14] : QString();
}

QString CChainEditSession::ItemText(int item) const
{
    if (item < 0 || item >= ItemCount())
        return {};
    // The current part is named by its working copy, the others by the list.
    const int type = item == m_nCurItem ? m_curPart.partType : m_items[std::size_t(item)].partType;
    return QStringLiteral("%1.%2").arg(item + 1).arg(PartTypeName(type));
}

// Overwrites the working copy and its rows from the block, so a caller that wants to keep pending
// edits has to commit them first.
void CChainEditSession::LoadCurrentPart()
{
    const int slot = CurrentSlot();
    if (slot >= 0) {
        m_curPart = m_chain.parts[slot];
    } else {
        // Without a current part the working copy is reset, but its type is carried across the
        // reset.
        const WORD type = m_curPart.partType;
        ResetChainPart(m_curPart);
        m_curPart.partType = type;
    }
    LoadRows();
}

// Unpacks the working part into command and circle rows, then picks the first circle row, its
// action and the command tab linked to it. The working action is read again from the block, so
// action edits not yet stored are lost here.
void CChainEditSession::LoadRows()
{
    for (int s = 0; s < kCommandSets; ++s) {
        std::vector<CommandRow>& rows = m_cmdRows[std::size_t(s)];
        rows.clear();
        if (CurrentSlot() < 0)
            continue;
        for (int i = 0; i < kCommandSetRows; ++i) {
            const BIT_CMD_UNION w = m_curPart.commandSets[s][i];
            // A word with code 0 is a gap and gets no row: words with codes 5, 0 and 7 show as two
            // neighbouring rows.
            if (w.code() != 0)
                rows.push_back(CommandRow{w.code(), w.value(), w.state()});
        }
    }
    m_nCircleRows = CurrentSlot() < 0 ? 0 : CircleControlCount(m_curPart);
    for (int i = 0; i < kCircleControlRows; ++i) {
        const CircleControlWord w = m_curPart.circleControl[i];
        // Entries past the row count are set to blank rows, so nothing of the part loaded before
        // remains in them.
        m_circle[std::size_t(i)] = i < m_nCircleRows ? CircleRow{w.action(), w.loops(), w.feature()} : CircleRow{};
    }
    m_nCmdTab = 0;
    m_nCircleRow = m_nCircleRows > 0 ? 0 : -1;
    m_nCurAction = m_nCircleRows > 0 ? int(m_circle[0].action) : 0;
    // Action numbers count from 1 and the array from 0. A number outside the range leaves
    // m_curAction as it was, and LoadActionRows then shows no rows.
    if (InActionRange(m_nCurAction))
        m_curAction = m_chain.actions[m_nCurAction - 1];
    LoadActionRows();
    // LinkedSet counts from 1 and gives 0 for no link; without a link the first tab stays open.
    if (m_nCircleRow == 0 && LinkedSet(0) > 0)
        m_nCmdTab = LinkedSet(0) - 1;
}

// Unpacks m_curAction into valve and selector rows. The edit methods change those rows and
// StoreActionRows packs them again; the selector modes are the exception and stay in m_curAction
// itself.
void CChainEditSession::LoadActionRows()
{
    m_valveRows.clear();
    m_selRows.clear();
    if (!InActionRange(m_nCurAction))
        return;
    const bool heel = IsHeelAction(m_nCurAction);
    // The count comes from the file: never more rows than the record holds.
    const int count = int(std::min<DWORD>(m_curAction.valveCount, kValveRows));
    for (int i = 0; i < count; ++i) {
        // GetValvePosition numbers the rows from 1. For a heel action the stored form, a magnitude
        // with a sign bit, becomes a signed number for the grid: 0x20C shows as -12.
        const WORD position = GetValvePosition(i + 1, m_curAction);
        m_valveRows.push_back(ValveRow{m_curAction.valves[i] & 0x7F,
                                       heel ? SignedValvePosition(position) : position,
                                       int((m_curAction.valveStates >> i) & 1u)});
    }
    // Each row remembers its selector number, because a skipped selector makes row index and
    // selector index differ.
    for (int s = 0; s < 8; ++s) {
        if (!FeederLabel(s).isEmpty())
            m_selRows.push_back(SelectorRow{s, m_curAction.selectors[s].dataIndex});
    }
}

// Commits the old part and action before it moves on. If a value does not fit, the selection stays
// and the edits remain for the user to mend. An item outside the list means no selection, and
// choosing the current item again commits and reloads it.
bool CChainEditSession::SelectItem(int item)
{
    if (item < -1 || item >= ItemCount())
        item = -1;
    if (m_nCurItem >= 0 && !CommitCurrentEdits())
        return false;
    m_nCurItem = item;
    LoadCurrentPart();
    return true;
}

// --- part commands

bool CChainEditSession::CanInsertAt(int item) const
{
    // The last slot is tested besides the count, because the shift would push a known part out of
    // it even when an earlier slot is unused.
    if (ItemCount() >= kChainPartSlots || m_chain.parts[kChainPartSlots - 1].partType < kPartTypeCount)
        return Refuse(Text(IDS_CHAIN_FULL, "The chain is full!"));
    if (item < 0 || item >= ItemCount())
        return Refuse(Text(IDS_NO_PART, "No part is selected."));
    // Compares slots, not list positions: with a part count of 5, inserting at slot 4 is allowed
    // and at slot 5 refused.
    if (ChainPartCount(m_chain) <= m_items[std::size_t(item)].slot)
        return Refuse(Text(IDS_NO_INSERT_AFTER_END, "No part can be inserted after the end or fast reset!"));
    return true;
}

bool CChainEditSession::InsertPart(int item, const ChainPart& part)
{
    // The same limits as in CanInsertAt but without a message; they keep the move below inside the
    // array.
    if (item < 0 || item >= ItemCount() || ItemCount() >= kChainPartSlots ||
        m_chain.parts[kChainPartSlots - 1].partType < kPartTypeCount)
        return false;
    const int slot = m_items[std::size_t(item)].slot;
    // Shifts the slots from the insert point one place up; the ranges overlap, hence memmove.
    // Inserting at slot 2 moves the old slot 2 to 3, and the last slot is overwritten, which the
    // test above has shown to hold no known part.
    std::memmove(&m_chain.parts[slot + 1], &m_chain.parts[slot], sizeof(ChainPart) * std::size_t(kChainPartSlots - 1 - slot));
    m_chain.parts[slot] = part;
    RefreshItems();
    if (m_nCurItem >= item)
        ++m_nCurItem; // the current part moved one down; its working copy stays
    m_bModified = true;
    return true;
}

bool CChainEditSession::InsertBlankPart(int item)
{
    if (!CanInsertAt(item))
        return false;
    ChainPart part;
    ResetChainPart(part);
    part.partType = 14;
    return InsertPart(item, part);
}

bool CChainEditSession::InsertCopiedPart(int item)
{
    if (!CanInsertAt(item))
        return false;
    ChainPart part = m_clipPart;
    // With nothing copied, the command inserts the same blank part as InsertBlankPart.
    if (!HasClipPart()) {
        ResetChainPart(part);
        part.partType = 14;
    }
    return InsertPart(item, part);
}

bool CChainEditSession::InsertNewPart(int item, int partType)
{
    // A full chain or a bad position is explained to the user by CanInsertAt; a part type out of
    // range fails without a message.
    if (!CanInsertAt(item) || partType < 0 || partType >= kPartTypeCount)
        return false;
    ChainPart part;
    ResetChainPart(part);
    part.partType = WORD(partType);
    return InsertPart(item, part);
}

bool CChainEditSession::AppendPart(int partType)
{
    // Takes the slot after the last listed part. Unlisted slots can lie between parts, so the last
    // part may sit in the final slot while the count is still below the limit; that is why both
    // are tested.
    const int slot = m_items.empty() ? 0 : m_items.back().slot + 1;
    if (ItemCount() >= kChainPartSlots || slot >= kChainPartSlots)
        return Refuse(Text(IDS_CHAIN_FULL, "The chain is full!"));
    ResetChainPart(m_chain.parts[slot]);
    // A type out of range is clamped to a known one, since the new part would otherwise not appear
    // in the list.
    m_chain.parts[slot].partType = WORD(std::clamp(partType, 0, kPartTypeCount - 1));
    RefreshItems();
    m_bModified = true;
    return true;
}

bool CChainEditSession::RemovePart(int item)
{
    if (item < 0 || item >= ItemCount()) {
        Tell(Text(IDS_CANNOT_DO, "Cannot do it!!!"), m_bPlainRemoveBoxes ? 0 : MB_ICONWARNING);
        return false;
    }
    if (Ask(Text(IDS_ASK_DELETE, "Do you want to delete it?"), MB_OKCANCEL, m_bPlainRemoveBoxes ? 0 : MB_ICONWARNING) != IDOK)
        return false;
    const int slot = m_items[std::size_t(item)].slot;
    // Closes the gap by moving the later slots down one place. The last slot is then reset, as it
    // would otherwise repeat its neighbour.
    std::memmove(&m_chain.parts[slot], &m_chain.parts[slot + 1], sizeof(ChainPart) * std::size_t(kChainPartSlots - 1 - slot));
    ResetChainPart(m_chain.parts[kChainPartSlots - 1]);
    RefreshItems();
    // Removing the current part selects the one that took its place, or the new last one; an empty
    // list gives -1. Removing an earlier part lowers the index alone, so the working copies keep
    // their edits.
    if (m_nCurItem == item) {
        m_nCurItem = std::min(item, ItemCount() - 1);
        LoadCurrentPart(); // the removed part's edits go with it
    } else if (m_nCurItem > item) {
        --m_nCurItem;
    }
    m_bModified = true;
    return true;
}

bool CChainEditSession::CopyPart()
{
    QString where;
    // Stores the edited rows first, so the copy matches the screen. Without a current part
    // StorePart is not called and the reason stays empty, which selects the general message; a row
    // that does not fit brings its own reason, and the earlier copy is kept.
    if (CurrentSlot() < 0 || !StorePart(&where))
        return Refuse(where.isEmpty() ? Text(IDS_NO_DATA, "Cannot get the current data.") : where);
    m_clipPart = m_curPart;
    return true;
}

bool CChainEditSession::PastePart()
{
    const int slot = CurrentSlot();
    if (slot < 0)
        return Refuse(Text(IDS_NO_PART, "No part is selected."));
    if (Ask(Text(IDS_ASK_MODIFY, "Do you want to change it?"), MB_OKCANCEL) != IDOK)
        return false;
    // Having nothing to paste, or a copy equal byte for byte, counts as done and does not mark the
    // chain as modified.
    if (!HasClipPart() || std::memcmp(&m_clipPart, &m_curPart, sizeof m_curPart) == 0)
        return true;
    m_chain.parts[slot] = m_clipPart;
    RefreshItems();
    // The working copy and rows still hold the replaced part, and the next commit would write them
    // back over the pasted one.
    LoadCurrentPart();
    m_bModified = true;
    return true;
}

bool CChainEditSession::ReplaceCurrentPart(const ChainPart& part)
{
    const int slot = CurrentSlot();
    if (slot < 0)
        return Refuse(Text(IDS_NO_PART, "No part is selected."));
    // A part of no known type would leave the list and could no longer be reached.
    if (part.partType >= kPartTypeCount)
        return Refuse(FormatChainText(Text(IDS_PART_TYPE_UNKNOWN, "The part type %d is not a known part type: the part is not taken."),
                                      {Num(part.partType)}));
    // Asked after the type test, so the user is not questioned about a part that cannot be taken.
    if (Ask(Text(IDS_ASK_MODIFY, "Do you want to change it?"), MB_OKCANCEL) != IDOK)
        return false;
    m_chain.parts[slot] = part;
    RefreshItems();
    LoadCurrentPart();
    m_bModified = true;
    return true;
}

bool CChainEditSession::RetypePart(int item, int partType)
{
    if (item < 0 || item >= ItemCount() || partType < 0 || partType >= kPartTypeCount)
        return false;
    // The type is changed in the block and, for the current part, in the working copy too;
    // otherwise the next StorePart would put the old type back.
    const int slot = m_items[std::size_t(item)].slot;
    m_chain.parts[slot].partType = WORD(partType);
    if (item == m_nCurItem)
        m_curPart.partType = WORD(partType);
    RefreshItems();
    m_bModified = true;
    return true;
}

// --- fields

bool CChainEditSession::SetField(PartField field, long long value)
{
    if (CurrentSlot() < 0)
        return false;
    // Entering the same value again succeeds without marking the chain as modified.
    if (GetPartField(m_curPart, field) == value)
        return true;
    if (!SetPartField(m_curPart, field, value)) {
        const FieldLimits limits = PartFieldLimits(field);
        return Refuse(FormatChainText(Text(IDS_FIELD_RANGE, "The value %d does not fit this field (%d - %d)!"),
                                      {Num(value), Num(limits.minimum), Num(limits.maximum)}));
    }
    m_bModified = true;
    return true;
}

bool CChainEditSession::SetFieldText(PartField field, const QString& text)
{
    if (CurrentSlot() < 0)
        return false;
    bool ok = false;
    // Blank text, a decimal such as 12.5 and a number too large for long long all fail here and
    // get the message for a non-number. A whole number out of range goes on to SetField, which
    // names the limits.
    const long long value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        const FieldLimits limits = PartFieldLimits(field);
        return Refuse(FormatChainText(Text(IDS_FIELD_NOT_NUMBER, "\"%s\" is not a number: this field takes %d - %d!"),
                                      {text.trimmed(), Num(limits.minimum), Num(limits.maximum)}));
    }
    return SetField(field, value);
}

void CChainEditSession::SetFlag(PartFlag flag, bool on)
{
    if (CurrentSlot() < 0 || GetPartFlag(m_curPart, flag) == on)
        return;
    SetPartFlag(m_curPart, flag, on);
    m_bModified = true;
}

// Gives 0 for no pattern, 1 for a stored number within the pattern height and 2 for one beyond it:
// at a height of 200, 150 gives 1 and 201 gives 2.
int CChainEditSession::PatternState() const
{
    const int word = m_curPart.usesPattern;
    if (word == 0)
        return 0;
    return word <= m_nPatternHeight ? 1 : 2;
}

void CChainEditSession::SetPatternFlag(bool on)
{
    if (CurrentSlot() < 0)
        return;
    // Switching on stores 1 whatever the word held before, so a larger number read from a file is
    // replaced.
    m_curPart.usesPattern = on ? 1 : 0;
    m_bModified = true;
}

// Changes the held name and not the block; CommitAndName writes it into its copy of the block
// after checking its length.
void CChainEditSession::SetChainNameText(const QString& name)
{
    if (name == m_strName)
        return;
    m_strName = name;
    m_bModified = true;
}

// The result says whether the table changed, not whether the call succeeded; TakeActions joins it
// with its own result.
bool CChainEditSession::SetNeedleSelection(const BYTE (&rows)[kSelectionRows][kSelectionRowBytes])
{
    if (std::memcmp(m_chain.needleSelection, rows, sizeof m_chain.needleSelection) == 0)
        return false;
    std::memcpy(m_chain.needleSelection, rows, sizeof m_chain.needleSelection);
    m_bModified = true;
    return true;
}

bool CChainEditSession::ChangeNeedles(int needles)
{
    if (needles == TotalNeedles())
        return true;
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    // The new count is applied to m_chain and the part is loaded again from there, so pending
    // edits must be stored first or they would be lost.
    if (!CommitCurrentEdits())
        return false;
    if (!ChangeChainNeedleCount(m_nMachineType, m_chain, needles))
        return Refuse(FormatChainText(Text(IDS_NEEDLE_RANGE, "The total needles lie outside %d-%d."),
                                      {Num(kMinChainNeedles), Num(kMaxChainNeedles)}));
    // The reload goes back to the first circle row and its tab, so both are remembered. The row is
    // restored before the tab, because selecting a row may open the tab of its linked set.
    const int row = m_nCircleRow;
    const int tab = m_nCmdTab;
    LoadCurrentPart();
    SelectCircleRow(row);
    m_nCmdTab = tab;
    m_bModified = true;
    return true;
}

// --- command sets

CommandContext CChainEditSession::CommandContextOf(int set) const
{
    // Gathers what the value range of a command depends on. The set's link counts rows from 1 and
    // leads to a circle row and its action; an unlinked set uses action 0. The action number comes
    // from the row on screen, while the heel tests read the stored chain.
    CommandContext context;
    context.needles = TotalNeedles();
    context.heelCentre = GetHeelRunCentre(CurrentSlot(), m_chain);
    const int cy = set >= 0 && set < kCommandSets ? m_curPart.commandSetCY[set] : 0;
    const int action = cy >= 1 && cy <= kCircleControlRows ? int(m_circle[std::size_t(cy - 1)].action) : 0;
    // The closing test comes first, so an action that passes both tests gets mode 2.
    if (IsHeelClosingAction(m_chain, action))
        context.heelMode = 2;
    else if (IsPlainActionInHeelPart(m_chain, action, m_nMachineType))
        context.heelMode = 1;
    return context;
}

CommandValueRange CChainEditSession::CommandRange(int set, int code) const
{
    return GetCommandValueRange(m_nMachineType, CommandContextOf(set), code);
}

// Columns 0, 1 and 2 are code, value and state. The value is taken as typed, so a wrong number
// stays visible until StoreCommandSet checks it at the commit.
bool CChainEditSession::SetCommandCell(int set, int row, int column, long long value)
{
    if (set < 0 || set >= kCommandSets || row < 0 || row >= int(m_cmdRows[std::size_t(set)].size()))
        return false;
    CommandRow& r = m_cmdRows[std::size_t(set)][std::size_t(row)];
    switch (column) {
    case 0:
        // A code no command has stays as typed, marked in its cell; the set is not stored with it.
        if (!Fits(value, 0, 0xFFFF))
            return false;
        r.code = int(value);
        // The new code may offer fewer states than the old one. A state of 3 goes back to 0 when
        // the new list has two entries, so the cell does not point past its list.
        if (r.state >= m_states.ForCode(r.code, m_nMachineType).size())
            r.state = 0;
        break;
    case 1: r.value = value; break;
    case 2:
        if (!Fits(value, 0, 3))
            return false;
        r.state = int(value);
        break;
    default: return false;
    }
    PartRowsEdited();
    return true;
}

bool CChainEditSession::InsertCommandRow(int set, int at)
{
    if (set < 0 || set >= kCommandSets || CurrentSlot() < 0)
        return false;
    std::vector<CommandRow>& rows = m_cmdRows[std::size_t(set)];
    if (int(rows.size()) >= kCommandSetRows)
        return Refuse(Text(IDS_DATA_FULL, "The data are full!"));
    // A position equal to the row count appends. A row whose code stays 0 occupies the grid but is
    // not stored.
    at = std::clamp(at, 0, int(rows.size()));
    rows.insert(rows.begin() + at, CommandRow{});
    PartRowsEdited();
    return true;
}

bool CChainEditSession::DeleteCommandRows(int set, const std::set<int>& selected)
{
    if (set < 0 || set >= kCommandSets)
        return false;
    std::vector<CommandRow>& rows = m_cmdRows[std::size_t(set)];
    if (rows.empty() || selected.empty())
        return Refuse(Text(IDS_SELECT_ROW, "Please select a row!"));
    if (AskPrompt(Text(IDS_ASK_DELETE, "Do you want to delete it?"), MB_OKCANCEL) != IDOK)
        return false;
    // Erases from the highest row down, so the rows still to be erased keep their numbers: of rows
    // 1 and 3, 3 goes first. Numbers outside the list are passed over.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < int(rows.size()))
            rows.erase(rows.begin() + *it);
    PartRowsEdited();
    return true;
}

void CChainEditSession::RenameCommandSetTab(int set, const QString& text)
{
    if (set < 0 || set >= kCommandSets)
        return;
    const QString trimmed = text.trimmed();
    // The number after the last dash is the linked circle row, so 2:CY-3 links the set to row 3.
    // Text without a dash, without a number there, or with a number outside the rows removes the
    // link.
    const qsizetype dash = trimmed.lastIndexOf(QLatin1Char('-'));
    int cy = 0;
    if (dash >= 0) {
        bool ok = false;
        cy = trimmed.mid(dash + 1).toInt(&ok, 10);
        if (!ok || cy < 1 || cy > kCircleControlRows)
            cy = 0;
    }
    m_curPart.commandSetCY[set] = BYTE(cy);
    m_bModified = true;
}

// Packs the rows of one set into fresh words and copies them into the given part once each row has
// passed. On false the part is unchanged, and where, if given, holds the reason.
bool CChainEditSession::StoreCommandSet(int set, ChainPart& part, QString* where) const
{
    BIT_CMD_UNION words[kCommandSetRows]{};
    int h = 0;
    for (const CommandRow& row : m_cmdRows[std::size_t(set)]) {
        // Rows without a code take no word and the rows after them close up: codes 5, 0 and 7 are
        // stored as 5 and 7.
        if (row.code == 0)
            continue;
        if (h >= kCommandSetRows)
            break;
        // A cell accepts codes up to 0xFFFF while typing, so an unknown one has to be stopped
        // here, before it is packed.
        if (!Fits(row.code, 0, kMaxCommandCode)) {
            if (where)
                *where = FormatChainText(Text(IDS_COMMAND_ROW_CODE, "Command set %d, row %d: there is no command %d."),
                                         {Num(set + 1), Num(h + 1), Num(row.code)});
            return false;
        }
        // A command without a value keeps the value it was read with; the others must lie in
        // their range, and never beyond the nine bits of the field.
        if (!CommandHasNoValue(m_nMachineType, row.code)) {
            // The range depends on the action of the linked circle row, so changing that row can
            // make a value unfit that was accepted before.
            const CommandValueRange range = CommandRange(set, row.code);
            if (!Fits(row.value, range.minimum, range.maximum) || !Fits(row.value, 0, kMaxCommandValue)) {
                if (where)
                    *where = FormatChainText(Text(IDS_COMMAND_ROW_RANGE, "Command set %d, row %d: the value %d lies outside %d - %d."),
                                             {Num(set + 1), Num(h + 1), Num(row.value), Num(range.minimum), Num(range.maximum)});
                return false;
            }
        } else if (!Fits(row.value, 0, kMaxCommandValue)) {
            if (where)
                *where = FormatChainText(Text(IDS_COMMAND_ROW_RANGE, "Command set %d, row %d: the value %d lies outside %d - %d."),
                                         {Num(set + 1), Num(h + 1), Num(row.value), Num(0), Num(kMaxCommandValue)});
            return false;
        }
        words[h++] = BIT_CMD_UNION::Make(row.code, int(row.value), row.state);
    }
    // Only a complete set replaces the stored one; words 9 and 10 stay as read.
    std::copy(std::begin(words), std::end(words), part.commandSets[set]);
    return true;
}

// --- circle-control rows

int CChainEditSession::LinkedSet(int row) const
{
    // Takes a row counted from 0 and returns a set counted from 1, or 0 when no set follows the
    // row. If two sets carry the same link, the lower one is returned.
    for (int s = 0; s < kCommandSets; ++s)
        if (m_curPart.commandSetCY[s] == row + 1)
            return s + 1;
    return 0;
}

// Common end of the edits to command and circle rows: marks the chain and then calls the listener,
// if one is set. Edits to the action grids set the flag themselves and do not call it.
void CChainEditSession::PartRowsEdited()
{
    m_bModified = true;
    if (m_partRowsEdited)
        m_partRowsEdited();
}

// Columns 1 to 4 are action, loops, feature and linked command set. Action and loops are kept as
// typed and checked by StoreCircleRows; the other two are checked at once.
bool CChainEditSession::SetCircleCell(int row, int column, long long value)
{
    if (row < 0 || row >= m_nCircleRows)
        return false;
    CircleRow& r = m_circle[std::size_t(row)];
    switch (column) {
    case 1:
        if (r.action == value)
            return true;
        // A new action in the selected row also switches the action grids. The row takes the
        // number before SelectAction runs, because on machine type 48 the heel test reads the rows
        // on screen. If the old action cannot be stored, the number is put back.
        if (row == m_nCircleRow && value != m_nCurAction) {
            const long long old = r.action;
            r.action = value;
            // Clamped for the lookup alone: a typed 200 opens action 127, but the row keeps 200
            // and the commit refuses it.
            if (!SelectAction(int(std::clamp<long long>(value, 0, 0x7F)))) {
                r.action = old;
                return false;
            }
        }
        r.action = value;
        break;
    case 2: r.loops = value; break;
    case 3:
        if (!Fits(value, 0, 7))
            return false;
        r.feature = int(value);
        break;
    case 4:
        if (!Fits(value, 0, kCommandSets))
            return false;
        // Old links to this row are cleared first, so at most one set follows it afterwards.
        // Choosing set 2 for row 0 then stores 1 in entry 1 and opens the second tab; choosing 0
        // leaves the row without a set.
        for (BYTE& cy : m_curPart.commandSetCY)
            if (cy == row + 1)
                cy = 0;
        if (value > 0) {
            m_curPart.commandSetCY[value - 1] = BYTE(row + 1);
            m_nCmdTab = int(value) - 1;
        }
        break;
    default: return false;
    }
    PartRowsEdited();
    return true;
}

bool CChainEditSession::InsertCircleRow(int at)
{
    if (CurrentSlot() < 0)
        return Refuse(Text(IDS_NO_PART, "No part is selected."));
    m_bModified = true;
    if (m_nCircleRows >= kCircleControlRows)
        return false;
    const int w = std::clamp(at, 0, m_nCircleRows);
    // Moves rows from the bottom up, so each is copied before it is overwritten.
    for (int i = kCircleControlRows - 1; i > w; --i)
        m_circle[std::size_t(i)] = m_circle[std::size_t(i - 1)];
    m_circle[std::size_t(w)] = CircleRow{};
    // Links hold row numbers from 1, so links to moved rows have to move too: inserting at index 1
    // turns link 2 into 3 and leaves link 1. Appending moves no row and changes no link.
    for (BYTE& cy : m_curPart.commandSetCY)
        if (w < m_nCircleRows && cy >= w + 1 && cy <= kCircleControlRows)
            cy = cy + 1 > kCircleControlRows ? 0 : BYTE(cy + 1); // a link pushed past the last row is dropped
    ++m_nCircleRows;
    // The selection stays on the row it was on, which has moved one down.
    if (m_nCircleRow >= w)
        ++m_nCircleRow;
    PartRowsEdited();
    return true;
}

bool CChainEditSession::DeleteCircleRow(int row)
{
    if (row < 0 || row >= m_nCircleRows)
        return Refuse(Text(IDS_SELECT_ROW, "Please select a row!"));
    if (AskPrompt(Text(IDS_ASK_DELETE, "Do you want to delete it?"), MB_OKCANCEL) != IDOK)
        return false;
    for (int i = row; i < kCircleControlRows - 1; ++i)
        m_circle[std::size_t(i)] = m_circle[std::size_t(i + 1)];
    m_circle[kCircleControlRows - 1] = CircleRow{};
    // Links to the deleted row are dropped and links to later rows move up with them: deleting
    // index 1 clears link 2 and turns link 3 into 2.
    for (BYTE& cy : m_curPart.commandSetCY) {
        if (cy == row + 1)
            cy = 0;
        else if (cy > row + 1 && cy <= kCircleControlRows)
            cy = BYTE(cy - 1);
    }
    --m_nCircleRows;
    // The old selection no longer names the same row, so it starts again at the first. If the
    // current action cannot be stored, SelectCircleRow gives up and no row is selected.
    m_nCircleRow = -1;
    SelectCircleRow(m_nCircleRows > 0 ? 0 : -1);
    PartRowsEdited();
    return true;
}

bool CChainEditSession::SelectCircleRow(int row)
{
    if (row < 0 || row >= m_nCircleRows) {
        m_nCircleRow = -1;
        return true;
    }
    const int action = int(std::clamp<long long>(m_circle[std::size_t(row)].action, 0, 0x7F));
    // Rows that share an action do not reload it, so valve edits not yet stored survive a move
    // between them. A different action is opened first, and the row selection changes only when
    // that succeeds.
    if (action != m_nCurAction && !SelectAction(action))
        return false;
    m_nCircleRow = row;
    // A row without a linked set leaves the open tab as it is.
    if (const int set = LinkedSet(row); set > 0)
        m_nCmdTab = set - 1;
    return true;
}

bool CChainEditSession::StoreCircleRows(ChainPart& part, QString* where) const
{
    CircleControlWord words[kCircleControlRows]{};
    // Finds the end of the rows to store, which is the last one with a valid action. Of four rows
    // with valid actions in 0 and 2, rows 0 to 2 are stored: the gap stays, because command sets
    // refer to rows by number, and the tail is neither checked nor kept.
    int last = 0;
    for (int i = 0; i < m_nCircleRows; ++i)
        if (IsValidAction(int(std::clamp<long long>(m_circle[std::size_t(i)].action, -1, 1000))))
            last = i + 1;
    for (int i = 0; i < last; ++i) {
        const CircleRow& r = m_circle[std::size_t(i)];
        // These are the widths of the packed word's fields; a value beyond them must not reach
        // Make.
        if (!Fits(r.action, 0, 0x7F) || !Fits(r.loops, 0, 63) || !Fits(r.feature, 0, 7)) {
            if (where)
                *where = FormatChainText(Text(IDS_CIRCLE_ROW_FIELD, "A value of circle-control row %d lies outside its field."),
                                         {Num(i + 1)});
            return false;
        }
        words[i] = CircleControlWord::Make(int(r.action), int(r.loops), r.feature);
    }
    // Copies the whole table, so words past the last row lose what the part held there.
    std::copy(std::begin(words), std::end(words), part.circleControl);
    return true;
}

// --- the current action

bool CChainEditSession::IsHeelAction(int action) const
{
    const int slot = CurrentSlot();
    if (m_nMachineType == 48 && slot >= 0 && IsHeelPartType(m_curPart)) {
        // On this machine the decision follows the circle-control rows as they are on screen.
        PatternMainBlock probe = m_chain;
        ChainPart part = m_curPart;
        // The probe is a copy, so asking the question does not alter the chain. If the rows on
        // screen cannot be packed, the probe keeps the part as last stored and the answer follows
        // that.
        if (StoreCircleRows(part, nullptr))
            probe.parts[slot] = part;
        return ::IsHeelAction(probe, action, m_nMachineType);
    }
    // The leading colons reach the free function; without them the name would find this member.
    return ::IsHeelAction(m_chain, action, m_nMachineType);
}

// Narrower than what StoreActionRows accepts, which is -511 to 511 for a heel action and 0 to
// 1,023 otherwise. A position read from a file can thus lie outside this range and still be stored
// again.
std::pair<int, int> CChainEditSession::ValvePositionRange() const
{
    return IsHeelAction(m_nCurAction) ? std::pair{-359, 359} : std::pair{0, 720};
}

// Packs the rows of the old action into the chain and then unpacks the new one. On refusal the old
// action stays current with its rows untouched.
bool CChainEditSession::SelectAction(int action)
{
    if (InActionRange(m_nCurAction)) {
        QString where;
        tagChainAction copy = m_curAction;
        if (!StoreActionRows(copy, &where))
            return Refuse(where); // the rows of the old action are kept for the user to mend
        m_curAction = copy;
        m_chain.actions[m_nCurAction - 1] = copy;
    }
    // Must change after the old rows are stored, because StoreActionRows and its heel test work on
    // the current number. A number out of range is accepted and leaves both action grids empty.
    m_nCurAction = action;
    if (InActionRange(action))
        m_curAction = m_chain.actions[action - 1];
    LoadActionRows();
    return true;
}

bool CChainEditSession::SetValveCell(int row, int column, long long value)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (row < 0 || row >= int(m_valveRows.size()))
        return false;
    ValveRow& r = m_valveRows[std::size_t(row)];
    // Columns 1 to 3 are valve, position and state. Valve and position are kept as typed, and
    // StoreActionRows checks them against their fields.
    switch (column) {
    case 1: r.valve = value; break;
    case 2: r.position = value; break;
    case 3:
        if (!Fits(value, 0, 1))
            return false;
        r.state = int(value);
        break;
    default: return false;
    }
    m_bModified = true;
    return true;
}

bool CChainEditSession::InsertValveRow(int at)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (!InActionRange(m_nCurAction))
        return false;
    if (int(m_valveRows.size()) >= kValveRows)
        return Refuse(Text(IDS_DATA_FULL, "The data are full!"));
    // The position is clamped, so one past the end appends.
    m_valveRows.insert(m_valveRows.begin() + std::clamp(at, 0, int(m_valveRows.size())), ValveRow{});
    m_bModified = true;
    return true;
}

// Packs the selected rows in ascending order, the order in which a std::set is walked. Row numbers
// outside the list are skipped, but one row that does not fit the packed word refuses the whole
// copy, so no row is left out unnoticed.
std::optional<std::vector<BIT_CMD_UNION>> CChainEditSession::CommandClipRows(int set, const std::set<int>& selected) const
{
    if (set < 0 || set >= kCommandSets || selected.empty())
        return std::nullopt;
    const std::vector<CommandRow>& rows = m_cmdRows[std::size_t(set)];
    std::vector<BIT_CMD_UNION> words;
    for (int row : selected) {
        if (row < 0 || row >= int(rows.size()))
            continue;
        const CommandRow& r = rows[std::size_t(row)];
        if (r.code < 0 || r.code > 31 || r.value < 0 || r.value > kMaxCommandValue || r.state < 0 || r.state > 3)
            return std::nullopt;
        words.push_back(BIT_CMD_UNION::Make(r.code, int(r.value), r.state));
    }
    if (words.empty())
        return std::nullopt;
    return words;
}

std::optional<std::vector<tagValveRowData>> CChainEditSession::ValveClipRows(const std::set<int>& selected) const
{
    const bool heel = IsHeelAction(m_nCurAction);
    std::vector<tagValveRowData> out;
    for (int row : selected) {
        if (row < 0 || row >= int(m_valveRows.size()))
            continue;
        const ValveRow& r = m_valveRows[std::size_t(row)];
        long long stored = r.position;
        // A heel position travels as a magnitude with bit 9 as its sign: -12 becomes 0x20C and 12
        // stays 0x00C. The limit of 0x1FF keeps the magnitude from running into that bit.
        if (heel) {
            if (r.position < -0x1FF || r.position > 0x1FF)
                return std::nullopt;
            stored = r.position < 0 ? (-r.position | 0x200) : r.position;
        } else if (r.position < 0 || r.position > 0x3FF) {
            return std::nullopt;
        }
        if (r.valve < 0 || r.valve > 0x7F)
            return std::nullopt;
        out.push_back(tagValveRowData{std::int32_t(r.valve), std::int32_t(stored), r.state});
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

bool CChainEditSession::PasteCommandRows(int set, int at, const std::vector<BIT_CMD_UNION>& words)
{
    if (set < 0 || set >= kCommandSets || CurrentSlot() < 0 || words.empty())
        return false;
    std::vector<CommandRow>& rows = m_cmdRows[std::size_t(set)];
    // All or nothing: six rows and three pasted words would pass the limit of eight, and none of
    // them is taken.
    if (int(rows.size() + words.size()) > kCommandSetRows)
        return Refuse(Text(IDS_DATA_FULL, "The data are full!"));
    at = std::clamp(at, 0, int(rows.size()));
    std::vector<CommandRow> pasted;
    for (const BIT_CMD_UNION& w : words)
        pasted.push_back(CommandRow{w.code(), w.value(), w.state()});
    rows.insert(rows.begin() + at, pasted.begin(), pasted.end());
    PartRowsEdited();
    return true;
}

bool CChainEditSession::PasteValveRows(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (!InActionRange(m_nCurAction) || rows.empty())
        return false;
    // Works on a copy that first receives the rows on screen, so cell edits not yet stored are
    // part of the record that InsertValveRows shifts. The working action is replaced after the
    // insert succeeds, and the chain block waits for the next commit.
    tagChainAction action = m_curAction;
    QString where;
    if (!StoreActionRows(action, &where))
        return Refuse(where);
    const int count = int(m_valveRows.size());
    if (!InsertValveRows(action, count, std::clamp(at, 0, count), rows, IsHeelAction(m_nCurAction), sourceIsHeel))
        return Refuse(Text(IDS_CANNOT_DO, "Cannot do it!!!"));
    m_curAction = action;
    LoadActionRows();
    m_bModified = true;
    return true;
}

bool CChainEditSession::PasteCommandRowsAsked(int set, int at, const std::vector<BIT_CMD_UNION>& words)
{
    if (set < 0 || set >= kCommandSets || CurrentSlot() < 0 || words.empty())
        return false;
    // Tested before the question, so the user does not confirm a paste that is then refused.
    // PasteCommandRows tests again, as it can be called directly.
    if (m_cmdRows[std::size_t(set)].size() + words.size() > std::size_t(kCommandSetRows))
        return Refuse(Text(IDS_DATA_FULL, "The data are full!"));
    if (AskPrompt(Text(IDS_ASK_MODIFY, "Do you want to change it?"), MB_OKCANCEL) != IDOK)
        return false;
    return PasteCommandRows(set, at, words);
}

bool CChainEditSession::PasteValveRowsAsked(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel)
{
    // Rights and target are tested before the question for the same reason.
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (!InActionRange(m_nCurAction) || rows.empty())
        return false;
    if (AskPrompt(Text(IDS_ASK_MODIFY, "Do you want to change it?"), MB_OKCANCEL) != IDOK)
        return false;
    return PasteValveRows(at, rows, sourceIsHeel);
}

bool CChainEditSession::ClearGridRows(int grid)
{
    if (grid != kGridCommandSet && grid != kGridCircle && grid != kGridValves && grid != kGridSelectors)
        return false;
    if ((grid == kGridValves || grid == kGridSelectors) && !m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    // The action grids belong to the current action, which needs no part (the action editor).
    const bool partGrid = grid == kGridCommandSet || grid == kGridCircle;
    if (partGrid ? CurrentSlot() < 0 : !InActionRange(m_nCurAction))
        return false;
    if (Ask(Text(IDS_ASK_CLEAR, "Are you sure you want to clear the current content?"), MB_OKCANCEL) != IDOK)
        return false;
    switch (grid) {
    // Clears the set of the open tab; the other sets keep their rows.
    case kGridCommandSet:
        if (m_nCmdTab >= 0 && m_nCmdTab < kCommandSets)
            m_cmdRows[std::size_t(m_nCmdTab)].clear();
        break;
    case kGridCircle:
        m_circle.fill(CircleRow{});
        m_nCircleRows = 0;
        m_nCircleRow = -1;
        // No row is left for a command set to follow.
        std::fill(std::begin(m_curPart.commandSetCY), std::end(m_curPart.commandSetCY), BYTE(0));
        break;
    // An empty list stores a valve count of 0 at the next commit; the old valve words stay in the
    // record beyond the count.
    case kGridValves: m_valveRows.clear(); break;
    case kGridSelectors: m_selRows.clear(); break;
    }
    if (partGrid)
        PartRowsEdited();
    else
        m_bModified = true;
    return true;
}

bool CChainEditSession::DeleteValveRows(const std::set<int>& selected)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (m_valveRows.empty() || selected.empty())
        return Refuse(Text(IDS_SELECT_ROW, "Please select a row!"));
    if (AskPrompt(Text(IDS_ASK_DELETE, "Do you want to delete it?"), MB_OKCANCEL) != IDOK)
        return false;
    // Highest row first again, so the remaining numbers stay right while rows disappear.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < int(m_valveRows.size()))
            m_valveRows.erase(m_valveRows.begin() + *it);
    m_bModified = true;
    return true;
}

// A label function set by the caller takes the place of the built-in table, and through empty
// labels it also decides which selector rows exist.
QString CChainEditSession::FeederLabel(int selector) const
{
    return m_feederLabel ? m_feederLabel(selector, m_nMachineType) : SelectorFeederLabel(selector, m_nMachineType);
}

// The mark comes from m_curAction, because the mode is not held in the selector row.
QString CChainEditSession::SelectorLabel(int row) const
{
    if (row < 0 || row >= int(m_selRows.size()))
        return {};
    const int s = m_selRows[std::size_t(row)].selector;
    return SelectorRowLabel(FeederLabel(s), m_curAction.selectors[s].mode);
}

int CChainEditSession::SelectorMode(int row) const
{
    if (row < 0 || row >= int(m_selRows.size()))
        return 0;
    return m_curAction.selectors[m_selRows[std::size_t(row)].selector].mode;
}

bool CChainEditSession::SetSelectorDataIndex(int row, long long dataIndex)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (row < 0 || row >= int(m_selRows.size()))
        return false;
    // Kept as typed; a number outside 0 to 255 is refused when the action is stored.
    m_selRows[std::size_t(row)].dataIndex = dataIndex;
    m_bModified = true;
    return true;
}

bool CChainEditSession::ToggleSelectorMode(int row, int mode)
{
    if (!m_bAdvanced)
        return Refuse(Text(IDS_NEED_RIGHTS, "You need higher rights to do this!"));
    if (row < 0 || row >= int(m_selRows.size()) || mode < 1 || mode > 3)
        return Refuse(Text(IDS_SELECT_ROW, "Please select a row!"));
    BYTE& m = m_curAction.selectors[m_selRows[std::size_t(row)].selector].mode;
    // Choosing the mode that is already set switches it off: mode 2 on 2 gives 0, mode 2 on 1
    // gives 2. The change goes straight into the working action and reaches the chain with the
    // next store.
    m = BYTE(m == mode ? 0 : mode);
    m_bModified = true;
    return true;
}

// Packs the valve and selector rows over a copy of the given record and assigns it at the end, so
// a refusal leaves the record as it was. Without a current action there is nothing to store, which
// counts as success.
bool CChainEditSession::StoreActionRows(tagChainAction& action, QString* where) const
{
    if (!InActionRange(m_nCurAction))
        return true;
    const bool heel = IsHeelAction(m_nCurAction);
    tagChainAction result = action;
    for (int i = 0; i < int(m_valveRows.size()) && i < kValveRows; ++i) {
        const ValveRow& r = m_valveRows[std::size_t(i)];
        const bool fits = Fits(r.valve, 0, 0x7F) && Fits(r.state, 0, 1) &&
                          (heel ? Fits(r.position, -0x1FF, 0x1FF) : Fits(r.position, 0, 0x3FF));
        if (!fits) {
            if (where)
                *where = FormatChainText(Text(IDS_VALVE_ROW_FIELD, "Action %d, valve row %d: a value lies outside its field."),
                                         {Num(m_nCurAction), Num(i + 1)});
            return false;
        }
        // Turns a signed heel position into its stored form: -12 gives 12 with 0x200 added, 0x20C
        // in all.
        const int position = heel ? int(std::llabs(r.position)) | (r.position < 0 ? 0x200 : 0) : int(r.position);
        const PackedValveRow packed = PackValveRow(ValveRowEdit{int(r.valve), position, r.state}, heel, i + 1);
        // Row i owns bit i of both flag words, and its old bit is cleared before the new one goes
        // in. signBit is merged without a shift, so it must already sit at the row's place;
        // PackValveRow learns the row from i + 1.
        const DWORD bit = DWORD{1} << i;
        result.valves[i] = packed.word;
        result.valveSigns = (result.valveSigns & ~bit) | packed.signBit;
        result.valveStates = r.state ? (result.valveStates | bit) : (result.valveStates & ~bit);
    }
    result.valveCount = DWORD(std::min<std::size_t>(m_valveRows.size(), kValveRows));
    for (const SelectorRow& s : m_selRows) {
        if (!Fits(s.dataIndex, 0, 0xFF)) {
            if (where)
                *where = FormatChainText(Text(IDS_SELECTOR_ROW_FIELD, "Action %d, selector %s: the needle-selection number lies outside its field."),
                                         {Num(m_nCurAction), FeederLabel(s.selector)});
            return false;
        }
        result.selectors[s.selector].dataIndex = BYTE(s.dataIndex);
    }
    action = result;
    return true;
}

// --- commit, confirm and close

bool CChainEditSession::StorePart(QString* where)
{
    const int slot = CurrentSlot();
    if (slot < 0)
        return true;
    // Command sets and circle rows are packed into a copy, and the working part and the chain take
    // it together once everything fits. One bad row therefore leaves both unchanged. Without a
    // current part there is nothing to store, which counts as success.
    ChainPart part = m_curPart;
    for (int s = 0; s < kCommandSets; ++s)
        if (!StoreCommandSet(s, part, where))
            return false;
    if (!StoreCircleRows(part, where))
        return false;
    m_curPart = part;
    m_chain.parts[slot] = part;
    return true;
}

bool CChainEditSession::StoreAction(QString* where)
{
    if (!InActionRange(m_nCurAction))
        return true;
    tagChainAction copy = m_curAction;
    if (!StoreActionRows(copy, where))
        return false;
    m_curAction = copy;
    m_chain.actions[m_nCurAction - 1] = copy;
    return true;
}

bool CChainEditSession::StoreCurrentAction()
{
    QString where;
    // The message appears only when storing fails; its false result then becomes the answer.
    return StoreAction(&where) || Refuse(where);
}

void CChainEditSession::ReplaceAction(int action, const tagChainAction& record)
{
    if (!InActionRange(action))
        return;
    m_chain.actions[action - 1] = record;
    // For the current action the working copy and its rows are replaced as well, or a later commit
    // would write the old ones over the new record.
    if (action == m_nCurAction) {
        m_curAction = record;
        LoadActionRows();
    }
}

bool CChainEditSession::TakeActions(const PatternMainBlock& edited)
{
    const bool actions = std::memcmp(m_chain.actions, edited.actions, sizeof m_chain.actions) != 0;
    if (actions) {
        std::memcpy(m_chain.actions, edited.actions, sizeof m_chain.actions);
        // The rows on screen still belong to the old record and would overwrite the new one at the
        // next commit, so they are unpacked again.
        if (InActionRange(m_nCurAction)) {
            m_curAction = m_chain.actions[m_nCurAction - 1];
            LoadActionRows();
        }
        m_bModified = true;
    }
    // Called in a statement of its own: written inside the final expression, it would be skipped
    // whenever the actions had changed.
    const bool rows = SetNeedleSelection(edited.needleSelection);
    return actions || rows;
}

bool CChainEditSession::SetDensityTables(std::span<const BYTE, 16> cylinder, std::span<const BYTE, 16> edge,
                                         std::span<const BYTE, 16> sinker)
{
    // The three tables are compared as one: equal tables leave the modified flag alone, and a
    // difference in one writes all three.
    if (std::memcmp(m_chain.cylinderDensity, cylinder.data(), 16) == 0 && std::memcmp(m_chain.edgeDensity, edge.data(), 16) == 0 &&
        std::memcmp(m_chain.sinkerDensity, sinker.data(), 16) == 0)
        return false;
    std::memcpy(m_chain.cylinderDensity, cylinder.data(), 16);
    std::memcpy(m_chain.edgeDensity, edge.data(), 16);
    std::memcpy(m_chain.sinkerDensity, sinker.data(), 16);
    m_bModified = true;
    return true;
}

PatternMainBlock CChainEditSession::PrintedChain() const
{
    PatternMainBlock chain = m_chain;
    const int slot = CurrentSlot();
    if (slot >= 0) {
        // The part's fields as shown; a row set that cannot be stored keeps the rows the part
        // was read with, so that values read from a file are printed as they stand.
        ChainPart part = m_curPart;
        // Results are ignored on purpose of this fallback: a refused set leaves the part's own
        // words in place, and the sets after it are still tried.
        for (int s = 0; s < kCommandSets; ++s)
            StoreCommandSet(s, part, nullptr);
        StoreCircleRows(part, nullptr);
        chain.parts[slot] = part;
    }
    if (InActionRange(m_nCurAction)) {
        tagChainAction action = m_curAction;
        // The action is packed in one piece, so a single unfit row makes the print show the action
        // as last stored.
        if (StoreActionRows(action, nullptr))
            chain.actions[m_nCurAction - 1] = action;
    }
    return chain;
}

bool CChainEditSession::CommitCurrentEdits(const QString& refusalNote)
{
    QString where;
    // The part goes before the action. A refused part stops the commit before the action is tried,
    // while a refused action leaves the part already stored in the chain.
    if (StorePart(&where) && StoreAction(&where))
        return true;
    QString text = Text(IDS_CMDSET_INVALID, "The command set data are wrong!") + QLatin1Char('\n') + where;
    if (!refusalNote.isEmpty())
        text += QLatin1Char('\n') + refusalNote;
    return Refuse(text);
}

QString CChainEditSession::FaultText(const ChainFault& fault) const
{
    CChainException e;
    // Copies the fault into an exception object to use its FormatMessage; nothing is thrown here.
    static_cast<ChainFault&>(e) = fault;
    // The messages name the parts by the numbers of the list.
    if (e.partNumber == 0 && e.heelNumbers.empty())
        NumberChainFault(e, m_chain);
    return e.FormatMessage(CurrentStringTable(), m_cmdNames);
}

// Stores the edits in m_chain, then settles start part and name in the separate block named. The
// editor's own chain thus gets neither until TakeNamedChain is called, and a caller may still give
// up after further checks.
bool CChainEditSession::CommitAndName(PatternMainBlock& named, bool* declinedStart)
{
    if (!CommitCurrentEdits())
        return false;
    named = m_chain;
    std::vector<int> starts;
    CollectStartParts(starts, named);
    // Part numbers count from 1, so the first start part must be number 1. Answering Yes retypes
    // the first part in the copy alone.
    if (starts.empty() || starts.front() != 1) {
        ChainFault fault;
        fault.errorType = kChainErrNoStart;
        if (Ask(FaultText(fault) + QLatin1Char('\n') + Text(IDS_ASK_FORCE_START, "Make the first part the start part?"),
                MB_YESNO) != IDYES) {
            // Lets a caller tell this No from the other refusals, which have already shown their
            // message.
            if (declinedStart)
                *declinedStart = true;
            return false;
        }
        named.parts[0].partType = kPartStart;
    }
    // Without the right the name cannot be typed: an empty one becomes the name OK gives it.
    QString name = m_strName;
    if (name.isEmpty() && !m_bAdvanced)
        name = QString::fromLatin1(kDefaultChainName);
    ChainFault fault;
    if (name.isEmpty())
        fault.errorType = kChainErrNameEmpty;
    else if (GbkByteLength(name) > kChainNameBytes)
        fault.errorType = kChainErrNameTooLong;
    if (fault.errorType != 0)
        return Refuse(FaultText(fault));
    // A chain with a new needle count must not keep the name stored in the block, so an unchanged
    // name is refused.
    if (NeedlesChanged() && name == GetChainName(named))
        return Refuse(Text(IDS_RENAME_CHAIN, "The total needles changed: please change the chain name."));
    SetChainName(name, named);
    return true;
}

void CChainEditSession::TakeNamedChain(const PatternMainBlock& named)
{
    // Compared before the assignment, which would hide the difference. The type of slot 0 is what
    // CommitAndName may have changed among the parts, so the rows need no reload.
    const bool retyped = named.parts[0].partType != m_chain.parts[0].partType;
    m_chain = named;
    m_strName = GetChainName(m_chain);
    if (retyped) {
        if (CurrentSlot() == 0)
            m_curPart.partType = m_chain.parts[0].partType; // the working copy and the list follow the block
        RefreshItems();
    }
}

bool CChainEditSession::ConfirmOk()
{
    if (NeedlesChanged() && m_strName == GetChainName(m_chain)) {
        Tell(Text(IDS_RENAME_CHAIN, "The total needles changed: please change the chain name."), MB_ICONINFORMATION);
        return false;
    }
    ChainFault fault;
    CollectHeelContinuousParts(fault.heelParts, m_chain);
    // Ten or more collected parts refuse the chain outright, nine pass. The faults found by
    // ValidateChain further down can be accepted by the user.
    if (fault.heelParts.size() >= 10) {
        fault.errorType = kChainErrHeelContinuous;
        return Refuse(FaultText(fault));
    }
    // The chain OK hands back; the editor takes it only once every question is answered for it.
    PatternMainBlock result = m_chain;
    if (m_bModified) {
        if (Ask(Text(IDS_ASK_SAVE, "The data were changed. Keep the changes?"), MB_YESNO) == IDYES) {
            if (!CommitAndName(result))
                return false;
        } else {
            // Answering No brings the backup back and still succeeds, so the caller gets the chain
            // without the edits.
            m_chain = m_backup;
            m_bModified = false;
            m_strName = GetChainName(m_chain);
            RefreshItems();
            // The restored list may be shorter, so the index is pulled back to its last item, or
            // to -1 when it is empty.
            m_nCurItem = std::min(m_nCurItem, ItemCount() - 1);
            LoadCurrentPart();
            return true;
        }
    }
    ChainFault check;
    // The question is asked only when the validation fails. A No leaves the editor's chain without
    // the new name and start part, though the committed rows stay in it.
    if (!ValidateChain(result, check, m_nMachineType) &&
        Ask(FaultText(check) + QLatin1Char('\n') + Text(IDS_ASK_SAVE_ANYWAY, "Save anyway?"), MB_YESNO) != IDYES)
        return false;
    // Reached with an empty name when nothing was modified, as CommitAndName does not let one
    // through.
    if (GetChainName(result).isEmpty())
        SetChainName(QString::fromLatin1(kDefaultChainName), result);
    TakeNamedChain(result);
    // From here on, a declined save goes back to this accepted chain.
    m_backup = m_chain;
    return true;
}

// Puts another chain into the running session. Unlike Load it keeps the copied part, the pattern
// height and the rights.
void CChainEditSession::LoadChain(const PatternMainBlock& block)
{
    m_chain = block;
    m_backup = block;
    m_strName = GetChainName(m_chain);
    RefreshItems();
    m_nCurItem = m_items.empty() ? -1 : 0;
    LoadCurrentPart();
    m_bModified = false;
}

bool CChainEditSession::PrepareTemplateSave(PatternMainBlock& out)
{
    if (NeedlesChanged() && m_strName == GetChainName(m_chain)) {
        Tell(Text(IDS_RENAME_CHAIN, "The total needles changed: please change the chain name."), MB_ICONINFORMATION);
        return false;
    }
    // An unmodified session writes the chain as it stands.
    out = m_chain;
    // Holds the named chain until the later checks have passed, so a save refused there does not
    // rename the chain in the editor.
    std::optional<PatternMainBlock> named;
    if (m_bModified) {
        if (Ask(Text(IDS_ASK_SAVE, "The data were changed. Keep the changes?"), MB_YESNO) == IDYES) {
            bool declinedStart = false;
            named.emplace();
            if (!CommitAndName(*named, &declinedStart)) {
                // A No to the start part is no answer to the save: say why nothing was written.
                if (declinedStart)
                    Tell(Text(IDS_TEMPLATE_NO_START, "The template was not saved: the chain has no start part."),
                         MB_ICONINFORMATION);
                return false;
            }
            out = *named;
        } else {
            out = m_backup; // the template gets the chain before the edits; the editor keeps them
        }
    }
    ChainFault fault;
    CollectHeelContinuousParts(fault.heelParts, out);
    if (fault.heelParts.size() >= 10) {
        fault.errorType = kChainErrHeelContinuous;
        // Numbered here against out, because FaultText would number the parts by m_chain, which
        // can be a different chain when the backup is being saved.
        NumberChainFault(fault, out);
        return Refuse(FaultText(fault));
    }
    ChainFault check;
    if (!ValidateChain(out, check, m_nMachineType) &&
        Ask(FaultText(check) + QLatin1Char('\n') + Text(IDS_ASK_SAVE_ANYWAY, "Save anyway?"), MB_YESNO) != IDYES)
        return false;
    // Filled after a Yes alone; after a No the editor keeps its edits while the template gets the
    // backup.
    if (named)
        TakeNamedChain(*named);
    if (GetChainName(out).isEmpty())
        SetChainName(QString::fromLatin1(kDefaultChainName), out);
    // Comes last, since setting the name above still changes the block.
    UpdateChainChecksum(out);
    return true;
}

// Returns 0 to keep the window open, IDCANCEL to close without taking the changes and IDOK when
// they were taken into the chain.
int CChainEditSession::ConfirmClose()
{
    if (NeedlesChanged() && m_strName == GetChainName(m_chain)) {
        Tell(Text(IDS_RENAME_CHAIN, "The total needles changed: please change the chain name."), MB_ICONINFORMATION);
        return 0;
    }
    ChainFault fault;
    CollectHeelContinuousParts(fault.heelParts, m_chain);
    if (fault.heelParts.size() >= 10) {
        fault.errorType = kChainErrHeelContinuous;
        Tell(FaultText(fault));
        return 0;
    }
    if (!m_bModified)
        return IDCANCEL;
    const int answer = Ask(Text(IDS_ASK_SAVE, "The data were changed. Keep the changes?") + QLatin1Char('\n') +
                               Text(IDS_CANCEL_STAYS, "Cancel keeps the window open."),
                           MB_YESNOCANCEL);
    // Cancel has to be told apart first, because a No is answered with IDCANCEL below and would
    // otherwise look the same.
    if (answer == IDCANCEL)
        return 0;
    if (answer != IDYES)
        return IDCANCEL;
    PatternMainBlock result;
    // A refusal inside has already told the user why, so the window simply stays open.
    if (!CommitAndName(result))
        return 0;
    ChainFault check;
    if (!ValidateChain(result, check, m_nMachineType) &&
        Ask(FaultText(check) + QLatin1Char('\n') + Text(IDS_ASK_CLOSE_ANYWAY, "Close anyway?"), MB_YESNO) != IDYES)
        return 0;
    TakeNamedChain(result);
    m_bModified = false;
    return IDOK;
}

// ---------------------------------------------------------------------------------------------

bool RequestAdvancedRight(const AdvancedRightRequest& request)
{
    // A right already held skips the question, and granted is not called again.
    if (request.held && request.held())
        return true;
    // Without a way to ask, the request is refused. granted runs after a successful answer and may
    // be left out.
    if (!request.ask || !request.ask())
        return false;
    if (request.granted)
        request.granted();
    return true;
}

bool CAccessCodeCheck::Try(QString& typed)
{
    // Each try replaces the last result, so a wrong code after a right one withdraws the grant.
    // Empty text or an absent check function gives false without calling anything.
    m_bGranted = !typed.isEmpty() && m_check && m_check(typed);
    // Filled before it is cleared, as a cleared string has no characters left to overwrite. The
    // caller's own string is emptied whether or not the code was right.
    typed.fill(QLatin1Char('\0'));
    typed.clear();
    return m_bGranted;
}
