// The standard format handlers, created in registration order.
#include "patterndata/DocHandlers.h"

#include "patterndata/CamDoc.h"
#include "patterndata/DapDoc.h"
#include "patterndata/HlyDoc.h"
#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"

#include <memory>

namespace {

struct StandardHandlers
{
    std::unique_ptr<CPATDocX> pat;
    std::unique_ptr<CDAQDocX> daq;
    std::unique_ptr<CDAPDocX> dap;
    std::unique_ptr<CHLYDocX> hly;
    std::unique_ptr<CZORVAN7FDocX> hmy;
    std::unique_ptr<CCAMDocX> cam;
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
        h.daq = std::make_unique<CDAQDocX>();
        h.dap = std::make_unique<CDAPDocX>();
        h.hly = std::make_unique<CHLYDocX>();
        h.hmy = std::make_unique<CZORVAN7FDocX>();
        h.cam = std::make_unique<CCAMDocX>();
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
