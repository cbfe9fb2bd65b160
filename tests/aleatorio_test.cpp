#include <gtest/gtest.h>

#include "platform/aleatorio.h"

// The C standard's example generator: the first draws for seed 1 are well known.
TEST(Aleatorio, SigueElGeneradorDelEstandar) {
    SembrarAleatorio(1);
    const int32_t esperados[] = {16838, 5758, 10113, 17515, 31051};
    for (int32_t e : esperados) EXPECT_EQ(Aleatorio(), e);
}

TEST(Aleatorio, CuentaSorteosYQuedaEnRango) {
    SembrarAleatorio(12345);
    const uint64_t antes = generador.sorteos;
    for (int i = 0; i < 100000; ++i) {
        const double r = AleatorioUnidad();
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
    }
    EXPECT_EQ(generador.sorteos - antes, 100000u);
}
