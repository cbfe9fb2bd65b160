// The denoiser on small films whose answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pelicula_prueba.h"
#include "platform/cpu.h"
#include "render/denoise/limpieza.h"
#include "render/denoise/limpieza_ajuste.h"
#include "render/denoise/limpieza_bandas.h"
#include "render/film/muestra.h"
#include "render/film/ruido.h"

namespace {

constexpr int32_t A = 48, H = 64;

struct Zona {
    Punto color, albedo, normal;
};

// pases samples a pixel: the zone's colour (times a noise of mean 1 where
// ruido > 0) and its features, with the half sum of the odd passes.
template <class Z>
void Llenar(Pelicula& p, int32_t pases, float ruido, Z zona) {
    std::mt19937 azar(11);
    std::uniform_real_distribution<float> u(1.0f - ruido, 1.0f + ruido);
    for (int32_t x = 0; x < p.ancho; ++x)
        for (int32_t y = 0; y < p.alto; ++y) {
            const Zona z = zona(x, y);
            const std::size_t c = p.Celda(x, y);
            p.suma.datos[c] = p.mitad.datos[c] = p.albedo.datos[c] = p.normal.datos[c] = Punto{};
            for (int32_t k = 1; k <= pases; ++k) {
                const float f = u(azar);
                const Punto m{z.color.x * f, z.color.y * f, z.color.z * f};
                SumarPunto(p.suma.datos[c], m);
                if (PaseDeMitad(k)) SumarPunto(p.mitad.datos[c], m);
                SumarPunto(p.albedo.datos[c], z.albedo);
                SumarPunto(p.normal.datos[c], z.normal);
            }
            p.muestras.datos[c] = static_cast<float>(pases);
        }
}

Punto Salida(const Limpieza& l, int32_t x, int32_t y) { return l.salida[static_cast<std::size_t>(y) * l.ancho + x]; }

// Both ways: the steps alone (the window's preview) and with the fit.
constexpr bool AJUSTES[] = {false, true};

// A flat picture stays flat to the float, whatever its albedo (black and
// none included) and however many samples; nothing is not-a-number.
TEST(Limpieza, UnaImagenConstanteSigueConstante) {
    struct Caso {
        Zona z;
        int32_t pases;
    } casos[] = {
        {{{0.3f, 0.5f, 0.7f}, {0.6f, 0.5f, 0.4f}, {0, 0, 1}}, 16},
        {{{0.3f, 0.5f, 0.7f}, {0.6f, 0.5f, 0.4f}, {0, 0, 1}}, 1},
        {{{2.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0, 1, 0}}, 4},  // a highlight on black
        {{{0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f}, {1, 0, 0}}, 3},  // an unlit surface
        {{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}}, 2},  // nothing met
    };
    Pelicula p;
    NuevaPelicula(p, A, H);
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    for (const bool ajuste : AJUSTES)
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << c.pases << (ajuste ? " fit" : ""));
            Llenar(p, c.pases, 0.0f, [&](int32_t, int32_t) { return c.z; });
            Limpiar(l, p, c.pases, ajuste);
            const Punto a = Salida(l, 0, 0);
            EXPECT_NEAR(a.x, c.z.color.x, 1e-6f * (1.0f + c.z.color.x));
            EXPECT_NEAR(a.y, c.z.color.y, 1e-6f * (1.0f + c.z.color.y));
            EXPECT_NEAR(a.z, c.z.color.z, 1e-6f * (1.0f + c.z.color.z));
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < A; ++x) {
                    const Punto b = Salida(l, x, y);
                    ASSERT_TRUE(b.x == a.x && b.y == a.y && b.z == a.z) << x << "," << y;
                }
        }
}

// Noise is taken away, but not across an edge of albedo or of normal where
// the colours differ less than their noise, nor across a hard shadow's edge
// (no feature changes, the colour by many times its noise): the columns
// beside the edge keep their own side's level, while the noise within each
// side falls.
TEST(Limpieza, UnBordeSigueNitido) {
    struct Caso {
        const char* que;
        Zona izquierda, derecha;
        float ruido;
        double tolerancia;  // of the columns beside the edge, over the jump
    } casos[] = {
        {"albedo", {{0.5f, 0.3f, 0.3f}, {0.5f, 0.3f, 0.3f}, {0, 0, 1}}, {{0.4f, 0.4f, 0.4f}, {0.6f, 0.6f, 0.6f}, {0, 0, 1}},
         0.9f, 0.2},
        {"normal", {{0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, {1, 0, 0}}, {{0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.8f}, {0, 0, 1}},
         0.9f, 0.2},
        {"sombra", {{0.8f, 0.8f, 0.8f}, {0.7f, 0.7f, 0.7f}, {0, 0, 1}}, {{0.05f, 0.05f, 0.05f}, {0.7f, 0.7f, 0.7f}, {0, 0, 1}},
         0.2f, 0.02},
    };
    constexpr int32_t BORDE = A / 2;
    Pelicula p;
    NuevaPelicula(p, A, H);
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    for (const bool ajuste : AJUSTES)
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << c.que << (ajuste ? " fit" : ""));
            Llenar(p, 4, c.ruido, [&](int32_t x, int32_t) { return x < BORDE ? c.izquierda : c.derecha; });
            Limpiar(l, p, 4, ajuste);
            auto media = [&](int32_t x, auto canal) {
                double s = 0;
                for (int32_t y = 0; y < H; ++y) s += canal(Salida(l, x, y));
                return s / H;
            };
            for (auto canal : {+[](Punto v) { return double(v.x); }, +[](Punto v) { return double(v.y); }}) {
                const double salto = std::fabs(canal(c.izquierda.color) - canal(c.derecha.color));
                EXPECT_NEAR(media(BORDE - 1, canal), canal(c.izquierda.color), c.tolerancia * salto);
                EXPECT_NEAR(media(BORDE, canal), canal(c.derecha.color), c.tolerancia * salto);
            }
            // The spread of one side's pixels against the raw picture's.
            double cruda = 0, limpia = 0;
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < BORDE - 4; ++x) {
                    const double v = c.izquierda.color.x;
                    const double r = p.suma.datos[p.Celda(x, y)].x / 4.0 - v, d = Salida(l, x, y).x - v;
                    cruda += r * r, limpia += d * d;
                }
            EXPECT_LT(limpia, cruda / 8) << "the noise was not taken away";
        }
}

// Films that give a naive filter not-a-numbers: no samples at all (a count
// of 0 and no passes), an albedo of 0 under a lit colour, and huge colours.
TEST(Limpieza, NadaDaNoNumero) {
    Pelicula p;
    NuevaPelicula(p, A, H);
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    const auto finito = [&] {
        for (std::size_t i = 0; i < p.Celdas(); ++i)
            if (!std::isfinite(l.salida[i].x) || !std::isfinite(l.salida[i].y) || !std::isfinite(l.salida[i].z))
                return false;
        return true;
    };
    for (const bool ajuste : AJUSTES) {
        SCOPED_TRACE(ajuste ? "fit" : "steps");
        Limpiar(l, p, 0, ajuste);
        EXPECT_TRUE(finito()) << "an empty film";
        Llenar(p, 3, 0.9f, [](int32_t x, int32_t y) {
            const bool negro = (x + y) % 3 == 0;
            return Zona{negro ? Punto{1e30f, 0.0f, 5.0f} : Punto{0.0f, 0.0f, 0.0f},
                        negro ? Punto{0.0f, 0.0f, 0.0f} : Punto{0.5f, 0.5f, 0.5f},
                        {0, 0, x % 2 == 0 ? 1.0f : -1.0f}};
        });
        Limpiar(l, p, 3, ajuste);
        EXPECT_TRUE(finito()) << "black albedo and huge colours";
    }
}

// A soft shadow's slope, noise-free in the mean but with halves that differ
// (so its noise is not zero), is a plane the fit keeps to the float up to
// the borders and corners, where its neighbours are all on one side; the
// slope is steep against that noise, so the steps' weights stop at it.
TEST(Limpieza, ElAjusteSigueUnaPendiente) {
    constexpr int32_t PASES = 16;
    Pelicula p;
    NuevaPelicula(p, A, H);
    const auto rampa = [](int32_t x, int32_t y) {
        return Punto{0.1f + 0.02f * x + 0.004f * y, 0.05f + 0.01f * x, 0.9f - 0.01f * y};
    };
    const Punto albedo{0.5f, 0.6f, 0.7f};
    for (int32_t x = 0; x < A; ++x)
        for (int32_t y = 0; y < H; ++y) {
            const std::size_t c = p.Celda(x, y);
            const Punto m = rampa(x, y);
            const float mitad = static_cast<float>(PasesDeMitad(PASES)), lado = (x + y) % 2 == 0 ? 0.01f : -0.01f;
            p.suma.datos[c] = Punto{m.x * PASES, m.y * PASES, m.z * PASES};
            p.mitad.datos[c] = Punto{(m.x + lado) * mitad, (m.y + lado) * mitad, (m.z + lado) * mitad};
            p.albedo.datos[c] = Punto{albedo.x * PASES, albedo.y * PASES, albedo.z * PASES};
            p.normal.datos[c] = Punto{0, 0, PASES};
            p.muestras.datos[c] = PASES;
        }
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    Limpiar(l, p, PASES, true);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < A; ++x) {
            const Punto a = Salida(l, x, y), b = rampa(x, y);
            ASSERT_NEAR(a.x, b.x, 1e-4f) << x << "," << y;
            ASSERT_NEAR(a.y, b.y, 1e-4f) << x << "," << y;
            ASSERT_NEAR(a.z, b.z, 1e-4f) << x << "," << y;
        }
}

// A slope rising out of black beside the picture's edge, as a soft shadow's
// does: the fit there has neighbours on one side only, and its plane dips
// below black, which no light is.
TEST(Limpieza, NadaQuedaBajoElNegro) {
    Pelicula p;
    NuevaPelicula(p, A, H);
    Llenar(p, 4, 0.5f, [](int32_t x, int32_t) {
        const float v = x < 3 ? 0.0f : 0.01f * static_cast<float>(x - 2);
        return Zona{{v, v, v}, {0.8f, 0.8f, 0.8f}, {0, 1, 0}};
    });
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    for (const bool ajuste : AJUSTES) {
        Limpiar(l, p, 4, ajuste);
        int32_t negativos = 0;
        for (std::size_t i = 0; i < p.Celdas(); ++i)
            negativos += (l.salida[i].x < 0.0f) + (l.salida[i].y < 0.0f) + (l.salida[i].z < 0.0f);
        EXPECT_EQ(negativos, 0) << (ajuste ? "fit" : "steps");
    }
}

// By bands of any height, each made with the rows around it, every row is
// the whole picture's to the bit, and so is the 8-bit picture: on a noisy
// film with edges of albedo and normal and pixels of one sample, whose
// variance comes from their neighbours.
TEST(Limpieza, PorBandasLosMismosBits) {
    constexpr int32_t PASES = 6;
    Pelicula p;
    NuevaPelicula(p, A, H);
    Llenar(p, PASES, 0.9f, [](int32_t x, int32_t y) {
        return Zona{{0.2f + 0.01f * x, x < 3 ? 0.0f : 0.5f, 0.1f + 0.01f * y},
                    {x < A / 2 ? 0.8f : 0.3f, 0.5f, 0.5f},
                    {0, y < H / 3 ? 1.0f : 0.0f, y < H / 3 ? 0.0f : 1.0f}};
    });
    for (int32_t k = 0; k < A * H; k += 3) p.muestras.datos[static_cast<std::size_t>(k)] = 1.0f;
    Limpieza entera;
    ASSERT_TRUE(PrepararLimpieza(entera, A, H));
    Limpiar(entera, p, PASES, true);
    Pelicula imagenEntera, imagen;
    NuevaPelicula(imagenEntera, A, H, CanalesPelicula{false, false});
    NuevaPelicula(imagen, A, H, CanalesPelicula{false, false});
    VolcarLimpia(entera, p, PASES, imagenEntera);
    for (const int32_t filas : {1, 5, ALCANCE_FILAS, ALCANCE_FILAS + 1, H - 1, H}) {
        SCOPED_TRACE(filas);
        LimpiezaPorBandas bandas;
        ASSERT_TRUE(bandas.Preparar(A, H, filas));
        bandas.Empezar(p, PASES, imagen);
        for (int32_t y = H - 1; y >= 0; --y)
            ASSERT_EQ(std::memcmp(bandas.Fila(y), entera.salida.get() + static_cast<std::size_t>(y) * A, A * sizeof(Punto)), 0)
                << y;
        bandas.Completar();
        EXPECT_TRUE(MismaImagen(imagen, imagenEntera));
    }
}

// The fit's two instruction sets give the same bits on a noisy picture with
// edges of albedo and normal.
TEST(Limpieza, ElAjusteDaLosMismosBitsEnAmbasFormas) {
#if !ZORV_CON_AVX2
    GTEST_SKIP() << "built without the AVX2 form";
#else
    if (!UsarAvx2()) GTEST_SKIP() << "no AVX2 form here";
    Pelicula p;
    NuevaPelicula(p, A, H);
    Llenar(p, 8, 0.9f, [](int32_t x, int32_t y) {
        return Zona{{0.2f + 0.01f * x, 0.5f, 0.1f + 0.01f * y},
                    {x < A / 2 ? 0.8f : 0.3f, 0.5f, 0.5f},
                    {0, y < H / 3 ? 1.0f : 0.0f, y < H / 3 ? 0.0f : 1.0f}};
    });
    Limpieza l;
    ASSERT_TRUE(PrepararLimpieza(l, A, H));
    Limpiar(l, p, 8, true);
    const std::vector<Punto> antes(l.salida.get(), l.salida.get() + p.Celdas());
    for (auto* filas : {FilasDelAjusteBase, FilasDelAjusteAvx2}) {
        filas(&l, 0, H);
        for (std::size_t i = 0; i < p.Celdas(); ++i)
            ASSERT_TRUE(l.salida[i].x == antes[i].x && l.salida[i].y == antes[i].y && l.salida[i].z == antes[i].z) << i;
    }
#endif
}

}  // namespace
