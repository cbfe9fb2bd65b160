#include "platform/cpu.h"

bool UsarAvx2() {
#if ZORV_CON_AVX2
    // May run before main, ahead of the runtime's own CPU probe.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
