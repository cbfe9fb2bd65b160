// How many cores this process may run on.
#pragma once

#include <cstdint>

// The cores the process is allowed (taskset, cgroups, a Windows affinity
// mask), not all the machine's; 0 when the system cannot tell.
int32_t NucleosDelProceso();
