#include "shading/caminos.h"

#include <algorithm>

#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/rayos.h"

namespace {

constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};

struct Tramo {
    int32_t indice;  // object hit
    Punto impacto;
    Punto normal;  // unit normal there
    Punto propio;  // the light this segment sends back by itself
};

// One segment: its three draws first, then the ray, the light test and its
// own term. False when the ray meets nothing: the path ends there, black.
bool TrazarTramo(Punto P, Punto N, int32_t objeto, Tramo& t) {
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const double w = AleatorioUnidad();
    const Punto objetivo = SumaVectores(P, DireccionCamino(N, u, v, w));
    Punto H;
    const int32_t indice = TrazarRayo(H, P, objetivo, objeto);
    if (indice < 0) return false;
    const Objeto& o = objetos[indice];
    if (o.tipo == TIPO_ESFERA)
        t.normal = NormalizarVector(RestaVectores(H, o.esfera.centro));
    else if (o.tipo == TIPO_PLANO)
        t.normal = NormalizarVector(o.plano.normal);
    else
        return false;  // no normal to bounce on: ends like a miss (the search never returns one)
    Punto H2;
    // Lit when the first object from the light towards H is the one hit; only indices count.
    const bool iluminado = TrazarRayo(H2, LuzPos, H, -1) == indice;
    const Rumbo luz = RumboDe(LuzPos, H);
    const Rumbo vista = RumboDe(P, H);
    const float modulo = ModuloVector(t.normal);
    const float c1 = IluConModulo(t.normal, modulo, luz.u);
    const float d1 = luz.distancia;
    const float d2 = vista.distancia;
    const float c2 = IluConModulo(t.normal, modulo, vista.u);
    t.propio = NEGRO;
    if (iluminado) {
        const Punto C = o.material.color2;
        const float F = FactorCamino(d1, c1, c2, d2);
        t.propio = Punto{C.x * F, C.y * F, C.z * F};
    }
    t.indice = indice;
    t.impacto = H;
    return true;
}

// A parent's colour: the sum of its sub-paths times 1/VECES, added unchanged
// to its own term (no colour, cosine or attenuation of the parent).
Punto Continuar(Punto suma, float inv, Punto propio) {
    return Punto{suma.x * inv + propio.x, suma.y * inv + propio.y, suma.z * inv + propio.z};
}

// VECES = 1: the chain is linear. The colour is summed from the deepest
// segment back, as the recursion would add it, from the own terms kept in a
// fixed table; the chain itself is followed by iteration.
Punto CaminoLineal(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    thread_local Punto propios[PROFUNDIDAD_MAXIMA];
    int32_t n = 0;
    bool escapa = false;
    for (int32_t d = profundidad;; --d) {
        Tramo t;
        if (!TrazarTramo(P, N, objeto, t)) {
            escapa = true;
            break;
        }
        propios[n++] = t.propio;  // n <= max(profundidad, 1) <= PROFUNDIDAD_MAXIMA
        if (d <= 1) break;
        P = t.impacto;
        N = t.normal;
        objeto = t.indice;
    }
    // An escaping ray makes its parent's sub-path black; otherwise the last
    // segment has no sub-path and returns its own term alone.
    Punto color = NEGRO;
    int32_t k = n;
    if (!escapa) color = propios[--k];
    while (k > 0) {
        --k;
        color = Continuar(SumaVectores(NEGRO, color), 1.0f, propios[k]);
    }
    return color;
}

// Any other VECES: plain recursion, at most PROFUNDIDAD_MAXIMA deep. With
// VECES 0 or negative a segment has no sub-paths and returns its own term
// (the average of none is taken as 0, not 0 × 1/0).
Punto CaminoRamificado(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    Tramo t;
    if (!TrazarTramo(P, N, objeto, t)) return NEGRO;
    if (profundidad <= 1 || VECES <= 0) return t.propio;
    const float inv = static_cast<float>(1.0 / VECES);
    Punto suma = NEGRO;
    for (int32_t k = 0; k < VECES; ++k)
        suma = SumaVectores(suma, CaminoRamificado(t.impacto, t.normal, t.indice, profundidad - 1));
    return Continuar(suma, inv, t.propio);
}

}  // namespace

Punto recupath(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    // No paths to average: black and nothing drawn. With VECES 0 the average
    // would otherwise be 0 × (1/0), not a number.
    if (VECES <= 0) return NEGRO;
    const float inv = static_cast<float>(1.0 / VECES);
    Punto suma = NEGRO;
    for (int32_t k = 0; k < VECES; ++k) suma = SumaVectores(suma, path(P, N, objeto, profundidad));
    return Punto{suma.x * inv, suma.y * inv, suma.z * inv};
}

Punto path(Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    profundidad = std::min(profundidad, PROFUNDIDAD_MAXIMA);
    return VECES == 1 ? CaminoLineal(P, N, objeto, profundidad) : CaminoRamificado(P, N, objeto, profundidad);
}
