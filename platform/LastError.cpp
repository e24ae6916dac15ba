/*
 * Keeps one error code per thread, ERROR_SUCCESS until set.
 */
#include "platform/LastError.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

void SetLastError(DWORD code) { t_lastError = code; }
DWORD GetLastError() { return t_lastError; }
