// libFuzzer entry for one reader with a format handler (PAT, COL, TMP, DAP, DAT, DAQ, HLY, HMY,
// CAM): the first input byte picks the machine type the reader is given (it decides the PAT
// planes and cell coding), the rest is the file. Whatever comes back is written again, so that the
// writer sees every pattern a reader can produce.
#include "patterndata/DocHandlers.h"
#include "patterndata/DocHandler.h"

#include <cstddef>
#include <cstdint>
#include <span>

#ifndef HOS_FUZZ_FILE_TYPE
#error "HOS_FUZZ_FILE_TYPE names the file type whose reader is fuzzed"
#endif

namespace {

// The machine types whose PAT coding differs, and a plain one.
constexpr int kMachineTypes[] = {0, 4, 8, 14, 16, 22, 30, 48, 52};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDocHandlers(), true);
    (void)registered;
    if (size == 0)
        return 0;
    CBaseDocX* handler = FindDocHandler(HOS_FUZZ_FILE_TYPE);
    if (!handler)
        return 0;
    const int machineType = kMachineTypes[data[0] % (sizeof(kMachineTypes) / sizeof(kMachineTypes[0]))];
    const std::span<const BYTE> file(data + 1, size - 1);
    std::unique_ptr<CBASEDATA> pattern = handler->Read(file, HOS_FUZZ_FILE_TYPE, machineType);
    if (pattern) {
        QByteArray out;
        const int writeType = HOS_FUZZ_FILE_TYPE == 14 ? 12 : HOS_FUZZ_FILE_TYPE;
        handler->Write(out, pattern.get(), writeType, machineType, nullptr);
    }
    return 0;
}
