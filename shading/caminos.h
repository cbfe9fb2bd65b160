// Indirect light: random paths from a surface point over the other surfaces,
// each bounce taking the light that the point light sends to it.
#pragma once

#include <cstdint>

#include "scene/punto.h"
#include "shading/luz.h"

// The deepest path traced. A depth above it is traced as this depth: the
// chain stops after PROFUNDIDAD_MAXIMA segments. Every depth up to it gives
// the colour of the full recursion. With VECES = 1 the chain is followed by
// iteration, so no depth can exhaust the stack.
constexpr int32_t PROFUNDIDAD_MAXIMA = 10000;

// Direction of a segment leaving a point with unit normal N: the tip of N
// moved by the jitter (u, v, w) - 0.5, each in [-0.5, 0.5], normalised. For a
// unit N it stays within 60 degrees of N and is never zero.
inline Punto DireccionCamino(Punto N, double u, double v, double w) {
    return NormalizarVector(Punto{static_cast<float>(N.x + (u - 0.5)), static_cast<float>(N.y + (v - 0.5)),
                                  static_cast<float>(N.z + (w - 0.5))});
}

// What a lit hit sends back to the start per unit of its colour: light
// distance d1, light cosine c1, view cosine c2, distance d2 back to the start,
// and the light's intensity.
inline float FactorCamino(float d1, float c1, float c2, float d2, double intensidad = 1.0) {
    return static_cast<float>(double(AtenuacionLuz(d1, intensidad)) * c1 * c2 * AtenuacionLuz(d2));
}

// The average of VECES paths from P (unit normal N, on object objeto);
// black, with nothing drawn, when VECES is 0 or negative.
Punto recupath(Punto P, Punto N, int32_t objeto, int32_t profundidad);

// One path of at most max(profundidad, 1) segments, clamped to PROFUNDIDAD_MAXIMA.
Punto path(Punto P, Punto N, int32_t objeto, int32_t profundidad);
