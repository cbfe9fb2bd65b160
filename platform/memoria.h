// The machine's memory, for a render to know beforehand whether it fits.
#pragma once

#include <cstdint>

// The physical memory in bytes; 0 when the system does not say.
uint64_t MemoriaFisica();
