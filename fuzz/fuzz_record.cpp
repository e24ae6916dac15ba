// libFuzzer entry for the readers of the files that have no format handler: the chain part
// (TSP), the chain action (TSA) and the machine parameter file (MAC). Each input is the whole
// file; a machine parameter file that is accepted is written again.
#include "machines/Client.h"
#include "patterndata/ChainFiles.h"
#include "patterndata/MacDoc.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#ifndef HOS_FUZZ_RECORD
#error "HOS_FUZZ_RECORD names the reader that is fuzzed: 1 TSP, 2 TSA, 3 MAC"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const BYTE> file(data, size);
#if HOS_FUZZ_RECORD == 1
    ChainPart part{};
    ParseChainPartFile(file, part);
#elif HOS_FUZZ_RECORD == 2
    tagChainAction action{};
    ParseChainActionFile(file, action);
#elif HOS_FUZZ_RECORD == 3
    static const std::unique_ptr<CClient> client = CreateClient(0);
    CMacDoc doc(*client, [](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(i * 7);
    });
    if (doc.Read(file)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        doc.Write(&buffer);
    }
#else
#error "unknown HOS_FUZZ_RECORD"
#endif
    return 0;
}
