/*
 * Gives the Windows process id, widened to 64 bits.
 */
#include <windows.h>

#include "platform/proceso.h"

int64_t IdDeProceso() { return static_cast<int64_t>(GetCurrentProcessId()); }
