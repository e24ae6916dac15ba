/*
 * Decides what two import dialogs show, from arguments, the string table and the colour table
 * alone; no function here keeps state between calls. For a conversion, one function filters the
 * part rows by file type, while two others list the used colour indexes and map a chosen colour
 * back to an index. For the chain import, the rest builds the section names and the needle count
 * text, with English fallbacks for strings that cannot be loaded.
 */
#include "dialogs/ImportDialogRules.h"

#include "common/StringTable.h"
#include "machines/Machine.h"
#include "machines/StringList.h"
#include "patterndata/FileTypes.h"

#include <algorithm>

bool IsConformRowOffered(int fileType, int machineType, int row)
{
    if (row < 0 || row >= kConformRowCount)
        return false;
    switch (fileType) {
    case kFileTypePAT:
        // Callers pass the plain machine type; the 7 is taken off here, just for the terry test.
        return row != kConformT1Row || IsAnyTerryType(machineType - 7);
    case kFileTypeDAQ:
        return row != 9 && row != 12 && row != 13 && row != 15;
    case kFileTypeHLY:
        return row == 0 || (row >= 2 && row <= 8) || row == 10 || row == 11;
    default:
        return row == 0 || row == 1 || row == 2 || row == 10 || row == 11 || row == 14;
    }
}

QStringList ConformRowNames()
{
    QStringList names;
    LoadStringList(names, kIdsConformRowNames);
    // A translation with fewer lines still gives every row (unnamed).
    while (names.size() < kConformRowCount)
        names.append(QString());
    // Extra lines of a longer translation are cut, so a caller can index rows 0 to 15 without a
    // size check.
    return names.mid(0, kConformRowCount);
}

std::vector<int> ConformColourRows(const std::array<BYTE, kConformColourCount>& used)
{
    std::vector<int> rows;
    for (int k = 0; k < kConformColourCount; ++k)
        if (used[std::size_t(k)])
            rows.push_back(k);
    return rows;
}

int ConformColourIndex(const QList<tagCOLOROBJ>& targets, COLORREF colour)
{
    if (targets.isEmpty())
        return -1;
    // Tested before the targets, so 19 wins even if a target holds the same colour, and it can
    // exceed the list: three targets still give 19.
    if (colour == ColorTable[32])
        return 19;
    for (qsizetype i = 0; i < targets.size(); ++i)
        if (COLORREF(targets[i].m_crColor) == colour)
            return int(i);
    return -1;
}

QStringList ChainSectionNames()
{
    return {LoadResString(631, QStringLiteral("Density-1")), LoadResString(632, QStringLiteral("Density-2")),
            LoadResString(693, QStringLiteral("Color Heel")),
            LoadResString(774, QStringLiteral("Increasing & Decreasing Loop")),
            LoadResString(864, QStringLiteral("WC Loop Setting"))};
}

QString ChainNeedleInfo(int currentNeedles, long long fileNeedles)
{
    return QStringLiteral("%1\t:%2\r\n%3\t:%4")
        .arg(LoadResString(kIdsCurrentNeedles, QStringLiteral("Current needles")))
        .arg(currentNeedles)
        .arg(LoadResString(kIdsFileNeedles, QStringLiteral("Needles in the file")))
        .arg(fileNeedles);
}
