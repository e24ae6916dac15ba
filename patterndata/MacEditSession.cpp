/*
 * Holds one machine parameter block while it is edited, and takes it from and to MAC files through
 * CMacDoc. The setters check each value before it enters m_block; m_saved keeps the block as last
 * loaded or saved, and comparing the two tells whether there are changes. Load builds and checks a
 * separate block and replaces the session's state only when everything passed. Save runs the check
 * report before touching the file, and moves m_saved and the path on only once the new file is in
 * place. Failures come back as a message number and text for the caller to show.
 */
#include "patterndata/MacEditSession.h"

#include "chain/ChainBlock.h"
#include "common/SaveOutcome.h"
#include "common/StringTable.h"
#include "machines/Machine.h"
#include "patterndata/MacDoc.h"
#include "patterndata/MacValidation.h"
#include "platform/LastError.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// The client profile whose machines keep an air door in field 17.
constexpr int kAirDoorClient = 2;
// SetValve refuses this word, and Load sets it to 0 when a file holds more than 80 in it.
constexpr int kValveWordKeptHidden = 18;
constexpr int kMaxValveNumber = 127;
constexpr int kActuatorRowsMax = 8;
constexpr int kPlatingRows = 5;

// Result codes of the load message table that the platform layer does not name.
constexpr DWORD kErrorInvalidBlock = 9;
constexpr DWORD kErrorNoMoreFiles = 18;

// The sections the pages edit: everything before the extension section.
bool SameEditedSections(const MachineParamBlock& a, const MachineParamBlock& b)
{
    return std::memcmp(a.m_MachineType, b.m_MachineType, sizeof a.m_MachineType) == 0 &&
           std::memcmp(a.m_Rubber, b.m_Rubber, sizeof a.m_Rubber) == 0 &&
           std::memcmp(a.m_Valve, b.m_Valve, sizeof a.m_Valve) == 0 &&
           std::memcmp(&a.m_Chain, &b.m_Chain, sizeof a.m_Chain) == 0;
}

// Number 0 is used for texts that do not come from the string table, such as a check report.
MacFileResult Failure(UINT id, const QString& text)
{
    MacFileResult result;
    result.messageId = id;
    result.message = text;
    return result;
}

} // namespace

// Type 48 is handled first because it has a sixth C feeder: its index 5 is 6C and 1F moves to 6,
// while other types have 1F at 5. Indexes 0..4 are the same for all. An empty result means there
// is no such feeder, and ActuatorRows then drops the row.
QString GetFeederLabel(int index, int machineType)
{
    static const char* const kFirst[] = {"1C", "2C", "3C", "4C", "5C", "1F"};
    if (machineType == 48) {
        if (index == 5)
            return QStringLiteral("6C");
        if (index == 6)
            return QStringLiteral("1F");
        if (index == 7)
            return QStringLiteral("T1");
    }
    if (index >= 0 && index < 6)
        return QString::fromLatin1(kFirst[index]);
    if (index == 6) {
        if (Is7FTerryType(machineType))
            return QStringLiteral("7F");
        if (IsAnyTerryType(machineType - 7))
            return QStringLiteral("T1");
    }
    return {};
}

// Only the last suffix is replaced: for D:/a/sock.v2.dat the name has 11 characters, 11 - 3 - 1 =
// 7 keep sock.v2, and the result is D:/a/sock.v2.MAC. A name without a suffix gets one added, and
// .mac in any case stays as typed. The folder part is cut from the given string, so its separators
// do not change.
QString WithMacExtension(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.compare(QStringLiteral("MAC"), Qt::CaseInsensitive) == 0)
        return path;
    const QString fileName = info.fileName();
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const qsizetype folderLength = path.size() - fileName.size();
    return path.left(folderLength) + base + QStringLiteral(".MAC");
}

// The grids cover the valve words without overlap: 0 + 5 x 3 = 15, 15 + 3 x 1 = 18, 19 + 10 x 4 =
// 59 and 59 + 10 x 4 = 99. Word 18 is left out on purpose, as it is the one IsEditableValveWord
// refuses. Any number other than 0, 1 or 2 gets the last grid.
MacValveGrid GetMacValveGrid(int grid)
{
    switch (grid) {
    case 0: return {0, 5, 3, false};
    case 1: return {15, 3, 1, false};
    case 2: return {19, 10, 4, true};
    default: return {59, 10, 4, true};
    }
}

QString MacValveCellText(int valve, const QStringList& numberedNames, bool emptyFallback)
{
    // Valve numbers are 1-based, so valve 1 shows the first name. Zero and numbers past the list
    // fall through: 130 with 99 names becomes 130:(Empty) or 130:Invalid, depending on
    // emptyFallback.
    if (valve >= 1 && valve <= numberedNames.size())
        return numberedNames[valve - 1];
    if (emptyFallback)
        return QStringLiteral("%1:(%2)").arg(valve).arg(LoadResString(591, QStringLiteral("Empty")));
    return QStringLiteral("%1:%2").arg(valve).arg(LoadResString(590, QStringLiteral("Invalid")));
}

CMacEditSession::CMacEditSession(const CClient& editionClient, int clientIndex, int machineType,
                                 fileimage::KeyGenerator keys)
    : m_client(editionClient)
    , m_clientIndex(clientIndex)
    , m_machineType(machineType)
    , m_keys(std::move(keys))
{
    InitMachineParamBlock(m_block);
    ApplyFixUps(m_block, false);
    // Copied after the fix-ups, so that a new session does not start out as modified.
    m_saved = m_block;
}

void CMacEditSession::ApplyFixUps(MachineParamBlock& block, bool fileOpen) const
{
    WORD& field17 = block.m_MachineType[kMtw1FEnforcement];
    // On the air-door machines field 17 is a direction; a new parameter set starts at reverse,
    // once, so that the user's own choice stays.
    if (m_clientIndex == kAirDoorClient && (field17 > 1 || !fileOpen))
        field17 = 1;
    if (block.m_MachineType[kMtwActuatorPolarity] > 1)
        block.m_MachineType[kMtwActuatorPolarity] = 0;
}

QString CMacEditSession::Title() const
{
    const QString file = m_path.isEmpty() ? LoadResString(671, QStringLiteral("No file open"))
                                          : QDir::toNativeSeparators(m_path);
    return QStringLiteral("[%1] - %2").arg(file, LoadResString(605, QStringLiteral("Machine file")));
}

// Compares contents instead of keeping a flag, so a value changed and then changed back is no
// modification.
bool CMacEditSession::IsModified() const
{
    return !SameEditedSections(m_block, m_saved);
}

// The last two numbers of an entry are the limits SetMachineWord enforces. The list is built on
// each call because the kind and the limit of field 17 depend on the client: 0..1 as a direction,
// 0..65,535 as a number.
std::vector<MacField> CMacEditSession::MachineFields() const
{
    constexpr int kWord = 0xFFFF;
    const MacFieldKind field17 = m_clientIndex == kAirDoorClient ? MacFieldKind::Direction : MacFieldKind::Number;
    const int field17Max = field17 == MacFieldKind::Direction ? 1 : kWord;
    return {
        {kMtwMachineType, 1, MacFieldKind::MachineKind, 0, 3},
        {kMtwTotalNeedles, 2, MacFieldKind::Number, kMinChainNeedles, kMaxChainNeedles},
        {kMtwZeroPosition, 3, MacFieldKind::Number, 0, kWord},
        {kMtwHeelLeft, 4, MacFieldKind::Number, 0, kWord},
        {kMtwHeelRight, 5, MacFieldKind::Number, 0, kWord},
        {kMtwHeelRight2, 6, MacFieldKind::Number, 0, kWord},
        {kMtwCutPosition, 7, MacFieldKind::Number, 0, kWord},
        {kMtwHeelEnhance, 8, MacFieldKind::OnOff, 0, 1},
        {kMtw1FDelay, 9, MacFieldKind::OnOff, 0, 1},
        {kMtwMainYarnPolarity, 10, MacFieldKind::Direction, 0, 1},
        {kMtwMDPolarity, 11, MacFieldKind::Direction, 0, 1},
        {kMtwSpeedEnhance, 12, MacFieldKind::Number, 0, kWord},
        {kMtwLcdTime, 13, MacFieldKind::Number, 0, kWord},
        {kMtwStopPosition, 14, MacFieldKind::Number, 0, kWord},
        {kMtwBtsr, 15, MacFieldKind::OnOff, 0, 1},
        {kMtwSockSuctionAlarm, 16, MacFieldKind::OnOff, 0, 1},
        {kMtw1FEnforcement, 17, field17, 0, field17Max},
        {kMtwPressPickerCount, 18, MacFieldKind::Number, 0, kWord},
        {kMtwCamMotor, 19, MacFieldKind::OnOff, 0, 1},
        {kMtwTwoColourHeel, 20, MacFieldKind::OnOff, 0, 1},
        {kMtwActuatorPolarity, 0, MacFieldKind::Direction, 0, 1},
        {kMtwYarnChangeAdvanced, 0, MacFieldKind::Number, 0, kWord},
        {kMtwYarnChangeSlowDown1, 0, MacFieldKind::Number, 0, kWord},
        {kMtwYarnChangeSlowDown2, 0, MacFieldKind::Number, 0, kWord},
    };
}

std::vector<MacGridRow> CMacEditSession::ActuatorRows() const
{
    std::vector<MacGridRow> rows;
    const int count = HasEightSelectors(m_machineType) ? kActuatorRowsMax : 6;
    for (int i = 0; i < count; ++i) {
        const QString label = GetFeederLabel(i, m_machineType);
        // A position without a label is skipped but still uses up its word, so a row's place in
        // the list can differ from its offset in the block. Use the row's word, not its index, to
        // reach the value.
        if (!label.isEmpty())
            rows.push_back({label, kMtwActuatorPositions + i});
    }
    return rows;
}

// Finds a word that is shown both as a machine field and in the actuator grid, and returns its
// place in the list of ActuatorRows, or -1 when it is missing from either.
int CMacEditSession::ActuatorRowSharingField(int word) const
{
    bool field = false;
    for (const MacField& f : MachineFields())
        field = field || f.word == word;
    if (!field)
        return -1;
    const std::vector<MacGridRow> rows = ActuatorRows();
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].word == word)
            return int(r);
    return -1;
}

std::vector<MacGridRow> CMacEditSession::PlatingRows()
{
    std::vector<MacGridRow> rows;
    const QString name = LoadResString(599, QStringLiteral("plating position"));
    for (int i = 0; i < kPlatingRows; ++i)
        rows.push_back({QStringLiteral("%1-%2").arg(i + 1).arg(name), kMtwYarnChangePositions + i});
    return rows;
}

bool CMacEditSession::SetMachineWord(int word, int value)
{
    // The needle count cannot be set alone, since the chain section has to be converted with it;
    // ChangeNeedleCount does both.
    if (word == kMtwTotalNeedles)
        return false;
    bool known = false;
    int minimum = 0;
    int maximum = 0xFFFF;
    for (const MacField& field : MachineFields()) {
        if (field.word == word) {
            known = true;
            minimum = field.acceptMin;
            maximum = field.acceptMax;
        }
    }
    // Grid cells take any 16-bit number; one outside 0..359 is drawn as a fault and stops a save.
    for (const std::vector<MacGridRow>& grid : {ActuatorRows(), PlatingRows()}) {
        for (const MacGridRow& row : grid) {
            if (row.word == word)
                known = true;
        }
    }
    // An unlisted word is refused here, which also keeps the index below within the words the
    // pages show.
    if (!known || value < minimum || value > maximum)
        return false;
    m_block.m_MachineType[word] = static_cast<WORD>(value);
    return true;
}

MacNeedleCheck CMacEditSession::CheckNeedleCount(int newCount) const
{
    // The count the block holds is no change, whatever it is: a file's count outside the range
    // is told by the save's checks, and never keeps the user on the page.
    if (newCount == TotalNeedles())
        return MacNeedleCheck::Unchanged;
    if (!NeedleCountInRange(newCount))
        return MacNeedleCheck::OutOfRange;
    return MacNeedleCheck::NeedsConfirmation;
}

bool CMacEditSession::ChangeNeedleCount(int newCount)
{
    // Tested before the comparison, so an out-of-range count is refused even when the block
    // already holds it, whereas CheckNeedleCount calls that case unchanged.
    if (!NeedleCountInRange(newCount))
        return false;
    const int oldCount = TotalNeedles();
    if (newCount == oldCount)
        return true;
    // From an old count outside the range nothing can be converted: the chain section stays as it
    // is and just the number is replaced. This lets a user correct such a file.
    if (NeedleCountInRange(oldCount)) {
        // Converted in a copy, so a failed conversion leaves both the chain section and the count
        // as they were.
        MacChainSection section = m_block.m_Chain;
        if (!ChangeMacNeedleCount(m_machineType, section, newCount, oldCount))
            return false;
        m_block.m_Chain = section;
    }
    m_block.m_MachineType[kMtwTotalNeedles] = static_cast<WORD>(newCount);
    return true;
}

bool CMacEditSession::SetRubber(int index, DWORD value)
{
    if (index < 0 || index >= kCheckedRubberValues)
        return false;
    m_block.m_Rubber[index] = value;
    return true;
}

bool CMacEditSession::IsEditableValveWord(int word)
{
    return word >= 0 && word < kValveValues && word != kValveWordKeptHidden;
}

bool CMacEditSession::SetValve(int word, int value)
{
    if (!IsEditableValveWord(word) || value < 0)
        return false;
    // Too large a number is limited, not refused: 200 is stored as 127 and the call succeeds.
    // Callers should show the stored value afterwards. Negative numbers are refused above.
    m_block.m_Valve[word] = static_cast<WORD>(std::min(value, kMaxValveNumber));
    return true;
}

bool CMacEditSession::SetChainSection(const MacChainSection& section)
{
    if (!ChainCountsInBounds(section))
        return false;
    m_block.m_Chain = section;
    return true;
}

// Run on every chain section before it enters the session, from a file or from a page, so later
// code can rely on these counts. Both limits are inclusive: a full valve list passes, and so does
// a dataIndex equal to kSelectionRows.
bool CMacEditSession::ChainCountsInBounds(const MacChainSection& section)
{
    for (const tagChainAction& action : section.actions) {
        if (action.valveCount > std::size(action.valves))
            return false;
        for (const ChainSelectorEntry& selector : action.selectors) {
            if (selector.dataIndex > kSelectionRows)
                return false;
        }
    }
    return true;
}

// Translates the codes CMacDoc leaves as the last error into string numbers; the names of the
// codes say little about the meaning here. ERROR_TOO_MANY_OPEN_FILES, for example, stands for a
// file that is too short.
UINT CMacEditSession::LoadErrorMessageId(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return 728;
    case ERROR_PATH_NOT_FOUND: return 729;
    case ERROR_TOO_MANY_OPEN_FILES: return 686;
    case ERROR_INVALID_HANDLE: return 748;
    case ERROR_ARENA_TRASHED: return 730;
    case kErrorInvalidBlock: return 744;
    case ERROR_BAD_FORMAT: return 746;
    case ERROR_NOT_SAME_DEVICE: return 745;
    case kErrorNoMoreFiles: return 777;
    default: return 686; // a file that cannot be used for any other reason
    }
}

MacFileResult CMacEditSession::Load(const QString& path)
{
    const QString target = WithMacExtension(path);
    CMacDoc doc(m_client, m_keys);
    QString openError;
    // Passing openError keeps CMacDoc from showing its own message box. It is filled only when the
    // file could not be opened or read; a file that was read but rejected leaves it empty, and the
    // code decides the message.
    if (!doc.Load(target, &openError)) {
        const DWORD code = GetLastError();
        // A file that could not be opened or read: its own message says why, and nothing else.
        if (!openError.isEmpty())
            return Failure(0, openError);
        const UINT id = LoadErrorMessageId(code);
        return Failure(id, LoadResString(id));
    }
    MachineParamBlock block;
    // GetParamBlock fills only the fields it knows, so the block gets defined contents first.
    InitMachineParamBlock(block);
    // Every count is checked before anything of the file reaches the session.
    if (!doc.GetParamBlock(block) || !ChainCountsInBounds(block.m_Chain))
        return Failure(686, LoadResString(686));
    // Corrections are made before the block is copied to both members, so a file that needed them
    // does not show as modified after loading.
    ApplyFixUps(block, true);
    if (block.m_Valve[kValveWordKeptHidden] > 80)
        block.m_Valve[kValveWordKeptHidden] = 0;
    m_block = block;
    m_saved = block;
    m_path = target;
    m_bUnflushed = false;
    MacFileResult result;
    result.ok = true;
    return result;
}

MacFileResult CMacEditSession::Save(const QString& path)
{
    if (path.isEmpty()) {
        MacFileResult result;
        result.needsPath = true;
        return result;
    }
    const QString target = WithMacExtension(path);
    // Sums the first 4,256 bytes of the block as it lies in memory. The value does not reach the
    // file, because Encode writes the tag and its own sum over that place in the image.
    m_block.m_nChecksum = MachineParamChecksum(reinterpret_cast<const BYTE*>(&m_block));
    // Any finding ends the save here, with the file on disk and the session's saved state
    // unchanged.
    const QString report = BuildCheckReport(m_block);
    if (!report.isEmpty())
        return Failure(0, report);
    CMacDoc doc(m_client, m_keys);
    const auto image = BuildMacImage(m_block);
    QString writeError;
    const bool prepared = doc.SetData(image) != FALSE;
    SetLastError(ERROR_SUCCESS);
    const bool written = prepared && doc.Save(target, &writeError);
    // The complete new file replaced the old one; only its folder is not on disk yet. It is the
    // user's save, and closing still asks, so that it can be saved once more.
    const bool unflushed = prepared && !written && safefile::WrittenButFolderNotFlushed();
    if (!written && !unflushed) {
        QString text = LoadResString(187).replace(QStringLiteral("%s"), QDir::toNativeSeparators(target));
        // Filled only for a file that could not be created, written or replaced; when CMacDoc
        // refused the image, the general text stands alone.
        if (!writeError.isEmpty())
            text += QLatin1Char('\n') + writeError;
        return Failure(187, text);
    }
    // Reached only when the new file is in place. After a failure m_saved and the path stay as
    // they were, so the changes still count as unsaved.
    m_saved = m_block;
    m_path = target;
    m_bUnflushed = unflushed;
    MacFileResult result;
    result.ok = true;
    result.messageId = unflushed ? kIdsFolderNotFlushed : 188;
    result.message = unflushed ? FolderNotFlushedText(target) : LoadResString(188);
    return result;
}

MacCloseOutcome CMacEditSession::AnswerClose(MacCloseAnswer answer)
{
    MacCloseOutcome outcome;
    switch (answer) {
    case MacCloseAnswer::Cancel:
        break;
    case MacCloseAnswer::No:
        outcome.close = true;
        break;
    case MacCloseAnswer::Yes:
        // Without a path, Save only reports that one is needed and ok is not set, so the session
        // stays open and the caller can ask for a name. A save whose folder is not yet flushed
        // counts as ok and does close.
        outcome.save = Save(m_path);
        outcome.close = outcome.save.ok;
        break;
    }
    return outcome;
}
