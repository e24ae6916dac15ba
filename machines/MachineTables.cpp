/*
 * Maps a machine type to its view availability and to the names of its views, colour slots,
 * feeders, chain commands and feeder pairs. Everything is decided by switches and type comparisons
 * on each call, so no state is shared and the functions can be called in any order. String ids are
 * picked by type first, the texts are then loaded, and type 48 gets its additional 6C entries
 * patched into the loaded lists. A new machine type therefore has to be checked against each
 * function here, since an unlisted type silently takes the default branches.
 */
#include "machines/MachineTables.h"

#include "common/StringTable.h"
#include "machines/StringList.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Upper bound of the name loop in GetViewNames, which leaves the control strip out of the list.
constexpr int kLastPatternKind = 12;
constexpr int kControlStripKind = 13;

bool isOneOf(int machineType, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), machineType) != types.end();
}

// Types whose colour feed 1 is the 7F feeder.
bool is7FType(int machineType) { return isOneOf(machineType, {8, 38}); }

// The names of kinds 10 and 11 on the machines that have no name of their own for them.
constexpr UINT kIdsSinkerView = 48300;     // "sinker"
constexpr UINT kIdsHeelColourView = 48301; // "Wg Color"

// The string of a view kind for the machine type; 0 when the kind has no string for the type.
UINT viewNameId(int machineType, int viewKind)
{
    switch (viewKind) {
    case 0: return 519;
    case 1: return 520;
    case 2: return 521;
    case 3: return 513;
    case 4:
        if (isOneOf(machineType, {7, 39})) return 806;
        if (is7FType(machineType)) return 38;
        return 514;
    case 5: return 515;
    case 6: return 516;
    case 7: return 517;
    case 8: return 518;
    case 9: return 44;
    case 10:
        if (machineType == 52) return 63;
        if (machineType == 48) return 56;
        if (machineType == 42) return 871;
        return kIdsSinkerView;
    case 11:
        if (machineType == 52) return 64;
        if (machineType == 48) return 57;
        return kIdsHeelColourView;
    case 12: return machineType == 48 ? 66 : 58;
    default: return 0;
    }
}

// Types with no case of their own, including values outside the catalogue, share string 739.
UINT cmdNamesId(int machineType)
{
    switch (machineType) {
    case 0: case 28: case 29: return 52;
    case 4: case 5: case 50: case 51: return 54;
    case 6: return 51;
    case 7: return 45;
    case 8: case 38: return 40;
    case 13: return 61;
    case 24: return 818;
    case 30: return 47;
    case 34: case 36: return 48;
    case 39: return 50;
    case 41: return 807;
    case 42: return 53;
    case 45: case 46: return 55;
    case 48: return 59;
    case 52: return 62;
    default: return 739;
    }
}

} // namespace

int GetViewAvailability(int machineType, int viewKind)
{
    switch (viewKind) {
    case 0: case 1: case 2: return 1;
    case 3: return is7FType(machineType) ? 1 : 2;
    case 4: case 5: case 6: case 7: case 8: return 2;
    // For type 48 this kind is the 6C colour feed, not a heel pattern.
    case 9: return isOneOf(machineType, {7, 30, 34, 36, 39, 42, 48}) ? 2 : 0;
    case 10: case 11: return isOneOf(machineType, {48, 52}) ? 2 : 0;
    case 12: return machineType == 48 ? 1 : 0;
    // Callers treat the control strip as available; no other kind exists.
    case kControlStripKind: return 2;
    default: return 0;
    }
}

QString GetDefaultViewName(int machineType, int viewKind)
{
    switch (viewKind) {
    case 0: return QStringLiteral("add yarn");
    case 1: return QStringLiteral("ringle");
    case 2: return QStringLiteral("rubber");
    case 3: return QStringLiteral("1F");
    case 4: return is7FType(machineType) ? QStringLiteral("7F") : QStringLiteral("1C");
    case 5: return QStringLiteral("2C");
    case 6: return QStringLiteral("3C");
    case 7: return QStringLiteral("4C");
    case 8: return QStringLiteral("5C");
    case 9: return QStringLiteral("heel pattern");
    case 10: return machineType == 42 ? QStringLiteral("any Terry") : QStringLiteral("sinker");
    case 11: return QStringLiteral("Wg Color");
    case 12: return QStringLiteral("ping");
    case 13: return QStringLiteral("ctrl");
    default: return {};
    }
}

// Every kind adds an entry, even one the type lacks, so in a list passed in empty the index equals
// the view kind.
int GetViewNames(QStringList& list, int machineType)
{
    QString kind8Name;
    for (int kind = 0; kind <= kLastPatternKind; ++kind) {
        QString name;
        if (kind == 9 && machineType == 48) {
            // The 6C colour feed of type 48 takes the heel-pattern place, named after 5C.
            name = kind8Name;
            name.replace(QLatin1Char('5'), QLatin1Char('6'));
        } else {
            const UINT id = viewNameId(machineType, kind);
            name = id != 0 ? LoadResString(id, GetDefaultViewName(machineType, kind))
                           : GetDefaultViewName(machineType, kind);
        }
        // Kind 8 must come before kind 9 in the loop, because type 48 derives its 6C name from
        // this one: "5C" becomes "6C".
        if (kind == 8) kind8Name = name;
        list.append(name);
    }
    return static_cast<int>(list.size());
}

int GetColorSlotNames(QStringList& list, int machineType)
{
    LoadStringList(list, is7FType(machineType) ? 41 : 563);
    // 6C goes behind the first five entries; a shorter list gets it at the end, as the index may
    // not exceed the size.
    if (machineType == 48) list.insert(std::min<qsizetype>(5, list.size()), QStringLiteral("6C"));
    return static_cast<int>(list.size());
}

int GetFeederNames(int machineType, QStringList& list)
{
    LoadStringList(list, is7FType(machineType) ? 42 : 526);
    if (machineType == 48) {
        // Index of the last entry, or 0 for an empty list, where size minus one would be negative.
        const qsizetype at = std::max<qsizetype>(0, list.size() - 1);
        // Inserting at a fixed index pushes earlier insertions back, so counting down yields 6C-1,
        // 6C-2, 6C-3, followed by the former last entry.
        for (int i = 3; i >= 1; --i) list.insert(at, QStringLiteral("6C-%1").arg(i));
    }
    return static_cast<int>(list.size());
}

int GetCmdNames(int machineType, QStringList& list)
{
    return LoadStringList(list, cmdNamesId(machineType));
}

int GetFeederPairNames(QStringList& list, int machineType)
{
    // Types other than 48 and 52 keep this empty list and return 0.
    list.clear();
    if (machineType == 48) {
        list = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
                QStringLiteral("R1'"), QStringLiteral("R2'"), QStringLiteral("R3'"), QStringLiteral("R4'")};
    } else if (machineType == 52) {
        list = {QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"), QStringLiteral("R5")};
    }
    return static_cast<int>(list.size());
}
