// The description of one machine as a machine-definition file gives it: the column-group
// sizes, the machine type index, the chain commands it supports and its display names.
#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <cstdint>

// One machine of an installation. An empty definition has all numbers 0 and both names empty.
struct MachineDefinition
{
    BYTE T1C = 0;            // size of the first column group
    BYTE T2C = 0;            // size of the second column group
    BYTE T3C = 0;            // size of the third column group
    BYTE T4C = 0;            // size of the fourth column group
    BYTE T5C = 0;            // size of the fifth column group
    BYTE flag = 0;           // machine type index 0..52
    std::int32_t Cmd = 0;    // bit n - 1 set: the machine has chain command n
    QString ChineseName;     // shown when the interface language is Chinese
    QString EnglishName;     // shown for every other language

    friend bool operator==(const MachineDefinition&, const MachineDefinition&) = default;
};

// The two display names of one machine, as the machine selection lists them.
struct tagMachineName
{
    QString ChineseName;
    QString EnglishName;

    friend bool operator==(const tagMachineName&, const tagMachineName&) = default;
};
