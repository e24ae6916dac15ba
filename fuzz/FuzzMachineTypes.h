// The machine types the file-reader targets give the reader: the first byte of an input picks
// one (byte modulo the count). They are the types whose PAT planes and cell coding differ, and a
// plain one. The seed files the tests write start with the index of their sample's type here.
#pragma once

#include <cstddef>

namespace fuzzing {

inline constexpr int kMachineTypes[] = {0, 4, 8, 14, 16, 22, 30, 48, 52};
inline constexpr std::size_t kMachineTypeCount = sizeof(kMachineTypes) / sizeof(kMachineTypes[0]);

// The index of a machine type in kMachineTypes; 0 (the plain type) when it is not there.
constexpr unsigned char MachineTypeSelector(int machineType)
{
    for (std::size_t i = 0; i < kMachineTypeCount; ++i) {
        if (kMachineTypes[i] == machineType)
            return static_cast<unsigned char>(i);
    }
    return 0;
}

} // namespace fuzzing
