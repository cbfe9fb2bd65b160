// One batch of samples traced stage by stage, every stage over packets of
// rays in the lanes of a SIMD vector of doubles (any width). First the trees:
// the primary rays, then level by level the points' normals and their
// reflected and refracted rays (no draw but the jitter is needed for them).
// Then the shading of every level's points: shadow rays, paths, local
// colours; and at last the colours blended from the deepest level up.
// Between stages the rays and points are kept in tables, so packets stay
// full however materials differ and paths end. Each lane does what the
// one-ray shading (Sombrear and what it calls) does for its ray, with the
// draws of its own point: its generator or Sobol points in a shared-out pass
// (sorteos.h), its place on the one generator's tape in the default mode
// (cinta.h). So a sample's colour is the same whatever shares its packets.
// Instruction set: see platform/cpu.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/kernel/etapas/caminos.h"
#include "render/kernel/etapas/combinar.h"
#include "render/kernel/etapas/hijos.h"
#include "render/kernel/etapas/locales.h"
#include "render/kernel/etapas/primarios.h"
#include "render/kernel/etapas/sombras.h"

inline namespace ZORV_ISA {

// The trees of samples primera .. primera + n - 1 (primera + n <= LOTE),
// sample primera + k being pixel (x0 + k % ancho, y + k / ancho), as a new
// window after those of the samples before (none when primera is 0): the
// primary rays, then level by level the points' normals and their reflected
// and refracted rays. hay[k] tells whether the primary ray of sample k met
// anything. No draw but the jitter is made: the draws of a point are known
// once its tree is.
template <class V>
void ArbolesDelLote(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t primera,
                    int32_t n, bool* hay) {
    using namespace oleada;
    Nodos& N = t.nodos;
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        if (primera == 0) N.fin[nivel] = InicioDeNivel(nivel);
        N.ventana[nivel] = N.fin[nivel];
    }
    Primarios<V>(t, p, y, x0, ancho, primera, n, hay);
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        const int32_t a = N.ventana[nivel], b = N.fin[nivel];
        if (a == b) break;
        NormalesDePuntos<V>(t, p, a, b);
        Hijos<V>(t, p, a, b, nivel);
        if (nivel + 1 < MAX_NIVELES) Secundarios<V>(t, p, nivel + 1);
    }
}

// The colours of all the points the trees left, from the shadows and paths
// of each level's points of all windows together, blended from the deepest
// level up: colores[k] for each sample k that hit. False when a stop came
// first.
template <class V>
bool SombrearLote(Taller& t, const PaseOleada& p, Punto* colores) {
    using namespace oleada;
    const Nodos& N = t.nodos;
    t.corte = INT32_MAX;
    // The level's points up to the cut (Taller::corte).
    const auto hastaElCorte = [&](int32_t a, int32_t b) {
        return p.muestreo == Muestreo::cinta ? int32_t(std::lower_bound(N.muestra + a, N.muestra + b, t.corte) - N.muestra)
                                             : b;
    };
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        const int32_t a = InicioDeNivel(nivel), b = hastaElCorte(a, N.fin[nivel]);
        if (a == N.fin[nivel]) break;
        Sombras<V>(t, p, a, b);
        if (p.emite) {
            if (!Caminos<V, true>(t, p, a, b)) return false;
            Locales<V, true>(t, p, a, hastaElCorte(a, b));
        } else {
            if (!Caminos<V, false>(t, p, a, b)) return false;
            Locales<V, false>(t, p, a, hastaElCorte(a, b));
        }
    }
    Combinar<V>(t, p, colores);
    return true;
}

// Both: samples 0 .. n - 1 traced whole.
template <class V>
bool TrazarLote(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t n, Punto* colores,
                bool* hay) {
    ArbolesDelLote<V>(t, p, y, x0, ancho, 0, n, hay);
    return SombrearLote<V>(t, p, colores);
}

}  // inline namespace ZORV_ISA
