// The chain editor without its window: the working copy of a chain block and its backup, the
// part list that maps each listed part to its slot (empty slots inside the chain are skipped but
// never renumber the slots), the current part with its fields and the row models of its four
// command sets and its circle-control rows, the current action with its valve and selector rows,
// and the decisions of committing, confirming and closing. The dialog shows what the session
// holds and hands every edit to it; the session checks each value against the width of the field
// it goes into and refuses a value that does not fit, so nothing is ever cut to its low bits.
// Questions and messages go through the message-box service with texts of the string table.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/ChainClipboard.h"
#include "chain/ChainValidation.h"
#include "chain/CommandRules.h"
#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <optional>
#include <set>
#include <vector>

// The fields of a part the part area edits.
enum class PartField
{
    Size,
    Speed,
    Rubber1,
    Rubber2,
    CylDensity1,
    CylDensity2,
    EdgeDensity1,
    EdgeDensity2,
    Sinker1,
    Sinker2,
    HeelCentre,
    HeelOffset,
    HeelExtra,
};
enum class PartFlag
{
    RubberGradual,
    CylDensityGradual,
    EdgeDensityGradual,
    SinkerGradual,
};

// The values a field can hold: its bits in the part record.
struct FieldLimits
{
    long long minimum = 0;
    long long maximum = 0;
};
FieldLimits PartFieldLimits(PartField field);
long long GetPartField(const ChainPart& part, PartField field);
bool GetPartFlag(const ChainPart& part, PartFlag flag);
// Writes the value into the part; false, the part unchanged, when it does not fit the field.
bool SetPartField(ChainPart& part, PartField field, long long value);
void SetPartFlag(ChainPart& part, PartFlag flag, bool on);

// One listed part: its 0-based slot in the block and its type.
struct ChainTreeItem
{
    int slot = 0;
    int partType = 0;
};
// The parts the tree lists: every slot whose type is below 15, in slot order (those after the
// end part too). Item k is shown as part number k + 1 but addresses its own slot.
std::vector<ChainTreeItem> ListChainParts(const PatternMainBlock& block);

// The entries the part tree's menu offers. Without a selected part only append and import stay;
// an empty part clipboard drops paste, and in the modal editor also the insert of the copied
// part (the docked editor keeps it: it inserts a blank block then); a full chain drops append
// and the insert submenu.
struct PartTreeMenuEntries
{
    bool append = false;
    bool remove = false;
    bool insertMenu = false; // the submenu: blank block, new part and (insertCopied) copied part
    bool insertCopied = false;
    bool copy = false;
    bool paste = false;
    bool change = false;
    bool import = false;
    bool exportPart = false;
};
PartTreeMenuEntries PartTreeMenu(bool selected, int items, bool clipPart, bool docked);

// One row of a command-set grid.
struct CommandRow
{
    int code = 0;
    long long value = 0;
    int state = 0; // index into the code's state list
};
// One row of the circle-control grid; the command set linked to the row lives in the part's
// commandSetCY bytes.
struct CircleRow
{
    long long action = 0;
    long long loops = 0;
    int feature = 0;
};
// One row of the valve grid: the position as the grid shows it (signed for a heel action).
struct ValveRow
{
    long long valve = 0;
    long long position = 0;
    int state = 0;
};
// One row of the selector grid: the selector (0..7) it stands for, never its row index.
struct SelectorRow
{
    int selector = 0;
    long long dataIndex = 0;
};

// The state lists of command codes.
struct CommandStateLists
{
    QStringList state;     // 747 退 进 保持
    QStringList side;      // 778 左 右 同时
    QStringList sign;      // 779 + -
    QStringList onOff;     // 780 开 关
    QStringList heelPlans; // "方法-0" .. "方法-3"
    QStringList tuckPlans;
    QStringList direction; // 874 反转 正转
    static CommandStateLists Load();
    const QStringList& ForCode(int code, int machineType) const;
};

// The label of a command-set tab: "%d:CY-%d" or "%d:NC".
QString CommandSetTabLabel(int set, int cy);

// The feeder label of selector 0..7 on a machine type ("1C".."5C", "1F", "7F", "T1"); empty
// where the machine has no selector there (7 and 8 only on the eight-selector types).
QString SelectorFeederLabel(int selector, int machineType);
// The label of a selector row: the feeder label with " *", " &" or " #" for modes 1 to 3.
QString SelectorRowLabel(const QString& feederLabel, int mode);

class CChainEditSession
{
public:
    using FeederLabelSource = std::function<QString(int selector, int machineType)>;

    explicit CChainEditSession(int machineType = -1);

    // --- opening
    // Takes a copy of the block; the backup is the same copy. Selects the first listed part.
    void Load(const PatternMainBlock& block, int patternHeight, bool advanced);
    void SetFeederLabelSource(FeederLabelSource source) { m_feederLabel = std::move(source); }
    // Called after every change of the current part's rows (command sets and circle-control
    // rows: a cell, an inserted, deleted, pasted or cleared row), which the chain block takes
    // only when the part is stored.
    void SetPartRowsEditedHandler(std::function<void()> handler) { m_partRowsEdited = std::move(handler); }
    void SetCaption(const QString& caption) { m_caption = caption; }
    void SetAdvanced(bool advanced) { m_bAdvanced = advanced; }
    bool IsAdvanced() const { return m_bAdvanced; }
    int MachineType() const { return m_nMachineType; }
    int PatternHeight() const { return m_nPatternHeight; }

    const PatternMainBlock& Chain() const { return m_chain; }
    const PatternMainBlock& Backup() const { return m_backup; }
    bool IsModified() const { return m_bModified; }
    bool NeedlesChanged() const { return GetChainTotalNeedles(m_chain) != GetChainTotalNeedles(m_backup); }

    // --- the part list
    const std::vector<ChainTreeItem>& Items() const { return m_items; }
    int ItemCount() const { return int(m_items.size()); }
    // "%d.%s" of item k's number and its type name.
    QString ItemText(int item) const;
    QString PartTypeName(int type) const;
    const QStringList& PartTypeNames() const { return m_partTypes; }
    int CurrentItem() const { return m_nCurItem; }
    int CurrentSlot() const;
    // Leaves the current part (its edits committed) and shows another one (-1: none). Refused,
    // with the message of what is wrong, when the current part's rows cannot be stored.
    bool SelectItem(int item);

    // --- part commands; each answers its refusal with a message
    bool AppendPart(int partType);
    bool InsertPart(int item, const ChainPart& part);
    bool InsertBlankPart(int item);
    bool InsertCopiedPart(int item);
    bool InsertNewPart(int item, int partType);
    bool RemovePart(int item); // asks first
    // The docked editor asks and refuses the removal of a part without an icon.
    void SetPlainRemoveBoxes(bool plain) { m_bPlainRemoveBoxes = plain; }
    bool CopyPart();
    bool PastePart(); // asks first
    bool RetypePart(int item, int partType);
    // Puts a part read from a part file into the current part's slot, after asking.
    bool ReplaceCurrentPart(const ChainPart& part);
    bool HasClipPart() const { return m_clipPart.partType < kPartTypeCount; }

    // --- fields of the current part
    const ChainPart& CurrentPart() const { return m_curPart; }
    long long Field(PartField field) const { return GetPartField(m_curPart, field); }
    bool Flag(PartFlag flag) const { return GetPartFlag(m_curPart, flag); }
    // Refused with a message naming the field's limits when the value does not fit; the field
    // keeps its value.
    bool SetField(PartField field, long long value);
    // The field's text as typed: a text that is no number is refused with a message like a
    // value that does not fit.
    bool SetFieldText(PartField field, const QString& text);
    void SetFlag(PartFlag flag, bool on);
    // The pattern check box: 0 none, 1 a row of the pattern, 2 invalid.
    int PatternState() const;
    void SetPatternFlag(bool on);
    bool HeelFieldsEnabled() const { return IsHeelPartType(m_curPart); }

    // --- chain name and total needles
    QString ChainName() const { return m_strName; }
    void SetChainNameText(const QString& name);
    int TotalNeedles() const { return GetChainTotalNeedles(m_chain); }
    // Moves the chain to another count; a refused count is told and the chain keeps its own.
    bool ChangeNeedles(int needles);
    // Takes the 20 needle-selection rows back from their editor; the chain is modified when
    // any byte differs. False when they were the same.
    bool SetNeedleSelection(const BYTE (&rows)[kSelectionRows][kSelectionRowBytes]);

    // --- command sets of the current part
    const std::vector<CommandRow>& CommandRows(int set) const { return m_cmdRows[std::size_t(set)]; }
    CommandContext CommandContextOf(int set) const;
    CommandValueRange CommandRange(int set, int code) const;
    const CommandStateLists& StateLists() const { return m_states; }
    // column 0 code (the value kept, the state index kept where the new list has it), 1 value,
    // 2 state index. Kept as typed; checked when the set is stored.
    bool SetCommandCell(int set, int row, int column, long long value);
    bool InsertCommandRow(int set, int at);
    bool DeleteCommandRows(int set, const std::set<int>& rows); // asks first
    int CommandSetCY(int set) const { return m_curPart.commandSetCY[set]; }
    // The tab was renamed: the number after its last "-" links it, none unlinks it.
    void RenameCommandSetTab(int set, const QString& text);
    int CurrentCommandSet() const { return m_nCmdTab; }
    void SetCurrentCommandSet(int set) { m_nCmdTab = set; }

    // --- circle-control rows of the current part
    const std::array<CircleRow, 8>& CircleRows() const { return m_circle; }
    int CircleRowCount() const { return m_nCircleRows; }
    // The command set (1..4) linked to row, 0 when none.
    int LinkedSet(int row) const;
    // column 1 action, 2 loops, 3 feature, 4 linked set (0 unlinks the row). A changed action
    // of the selected row switches the current action.
    bool SetCircleCell(int row, int column, long long value);
    bool InsertCircleRow(int at);
    bool DeleteCircleRow(int row); // asks first
    int SelectedCircleRow() const { return m_nCircleRow; }
    // Selects a row; its action becomes the current one (refused when the current action's
    // rows cannot be stored).
    bool SelectCircleRow(int row);

    // --- the current action
    int CurrentAction() const { return m_nCurAction; }
    static bool IsValidAction(int action) { return action >= 1 && action <= kChainActions; }
    // The actions this editor loads and stores: 1..MaxAction() (all of the block's unless set).
    // Another number may stand in a circle-control row and be current, but no record is read
    // or written for it.
    void SetMaxAction(int count) { m_nMaxAction = std::clamp(count, 0, kChainActions); }
    int MaxAction() const { return m_nMaxAction; }
    bool InActionRange(int action) const { return action >= 1 && action <= m_nMaxAction; }
    bool SelectAction(int action);
    bool IsHeelAction(int action) const;
    const tagChainAction& WorkingAction() const { return m_curAction; }
    const std::vector<ValveRow>& ValveRows() const { return m_valveRows; }
    std::pair<int, int> ValvePositionRange() const;
    // column 1 valve number, 2 position, 3 state; only with advanced rights.
    bool SetValveCell(int row, int column, long long value);
    bool InsertValveRow(int at);
    bool DeleteValveRows(const std::set<int>& rows); // asks first
    const std::vector<SelectorRow>& SelectorRows() const { return m_selRows; }
    QString SelectorLabel(int row) const;
    int SelectorMode(int row) const;
    bool SetSelectorDataIndex(int row, long long dataIndex);
    // mode 1, 2 or 3: set, or cleared when the selector has it already.
    bool ToggleSelectorMode(int row, int mode);
    // Stores the current action's rows into the chain; false, told, when a row holds a value
    // its record cannot carry (the rows are kept for the user to mend).
    bool StoreCurrentAction();
    // A whole action put into the chain; the rows follow it when it is the current one.
    void ReplaceAction(int action, const tagChainAction& record);
    // The actions and needle-selection rows the action editor gave back; the chain is modified
    // when any byte differs. False when they were the same.
    bool TakeActions(const PatternMainBlock& edited);
    // The three density tables back from their dialog; modified as above.
    bool SetDensityTables(std::span<const BYTE, 16> cylinder, std::span<const BYTE, 16> edge, std::span<const BYTE, 16> sinker);

    // --- rows for the clipboard
    // The selected rows in row order; nothing when none is selected or a row holds a value its
    // record cannot carry.
    std::optional<std::vector<BIT_CMD_UNION>> CommandClipRows(int set, const std::set<int>& selected) const;
    std::optional<std::vector<tagValveRowData>> ValveClipRows(const std::set<int>& selected) const;
    // Pastes rows before row at (the row count appends). Command rows that would pass the
    // eighth row are refused whole; valve rows need the advanced right and follow the valve
    // paste's rules.
    bool PasteCommandRows(int set, int at, const std::vector<BIT_CMD_UNION>& rows);
    bool PasteValveRows(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel);
    // The part the part commands paste; a readable part on the clipboard takes its place.
    const ChainPart& ClipPart() const { return m_clipPart; }
    void SetClipPart(const ChainPart& part) { m_clipPart = part; }

    // --- the grid commands of the keys and the grid menus, on the grid named by its number
    enum ContextGrid
    {
        kGridNone = 0,
        kGridCommandSet = 2, // the current tab's command set
        kGridCircle = 3,
        kGridValves = 4,
        kGridSelectors = 5,
    };
    // The paste commands: rows that cannot go in are refused before anything is asked (valve
    // rows need the advanced right), then "change the current content?" decides.
    bool PasteCommandRowsAsked(int set, int at, const std::vector<BIT_CMD_UNION>& rows);
    bool PasteValveRowsAsked(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel);
    // Empties a grid after asking; the valve and selector grids need the advanced right. A
    // cleared circle-control grid unlinks the command sets; a cleared selector grid stores
    // nothing, so the selectors keep their values.
    bool ClearGridRows(int grid);
    // Starts the editor over on the chain it holds: no advanced right, nothing modified, the
    // backup the chain as it is now, the first part shown, the part clipboard empty.
    void ResetEditor(int patternHeight) { Load(m_chain, patternHeight, false); }

    // --- commit, confirm and close
    // Stores the current part's fields and rows and the current action into the chain; false
    // with the message of what is wrong and where, and below it the note when one is given (what
    // the refusal stops, say).
    bool CommitCurrentEdits(const QString& refusalNote = QString());
    // Stores the current part's rows into it and into the chain without a word; false when a
    // row cannot be stored (the part then keeps its rows until the next commit tells why).
    bool StoreCurrentPart() { return StorePart(nullptr); }
    // The chain as the editor shows it, for the printout: the current part's and action's edits
    // in it where they can be stored, the chain's own rows where they cannot. Nothing changes
    // and nothing is told.
    PatternMainBlock PrintedChain() const;
    // The OK button: true when the dialog may end with OK (the chain then holds the result).
    bool ConfirmOk();
    // The close box: IDOK, IDCANCEL, or 0 to stay open.
    int ConfirmClose();

    // --- chains from files
    // A chain taken from a file replaces the working chain and its backup; the first part is
    // shown. Not a change of the user's: closing right after drops it like a cancel.
    void LoadChain(const PatternMainBlock& block);
    // The chain a template save writes: after the question whether to keep the changes, the
    // edited chain ("Yes", committed and named) or the chain as it was before them ("No"); the
    // editor keeps its edits either way. False when the save must not go on.
    bool PrepareTemplateSave(PatternMainBlock& out);

    // The message of a chain fault.
    QString FaultText(const ChainFault& fault) const;

private:
    void RefreshItems();
    void LoadCurrentPart();
    void LoadRows();
    void LoadActionRows();
    bool StoreCommandSet(int set, ChainPart& part, QString* where) const;
    bool StoreCircleRows(ChainPart& part, QString* where) const;
    bool StoreActionRows(tagChainAction& action, QString* where) const;
    bool StorePart(QString* where);
    bool StoreAction(QString* where);
    // Commits the edits and builds from the chain the one OK hands back, without changing the
    // chain: part 1 made the start part when the designer agrees (declinedStart tells a No), the
    // name checked and written (an empty one is "default" where the right to type it is
    // missing). The editor takes it (TakeNamedChain) only once every check has passed, so a
    // refused OK changes nothing.
    bool CommitAndName(PatternMainBlock& named, bool* declinedStart = nullptr);
    void TakeNamedChain(const PatternMainBlock& named);
    int Ask(const QString& text, UINT flags, UINT icon = MB_ICONQUESTION) const;
    // The same under the program's prompt caption ("提示") instead of the editor's title.
    int AskPrompt(const QString& text, UINT flags) const;
    void Tell(const QString& text, UINT icon = MB_ICONERROR) const;
    bool Refuse(const QString& where) const;
    QString Text(UINT id, const char* fallback) const;
    bool CanInsertAt(int item) const;
    QString FeederLabel(int selector) const;
    void RelinkAfterCircleInsert(int at);
    // A row of the current part changed: modified, and the handler is told.
    void PartRowsEdited();

    int m_nMachineType;
    int m_nPatternHeight = 0;
    bool m_bAdvanced = false;
    bool m_bModified = false;
    QString m_caption;
    QString m_strName;
    FeederLabelSource m_feederLabel;
    std::function<void()> m_partRowsEdited;
    CommandStateLists m_states;
    QStringList m_partTypes;
    QStringList m_cmdNames;

    PatternMainBlock m_chain{};
    PatternMainBlock m_backup{};
    std::vector<ChainTreeItem> m_items;
    int m_nCurItem = -1;
    ChainPart m_curPart{};
    ChainPart m_clipPart{};
    std::array<std::vector<CommandRow>, 4> m_cmdRows;
    std::array<CircleRow, 8> m_circle{};
    int m_nCircleRows = 0;
    int m_nCircleRow = -1;
    int m_nCmdTab = 0; // 0-based current command set
    bool m_bPlainRemoveBoxes = false;

    int m_nMaxAction = kChainActions;
    int m_nCurAction = 0;
    tagChainAction m_curAction{};
    std::vector<ValveRow> m_valveRows;
    std::vector<SelectorRow> m_selRows;
    std::array<int, 8> m_selModes{};
};

// The access code check of the advanced rights: the typed code against the installation's
// hashed codes for the current machine's client. The typed text is wiped once checked; only
// whether it passed is kept.
class CAccessCodeCheck
{
public:
    using Check = std::function<bool(const QString& code)>;
    explicit CAccessCodeCheck(Check check) : m_check(std::move(check)) {}
    // Checks the code and wipes it; true when it passed.
    bool Try(QString& typed);
    bool IsGranted() const { return m_bGranted; }

private:
    Check m_check;
    bool m_bGranted = false;
};

// The rights buttons of the chain and action editors. The main window keeps a right granted once
// for the rest of the run: held tells whether it holds one for the current machine's client,
// and then the right is taken without a question. Otherwise ask shows the access code dialog
// (true when a code passed) and granted tells the main window. True when the right is granted.
struct AdvancedRightRequest
{
    std::function<bool()> held;
    std::function<bool()> ask;
    std::function<void()> granted;
};
bool RequestAdvancedRight(const AdvancedRightRequest& request);
