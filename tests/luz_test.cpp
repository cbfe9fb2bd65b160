#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "escena_prueba.h"
#include "lanes/carril_simd.h"
#include "luz_prueba.h"
#include "shading/formulas.h"
#include "shading/luz.h"
#include "shading/rayos.h"

using namespace prueba_sombreado;
using namespace prueba_luz;

namespace {

class Sombras : public EscenaPrueba {};

const Material kGris = Mate({0.8f, 0.8f, 0.8f});
constexpr Punto kArriba{0, 1, 0};

// The floor y = 0 (object 0) lit from (0, 1000, 0); P = (0, 0, 0) on it.
// A sphere of radius 1e5 whose surface passes through (0, 500, 0) acts there
// as a half-space: it hides the samples on one side of the cube and no other.
struct CasoSombra {
    const char* porque;
    std::vector<Objeto> extra;  // after the floor
    uint32_t semilla;
    int32_t nsom;
    float esperado;
};

}  // namespace

TEST_F(Sombras, FraccionDeMuestrasQueVenElPunto) {
    // Seed 7 draws, per sample (r1, r2, r3): (19564, 9806, 10868), (22674, 32531, 3365),
    // (32034, 31790, 7985), (11213, 25363, ...): three samples on the +x side of the
    // cube, one on its +z side, none within 1.4 of the middle.
    const CasoSombra casos[] = {
        {"nothing between the cube and the point", {}, 1, 1, 1.0f},
        {"nothing between, four samples", {}, 3, 4, 1.0f},
        {"a plane between hides the whole cube", {Horizontal(500, {0, -1, 0}, kGris)}, 1, 4, 0.0f},
        {"half-space x < 0 hides one sample of four", {Bola({-1e5f, 500, 0}, 1e5f, kGris)}, 7, 4, 0.75f},
        {"half-space z < 0 hides three of the same four: r3 is z", {Bola({0, 500, -1e5f}, 1e5f, kGris)}, 7, 4, 0.25f},
        {"another object below the point does not hide it", {Horizontal(-10, kArriba, kGris)}, 1, 2, 1.0f},
    };
    for (const CasoSombra& c : casos) {
        SCOPED_TRACE(c.porque);
        Poner({Horizontal(0, kArriba, kGris)});
        for (const Objeto& o : c.extra) escena.objetos.push_back(o);
        PrepararEscena(escena);
        escena.luces[0].posicion = {0, 1000, 0};
        NSOM = c.nsom;
        SembrarAleatorio(c.semilla);
        EXPECT_EQ(sombras(escena, {0, 0, 0}, 0), c.esperado);
    }
}

TEST_F(Sombras, ElLadoOcultoDeUnaEsferaCuentaComoVisto) {
    // Only indices are compared: the ray meets the sphere's lit side first.
    Poner({Bola({0, 0, 0}, 10, kGris)});
    escena.luces[0].posicion = {0, 1000, 0};
    NSOM = 3;
    SembrarAleatorio(5);
    EXPECT_EQ(sombras(escena, {0, -10, 0}, 0), 1.0f);
}

TEST_F(Sombras, TresSorteosYUnRayoPorMuestra) {
    Poner({Horizontal(0, kArriba, kGris)});
    escena.luces[0].posicion = {0, 1000, 0};
    struct {
        int32_t nsom;
        uint64_t sorteos, rayos;
        float fraccion;
        const char* porque;
    } casos[] = {
        {1, 3, 1, 1.0f, "the start-up value"},
        {2, 6, 2, 1.0f, ""},
        {4, 12, 4, 1.0f, ""},
        {7, 21, 7, 1.0f, ""},
        {0, 0, 0, 0.0f, "no samples: nothing drawn, counted as unlit"},
        {-3, 0, 0, 0.0f, "no samples: nothing drawn, counted as unlit"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "NSOM " << c.nsom << " " << c.porque);
        NSOM = c.nsom;
        const uint64_t sorteos = generador.sorteos, rayos = RayosTrazados;
        EXPECT_EQ(sombras(escena, {0, 0, 0}, 0), c.fraccion);
        EXPECT_EQ(generador.sorteos - sorteos, c.sorteos);
        EXPECT_EQ(RayosTrazados - rayos, c.rayos);
    }
}

TEST(NivelesDeLuz, DifusoYEspecular) {
    struct {
        const char* porque;
        Punto P, L, N;
        float e;
        double difuso, especular;
    } casos[] = {
        {"light along the normal, e = 1", {0, 0, 0}, {0, 100, 0}, {0, 1, 0}, 1, 1.0, std::sqrt(0.5)},
        {"light along the normal, e = 128", {0, 0, 0}, {0, 100, 0}, {0, 1, 0}, 128, 1.0, std::pow(0.5, 64)},
        {"light and viewer along +z, e = 1", {0, 0, 0}, {0, 0, 100}, {0, 0, 1}, 1, 1.0, 1.0},
        {"light and viewer along +z, e = 128", {0, 0, 0}, {0, 0, 100}, {0, 0, 1}, 128, 1.0, 1.0},
        {"light behind the surface", {0, 0, 0}, {0, 100, 0}, {0, -1, 0}, 1, 0.0, 0.0},
        {"light at 60 degrees", {0, 0, 0}, {std::sqrt(3.0f) * 50, 50, 0}, {0, 1, 0}, 1, 0.5, 0.5 / std::sqrt(2.0)},
        // Chosen where left open: a zero-length direction has cosine 0.
        {"point at the light: no direction, no light", {3, 4, 5}, {3, 4, 5}, {0, 1, 0}, 1, 0.0, 0.0},
        {"light straight along -z: zero half-way vector, no highlight", {0, 0, 0}, {0, 0, -100}, {0, 0, -1}, 8, 1.0, 0.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_NEAR(IluDifusa(c.P, c.L, c.N), c.difuso, 1e-6);
        // The float cosine's rounding is raised to the power e: relative 1e-5 for e up to 128.
        EXPECT_NEAR(IluEspecular(c.P, c.L, c.N, c.e), c.especular, 1e-5 * c.especular + 1e-7);
    }
}

TEST(NivelesDeLuz, ColorLocal) {
    const Punto P{0, 0, 0}, L{0, 100, 0}, N{0, 1, 0};  // diffuse 1, specular (1/√2)^e
    const Punto K{0.8f, 0.4f, 0.2f};
    const double S1 = std::sqrt(0.5);
    struct {
        const char* porque;
        float a, e, f;
        Punto I;
        Punto esperado;
    } casos[] = {
        {"f = 0: only (I + a) × K", 0.25f, 1, 0, {0.5f, 1, 2}, {0.6f, 0.5f, 0.45f}},
        {"f = 0, a = 0, I black: black", 0, 1, 0, {0, 0, 0}, {0, 0, 0}},
        {"a = 0, I black: D × K + S", 0, 1, 1, {0, 0, 0}, {float(0.8 + S1), float(0.4 + S1), float(0.2 + S1)}},
        {"half the light: D and S both halved", 0, 1, 0.5f, {0, 0, 0},
         {float(0.4 + S1 / 2), float(0.2 + S1 / 2), float(0.1 + S1 / 2)}},
        {"indirect light is tinted, the highlight is white", 0, 1, 1, {1, 1, 1},
         {float(1.6 + S1), float(0.8 + S1), float(0.4 + S1)}},
        {"nothing is clamped", 3, 1, 2, {0, 0, 0}, {float(4.0 + 2 * S1), float(2.0 + 2 * S1), float(1.0 + 2 * S1)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EsperarPunto(Iluminacion(K, P, L, N, c.a, c.e, c.f, c.I), c.esperado, 1e-6);
    }
}

// The levels for a normal of known length are the plain ones, to the bit:
// with the highlight facing away (0 to the power e), for exponents 0 (1,
// not 0) and negative (infinite), and for a normal that is not quite unit.
TEST(NivelesDeLuz, ConModuloDeLaNormalSonLosDeSiempre) {
    const Punto normales[] = {{0, 1, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {0.577f, 0.577f, 0.578f}, {0, 0, 0}, {0, 0, 1}};
    const Punto direcciones[] = {{0, -1, 0}, {0, 1, 0}, {0.3f, -0.9f, 0.1f}, {0, 0, 1}, {0, 0, -1}, {0, 0, 0}};
    const float exponentes[] = {128, 64, 1, 0.5f, 0, -2};
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    // The light at L = P - u, so that VectorDirector(L, P) is u itself.
    const Punto P{0, 0, 0};
    for (const Punto& N : normales)
        for (const Punto& u : direcciones) {
            const float mN = ModuloVector(N);
            const Punto L{-u.x, -u.y, -u.z};
            const Punto v = VectorDirector(L, P);
            EXPECT_EQ(bits(NivelDifuso(v, N, mN)), bits(IluDifusa(P, L, N))) << N.x << " " << u.x;
            for (float e : exponentes)
                EXPECT_EQ(bits(NivelEspecular(v, N, mN, e)), bits(IluEspecular(P, L, N, e)))
                    << N.x << " " << N.y << " " << u.x << " " << u.y << " e " << e;
        }
}

// The highlight skips pow where the float result is 0 anyway: every cosine,
// over all of [0, 1] and float by float across the point where c^e stops
// rounding to 0, must give pow's bits. Exponents from under 1 (no float
// cosine is small enough) to beyond any scene's, and ones that take pow.
TEST(NivelesDeLuz, LaPotenciaSinLlamadaEsLaDePow) {
    const float exponentes[] = {128, 64, 1, 3, 0.5f, 0.2f, 0.05f, 1000, 1e6f, 1e30f, 0, -2, 2, 7, 255, 256, 257, 128.5f};
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    auto comprobar = [&](float c, float e) {
        const float esperado = static_cast<float>(std::pow(double(c), double(e)));
        ASSERT_EQ(bits(PotenciaDeBrillo(c, e)), bits(esperado)) << "c " << c << " e " << e;
    };
    for (float e : exponentes) {
        SCOPED_TRACE(e);
        for (int k = 0; k <= 200000; ++k) comprobar(static_cast<float>(k / 200000.0), e);
        if (e <= 0) continue;
        // Where c^e crosses the smallest float's half, 2^-150.
        const float borde = static_cast<float>(std::exp2(-150.0 / e));
        float c = borde * 0.999f;
        for (int k = 0; k < 100000 && c <= 1.0f; ++k, c = std::nextafter(c, 2.0f)) comprobar(c, e);
        comprobar(std::nextafter(0.0f, 1.0f), e);
    }
    // Just below 1 the squares of floats land within a hair of the midpoints
    // between floats again and again: there the product alone cannot decide.
    for (float e : {2.0f, 3.0f, 4.0f})
        for (int k = 1; k <= 300000; ++k) comprobar(1.0f - k * 0x1p-24f, e);
}

namespace {

// Points in lanes of V, as the packets light them: the light factor, the
// diffuse level and the highlight's cosine.
constexpr int32_t MAX_PUNTOS = 256;
struct PuntosDeLuz {
    alignas(64) float px[MAX_PUNTOS], py[MAX_PUNTOS], pz[MAX_PUNTOS];
    alignas(64) float nx[MAX_PUNTOS], ny[MAX_PUNTOS], nz[MAX_PUNTOS], mN[MAX_PUNTOS], sombra[MAX_PUNTOS];
    alignas(64) float f[MAX_PUNTOS], difuso[MAX_PUNTOS], brillo[MAX_PUNTOS];
    int32_t n = 0;
};

template <class V>
void NivelesEnCarriles(PuntosDeLuz& p) {
    constexpr int W = Carril<V>::ancho;
    const PuntoC<V> luz = Difundir<V>(escena.luces[0].posicion);
    const AtenuacionC<V> a = PrepararAtenuacionC<V>(escena.constantes, escena.luces[0].intensidad);
    for (int32_t k = 0; k < p.n; k += W) {
        const auto cargar = [&](const float* x) { return Carril<V>::Cargar(x + k); };
        const PuntoC<V> P{cargar(p.px), cargar(p.py), cargar(p.pz)};
        const PuntoC<V> N{cargar(p.nx), cargar(p.ny), cargar(p.nz)};
        const RumboC<V> r = RumboDeC(luz, P);
        Carril<V>::Guardar(FactorDeLuzC(cargar(p.sombra), r.distancia, a), p.f + k);
        Carril<V>::Guardar(NivelDifusoC(r.u, N, cargar(p.mN)), p.difuso + k);
        Carril<V>::Guardar(CosenoDeBrilloC(r.u, N, cargar(p.mN)), p.brillo + k);
    }
}

}  // namespace

// The light terms of a table of points, four to a vector, against the same
// formulas one point at a time and those against the cosines written
// plainly: random points and normals, and the cases where a length is zero
// or a coordinate is not a number.
TEST(NivelesDeLuz, EnTablaComoUnoAUno) {
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    const Punto luz = escena.luces[0].posicion;
    escena.luces[0].posicion = {0, 750, -2250};
    std::mt19937 g(3);
    std::uniform_real_distribution<float> u(-3000, 3000), s(-1.2f, 1.2f);
    static PuntosDeLuz p;
    p.n = 0;
    const auto poner = [&](Punto P, Punto N, float sombra) {
        const int32_t k = p.n++;
        p.px[k] = P.x, p.py[k] = P.y, p.pz[k] = P.z;
        const Punto unidad = NormalizarVector(N);
        p.nx[k] = unidad.x, p.ny[k] = unidad.y, p.nz[k] = unidad.z, p.mN[k] = ModuloVector(unidad);
        p.sombra[k] = sombra;
    };
    for (int k = 0; k < 240; ++k) poner({u(g), u(g), u(g)}, {s(g), s(g), s(g)}, float(k % 3) / 2);
    poner(escena.luces[0].posicion, {0, 1, 0}, 1);                        // at the light: no direction
    poner({0, -1000, 0}, {0, 0, 0}, 1);                 // a zero normal
    poner({0, 750, -2000}, {0, 0, 1}, 1);               // the light straight along the view: no half-way vector
    poner({NAN, 0, 0}, {0, 1, 0}, 1);
    poner({0, 0, 0}, {0, 1, 0}, NAN);
    poner({3e38f, -3e38f, 1}, {1, 1, 1}, 1);
    while (p.n % 4 != 0) poner({1, 2, 3}, {0, 1, 0}, 1);
    ASSERT_LE(p.n, MAX_PUNTOS);
    static PuntosDeLuz una;
    una = p;
    NivelesEnCarriles<double>(una);
    // The one-lane form against the cosines written plainly.
    for (int32_t k = 0; k < p.n; ++k) {
        const Punto P{p.px[k], p.py[k], p.pz[k]}, N{p.nx[k], p.ny[k], p.nz[k]};
        const Rumbo r = RumboDe(escena.luces[0].posicion, P);
        ASSERT_EQ(bits(una.difuso[k]), bits(Ilu(r.u, N))) << k;
        ASSERT_EQ(bits(una.brillo[k]), bits(Ilu(Punto{r.u.x + 0.0f, r.u.y + 0.0f, r.u.z - 1.0f}, N))) << k;
        ASSERT_EQ(bits(una.f[k]), bits(float(double(p.sombra[k]) * AtenuacionLuz(escena.constantes, r.distancia)))) << k;
    }
    NivelesEnCarriles<simd::simd<double, simd::simd_abi::deduce_t<double, 4>>>(p);
    for (int32_t k = 0; k < p.n; ++k) {
        EXPECT_EQ(bits(p.f[k]), bits(una.f[k])) << k;
        EXPECT_EQ(bits(p.difuso[k]), bits(una.difuso[k])) << k;
        EXPECT_EQ(bits(p.brillo[k]), bits(una.brillo[k])) << k;
    }
    escena.luces[0].posicion = luz;
}
