/*
 * Asks Windows for the total physical memory, giving 0 on failure.
 */
#include <windows.h>

#include "platform/memoria.h"

uint64_t MemoriaFisica() {
    MEMORYSTATUSEX estado{};
    // The call fails unless this is set first.
    estado.dwLength = sizeof estado;
    return GlobalMemoryStatusEx(&estado) ? static_cast<uint64_t>(estado.ullTotalPhys) : 0;
}
