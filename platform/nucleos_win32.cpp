#include <windows.h>

#include <bit>

#include "platform/nucleos.h"

// The mask covers the process's processor group, up to 64 cores.
int32_t NucleosDelProceso() {
    DWORD_PTR proceso = 0, sistema = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &proceso, &sistema)) return 0;
    return static_cast<int32_t>(std::popcount(static_cast<unsigned long long>(proceso)));
}
