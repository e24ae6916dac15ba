/*
 * Works on the fixed-size chain record in place: it fills and checksums it, stores and reads its
 * name, and answers questions about its parts and actions. ChainPartCount sets how far the chain
 * reaches, and most of the part scans below stop there. Heel questions rest on CollectHeelActions,
 * which walks the parts in order and carries the state of a heel run from one part to the next. No
 * state is kept between calls, so each query rescans the block it is given. Setters leave the
 * checksum alone, so UpdateChainChecksum must follow the last change to the checksummed bytes.
 */
#include "chain/ChainBlock.h"

#include "platform/Cp936.h"

#include <algorithm>
#include <cstring>

void InitChainBlock(PatternMainBlock& block)
{
    std::memset(&block, 0, sizeof block);
    for (ChainPart& part : block.parts)
        ResetChainPart(part);
    for (tagChainAction& action : block.actions)
        ResetChainAction(action);
    block.totalNeedles = kMinChainNeedles;
    // Must stay last: the needle count fills bytes 16364..16367, the last four the checksum
    // covers.
    UpdateChainChecksum(block);
}

bool HasEightSelectors(int machineType)
{
    switch (machineType) {
    case 7: case 8: case 30: case 34: case 36: case 38: case 39: case 42: case 48: case 52: return true;
    default: return false;
    }
}

int GetChainTotalNeedles(const PatternMainBlock& block)
{
    const DWORD needles = block.totalNeedles;
    // Stored files may hold anything here; never let a huge count turn negative.
    return needles > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(needles);
}

void SetChainTotalNeedles(PatternMainBlock& block, int needles)
{
    // A negative count becomes 0, but the range 30..512 is not enforced here; NeedleCountInRange
    // is the test for that.
    block.totalNeedles = static_cast<DWORD>(needles < 0 ? 0 : needles);
}

DWORD ChainChecksum(const PatternMainBlock& block)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    // Cannot overflow: 16368 bytes of at most 255 add up to 4,173,840. The checksum field and the
    // name lie behind the summed bytes, so storing either leaves the sum as it was.
    DWORD sum = 0;
    for (std::size_t i = 0; i < kChainChecksumBytes; ++i)
        sum += bytes[i];
    return sum;
}

void UpdateChainChecksum(PatternMainBlock& block)
{
    block.checksum = ChainChecksum(block);
}

int GbkByteLength(const QString& text)
{
    return static_cast<int>(cp936::Encode(text).size());
}

namespace {

// Whether every character of the text has a code page 936 form (the encoder writes '?' for one
// that has none).
bool FitsCodePage936(const QString& text)
{
    // Going by code points keeps a surrogate pair together as one character. A real question mark
    // is let through, since its own encoding is the same "?" that marks a failure.
    for (const char32_t cp : text.toUcs4()) {
        if (cp != U'?' && cp936::EncodeCodePoint(cp) == "?")
            return false;
    }
    return true;
}

} // namespace

int SetChainName(const QString& name, PatternMainBlock& block)
{
    QByteArray bytes;
    // A name that cannot be converted is stored as "default", never as question marks.
    if (FitsCodePage936(name)) {
        bytes = cp936::Encode(name);
        // Exactly 12 bytes still fit, for example six two-byte characters. Returning here, before
        // the block is touched, keeps the old name on failure.
        if (bytes.size() > kChainNameBytes)
            return kChainErrNameTooLong;
    }
    // Empty either because the name was empty or because the conversion above was skipped; a name
    // that cannot be converted therefore gives no length error, however long it is.
    if (bytes.isEmpty())
        bytes = QByteArrayLiteral("default");
    // Clears all 12 bytes first, so a shorter name leaves no tail of a longer one behind.
    std::memset(block.chainName, 0, sizeof block.chainName);
    std::memcpy(block.chainName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return 0;
}

QString GetChainName(const PatternMainBlock& block)
{
    // The size goes along because a 12-byte name has no terminator.
    return cp936::Decode(reinterpret_cast<const char*>(block.chainName), sizeof block.chainName);
}

bool HasDensityData(const PatternMainBlock& block)
{
    for (BYTE b : block.cylinderDensity)
        if (b)
            return true;
    for (BYTE b : block.edgeDensity)
        if (b)
            return true;
    return false;
}

// Slots behind the closing part do not count. With filled slots up to part number 10, a first end
// part at 5 and a first fast reset at 8, the result is 8; without the fast reset it is 5, and with
// neither it is 10.
int ChainPartCount(const PatternMainBlock& block)
{
    int last = 0;
    for (int n = kChainPartSlots; n >= 1; --n) {
        if (block.parts[n - 1].partType != kPartTypeCount) {
            last = n;
            break;
        }
    }
    int firstEnd = 0;
    int firstReset = 0;
    for (int n = 1; n <= kChainPartSlots; ++n) {
        const int type = block.parts[n - 1].partType;
        if (type == kPartEnd && firstEnd == 0)
            firstEnd = n;
        if (type == kPartFastReset && firstReset == 0)
            firstReset = n;
    }
    if (firstEnd == 0 && firstReset == 0)
        return last;
    return std::max(firstEnd, firstReset);
}

int ChainPartNumber(const PatternMainBlock& block, int slot)
{
    // Counts the filled slots before this one. With slots filled, empty, filled, the numbers are
    // 1, 2 and 2.
    int number = 1;
    for (int n = 0; n < slot && n < kChainPartSlots; ++n)
        if (block.parts[n].partType < kPartTypeCount)
            ++number;
    return number;
}

namespace {

void CollectPartsOfType(std::vector<int>& list, const PatternMainBlock& block, int type, int slotNumbers)
{
    list.clear();
    for (int n = 0; n < slotNumbers; ++n)
        if (block.parts[n].partType == type)
            list.push_back(n + 1);
}

} // namespace

void CollectStartParts(std::vector<int>& list, const PatternMainBlock& block)
{
    CollectPartsOfType(list, block, kPartStart, ChainPartCount(block));
}

void CollectEndParts(std::vector<int>& list, const PatternMainBlock& block)
{
    // Scans all slots, so end parts beyond the chain's length are listed too: with end parts at 5
    // and 9 and no fast reset, ChainPartCount gives 5 but the list holds both.
    CollectPartsOfType(list, block, kPartEnd, kChainPartSlots);
}

void CollectFastResetParts(std::vector<int>& list, const PatternMainBlock& block)
{
    CollectPartsOfType(list, block, kPartFastReset, kChainPartSlots);
}

// The checks run in a fixed order: action number, full part, index. Success returns 0..7, so a
// result of 8 can only mean a full part. The fault record is written only for a bad action number.
int InsertCircleControlWord(CircleControlFault* faultOut, int index, ChainPart& part, CircleControlWord word)
{
    if (word.action() > kChainActions) {
        if (faultOut)
            faultOut->kind = 1;
        return -2;
    }
    if (CircleControlCount(part) == kCircleControlRows)
        return kCircleControlRows;
    if (index < 0 || index >= kCircleControlRows)
        return -1;
    // Runs from the bottom up so that each row is copied before it is overwritten; for index 5,
    // row 7 takes row 6, then row 6 takes row 5.
    for (int i = kCircleControlRows - 1; i > index; --i)
        part.circleControl[i] = part.circleControl[i - 1];
    part.circleControl[index] = word;
    return index;
}

int CollectPartActions(const ChainPart& part, std::vector<unsigned int>& actions)
{
    actions.clear();
    const int count = CircleControlCount(part);
    for (int i = 0; i < count; ++i) {
        const int a = part.circleControl[i].action();
        if (a >= 1 && a <= kChainActions)
            actions.push_back(static_cast<unsigned int>(a));
    }
    // The ascending order is relied on by the binary search in IsPlainActionInHeelPart; sorting
    // also brings duplicates together for unique.
    std::sort(actions.begin(), actions.end());
    actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
    return static_cast<int>(actions.size());
}

int CollectHeelContinuousParts(std::vector<unsigned int>& slotNumbers, const PatternMainBlock& block)
{
    slotNumbers.clear();
    const int count = ChainPartCount(block);
    for (int n = 0; n < count; ++n)
        if (EndsWithHeelContinuous(block.parts[n]))
            slotNumbers.push_back(static_cast<unsigned int>(n));
    return static_cast<int>(slotNumbers.size());
}

// Example: a heel part with actions 5 and 6 that ends with heel continuous, followed by a heel
// part with actions 7 and 8, gives 6, 7 and 8. Action 5 only enters the heel, while 7 continues
// the run and so stays a heel action.
int CollectHeelActions(std::vector<unsigned int>& actions, const PatternMainBlock& block, int machineType)
{
    bool flags[kChainActions + 1] = {};
    bool carry = false;
    const int count = ChainPartCount(block);
    for (int n = 0; n < count; ++n) {
        const ChainPart& part = block.parts[n];
        const bool heelPart = IsHeelPartType(part);
        bool heel = heelPart;
        const int rows = CircleControlCount(part);
        // Stays 0 when the part has no usable first row, and then no flag is cleared below.
        int firstAction = 0;
        for (int i = 0; i < rows; ++i) {
            const CircleControlWord row = part.circleControl[i];
            const int a = row.action();
            if (a < 1 || a > kChainActions)
                break;
            if (i == 0) {
                firstAction = a;
                // Machine type 48 lets a heel part opt out of heel actions with feature 6.
                if (machineType == 48 && heelPart && row.feature() == kFeatureReserved6)
                    heel = false;
            }
            // The last use in chain order decides: an action flagged in a heel part loses the flag
            // again if a later ordinary part uses it.
            flags[a] = heel;
        }
        if (heel && !carry) {
            // The first part of a heel run enters the heel with an ordinary action.
            if (firstAction)
                flags[firstAction] = false;
            // From here on heel no longer describes this part, but whether the next one continues
            // its run.
            heel = EndsWithHeelContinuous(part);
        }
        // An ordinary part, or one that opted out, leaves false here, so the next heel part starts
        // a new run.
        carry = heel;
    }
    // Walking the flags upwards gives the sorted list that IsHeelAction searches.
    actions.clear();
    for (int a = 1; a <= kChainActions; ++a)
        if (flags[a])
            actions.push_back(static_cast<unsigned int>(a));
    return static_cast<int>(actions.size());
}

bool IsHeelAction(const PatternMainBlock& block, int action, int machineType)
{
    if (action < 1 || action > kChainActions)
        return false;
    std::vector<unsigned int> heel;
    CollectHeelActions(heel, block, machineType);
    return std::binary_search(heel.begin(), heel.end(), static_cast<unsigned int>(action));
}

// Typically the action that opens a heel run: it appears in a heel part's rows, but
// CollectHeelActions clears its flag.
bool IsPlainActionInHeelPart(const PatternMainBlock& block, int action, int machineType)
{
    if (action < 1 || action > kChainActions)
        return false;
    const int count = ChainPartCount(block);
    std::vector<unsigned int> used;
    bool inHeel = false;
    for (int n = 0; n < count && !inHeel; ++n) {
        if (!IsHeelPartType(block.parts[n]))
            continue;
        CollectPartActions(block.parts[n], used);
        inHeel = std::binary_search(used.begin(), used.end(), static_cast<unsigned int>(action));
    }
    return inHeel && !IsHeelAction(block, action, machineType);
}

bool IsHeelClosingAction(const PatternMainBlock& block, int action)
{
    if (action < 1 || action > kChainActions)
        return false;
    const int count = ChainPartCount(block);
    for (int n = 0; n < count; ++n) {
        const ChainPart& part = block.parts[n];
        if (!IsHeelPartType(part))
            continue;
        const int rows = CircleControlCount(part);
        if (rows == 0)
            continue;
        const CircleControlWord last = part.circleControl[rows - 1];
        if (last.feature() != kFeatureHeelContinuous && last.action() == action)
            return true;
    }
    return false;
}

WORD GetHeelRunCentre(int partIndex, const PatternMainBlock& block)
{
    if (partIndex < 0 || partIndex >= ChainPartCount(block) || !IsHeelPartType(block.parts[partIndex]))
        return 0;
    WORD centre = block.parts[partIndex].heelCentre;
    // Steps back as long as the part before runs on into this one. For slot 5, with slots 4 and 3
    // ending in heel continuous and slot 2 not, the centre comes from slot 3.
    for (int n = partIndex - 1; n >= 1; --n) {
        if (!EndsWithHeelContinuous(block.parts[n]))
            break;
        centre = block.parts[n].heelCentre;
    }
    return centre;
}

// "12:name" gives 12, "300" gives 127, and "-3", "abc" and an empty text give 0.
int ParseValveNumber(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString digits = (colon < 0 ? text : text.left(colon)).trimmed();
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok) {
        // A run of digits too long for a number is still a number above 127.
        const bool allDigits = !digits.isEmpty()
            && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        return allDigits ? 127 : 0;
    }
    if (n < 0)
        return 0;
    return n > 127 ? 127 : static_cast<int>(n);
}

int FindStringIndex(const QStringList& list, const QString& text)
{
    const qsizetype i = list.indexOf(text);
    // A missing text and a match on the first entry both give 0, so callers cannot tell them
    // apart.
    return i < 0 ? 0 : static_cast<int>(i);
}

void BuildActionUsage(const PatternMainBlock& block, QStringList& usage, const QStringList& partTypeNames)
{
    usage.clear();
    // One entry for each action must exist before the loop below indexes them by action number
    // less one.
    for (int k = 0; k < kChainActions; ++k)
        usage.append(QString());
    const int count = ChainPartCount(block);
    std::vector<unsigned int> actions;
    int number = 0;
    for (int n = 0; n < count; ++n) {
        const ChainPart& part = block.parts[n];
        const int type = part.partType;
        // An empty slot is no part of the designer's list: the parts keep the numbers it shows.
        if (type >= kPartTypeCount)
            continue;
        const QString name = type < partTypeNames.size() ? partTypeNames.at(type) : QStringLiteral(" ");
        // The name is filled in last, so a percent sign in it is not taken for a placeholder.
        const QString text = QStringLiteral("%1:%2").arg(++number).arg(name);
        // The list holds no duplicates, so a part is named once per action even if several of its
        // rows use it. An action used by parts 1 and 3 gets two texts with a tab between them.
        CollectPartActions(part, actions);
        for (unsigned int a : actions) {
            QString& entry = usage[static_cast<qsizetype>(a) - 1];
            if (!entry.isEmpty())
                entry += QLatin1Char('\t');
            entry += text;
        }
    }
}
