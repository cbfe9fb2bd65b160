/*
 * Checks how summed light becomes 8-bit colour, first for a lone pixel and then for a whole film,
 * and which film sizes are refused. The film tests fill the sums, set the global divisor TOTAL and
 * call Volcar, then read back both results, the colour image and the packed words. TOTAL is shared
 * by the whole test program, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pelicula_prueba.h"
#include "render/film/buffers.h"

namespace {

// Saves TOTAL when the fixture is built, before the test body runs, and restores it in TearDown,
// which runs even after a failed ASSERT. Without this, a 2 left behind would break
// TotalEmpiezaEnUno if that ran later in the same process.
struct Conversion : ::testing::Test {
    int32_t totalGuardado = TOTAL;
    void TearDown() override { TOTAL = totalGuardado; }
};

// Cells are found at y * ancho + x; y is widened first so that the product is not computed in 32
// bits.
uint32_t Empaquetado(const Pelicula& p, int x, int y) {
    return p.pantalla.datos[static_cast<std::size_t>(y) * p.ancho + x].load(std::memory_order_relaxed);
}

}  // namespace

TEST(CrearPixel, TablaDeCanales) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Caso {
        float v;
        int byte;
        const char* porque;
    } casos[] = {
        {1.0f, 255, "exactly 1 is full"},
        {0.5f, 127, "truncated, not rounded to 128"},
        {2.5f, 255, "a sum of 5 over TOTAL 2 is clamped"},
        {1.0000001f, 255, "just above 1"},
        {0.999f, 254, "254.745 truncated"},
        {0.003f, 0, "below 1/255"},
        {0.0f, 0, "black"},
        {nan, 0, "not-a-number"},
        {inf, 255, "infinity is above 1"},
        {-0.25f, 0, "negative is as dark as black"},
        {-inf, 0, "minus infinity"},
        {-0.0f, 0, "negative zero"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const Pixel p = CrearPixel(c.v, c.v, c.v);
        EXPECT_EQ(p.r, c.byte);
        EXPECT_EQ(p.g, c.byte);
        EXPECT_EQ(p.b, c.byte);
    }
    // 0.25 gives 63.75, cut to 63, whatever its neighbours are.
    const Pixel p = CrearPixel(0.25f, nan, 7.0f);  // channels are independent
    EXPECT_EQ(p.r, 63);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 255);
}

TEST_F(Conversion, VolcarDivideEntreTotalEnAmbasImagenes) {
    Pelicula p;
    NuevaPelicula(p);
    // The background has to come first, or it would wipe out the three special cells. Halved by
    // TOTAL it is 0.1, 0.2 and 0.3, that is 25.5, 51 and 76.5, cut to 25, 51 and 76; with red in
    // the lowest byte they pack as 0x4C3319.
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) p.Suma(x, y) = Punto{0.2f, 0.4f, 0.6f};
    p.Suma(3, 4) = Punto{0.5f, 1.0f, 3.0f};
    p.Suma(799, 599) = Punto{5.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()};
    p.Suma(0, 0) = Punto{-1.0f, 0.0f, 1.0f};
    TOTAL = 2;
    Volcar(p);

    struct Caso {
        int x, y, r, g, b;
        uint32_t empaquetado;
    } casos[] = {
        {3, 4, 63, 127, 255, 0xFF7F3Fu},
        {799, 599, 255, 255, 0, 0x00FFFFu},
        {0, 0, 0, 0, 127, 0x7F0000u},
        {400, 300, 25, 51, 76, 0x4C3319u},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(p.Imagen(c.x, c.y).r, c.r);
        EXPECT_EQ(p.Imagen(c.x, c.y).g, c.g);
        EXPECT_EQ(p.Imagen(c.x, c.y).b, c.b);
        EXPECT_EQ(Empaquetado(p, c.x, c.y), c.empaquetado);
    }
}

// The window reads the packed cells row-major while the image is [x][y]:
// every cell must land at y * width + x, and nothing may reach the unused
// top byte, at the scenes' size and at sizes that fit no band or tile.
TEST_F(Conversion, CeldasEmpaquetadasEnOrdenDeFilas) {
    const int32_t tamanos[][2] = {{ANCHO, ALTO}, {16, 16}, {801, 333}, {1, 17}};
    for (const auto& t : tamanos) {
        SCOPED_TRACE(testing::Message() << t[0] << " x " << t[1]);
        Pelicula pel;
        NuevaPelicula(pel, t[0], t[1]);
        TOTAL = 2;
        // Divided by TOTAL, red becomes (x % 256) / 255 and green (y % 256) / 255, so a cell tells
        // its own column and row and a swap of the two shows. Truncation may lose one step, hence
        // the margin of 1 below. Blue is 4 / 2 = 2, clamped to 255.
        for (int x = 0; x < pel.ancho; ++x)
            for (int y = 0; y < pel.alto; ++y)
                pel.Suma(x, y) = Punto{2.0f * (x % 256) / 255.0f, 2.0f * (y % 256) / 255.0f, 4.0f};
        Volcar(pel);
        for (int y = 0; y < pel.alto; ++y) {
            for (int x = 0; x < pel.ancho; ++x) {
                const Pixel p = pel.Imagen(x, y);
                const uint32_t w = Empaquetado(pel, x, y);
                ASSERT_EQ(w, p.r + 256u * p.g + 65536u * p.b) << x << ", " << y;
                ASSERT_EQ(w >> 24, 0u);
                ASSERT_EQ(p.b, 255);
                ASSERT_NEAR(p.r, x % 256, 1) << x << ", " << y;
                ASSERT_NEAR(p.g, y % 256, 1) << x << ", " << y;
            }
        }
    }
}

// Divisor 2 after the first pass: the count of passes plus one.
TEST(Pelicula, TotalEmpiezaEnUno) { EXPECT_EQ(TOTAL, 1); }

// Sizes out of range are refused with a reason and leave the film empty.
TEST(Pelicula, TamanoImposibleEsUnError) {
    struct Caso {
        int32_t ancho, alto;
        const char* palabras;
    } casos[] = {
        {0, 600, "out of range"},
        {800, -1, "out of range"},
        {LADO_MAXIMO + 1, 16, "out of range"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << " x " << c.alto);
        Pelicula p;
        std::string error;
        EXPECT_FALSE(CrearPelicula(p, c.ancho, c.alto, CanalesPelicula{true, true}, error));
        // Just these words are looked for, so the rest of the message can change freely.
        EXPECT_NE(error.find(c.palabras), std::string::npos) << error;
        EXPECT_EQ(p.Celdas(), 0u);
        EXPECT_FALSE(p.suma);
    }
}
