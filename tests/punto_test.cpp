/*
 * Checks the vector helpers of scene/punto.h at two strengths. The first two tests walk tables of
 * inputs and hand-worked results and allow a small tolerance, since the expected values are
 * written to about five decimals. The last two compare exactly, because there the rounding itself
 * is under test: one against a reference computed step by step, the other between functions that
 * must agree with each other. No test depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/punto.h"

namespace {

void EsperarCerca(Punto obtenido, Punto esperado, float tolerancia, const char* caso) {
    EXPECT_NEAR(obtenido.x, esperado.x, tolerancia) << caso;
    EXPECT_NEAR(obtenido.y, esperado.y, tolerancia) << caso;
    EXPECT_NEAR(obtenido.z, esperado.z, tolerancia) << caso;
}

}  // namespace

// The 3, 4, 12 rows have length 13, as 9 + 16 + 144 = 169; from (1, 1, 1) to (4, 5, 13) the
// difference is that same vector. The rotation rows fix both unit and sense: radians, with x
// turning towards y about z, so x = cos 0.5 - 2 sin 0.5 = -0.08127.
TEST(Punto, OperacionesDeVectores) {
    struct Caso {
        const char* nombre;
        Punto obtenido, esperado;
    } casos[] = {
        {"suma", SumaVectores({1, 2, 3}, {10, 20, 30}), {11, 22, 33}},
        {"resta, first minus second", RestaVectores({1, 2, 3}, {10, 20, 30}), {-9, -18, -27}},
        {"component-wise product", VectorPorEscalar({1, 2, 3}, {10, 20, 30}), {10, 40, 90}},
        {"normalise", NormalizarVector({3, 4, 12}), {3.f / 13, 4.f / 13, 12.f / 13}},
        {"normalise zero", NormalizarVector({0, 0, 0}), {0, 0, 0}},
        {"direction", VectorDirector({1, 1, 1}, {4, 5, 13}), {3.f / 13, 4.f / 13, 12.f / 13}},
        {"direction to itself", VectorDirector({2, 3, 4}, {2, 3, 4}), {0, 0, 0}},
        {"rotate z", RotacionZ({1, 2, 3}, 0.5f), {-0.08127f, 2.23459f, 3}},
        {"rotate y", RotacionY({1, 2, 3}, 0.5f), {2.31586f, 2, 2.15332f}},
        {"rotate x", RotacionX({1, 2, 3}, 0.5f), {1, 0.31689f, 3.59160f}},
    };
    for (const Caso& c : casos) EsperarCerca(c.obtenido, c.esperado, 2e-5f, c.nombre);
}

// Attenuation divides 1 by a constant, a linear and a quadratic term: 2 + 3 * 10 + 5 * 100 = 532.
// Illumination is the cosine with its sign turned, cut off at 0.
TEST(Punto, EscalaresDeVectores) {
    struct Caso {
        const char* nombre;
        float obtenido, esperado;
    } casos[] = {
        {"length", ModuloVector({3, 4, 12}), 13},
        {"distance", DistanciaVectores({1, 1, 1}, {4, 5, 13}), 13},
        {"cosine at 45 degrees", Dot({1, 0, 0}, {1, 1, 0}), 0.70711f},
        {"cosine, not the dot product", Dot({2, 0, 0}, {5, 0, 0}), 1},
        {"illumination of an opposed vector", Ilu({1, 0, 0}, {-1, 1, 0}), 0.70711f},
        {"illumination of a same-side vector", Ilu({1, 0, 0}, {1, 1, 0}), 0},
        {"illumination of perpendicular vectors", Ilu({1, 0, 0}, {0, 1, 0}), 0},
        {"zero-length vector has cosine 0", Dot({0, 0, 0}, {1, 0, 0}), 0},
        {"zero-length vector lights nothing", Ilu({1, 0, 0}, {0, 0, 0}), 0},
        {"attenuation", Atenuacion(10, 2, 3, 5), 1.0f / 532},
        {"attenuation at distance 0", Atenuacion(0, 1, 0, 0.0000001f), 1},
    };
    for (const Caso& c : casos) EXPECT_NEAR(c.obtenido, c.esperado, 1e-5f) << c.nombre;
}

// Lengths are narrowed to float before dividing; the quotient is then
// rounded to float again. An optimiser that drops the last rounding when the
// result is widened back to double (GCC 12's SLP vectorizer does) changes
// these bits; the inputs and the shape of Ensanchar are ones that expose it.
namespace {
double ensanchado[3];
// Kept out of line so that the caller's constants are not folded into it.
__attribute__((noinline)) void Ensanchar(Punto a, Punto b) {
    const Punto d = VectorDirector(a, b);
    const double dx = d.x, dy = d.y, dz = d.z;
    ensanchado[0] = dx;
    ensanchado[1] = dy;
    ensanchado[2] = dz;
}
}  // namespace

TEST(Punto, DireccionRedondeaComoFloat) {
    const Punto a{1, 2, 3}, b{1.3f, 2.7f, 3.1f};
    Ensanchar(a, b);
    // Volatile makes each step be stored in its declared type, so the reference keeps the
    // narrowings that an optimiser might drop.
    volatile double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    volatile float L = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    volatile float ex = static_cast<float>(dx / L), ey = static_cast<float>(dy / L),
                   ez = static_cast<float>(dz / L);
    EXPECT_EQ(ensanchado[0], double(ex));
    EXPECT_EQ(ensanchado[1], double(ey));
    EXPECT_EQ(ensanchado[2], double(ez));
}

// One root for both: the same bits as VectorDirector and as the distance
// taken either way round, zero-length case included.
TEST(Punto, RumboEsDireccionYDistancia) {
    // The extremes need squares taken in double: 3e-39 squared would vanish in float, and 1e30
    // squared would overflow.
    const struct {
        Punto a, b;
    } casos[] = {
        {{0, 0, 693}, {-399.7f, 123.1f, 0}}, {{1000, -1000, 2950}, {-0.1f, 1e-3f, -2950}},
        {{1, 2, 3}, {1, 2, 3}},              {{3e-39f, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, 0}, {0, 7, 1e30f}},      {{650, 650, -650}, {-600.25f, 600.5f, -1850.75f}},
    };
    for (const auto& c : casos) {
        const Rumbo r = RumboDe(c.a, c.b);
        const Punto u = VectorDirector(c.a, c.b);
        // Bytes are compared because == would take -0 and +0 as equal.
        EXPECT_EQ(std::memcmp(&r.u, &u, sizeof u), 0) << c.b.x;
        const float ida = DistanciaVectores(c.a, c.b), vuelta = DistanciaVectores(c.b, c.a);
        EXPECT_EQ(std::memcmp(&r.distancia, &ida, sizeof ida), 0) << c.b.x;
        EXPECT_EQ(std::memcmp(&r.distancia, &vuelta, sizeof vuelta), 0) << c.b.x;
    }
}
