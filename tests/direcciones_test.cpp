/*
 * Checks the points that Reflexion and Refraccion return against tables of worked cases, within a
 * tolerance, and then that refraction follows the eye position it is given. Both return a target
 * to aim at, P plus a step of length one, or P itself when there is no arriving direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "escena_prueba.h"
#include "shading/direcciones.h"

using namespace prueba_sombreado;

namespace {

class Direcciones : public EscenaPrueba {};

// Absolute, per the five decimals of the expected values; floats near 30 lie about 2e-6 apart, so
// the shifted case still fits.
constexpr double kTol = 1e-5;

}  // namespace

TEST_F(Direcciones, Reflexion) {
    struct {
        const char* porque;
        Punto P, N, O, esperado;
    } casos[] = {
        {"45 degrees: mirrored about the normal", {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, {0.70711f, 0, 0.70711f}},
        {"along the normal: straight back", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 1}},
        {"from below the surface: the same formula", {0, 0, 0}, {0, 0, 1}, {-1, 0, -1}, {0.70711f, 0, -0.70711f}},
        {"one unit from P, wherever P is", {10, 20, 30}, {0, 0, 1}, {9, 20, 31}, {10.70711f, 20, 30.70711f}},
        {"grazing: on along the arriving direction", {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}},
        // Chosen where left open: no arriving direction gives the target P itself.
        {"origin at the hit point: target P", {1, 2, 3}, {0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EsperarPunto(Reflexion(c.P, c.N, c.O), c.esperado, kTol);
    }
}

TEST_F(Direcciones, RefraccionDesdeElFoco) {
    // A vector for which the cosine of i and -N rounds to 1.00000012.
    const Punto v{0x1.df7ff8p-1f, 0x1.36061p-1f, -0x1.7e1b78p-2f};
    // Seen from an eye at the origin, Pv lies along -v, so with normal v the cosine lands just
    // above 1, where an inverse cosine would give NaN.
    const Punto Pv{-v.x, -v.y, -v.z};
    struct {
        const char* porque;
        Punto P, N, esperado;
    } casos[] = {
        {"head-on: straight on", {0, 0, -10}, {0, 0, 1}, {0, 0, -11}},
        {"45 degrees: about 36.9 degrees from -N", {1, 0, -1}, {0, 0, 1}, {1.60096f, 0, -1.79928f}},
        {"surface facing away from the eye: the same steps", {1, 0, -1}, {0, 0, -1}, {0.39904f, 0, -0.20072f}},
        // Chosen where left open: the ray goes straight on along the eye direction.
        {"eye direction in the surface (c = 0)", {1, 0, 0}, {0, 0, 1}, {2, 0, 0}},
        {"c so small that 1/c overflows a float", {1, 0, 1e-39f}, {0, 0, 1}, {2, 0, 2e-39f}},
        {"P at the eye: no direction, target P", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"|c| rounded past 1: clamped, head-on", Pv, v, SumaVectores(Pv, NormalizarVector(Pv))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // With the eye at the origin the arriving direction is P normalized: (1, 0, -1) gives
        // (0.70711, 0, -0.70711).
        const Punto T = Refraccion(c.P, c.N, {0, 0, 0});
        ASSERT_TRUE(Finito(T));
        EsperarPunto(T, c.esperado, kTol);
    }
}

TEST_F(Direcciones, RefraccionDependeDelFoco) {
    // The arriving direction is always the one from the eye.
    const Punto desdeElFoco = Refraccion({1, 0, -1}, {0, 0, 1}, {0, 0, 0});
    // Raising the eye to z = 5 turns the arriving direction from (1, 0, -1) to (1, 0, -6).
    const Punto otroFoco = Refraccion({1, 0, -1}, {0, 0, 1}, {0, 0, 5});
    EXPECT_FALSE(MismosBits(desdeElFoco, otroFoco));
    // Repeats the first call after one with another eye: equal bits show that nothing carries over
    // between calls.
    EXPECT_TRUE(MismosBits(Refraccion({1, 0, -1}, {0, 0, 1}, {0, 0, 0}), desdeElFoco));
}
