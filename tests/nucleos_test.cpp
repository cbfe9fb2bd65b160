// The core count is the process's allowance, not the machine's.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "app/opciones.h"
#include "platform/nucleos.h"

// Limited to one core, as taskset or a Windows affinity mask would do, and
// let go again.
TEST(Nucleos, SiguenLaAfinidadDelProceso) {
#ifdef _WIN32
    DWORD_PTR antes = 0, sistema = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &antes, &sistema));
    const DWORD_PTR uno = antes & (~antes + 1);  // its lowest core
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), uno));
    EXPECT_EQ(NucleosDelProceso(), 1);
    EXPECT_EQ(TrabajadoresPedidos(0), 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), antes));
    EXPECT_EQ(NucleosDelProceso(), __builtin_popcountll(antes));
#else
    cpu_set_t antes;
    ASSERT_EQ(sched_getaffinity(0, sizeof antes, &antes), 0);
    int primero = 0;
    while (!CPU_ISSET(primero, &antes)) ++primero;
    cpu_set_t uno;
    CPU_ZERO(&uno);
    CPU_SET(primero, &uno);
    ASSERT_EQ(sched_setaffinity(0, sizeof uno, &uno), 0);
    EXPECT_EQ(NucleosDelProceso(), 1);
    EXPECT_EQ(TrabajadoresPedidos(0), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof antes, &antes), 0);
    EXPECT_EQ(NucleosDelProceso(), CPU_COUNT(&antes));
#endif
}
