// libFuzzer entry for one reader with a format handler (PAT, COL, TMP, DAP, DAT, DAQ, HLY, HMY,
// CAM): the first input byte picks the machine type the reader is given (it decides the PAT
// planes and cell coding), the rest is the file. Whatever comes back is written again, so that the
// writer sees every pattern a reader can produce.
#include "fuzz/FuzzMachineTypes.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/DocHandler.h"

#include <cstddef>
#include <cstdint>
#include <span>

#ifndef HOS_FUZZ_FILE_TYPE
#error "HOS_FUZZ_FILE_TYPE names the file type whose reader is fuzzed"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDocHandlers(), true);
    (void)registered;
    if (size == 0)
        return 0;
    CBaseDocX* handler = FindDocHandler(HOS_FUZZ_FILE_TYPE);
    if (!handler)
        return 0;
    const int machineType = fuzzing::kMachineTypes[data[0] % fuzzing::kMachineTypeCount];
    const std::span<const BYTE> file(data + 1, size - 1);
    std::unique_ptr<CBASEDATA> pattern = handler->Read(file, HOS_FUZZ_FILE_TYPE, machineType);
    if (pattern) {
        QByteArray out;
        const int writeType = HOS_FUZZ_FILE_TYPE == 14 ? 12 : HOS_FUZZ_FILE_TYPE;
        handler->Write(out, pattern.get(), writeType, machineType, nullptr);
    }
    return 0;
}
