// The standard format handlers of the programs.
#pragma once

class CPATDocX;
class CTMPDocX;

// Creates the standard format handlers once, in registration order PAT, DAQ, DAP, HLY, HMY, CAM,
// TMP, and leaves them registered until the program ends. Programs and tests call it at start;
// later calls do nothing. (Handler objects defined at namespace scope in a static library would
// be dropped by the linker, since nothing refers to them.)
void RegisterDocHandlers();

// The registered PAT and TMP handlers (after RegisterDocHandlers; NULL before).
CPATDocX* PatDocHandler();
CTMPDocX* TmpDocHandler();
