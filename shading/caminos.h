// Indirect light: random paths from a surface point over the other surfaces,
// each bounce taking the light that the point light sends to it.
#pragma once

#include <cstdint>

#include "scene/ajustes.h"
#include "scene/punto.h"
#include "shading/luz.h"

// The deepest path traced. A depth above it is traced as this depth: the
// chain stops after PROFUNDIDAD_MAXIMA segments. Every depth up to it gives
// the colour of the full recursion. With VECES = 1 the chain is followed by
// iteration, so no depth can exhaust the stack.
constexpr int32_t PROFUNDIDAD_MAXIMA = 10000;

// Direction of a segment leaving a point with unit normal N (DireccionCaminoC).
inline Punto DireccionCamino(Punto N, double u, double v, double w) {
    return APunto(DireccionCaminoC(Uno(N), u, v, w));
}

// What a lit hit sends back to the start per unit of its colour
// (FactorCaminoC), with the light's intensity.
inline float FactorCamino(const ConstantesLuz& c, float d1, float c1, float c2, float d2, double intensidad = 1.0) {
    return static_cast<float>(FactorCaminoC(double(d1), double(c1), double(c2), double(d2),
                                            PrepararAtenuacionC<double>(c, intensidad)));
}

// The colour of a linear path whose own terms are propios[0 .. n - 1],
// summed from the deepest segment back as the recursion would add it; an
// escaping last ray leaves its parent's sub-path black.
inline Punto ColorDelCamino(const Punto* propios, int32_t n, bool escapa) {
    Punto color{0.0f, 0.0f, 0.0f};
    int32_t k = n;
    if (!escapa && k > 0) color = propios[--k];
    while (k > 0) {
        --k;
        color = APunto(ContinuarC(SumaC(PuntoC<double>{0.0, 0.0, 0.0}, Uno(color)), 1.0, Uno(propios[k])));
    }
    return color;
}

// The mean of paths whose colours sum to suma, inv being 1 / VECES as a float.
inline Punto MediaDeCaminos(Punto suma, float inv) { return APunto(PorFactorC(Uno(suma), double(inv))); }

// The one path of the linear chain, as recupath averages it.
inline Punto CaminoMedio(const Punto* propios, int32_t n, bool escapa, float inv) {
    return MediaDeCaminos(SumaVectores(Punto{0.0f, 0.0f, 0.0f}, ColorDelCamino(propios, n, escapa)), inv);
}

// The average of VECES paths from P (unit normal N, on object objeto);
// black, with nothing drawn, when VECES is 0 or negative.
Punto recupath(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad);

// One path of at most max(profundidad, 1) segments, clamped to PROFUNDIDAD_MAXIMA.
Punto path(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad);
