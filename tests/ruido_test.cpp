#include <gtest/gtest.h>

#include <cmath>

#include "pelicula_prueba.h"
#include "render/ruido.h"

// The half takes the odd passes: after N passes it holds ceil(N / 2).
TEST(Ruido, PasesDeLaMitad) {
    const struct {
        int32_t pases, enMitad;
    } casos[] = {{1, 1}, {2, 1}, {3, 2}, {16, 8}, {17, 9}, {2147483647, 1073741824}};
    for (const auto& c : casos) EXPECT_EQ(PasesDeMitad(c.pases), c.enMitad) << c.pases;
    int32_t contados = 0;
    for (int32_t p = 1; p <= 64; ++p) {
        contados += PaseDeMitad(p) ? 1 : 0;
        EXPECT_EQ(PasesDeMitad(p), contados) << p;
    }
}

// |full mean - half mean| per channel, averaged, over the root of the mean
// brightness: black and a noiseless pixel are 0, not a number.
TEST(Ruido, ErrorDeUnPixel) {
    const struct {
        Punto suma, mitad;  // over 4 passes, the half over 2
        double error;
    } casos[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.0},                        // never hit
        {{4, 4, 4}, {2, 2, 2}, 0.0},                        // the same every pass
        {{4, 4, 4}, {1, 1, 1}, 0.5 / (1e-4 + 1.0)},         // mean 1, half mean 0.5
        {{1, 1, 1}, {0.5f, 0.5f, 0.5f}, 0.0},
        {{1, 0, 0}, {0, 0, 0}, (0.25 / 3) / (1e-4 + std::sqrt(0.25 / 3))},  // one channel
    };
    for (const auto& c : casos)
        EXPECT_NEAR(ErrorDePixel(c.suma, c.mitad, 0.25, 0.5), c.error, 1e-6) << c.suma.x << " " << c.mitad.x;
}

// The picture's estimate is the mean of its pixels'; the active share counts
// those at or above the threshold.
TEST(Ruido, LaImagenEntera) {
    Pelicula p;
    NuevaPelicula(p, 2, 2);
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 2; ++y) p.Suma(x, y) = Punto{4, 4, 4}, p.mitad.datos[p.Celda(x, y)] = Punto{2, 2, 2};
    p.mitad.datos[p.Celda(1, 0)] = Punto{1, 1, 1};  // one noisy pixel: error 0.5 / 1.0001
    const double uno = 0.5 / (1e-4 + 1.0);
    const Ruido r = MedirRuido(p, 4, 0.1);
    EXPECT_NEAR(r.error, uno / 4, 1e-6);
    EXPECT_DOUBLE_EQ(r.activos, 0.25);
    EXPECT_DOUBLE_EQ(MedirRuido(p, 4, 0.9).activos, 0.0);
    EXPECT_DOUBLE_EQ(MedirRuido(p, 1, 0.1).activos, 1.0) << "one pass says nothing yet";
}
