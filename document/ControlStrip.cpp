// The control strip's codes and texts.
#include "document/ControlStrip.h"

#include "common/StringTable.h"
#include "document/DocumentStrings.h"
#include "machines/StringList.h"

#include <initializer_list>

namespace {

constexpr UINT kIdsBlowKnifeAirCodes = 166;
constexpr UINT kIdsSpeedCodes = 167;
constexpr UINT kIdsSpeedNames = 169;
constexpr UINT kIdsKnife1 = 170;
constexpr UINT kIdsKnife2 = 171;
constexpr UINT kIdsBlow = 172;
constexpr UINT kIdsFeed2 = 179;
constexpr UINT kIdsAirDoor = 192;
constexpr UINT kIdsFeed2Codes = 271;
constexpr UINT kIdsOffOn = 619;
constexpr UINT kIdsRubber = 740;
constexpr UINT kIdsRubberCodes = 741;

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

// A list from the string table, or the English list when the table has none.
QStringList NameList(UINT id, const QStringList& fallback)
{
    QStringList list;
    // A count of 0 selects the whole fallback. A loaded list that is too short isn't filled up
    // from it, so callers still check the index.
    if (LoadStringList(list, id) == 0)
        return fallback;
    return list;
}

// The state named by the list's entry, or the code itself where the list has no entry for it, so
// that an unexpected code in a file is not shown as a valid state.
QString StateName(const QStringList& list, int value)
{
    return value >= 0 && value < list.size() ? list[value] : QString::number(value);
}

} // namespace

int CheckStripValue(int code, int column, int machineType)
{
    int highest = -1;
    UINT id = 0;
    switch (column) {
    case stripcol::kSpeed:
        highest = 3;
        id = kIdsSpeedCodes;
        break;
    case stripcol::kBlow:
    case stripcol::kKnife1:
    case stripcol::kKnife2:
    case stripcol::kAirDoor:
        highest = 1;
        id = kIdsBlowKnifeAirCodes;
        break;
    case stripcol::kRubber:
        highest = 3;
        id = kIdsRubberCodes;
        break;
    case stripcol::kFeed2:
        // The range depends on the machine type: 0 to 3 for the first group, 0 to 4 for types 14
        // and 24. On other types the column isn't checked, and even -1 is accepted.
        if (IsOneOf(machineType, {4, 5, 30, 50, 51, 52}))
            highest = 3;
        else if (IsOneOf(machineType, {14, 24}))
            highest = 4;
        else
            return 0;
        id = kIdsFeed2Codes;
        break;
    default:
        return 0;
    }
    // 0 means accepted, so a string id comes back only for a code outside 0 to highest. In the
    // speed column 3 gives 0, while 4 and -1 give 167.
    return code >= 0 && code <= highest ? 0 : int(id);
}

QString GetStripCellText(int col, int row, int value, int lastControlColumn)
{
    if (col < 0 || row < 0 || col > lastControlColumn)
        return {};
    QString description;
    switch (col) {
    case stripcol::kSpeed: {
        const QStringList speeds = NameList(kIdsSpeedNames, {QStringLiteral("Speed"), QStringLiteral("Low"),
                                                             QStringLiteral("Medium"), QStringLiteral("High")});
        // Entry 0 is the setting's own name and the entries after it are its levels. With the
        // English list, 0 shows "Speed", 2 shows "Medium" and 7, which has no entry, shows "Speed
        // 7".
        description = value >= 0 && value < speeds.size() ? speeds[value] : speeds.value(0) + QLatin1Char(' ')
                                                                                  + QString::number(value);
        break;
    }
    case stripcol::kBlow:
    case stripcol::kKnife1:
    case stripcol::kKnife2:
    case stripcol::kAirDoor: {
        QString name;
        switch (col) {
        case stripcol::kBlow: name = LoadResString(kIdsBlow, QStringLiteral("Blow")); break;
        case stripcol::kKnife1: name = LoadResString(kIdsKnife1, QStringLiteral("PH-1")); break;
        case stripcol::kKnife2: name = LoadResString(kIdsKnife2, QStringLiteral("PH-2")); break;
        default: name = LoadResString(kIdsAirDoor, QStringLiteral("Air Door")); break;
        }
        const QStringList states = NameList(kIdsOffOn, {QStringLiteral("Off"), QStringLiteral("On")});
        description = name + QLatin1Char(' ') + StateName(states, value);
        break;
    }
    case stripcol::kRubber:
    case stripcol::kFeed2:
        description = col == stripcol::kRubber ? LoadResString(kIdsRubber, QStringLiteral("Rubber"))
                                               : LoadResString(kIdsFeed2, QStringLiteral("Feed-2"));
        // A value of 0 shows the name alone. Other values are appended without a space, so 2 in
        // the rubber column reads "Rubber2" with the English name.
        if (value != 0)
            description += QString::number(value);
        break;
    default:
        break;
    }
    // Rows count from 0 in the layer and from 1 in the text, so row 11 is shown as 12. A column
    // within lastControlColumn that has no case above gives the row text alone, without a comma.
    QString text = QString::number(row + 1) + LoadResString(kIdsRow);
    if (!description.isEmpty())
        text += QLatin1Char(',') + description;
    return text;
}

BYTE DerivedRubberValue(const CCellLayer* rubberLayer, int background, int row)
{
    if (!rubberLayer)
        return 0;
    const BYTE* cells = rubberLayer->Row(row);
    if (!cells)
        return 0;
    // The first cell that differs settles the row, however many follow. A row of background cells
    // only, or a layer of width 0, gives 0.
    for (int c = 0; c < rubberLayer->Width(); ++c)
        if (int(cells[c]) != background)
            return 1;
    return 0;
}
