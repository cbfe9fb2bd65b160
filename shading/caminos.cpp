#include "shading/caminos.h"

#include <algorithm>
#include <cmath>

#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/normales.h"
#include "shading/punto_sombreado.h"
#include "shading/rayos.h"

namespace {

constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};

// A parent's colour (ContinuarC).
Punto Continuar(Punto suma, float inv, Punto propio) { return APunto(ContinuarC(Uno(suma), double(inv), Uno(propio))); }

struct Segmento {
    int32_t indice;  // object hit
    Punto impacto;
    Punto normal;  // unit normal there
    Punto propio;  // the light this segment sends back by itself
};

// One segment: its three draws first, then the ray, the light test and its
// own term. False when the ray meets nothing: the path ends there, black.
bool TrazarSegmento(const Escena& e, Punto P, Punto N, int32_t objeto, Segmento& t) {
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const double w = AleatorioUnidad();
    Punto H;
    const int32_t indice = TrazarRayo(e, H, P, SumaVectores(P, DireccionCamino(N, u, v, w)), objeto);
    if (indice < 0) return false;
    const Objeto& o = ObjetoDe(e, indice);
    // No normal to bounce on: ends like a miss (the search never returns one).
    if (!TieneNormal(o.tipo)) return false;
    const Normal n = NormalDe<UsoNormal::camino>(e, o, indice, H);
    const LucesC<double> luces = PrepararLucesC<double>(e.luces, e.numLuces, e.constantes);
    const PuntoC<double> Pd = Uno(P), Hd = Uno(H), nd = Uno(n.unidad), E = Uno(o.material.emision);
    // Made before the light test, whose answer it does not need, so its roots
    // and divisions run while that search does.
    const double F = FactorDesdeC(luces.posicion, Pd, Hd, nd, double(n.modulo), luces.atenuacion);
    // Lit when the first object from the light towards H is the one hit;
    // only indices count. Each further light tests its own exact position,
    // with no draw.
    Punto H2;
    const auto vista = [&](int32_t l) { return TrazarRayo(e, H2, e.luces[l].posicion, H, -1) == indice; };
    const bool vista0 = vista(0);
    t.propio = APunto(PropioDelSegmentoC(luces, Pd, Hd, nd, double(n.modulo), Uno(o.material.color2), F, vista0, vista,
                                      e.emite ? &E : nullptr));
    t.indice = indice;
    t.impacto = H;
    t.normal = n.unidad;
    return true;
}

// VECES = 1: the chain is linear. The colour is summed from the deepest
// segment back, as the recursion would add it, from the own terms kept in a
// fixed table; the chain itself is followed by iteration.
Punto CaminoLineal(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    thread_local Punto propios[PROFUNDIDAD_MAXIMA];
    int32_t n = 0;
    bool escapa = false;
    for (int32_t d = profundidad;; --d) {
        Segmento t;
        if (!TrazarSegmento(e, P, N, objeto, t)) {
            escapa = true;
            break;
        }
        propios[n++] = t.propio;  // n <= max(profundidad, 1) <= PROFUNDIDAD_MAXIMA
        if (d <= 1) break;
        P = t.impacto;
        N = t.normal;
        objeto = t.indice;
    }
    return ColorDelCamino(propios, n, escapa);
}

// Any other VECES: plain recursion, at most PROFUNDIDAD_MAXIMA deep. With
// VECES 0 or negative a segment has no sub-paths and returns its own term
// (the average of none is taken as 0, not 0 × 1/0).
Punto CaminoRamificado(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    Segmento t;
    if (!TrazarSegmento(e, P, N, objeto, t)) return NEGRO;
    if (profundidad <= 1 || VECES <= 0) return t.propio;
    const float inv = static_cast<float>(1.0 / VECES);
    Punto suma = NEGRO;
    for (int32_t k = 0; k < VECES; ++k)
        suma = SumaVectores(suma, CaminoRamificado(e, t.impacto, t.normal, t.indice, profundidad - 1));
    return Continuar(suma, inv, t.propio);
}

}  // namespace

Punto recupath(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    // No paths to average: black and nothing drawn. With VECES 0 the average
    // would otherwise be 0 × (1/0), not a number.
    if (VECES <= 0) return NEGRO;
    const float inv = static_cast<float>(1.0 / VECES);
    Punto suma = NEGRO;
    for (int32_t k = 0; k < VECES; ++k) suma = SumaVectores(suma, path(e, P, N, objeto, profundidad));
    return MediaDeCaminos(suma, inv);
}

Punto path(const Escena& e, Punto P, Punto N, int32_t objeto, int32_t profundidad) {
    profundidad = std::min(profundidad, PROFUNDIDAD_MAXIMA);
    return VECES == 1 ? CaminoLineal(e, P, N, objeto, profundidad) : CaminoRamificado(e, P, N, objeto, profundidad);
}
