// Checks of the small pattern setting blocks that the machine reads in chain units: the heel
// colour change (four methods of four packed entries and a start course each) and the tuck
// and press loops (four methods of a left and a right side). Each check lists every fault in
// one message text.
#pragma once

#include "platform/WinTypes.h"

#include <QString>

class CStringTable;

constexpr int kSettingMethods = 4;

// Heel colour change. Entry word: bits 0-3 main feeder (at most 8), bits 4-13 IN and bits
// 14-23 OUT (at most 512 each), bits 24-31 loops. A start course above 99 is refused.
// 1 when nothing is wrong (text untouched); 0 with the message text filled.
int ValidateMainYarnColor(const DWORD entries[kSettingMethods][4], QString& messageText,
                          const BYTE startCourses[kSettingMethods], const CStringTable& strings);
int ValidateMainYarnColor(const DWORD entries[kSettingMethods][4], QString& messageText,
                          const BYTE startCourses[kSettingMethods]);

// Tuck and press loops: per method and side {tuck needle, press needle}, each at most the
// total needle count. Same result contract.
int ValidateTiaoQingLoops(const WORD sides[kSettingMethods][2][2], QString& messageText, int totalNeedles,
                          const CStringTable& strings);
int ValidateTiaoQingLoops(const WORD sides[kSettingMethods][2][2], QString& messageText, int totalNeedles);

// Classifies a part's pattern setting against the pattern height: 0 for no pattern, 1 for
// a value within the height, 255 above it.
class CPatStartCheck
{
public:
    explicit CPatStartCheck(WORD height = 0) : m_nHeight(height) {}
    virtual ~CPatStartCheck() = default;

    WORD Height() const { return m_nHeight; }
    int Classify(int usesPattern) const;

private:
    WORD m_nHeight;
};

// Marker the chain editor holds while it enables the heel fields of a part type.
class CStepRestrict
{
public:
    virtual ~CStepRestrict() = default;
};
