// The trees' stages below the primary rays: each point's normal, its
// reflected and refracted rays, and their searches.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

inline namespace ZORV_ISA {

namespace oleada {

// The unit normal of points a .. b - 1, never turned towards the arriving ray.
template <class V>
void NormalesDePuntos(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const int32_t* obj = N.objeto + i;
        const PuntoC<V> P = Cargar<V>(N.px + i, N.py + i, N.pz + i);
        PuntoC<V> n;
        V mn;
        Normales<UsoNormal::sombra, V>(p, Entradas<V>(p, obj), obj, P, n, mn);
        Guardar(n, N.nx + i, N.ny + i, N.nz + i, m);
        Guardar(mn, N.mn + i, m);
    }
}


inline void NuevoRayo(Rayos& R, Punto o, Punto t, int32_t padre, uint8_t rama, float peso) {
    const int32_t k = R.n++;
    R.ox[k] = o.x, R.oy[k] = o.y, R.oz[k] = o.z;
    R.tx[k] = t.x, R.ty[k] = t.y, R.tz[k] = t.z;
    R.padre[k] = padre, R.rama[k] = rama, R.peso[k] = peso;
}

// The reflected and refracted rays of points a .. b - 1 of level nivel whose
// children will shade (below the level limit and not below the least weight).
template <class V>
void Hijos(Taller& t, const PaseOleada& p, int32_t a, int32_t b, int32_t nivel) {
    Nodos& N = t.nodos;
    Rayos& R = t.rayos;
    R.n = 0;
    if (nivel + 1 >= NIVEL_MAXIMO) return;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const int32_t* obj = N.objeto + i;
        const EntradasC<V> ent = Entradas<V>(p, obj);
        const V peso = Cargar<V>(N.peso + i);
        const V k = Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.reflexion; });
        const V tr = Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.refraccion; });
        const V pesoK = AFloat(peso * k), pesoT = AFloat(peso * tr);
        // A child that would shade nothing is not traced: black either way.
        const auto reflejar = k > 0.0 && SombreaAlgoC(nivel + 1, pesoK);
        const auto refractar = tr > 0.0 && SombreaAlgoC(nivel + 1, pesoT);
        if (simd::none_of(reflejar) && simd::none_of(refractar)) continue;
        alignas(64) float tx[W<V>], ty[W<V>], tz[W<V>], wk[W<V>], wt[W<V>];
        Guardar(ReflexionC(Cargar<V>(N.px + i, N.py + i, N.pz + i), Cargar<V>(N.nx + i, N.ny + i, N.nz + i),
                           Cargar<V>(N.mn + i), Cargar<V>(N.ox + i, N.oy + i, N.oz + i)),
                tx, ty, tz, W<V>);
        Guardar(pesoK, wk, W<V>);
        Guardar(pesoT, wt, W<V>);
        // Point by point, its reflected ray before its refracted one, so that
        // a level's points stay in the order of their samples.
        for (int l = 0; l < m; ++l) {
            const Punto Pl{N.px[i + l], N.py[i + l], N.pz[i + l]};
            if (reflejar[l]) NuevoRayo(R, Pl, Punto{tx[l], ty[l], tz[l]}, i + l, 0, wk[l]);
            // Rare: with the one-ray code.
            if (refractar[l])
                NuevoRayo(R, Pl,
                          Refraccion(Pl, Punto{N.nx[i + l], N.ny[i + l], N.nz[i + l]}, p.foco,
                                     SombreadoDe(p, obj[l]).indiceRefraccion),
                          i + l, 1, wt[l]);
        }
    }
}


// The secondary rays' searches; each hit becomes a point of level nivel.
template <class V>
void Secundarios(Taller& t, const PaseOleada& p, int32_t nivel) {
    Nodos& N = t.nodos;
    const Rayos& R = t.rayos;
    const bool propio = p.muestreo == Muestreo::aleatorio;
    const auto paso = [&]<int PQ>(int32_t i0) {
        RayosEnCarriles<V> rayos[PQ];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, R.n - i);
            alignas(64) double excluido[W<V>];
            for (int l = 0; l < W<V>; ++l) excluido[l] = N.objeto[R.padre[i + std::min(l, m - 1)]];
            const PuntoC<V> o = Cargar<V>(R.ox + i, R.oy + i, R.oz + i), d = Cargar<V>(R.tx + i, R.ty + i, R.tz + i);
            rayos[j] = RayosEnCarriles<V>{o.x, o.y, o.z, d.x, d.y, d.z, V(excluido, simd::element_aligned)};
        }
        ChoquesEnCarriles<V> choques[PQ];
        BuscarPaquetes<PQ>(p, rayos, choques);
        alignas(64) int32_t indice[PQ * W<V>];
        alignas(64) float hx[PQ * W<V>], hy[PQ * W<V>], hz[PQ * W<V>];
        for (int j = 0; j < PQ; ++j) {
            const ChoquesEnCarriles<V>& c = choques[j];
            Indices(c.indice, indice + j * W<V>);
            Guardar(PuntoC<V>{c.hx, c.hy, c.hz}, hx + j * W<V>, hy + j * W<V>, hz + j * W<V>, W<V>);
        }
        for (int l = 0; l < std::min(PQ * W<V>, R.n - i0); ++l) {
            if (indice[l] < 0) continue;  // it meets nothing: black
            const int32_t k = i0 + l, padre = R.padre[k];
            const int32_t muestra = N.muestra[padre];
            const uint8_t nodo = static_cast<uint8_t>(R.rama[k] == 0 ? NodoReflejado(N.nodo[padre])
                                                                       : NodoRefractado(N.nodo[padre]));
            // Sobol points need no generator; the tape's place is set once the tree is known.
            const uint32_t estado = propio ? SemillaDeNodo(t.clavePixel[muestra], nodo) : 0u;
            NuevoNodo(N, nivel, indice[l], Punto{hx[l], hy[l], hz[l]}, Punto{R.ox[k], R.oy[k], R.oz[k]}, R.peso[k],
                      muestra, padre, R.rama[k], nodo, estado);
        }
    };
    DeDosEnDos<V>(0, R.n, paso);
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
