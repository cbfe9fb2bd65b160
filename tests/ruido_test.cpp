#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pelicula_prueba.h"
#include "render/film/ruido.h"

// The half takes the first half of each block of sample numbers [2^j + 1,
// 2^(j+1)] (and the first): half of any 2^j samples, and its count follows
// the class.
TEST(Ruido, PasesDeLaMitad) {
    const struct {
        int32_t pases, enMitad;
    } casos[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {7, 4}, {12, 8}, {16, 8}, {17, 9}, {24, 16},
                 {32, 16}, {40, 24}, {48, 32}, {64, 32}, {2147483647, 1073741824}};
    for (const auto& c : casos) EXPECT_EQ(PasesDeMitad(c.pases), c.enMitad) << c.pases;
    int32_t contados = 0;
    for (int32_t p = 1; p <= 4096; ++p) {
        contados += PaseDeMitad(p) ? 1 : 0;
        ASSERT_EQ(PasesDeMitad(p), contados) << p;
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
    // A half of 3 of the 4 samples lies closer to the whole than an even
    // half: sqrt(3) makes up for it (for independent draws). A half of all
    // the samples says nothing.
    EXPECT_NEAR(ErrorDePixel({4, 4, 4}, {1.5f, 1.5f, 1.5f}, 0.25, 1.0 / 3), 0.5 * std::sqrt(3.0) / (1e-4 + 1.0), 1e-6);
    EXPECT_EQ(ErrorDePixel({4, 4, 4}, {1, 1, 1}, 0.25, 0.25), 0.0f);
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

// After a check a pixel stops where it and every neighbour in the picture
// are below the threshold; the neighbours of a noisy pixel are woken. A
// resume between checks finds the marks again in the counts.
TEST(Ruido, MarcasDeLosPixelesParados) {
    const struct {
        const char* que;
        std::vector<std::pair<int, int>> ruidosos;
        const char* marcas;  // rows top first, 1: stopped
    } casos[] = {
        {"all clean", {}, "11111\n11111\n11111\n11111\n"},
        {"one inside", {{2, 1}}, "11111\n10001\n10001\n10001\n"},
        {"a corner", {{4, 3}}, "11100\n11100\n11111\n11111\n"},
        {"two apart", {{0, 0}, {4, 3}}, "11100\n11100\n00111\n00111\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Pelicula p;
        NuevaPelicula(p, 5, 4);
        for (std::size_t i = 0; i < p.Celdas(); ++i)
            p.suma.datos[i] = Punto{32, 32, 32}, p.mitad.datos[i] = Punto{16, 16, 16}, p.muestras.datos[i] = 32;
        for (const auto& [x, y] : c.ruidosos) p.mitad.datos[p.Celda(x, y)] = Punto{8, 8, 8};
        const std::size_t activos = MarcarParados(p, 0.1);
        std::string marcas;
        std::size_t cuenta = 0;
        for (int y = p.alto - 1; y >= 0; --y, marcas += '\n')
            for (int x = 0; x < p.ancho; ++x) {
                marcas += p.parado.datos[p.Celda(x, y)] ? '1' : '0';
                cuenta += p.parado.datos[p.Celda(x, y)] ? 0 : 1;
            }
        EXPECT_EQ(marcas, c.marcas);
        EXPECT_EQ(activos, cuenta);
        EXPECT_EQ(p.desigual, activos < p.Celdas());

        // Five passes later, the stopped pixels five samples behind.
        Pelicula r;
        NuevaPelicula(r, 5, 4);
        for (std::size_t i = 0; i < r.Celdas(); ++i) r.muestras.datos[i] = p.parado.datos[i] ? 32 : 37;
        EXPECT_EQ(MarcasTrasReanudar(r, 37, 0.1), activos);
        EXPECT_EQ(std::memcmp(r.parado.datos.get(), p.parado.datos.get(), r.Celdas()), 0);
        EXPECT_EQ(MarcasTrasReanudar(r, 31, 0.1), r.Celdas()) << "before the first check all take samples";
    }
}
