// The local colour of a level's points.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

// Turns each point's stored normal, shadow fractions and path results into a local colour, one
// packet at a time. NormalesDePuntos and Sombras must have filled their arrays first; Combinar
// later blends the result with the children's colours.
inline namespace ZORV_ISA {

namespace oleada {

// The local colour of points a .. b - 1, from their shadows and paths.
template <class V, bool emite>
void Locales(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    const LucesC<V> luces = PrepararLucesC<V>(p.luces, p.numLuces, p.escena->constantes);
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        // The last packet looks up all W lanes, so the spare ones past b - 1 need valid object
        // indices too.
        const EntradasC<V> ent = Entradas<V>(p, N.objeto + i);
        // Light 0 has its own array, so light 2 reads sombraOtras[1].
        const auto sombra = [&N, i](int32_t l) { return Cargar<V>((l == 0 ? N.sombra : N.sombraOtras[l - 1]) + i); };
        PuntoC<V> E;
        if constexpr (emite) E = RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.emision; });
        const PuntoC<V> C = ColorLocalC(
            luces, Cargar<V>(N.px + i, N.py + i, N.pz + i), Cargar<V>(N.nx + i, N.ny + i, N.nz + i), Cargar<V>(N.mn + i),
            RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.color1; }),
            Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.brillo; }),
            Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.sinBrillo; }), sombra,
            Cargar<V>(N.ix + i, N.iy + i, N.iz + i), emite ? &E : nullptr);
        // Only m lanes are written, leaving entries from b on untouched.
        Guardar(C, N.cx + i, N.cy + i, N.cz + i, m);
    }
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
