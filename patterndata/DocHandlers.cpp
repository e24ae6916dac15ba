// The standard format handlers, created in registration order.
#include "patterndata/DocHandlers.h"

#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"

#include <memory>

namespace {

struct StandardHandlers
{
    std::unique_ptr<CPATDocX> pat;
    // DAQ, DAP, HLY, HMY and CAM handlers come here, in that order.
    std::unique_ptr<CTMPDocX> tmp;
};

StandardHandlers& Handlers()
{
    // The registry is created first, so that it outlives the handlers.
    DocHandlerRegistry();
    static StandardHandlers handlers;
    return handlers;
}

} // namespace

void RegisterDocHandlers()
{
    static const bool created = [] {
        StandardHandlers& h = Handlers();
        h.pat = std::make_unique<CPATDocX>();
        // h.daq, h.dap, h.hly, h.hmy, h.cam
        h.tmp = std::make_unique<CTMPDocX>();
        return true;
    }();
    (void)created;
}

CPATDocX* PatDocHandler()
{
    return Handlers().pat.get();
}

CTMPDocX* TmpDocHandler()
{
    return Handlers().tmp.get();
}
