// The standard format handlers of the programs.
#pragma once

#include <memory>

class CPATDocX;
class CTMPDocX;

// Creates the standard format handlers once, in registration order PAT, DAQ, DAP, HLY, HMY, CAM,
// TMP, and leaves them registered until the program ends. Programs and tests call it at start;
// later calls do nothing. (Handler objects defined at namespace scope in a static library would
// be dropped by the linker, since nothing refers to them.)
void RegisterDocHandlers();

// A set of the standard format handlers of its own: making it registers them in the order above,
// destroying it takes them out of the registry again (tests that want them for a while only).
struct StandardDocHandlers;
struct StandardDocHandlersDeleter
{
    void operator()(StandardDocHandlers* handlers) const;
};
using StandardDocHandlersPtr = std::unique_ptr<StandardDocHandlers, StandardDocHandlersDeleter>;
StandardDocHandlersPtr MakeStandardDocHandlers();

// The registered PAT and TMP handlers (after RegisterDocHandlers; NULL before).
CPATDocX* PatDocHandler();
CTMPDocX* TmpDocHandler();
