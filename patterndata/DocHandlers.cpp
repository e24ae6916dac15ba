// The standard format handlers, created in registration order.
#include "patterndata/DocHandlers.h"

#include "patterndata/CamDoc.h"
#include "patterndata/DapDoc.h"
#include "patterndata/HlyDoc.h"
#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"

#include <memory>

struct StandardDocHandlers
{
    // Constructed in this order, which is the order the handlers are asked in.
    CPATDocX pat;
    CDAQDocX daq;
    CDAPDocX dap;
    CHLYDocX hly;
    CZORVAN7FDocX hmy;
    CCAMDocX cam;
    CTMPDocX tmp;
};

void StandardDocHandlersDeleter::operator()(StandardDocHandlers* handlers) const { delete handlers; }

StandardDocHandlersPtr MakeStandardDocHandlers()
{
    // The registry is created first, so that it outlives the handlers.
    DocHandlerRegistry();
    return StandardDocHandlersPtr(new StandardDocHandlers);
}

namespace {

StandardDocHandlersPtr& Handlers()
{
    // The registry is created first, so that it outlives the handlers.
    DocHandlerRegistry();
    static StandardDocHandlersPtr handlers;
    return handlers;
}

} // namespace

void RegisterDocHandlers()
{
    static const bool created = (Handlers() = MakeStandardDocHandlers(), true);
    (void)created;
}

CPATDocX* PatDocHandler()
{
    return Handlers() ? &Handlers()->pat : nullptr;
}

CTMPDocX* TmpDocHandler()
{
    return Handlers() ? &Handlers()->tmp : nullptr;
}
