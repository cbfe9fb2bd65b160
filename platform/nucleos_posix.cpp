/*
 * Counts the cores in the process's affinity mask, or gives 0.
 */
#include <sched.h>

#include "platform/nucleos.h"

int32_t NucleosDelProceso() {
    cpu_set_t cpus;
    return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
}
