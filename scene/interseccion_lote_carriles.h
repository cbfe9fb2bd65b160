// The batch searches through the lane search: the batch's rays go in native
// vectors, three at a time side by side, so that the long chains of one
// overlap those of the others. Built into a file of each instruction set.
#pragma once

#include "scene/interseccion_carriles.h"
#include "scene/interseccion_lote.h"

inline namespace ZORV_ISA {

namespace lote {

using N = simd::native_simd<double>;
constexpr int32_t NN = static_cast<int32_t>(N::size());

// The rays of lanes k to k + NN - 1 (float values widened); COMUN: all from o.origen.
template <bool COMUN>
[[gnu::always_inline]] inline RayosEnCarriles<N> Rayos(const LoteRayos& l, const OrigenComun& o, int32_t k) {
    const auto cargar = [&](const auto* p) { return N(p + k, simd::vector_aligned); };
    RayosEnCarriles<N> r;
    if constexpr (COMUN)
        r.ox = o.origen.x, r.oy = o.origen.y, r.oz = o.origen.z;
    else
        r.ox = cargar(l.ox), r.oy = cargar(l.oy), r.oz = cargar(l.oz);
    r.tx = cargar(l.tx), r.ty = cargar(l.ty), r.tz = cargar(l.tz);
    r.excluido = cargar(l.excluido);
    return r;
}

template <int G, bool COMUN>
[[gnu::always_inline]] inline void Grupo(const OrigenComun& o, LoteRayos& l, int32_t k) {
    RayosEnCarriles<N> r[G];
    for (int g = 0; g < G; ++g) r[g] = Rayos<COMUN>(l, o, k + g * NN);
    ChoquesEnCarriles<N> c[G];
    carriles::Grupos<N, G, COMUN>(r, tablaBusqueda, o, c);
    for (int g = 0; g < G; ++g) {
        const int32_t j = k + g * NN;
        c[g].indice.copy_to(l.indice + j, simd::vector_aligned);
        c[g].hx.copy_to(l.hx + j, simd::vector_aligned);
        c[g].hy.copy_to(l.hy + j, simd::vector_aligned);
        c[g].hz.copy_to(l.hz + j, simd::vector_aligned);
    }
}

// Three vectors at a time, then what is left. Spare lanes up to the next
// whole vector get the first ray again, so they compute nothing unusual;
// their answers are never read.
template <bool COMUN>
void Lote(const OrigenComun& o, LoteRayos& l) {
    if (l.n <= 0) return;
    for (int32_t k = l.n; k % NN != 0; ++k) {
        l.ox[k] = l.ox[0], l.oy[k] = l.oy[0], l.oz[k] = l.oz[0];
        l.tx[k] = l.tx[0], l.ty[k] = l.ty[0], l.tz[k] = l.tz[0];
        l.excluido[k] = l.excluido[0];
    }
    const int32_t m = (l.n + NN - 1) / NN * NN;
    int32_t k = 0;
    for (; k + 3 * NN <= m; k += 3 * NN) Grupo<3, COMUN>(o, l, k);
    if (k + 2 * NN <= m) Grupo<2, COMUN>(o, l, k), k += 2 * NN;
    if (k < m) Grupo<1, COMUN>(o, l, k);
}

}  // namespace lote

}  // inline namespace ZORV_ISA
