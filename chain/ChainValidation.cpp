/*
 * Checks a chain from the block as a whole down through its parts, command rows, circle-control
 * rows and action records, stopping at the first fault. A nested check fills its own fault record,
 * which the level above copies into its own, so a ChainFault ends up holding the path to the
 * faulty value. The Format functions follow the same nesting and insert the text of the inner
 * level into that of the outer one. The codes a check sets must therefore match the cases of its
 * formatter. Faults that name parts are numbered before they are returned, because the formatters
 * do not receive the block.
 */
#include "chain/ChainValidation.h"

#include "chain/ChainText.h"
#include "common/StringTable.h"

#include <algorithm>

namespace {

// The limits from here to kMaxHeelContinuousParts are inclusive: the checks reject a value only
// when it lies beyond the constant.
constexpr int kMaxRubber = 100;
constexpr int kMaxDensity = 16;
constexpr int kMinSpeed = 5;
constexpr int kMaxSpeed = 400;
constexpr int kMaxValveNumber = 80;
constexpr int kMaxHeelPosition = 359;
constexpr int kMaxHeelContinuousParts = 9;
// Also the length of the name table in FormatActionFaultText, so a change here needs a matching
// change there.
constexpr int kCheckedSelectors = 6;

QString Num(long long n)
{
    return QString::number(n);
}

// Checks a start/end value pair whose start byte carries the gradual flag in bit 7.
// Returns 0 when it passes, 1 for the start value, 2 for the end value.
int CheckGradualPair(BYTE start, BYTE end, int maximum)
{
    // The flag is masked off before the comparison. With a maximum of 100, a start byte of 178 is
    // the flag (128) plus 50 and passes.
    if ((start & 0x7F) > maximum)
        return 1;
    // The end value counts only when the flag is set: with a maximum of 100, start 178 and end 120
    // return 2, while start 50 and end 120 pass. Callers store the result minus one in sub, so 0
    // means the start value and 1 the end value.
    if ((start & 0x80) && end > maximum)
        return 2;
    return 0;
}

} // namespace

// A code without a value passes whatever its value field holds. commandFault is written only on
// failure, so the caller must initialise it.
bool ValidateCommand(int& commandFault, BIT_CMD_UNION word, const CommandContext& context, int machineType)
{
    const int code = word.code();
    if (CommandHasNoValue(machineType, code))
        return true;
    const CommandValueRange range = GetCommandValueRange(machineType, context, code);
    const int value = word.value();
    if (value >= range.minimum && value <= range.maximum)
        return true;
    // Faults 3, 4 and 6 have messages of their own that state a limit. The remaining codes share
    // fault 2, whose text takes no number.
    switch (code) {
    case 17: commandFault = 3; break;
    case 28: commandFault = 4; break;
    case 31: commandFault = 6; break;
    default: commandFault = 2; break;
    }
    return false;
}

bool ValidateChainAction(ActionFault& fault, const tagChainAction& action, bool isHeelAction)
{
    // Has to come before the loop, because valveCount is the loop's bound and a count above
    // kValveRows would carry it beyond the permitted rows.
    if (action.valveCount > static_cast<DWORD>(kValveRows)) {
        fault.kind = 1;
        return false;
    }
    const int rows = static_cast<int>(action.valveCount);
    for (int i = 1; i <= rows; ++i) {
        // Bit 7 is not part of the number: 0x85 is checked as valve 5, and 0x80 fails just as 0
        // does.
        const int valve = action.valves[i - 1] & 0x7F;
        if (valve < 1 || valve > kMaxValveNumber) {
            fault.kind = 3;
            fault.number = i;
            fault.valveDetail = 1;
            return false;
        }
        if (isHeelAction) {
            // Positions are judged for heel actions only, and in both directions: -359 and 359
            // pass, 360 fails. GetValvePosition takes the row counted from 1, unlike the valves
            // array.
            const int position = SignedValvePosition(GetValvePosition(i, action));
            if (position < -kMaxHeelPosition || position > kMaxHeelPosition) {
                fault.kind = 3;
                fault.number = i;
                fault.valveDetail = 2;
                return false;
            }
        }
    }
    for (int e = 1; e <= kCheckedSelectors; ++e) {
        if (action.selectors[e - 1].dataIndex > kSelectionRows) {
            fault.kind = 4;
            fault.number = e;
            fault.selectorDetail = 1;
            return false;
        }
    }
    return true;
}

bool ValidateCircleControlWord(CircleControlFault& fault, const ChainPart& part, const PatternMainBlock* block,
                               int machineType, CircleControlWord word)
{
    const int action = word.action();
    // Actions are numbered from 1, so this bound must hold before actions[action - 1] is read
    // below. Action 0 refers to no record and passes without a lookup.
    if (action > kChainActions) {
        fault.kind = 1;
        return false;
    }
    if (!block || action == 0)
        return true;
    // The position rule applies only when both the part and the action are of the heel kind; a
    // heel action used in another part is checked without it.
    const bool heel = IsHeelPartType(part) && IsHeelAction(*block, action, machineType);
    ActionFault actionFault;
    if (!ValidateChainAction(actionFault, block->actions[action - 1], heel)) {
        fault.kind = 2;
        fault.actionIndex = action - 1;
        fault.actionFault = actionFault;
        return false;
    }
    return true;
}

bool ValidateChainPart(PartFault& fault, const ChainPart& part, const PatternMainBlock* block, int partIndex,
                       int machineType)
{
    // The part's own fields are checked first, then its command sets, then its circle-control
    // rows, and only the first fault is stored. When a block is given, partIndex must be the slot
    // of this part, because the heel centre is looked up by it.
    if (part.partType >= kPartTypeCount) {
        fault.code = 1;
        return false;
    }
    if (part.size == 0) {
        fault.code = 2;
        return false;
    }
    if (part.speed < kMinSpeed || part.speed > kMaxSpeed) {
        fault.code = 3;
        return false;
    }
    if (const int bad = CheckGradualPair(part.rubberStart, part.rubberEnd, kMaxRubber)) {
        fault.code = 4;
        fault.sub = bad - 1;
        return false;
    }
    // Row 0 is the cylinder and row 1 the edge, so the fault's densityNumber is 1 or 2.
    const BYTE densities[2][2] = {{part.cylinderDensityStart, part.cylinderDensityEnd},
                                  {part.edgeDensityStart, part.edgeDensityEnd}};
    for (int d = 0; d < 2; ++d) {
        if (const int bad = CheckGradualPair(densities[d][0], densities[d][1], kMaxDensity)) {
            fault.code = 5;
            fault.sub = bad - 1;
            fault.densityNumber = d + 1;
            return false;
        }
    }

    if (block) {
        // The centre must lie below the needle count: with 200 needles, 199 passes and 200 fails.
        if (IsHeelPartType(part) && part.heelCentre >= block->totalNeedles) {
            fault.code = 8;
            return false;
        }
        // The extra element lets cy, which counts from 1, index the array directly. This pass
        // covers all sets before their commands are looked at, so a row claimed by two sets is
        // reported ahead of a command fault. Values outside the range are skipped here: 0 is a set
        // without a row, and one that is too large gets code 11 in the next loop.
        bool cyUsed[kCircleControlRows + 1] = {};
        for (int s = 0; s < kCommandSets; ++s) {
            const int cy = part.commandSetCY[s];
            if (cy < 1 || cy > kCircleControlRows)
                continue;
            if (cyUsed[cy]) {
                fault.code = 12;
                fault.sub = -1;
                return false;
            }
            cyUsed[cy] = true;
        }
        const int heelCentre = GetHeelRunCentre(partIndex, *block);
        for (int s = 0; s < kCommandSets; ++s) {
            const int cy = part.commandSetCY[s];
            // Tested before cy serves as an index. The message adds one to sub, so it shows cy
            // itself.
            if (cy > kCircleControlRows) {
                fault.code = 11;
                fault.sub = cy - 1;
                return false;
            }
            if (cy == 0)
                continue;
            const int action = part.circleControl[cy - 1].action();
            CommandContext context;
            context.needles = GetChainTotalNeedles(*block);
            // The order of these two queries matters: when both hold, mode 2 of the closing action
            // replaces mode 1. ScalePartCommands uses the same order.
            if (IsPlainActionInHeelPart(*block, action, machineType))
                context.heelMode = 1;
            if (IsHeelClosingAction(*block, action))
                context.heelMode = 2;
            context.heelCentre = heelCentre;
            int checked = 0;
            for (int r = 0; r < kCommandSetRows; ++r) {
                const BIT_CMD_UNION word = part.commandSets[s][r];
                if (word.code() == 0)
                    continue;
                int commandFault = 0;
                if (!ValidateCommand(commandFault, word, context, machineType)) {
                    fault.code = 14;
                    fault.setNumber = s + 1;
                    fault.commandFault = commandFault;
                    // This is the number of filled rows before the faulty one, not the row index.
                    // With codes 0, 5, 0, 7 and a bad value in the last, sub is 1 and the message
                    // shows 2.
                    fault.sub = checked;
                    return false;
                }
                ++checked;
            }
        }
    }

    const int rows = CircleControlCount(part);
    // The part size is held against two figures: the number of rows here, and the sum of their
    // loops once the rows have passed. A size of 10 with three rows of 4, 4 and 3 loops passes
    // here and fails below, since 11 exceeds 10.
    if (part.size < rows) {
        fault.code = 17;
        return false;
    }
    int loops = 0;
    for (int i = 0; i < rows; ++i) {
        CircleControlFault circleFault;
        if (!ValidateCircleControlWord(circleFault, part, block, machineType, part.circleControl[i])) {
            fault.code = 15;
            fault.sub = i;
            fault.circleFault = circleFault;
            return false;
        }
        loops += part.circleControl[i].loops();
    }
    if (part.size < loops) {
        fault.code = 16;
        return false;
    }
    return true;
}

bool ValidateChain(const PatternMainBlock& block, ChainFault& fault, int machineType)
{
    // A failing check sets only the fields it needs and leaves the others as the caller passed
    // them, so a fresh fault should be handed in. The conditions on the whole chain come first,
    // and then the parts up to the part count.
    const int needles = GetChainTotalNeedles(block);
    if (needles < kMinChainNeedles || needles > kMaxChainNeedles) {
        fault.errorType = kChainErrNeedleRange;
        return false;
    }
    if (GetChainName(block).isEmpty()) {
        fault.errorType = kChainErrNameEmpty;
        return false;
    }
    const int count = ChainPartCount(block);
    if (count == 0) {
        fault.errorType = kChainErrNoParts;
        return false;
    }
    std::vector<int> starts;
    std::vector<int> ends;
    CollectStartParts(starts, block);
    CollectEndParts(ends, block);
    if (starts.empty()) {
        fault.errorType = kChainErrNoStart;
        return false;
    }
    if (ends.empty()) {
        fault.errorType = kChainErrNoEnd;
        return false;
    }
    if (starts.size() > 1) {
        fault.errorType = kChainErrManyStarts;
        return false;
    }
    // Exactly one start part is known to exist at this point. The start list counts parts from 1,
    // whereas heelParts holds slots from 0.
    if (starts.front() != 1) {
        fault.errorType = kChainErrFirstNotStart;
        return false;
    }
    if (ends.size() > 1) {
        fault.errorType = kChainErrManyEnds;
        return false;
    }
    std::vector<unsigned int> heelParts;
    if (CollectHeelContinuousParts(heelParts, block) > kMaxHeelContinuousParts) {
        fault.errorType = kChainErrHeelContinuous;
        fault.heelParts = heelParts;
        // Has to follow the assignment of heelParts, which it reads from the fault; the same goes
        // for partIndex in the loop below.
        NumberChainFault(fault, block);
        return false;
    }
    for (int n = 0; n < count; ++n) {
        PartFault partFault;
        if (!ValidateChainPart(partFault, block.parts[n], &block, n, machineType)) {
            fault.errorType = kChainErrPart;
            fault.partIndex = n;
            fault.partFault = partFault;
            NumberChainFault(fault, block);
            return false;
        }
    }
    return true;
}

void NumberChainFault(ChainFault& fault, const PatternMainBlock& block)
{
    // An index outside the slots gives number 0, which FormatMessage does not show as a part
    // number.
    fault.partNumber = fault.partIndex >= 0 && fault.partIndex < kChainPartSlots ? ChainPartNumber(block, fault.partIndex) : 0;
    // Clearing first keeps a second call from appending to the old numbers. One number per slot is
    // then added, and FormatMessage relies on the two lists having equal length.
    fault.heelNumbers.clear();
    for (unsigned int slot : fault.heelParts)
        fault.heelNumbers.push_back(unsigned(ChainPartNumber(block, int(std::min<unsigned>(slot, kChainPartSlots)))));
}

// --- Messages ------------------------------------------------------------------------------------

QString FormatActionFaultText(const ActionFault& fault, const CStringTable& strings)
{
    switch (fault.kind) {
    case 1:
        return strings.Get(699);
    case 2:
        return strings.Get(698);
    case 3: {
        if (fault.number < 1 || fault.number > 33)
            return QString();
        QString valve;
        switch (fault.valveDetail) {
        case 1: valve = strings.Get(716); break;
        case 2: valve = strings.Get(717); break;
        case 3: valve = strings.Get(718); break;
        default: break;
        }
        // Without a detail text the whole message is dropped instead of being shown with a gap.
        // The selector case below does the same.
        if (valve.isEmpty())
            return QString();
        return FormatChainText(strings.Get(700), {Num(fault.number), valve});
    }
    case 4: {
        static const char* const kSelectorNames[kCheckedSelectors] = {"1C", "2C", "3C", "4C", "5C", "1F"};
        // Guards the table index: number 6 reads entry 5, "1F", and 7 would be past the end.
        if (fault.number < 1 || fault.number > kCheckedSelectors)
            return QString();
        QString detail;
        if (fault.selectorDetail == 1)
            detail = strings.Get(719);
        else if (fault.selectorDetail == 2)
            detail = strings.Get(720);
        if (detail.isEmpty())
            return QString();
        return FormatChainText(strings.Get(701), {QString::fromLatin1(kSelectorNames[fault.number - 1]), detail});
    }
    default:
        return QString();
    }
}

QString FormatCircleControlFaultText(const CircleControlFault& fault, const CStringTable& strings)
{
    switch (fault.kind) {
    case 1: return strings.Get(712);
    case 2:
        return FormatChainText(strings.Get(713),
                               {Num(static_cast<long long>(fault.actionIndex) + 1),
                                FormatActionFaultText(fault.actionFault, strings)});
    case 3: return strings.Get(714);
    case 4: return strings.Get(715);
    default: return QString();
    }
}

QString FormatCommandFaultText(int commandFault, const CStringTable& strings, const QStringList& commandNames)
{
    switch (commandFault) {
    case 1: return strings.Get(677);
    case 2: return strings.Get(676);
    // The 80 is the maximum that GetCommandValueRange gives for code 17; the two have to be
    // changed together.
    case 3: return FormatChainText(strings.Get(675), {Num(80)});
    case 4: {
        // Entry c - 1 of the list names command code c: code 28 is entry 27.
        constexpr int kForcedExtraEntry = 28 - 1;
        if (kForcedExtraEntry >= commandNames.size())
            return QString();
        return FormatChainText(strings.Get(781), {commandNames.at(kForcedExtraEntry), Num(30)});
    }
    case 5: return strings.Get(678);
    case 6: return FormatChainText(strings.Get(689), {Num(50)});
    default: return QString();
    }
}

QString FormatPartFaultText(const PartFault& fault, const CStringTable& strings, const QStringList& commandNames)
{
    QString text;
    // Turns a stored zero-based index into the number shown. Codes 4 and 5 use sub itself instead,
    // as the choice between start and end text.
    const long long subPlusOne = static_cast<long long>(fault.sub) + 1;
    switch (fault.code) {
    case 1: text = strings.Get(702); break;
    case 2: text = strings.Get(703); break;
    case 3: text = strings.Get(704); break;
    case 4: text = strings.Get(fault.sub == 0 ? 705 : 706); break;
    case 5:
        if (fault.densityNumber >= 1 && fault.densityNumber <= 4)
            text = FormatChainText(strings.Get(fault.sub == 0 ? 707 : 708), {Num(fault.densityNumber)});
        break;
    case 6:
        text = fault.sub == 0 ? QString::fromUtf8("花型起始圈数错误。") : QString::fromUtf8("花型结束圈数错误。");
        break;
    case 7: text = QString::fromUtf8("花型起始值比结束值大。"); break;
    case 8: text = strings.Get(709); break;
    case 9: text = strings.Get(710); break;
    case 10: text = strings.Get(711); break;
    case 11: text = FormatChainText(strings.Get(549), {Num(subPlusOne)}); break;
    case 12: text = strings.Get(816); break;
    case 13: text = FormatChainText(strings.Get(817), {Num(subPlusOne)}); break;
    case 14:
        if (fault.setNumber >= 1 && fault.setNumber <= 8)
            text = FormatChainText(strings.Get(679),
                                   {Num(fault.setNumber), Num(subPlusOne),
                                    FormatCommandFaultText(fault.commandFault, strings, commandNames)});
        break;
    case 15:
        if (subPlusOne <= kCircleControlRows)
            text = FormatChainText(strings.Get(680),
                                   {Num(subPlusOne), FormatCircleControlFaultText(fault.circleFault, strings)});
        break;
    case 16: text = strings.Get(548); break;
    case 17: text = strings.Get(765); break;
    default: break;
    }
    // The line feed is added for every code, so the result is never empty. GetErrorMessage
    // therefore returns true for a part fault even when its code has no text.
    return text + QLatin1Char('\n');
}

QString CChainException::FormatMessage(const CStringTable& strings, const QStringList& commandNames) const
{
    switch (errorType) {
    case kChainErrChecksum: return strings.Get(721);
    case kChainErrNeedleRange:
        return FormatChainText(strings.Get(722), {Num(kMinChainNeedles), Num(kMaxChainNeedles)});
    case kChainErrNeedleWidth: return strings.Get(723);
    case kChainErrNameTooLong: return strings.Get(586);
    case kChainErrNameEmpty: return strings.Get(587);
    case kChainErrSelectionSet:
        if (selectionSet < 1 || selectionSet > kSelectionRows)
            return QString();
        return FormatChainText(strings.Get(724), {Num(selectionSet)});
    case kChainErrPart: {
        QString prefix;
        // Without a positive part number the slot counted from 1 is shown, so slot 4 appears as 5.
        // An index outside the slots drops the prefix but keeps the fault text.
        if (partIndex >= 0 && partIndex < kChainPartSlots)
            prefix = FormatChainText(strings.Get(725), {Num(partNumber > 0 ? partNumber : partIndex + 1)});
        return prefix + FormatPartFaultText(partFault, strings, commandNames);
    }
    case kChainErrSilent: return QString();
    case kChainErrFileDamaged: return strings.Get(686);
    case kChainErrNoParts: return strings.Get(685);
    case kChainErrFirstNotStart: return strings.Get(683);
    case kChainErrNoStart: return strings.Get(643);
    case kChainErrManyStarts: return strings.Get(645);
    case kChainErrNoEnd: return strings.Get(642);
    case kChainErrManyEnds: return strings.Get(644);
    case kChainErrHeelContinuous: {
        if (heelParts.empty())
            return QString();
        QStringList numbers;
        // Lists of different length mean that the slots were not numbered. They are then shown
        // counted from 1, so slots 0 and 3 become "1,4".
        const bool numbered = heelNumbers.size() == heelParts.size();
        for (std::size_t i = 0; i < heelParts.size(); ++i)
            numbers.append(Num(numbered ? static_cast<long long>(heelNumbers[i]) : static_cast<long long>(heelParts[i]) + 1));
        return FormatChainText(strings.Get(761), {Num(kFeatureHeelContinuous), Num(kMaxHeelContinuousParts),
                                                  numbers.join(QLatin1Char(',')), Num(kFeatureHeelContinuous)});
    }
    default: return QString();
    }
}

bool CChainException::GetErrorMessage(QString& message, const CStringTable& strings, const QStringList& commandNames)
{
    // Overwritten even by an empty text, so Message() never returns the text of an earlier fault
    // after this call.
    m_strMessage = FormatMessage(strings, commandNames);
    message = m_strMessage;
    return !m_strMessage.isEmpty();
}
