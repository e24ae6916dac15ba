/*
 * Checks the packed colour-change entries and the tuck and press values against their limits. Each
 * check first collects its faults as small records and, only if there are some, fetches the
 * strings and writes one text line per record; a passing block therefore leaves the caller's text
 * alone. The overloads without a string table pass on the current one. CPatStartCheck is separate
 * and sorts a single pattern value by the height it was given.
 */
#include "chain/PatternChecks.h"

#include "chain/ChainText.h"
#include "common/StringTable.h"

#include <vector>

namespace {

// One fault found in the first pass. The method is 0-based and is shown that way, while entries
// and sides count from 1. The kind also serves as the index into the list of field names, except
// kind 5, the start course, which has its own text.
struct SettingFault
{
    int method;
    int number; // entry 1..4 or side 1..2; 0 for the start course
    int kind;
};

constexpr int kMaxMainFeeder = 8;
constexpr int kMaxFeederNeedle = 512;
constexpr int kMaxStartCourse = 99;

} // namespace

int ValidateMainYarnColor(const DWORD entries[kSettingMethods][4], QString& messageText,
                          const BYTE startCourses[kSettingMethods], const CStringTable& strings)
{
    std::vector<SettingFault> faults;
    for (int i = 0; i < kSettingMethods; ++i) {
        for (int j = 1; j <= 4; ++j) {
            const DWORD w = entries[i][j - 1];
            // The word 3 + 10 * 16 + 200 * 16384 = 3276963 unpacks to feeder 3, IN 10 and OUT 200.
            // The fields can hold up to 15 and 1023, more than the limits allow, so each needs its
            // test.
            const int feeder = static_cast<int>(w & 0xF);
            const int in = static_cast<int>((w >> 4) & 0x3FF);
            const int out = static_cast<int>((w >> 14) & 0x3FF);
            // Reports the first fault of an entry only, in the order feeder, IN, OUT. The loops in
            // the top byte are not checked.
            if (feeder > kMaxMainFeeder)
                faults.push_back({i, j, 1});
            else if (in > kMaxFeederNeedle)
                faults.push_back({i, j, 2});
            else if (out > kMaxFeederNeedle)
                faults.push_back({i, j, 3});
        }
        // Tested once per method and independently of its entries, so one method can give up to
        // five lines.
        if (startCourses[i] > kMaxStartCourse)
            faults.push_back({i, 0, 5});
    }
    if (faults.empty())
        return 1;

    const QString title = strings.Get(693);
    const QStringList fields = ChainStringList(strings, 695);
    messageText.clear();
    for (const SettingFault& f : faults) {
        if (f.kind == 5) {
            const QString detail =
                FormatChainText(strings.Get(694), {strings.Get(696), QString::number(kMaxStartCourse)});
            messageText += FormatChainText(strings.Get(697), {title, QString::number(f.method), detail});
        } else {
            const int limit = f.kind == 1 ? kMaxMainFeeder : kMaxFeederNeedle;
            QString detail = QStringLiteral(" ");
            // at() needs a valid index, so with a list that is too short the detail stays a blank
            // and the line is still written.
            if (f.kind < fields.size())
                detail = FormatChainText(strings.Get(694), {fields.at(f.kind), QString::number(limit)});
            messageText += FormatChainText(strings.Get(692), {title, QString::number(f.method),
                                                              QString::number(f.number), detail});
        }
        messageText += QStringLiteral(".\n");
    }
    return 0;
}

int ValidateMainYarnColor(const DWORD entries[kSettingMethods][4], QString& messageText,
                          const BYTE startCourses[kSettingMethods])
{
    return ValidateMainYarnColor(entries, messageText, startCourses, CurrentStringTable());
}

int ValidateTiaoQingLoops(const WORD sides[kSettingMethods][2][2], QString& messageText, int totalNeedles,
                          const CStringTable& strings)
{
    std::vector<SettingFault> faults;
    for (int i = 0; i < kSettingMethods; ++i) {
        for (int j = 1; j <= 2; ++j) {
            // A side reports its tuck needle first, and its press needle only if that one passes.
            // The limit itself is allowed, and 0 passes for any total from 0 up.
            if (sides[i][j - 1][0] > totalNeedles)
                faults.push_back({i, j, 1});
            else if (sides[i][j - 1][1] > totalNeedles)
                faults.push_back({i, j, 2});
        }
    }
    if (faults.empty())
        return 1;

    const QString title = strings.Get(774);
    const QStringList fields = ChainStringList(strings, 772);
    const QStringList sideNames = ChainStringList(strings, 773);
    messageText.clear();
    for (const SettingFault& f : faults) {
        const QString detail = FormatChainText(
            strings.Get(694), {ChainListEntry(fields, f.kind), QString::number(totalNeedles)});
        // Sides are numbered from 1 in the record but the name list starts at 0.
        messageText += FormatChainText(strings.Get(775), {title, QString::number(f.method),
                                                          ChainListEntry(sideNames, f.number - 1), detail});
        messageText += QStringLiteral(".\n");
    }
    return 0;
}

int ValidateTiaoQingLoops(const WORD sides[kSettingMethods][2][2], QString& messageText, int totalNeedles)
{
    return ValidateTiaoQingLoops(sides, messageText, totalNeedles, CurrentStringTable());
}

int CPatStartCheck::Classify(int usesPattern) const
{
    if (usesPattern == 0)
        return 0;
    if (usesPattern >= 1 && usesPattern <= m_nHeight)
        return 1;
    // Negative values end up here as well as those above the height. At height 40, 40 gives 1
    // while 41 and -1 give 255; at height 0 every value but 0 gives 255.
    return 255;
}
