// libFuzzer entry for the machine-definition parser: every input is one machine-definition XML
// file. A definition taken as sound must name a machine type that exists.
#include "machines/MachineFiles.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MachineDefinitionStatus status = MachineDefinitionStatus::Ok;
    QString detail;
    const MachineDefinition definition = ParseMachineDefinition(bytes, &status, &detail);
    if (status == MachineDefinitionStatus::Ok && definition.flag > kMaxMachineDefinitionFlag)
        std::abort();
    return 0;
}
