// The paths of a level's points, one per lane, a segment per round.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

inline namespace ZORV_ISA {

namespace oleada {

// The indirect colour of points a .. b - 1, each with the draws left in its
// generator after its shadows. With one path per point (VECES 1) the paths
// are followed one per lane, a segment per round: a lane whose path ends
// takes the next point's. False when a stop came.
// Made twice, with and without the glow, so that a scene without one pays
// nothing for it.
template <class V, bool emite>
bool Caminos(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    if (p.veces <= 0) {  // no paths: black, nothing drawn
        std::fill(N.ix + a, N.ix + b, 0.0f);
        std::fill(N.iy + a, N.iy + b, 0.0f);
        std::fill(N.iz + a, N.iz + b, 0.0f);
        return true;
    }
    if (p.veces > 1) {
        // Branching paths, which the dialogue never asks for: one point at a
        // time, with the one-ray code on the point's generator.
        Generador g;
        Generador* antes = generadorActivo;
        generadorActivo = &g;
        for (int32_t k = a; k < b; ++k) {
            // With Sobol points the point has no generator of its own yet.
            g.estado = p.muestreo == Muestreo::sobol
                           ? SemillaDeNodo(uint64_t{t.claveSobolPixel[N.muestra[k]]} << 32 | p.punto, N.nodo[k])
                           : N.estado[k];
            const Punto I = recupath(*p.escena, Punto{N.px[k], N.py[k], N.pz[k]}, Punto{N.nx[k], N.ny[k], N.nz[k]},
                                     N.objeto[k], p.recu);
            N.ix[k] = I.x, N.iy[k] = I.y, N.iz[k] = I.z;
        }
        generadorActivo = antes;
        return true;
    }
    const int32_t segmentos = std::max(std::min(p.recu, PROFUNDIDAD_MAXIMA), 1);
    const LucesC<V> luces = PrepararLucesC<V>(p.luces, p.numLuces, p.escena->constantes);
    // Two packets of lanes, whose searches go side by side (BuscarPaquetes),
    // where the points fill more than one; L lanes at most.
    constexpr int L = 2 * W<V>;
    const int carriles = b - a > W<V> ? L : W<V>;
    alignas(64) float px[L], py[L], pz[L], nx[L], ny[L], nz[L];
    alignas(64) int32_t obj[L];
    int32_t nodo[L] = {}, quedan[L] = {}, cuenta[L] = {};
    uint32_t estado[L] = {};
    bool activo[L] = {};
    for (int l = 0; l < L; ++l) px[l] = py[l] = pz[l] = nx[l] = ny[l] = nz[l] = 0.0f, obj[l] = -1;
    int32_t siguiente = a;
    const bool cinta = p.muestreo == Muestreo::cinta;
    const auto terminar = [&](int l, bool escapa) {
        const Punto I = CaminoMedio(t.propios[l], cuenta[l], escapa, 1.0f);  // a packet's paths are single
        const int32_t k = nodo[l];
        N.ix[k] = I.x, N.iy[k] = I.y, N.iz[k] = I.z;
        activo[l] = false;
    };
    for (;;) {
        int activos = 0, altos = 0;
        // A level's points are in sample order: after the cut, none is kept.
        if (cinta && siguiente < b && N.muestra[siguiente] >= t.corte) siguiente = b;
        for (int l = 0; l < carriles; ++l) {
            if (!activo[l] && siguiente < b) {
                const int32_t k = siguiente++;
                px[l] = N.px[k], py[l] = N.py[k], pz[l] = N.pz[k];
                nx[l] = N.nx[k], ny[l] = N.ny[k], nz[l] = N.nz[k];
                obj[l] = N.objeto[k];
                estado[l] = N.estado[k];
                nodo[l] = k, quedan[l] = segmentos, cuenta[l] = 0, activo[l] = true;
            }
            activos += activo[l];
            if (l >= W<V>) altos += activo[l];
        }
        if (activos == 0) return true;
        const int paquetes = altos > 0 ? 2 : 1, usados = paquetes * W<V>;
        // A segment: its three draws, its ray, then the light test of its hit.
        alignas(64) double r[3][L];
        bool primeros = true;  // every active lane at its path's first segment
        for (int l = 0; l < usados; ++l) primeros = primeros && !(activo[l] && cuenta[l] > 0);
        if (p.muestreo == Muestreo::sobol && primeros) {
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < usados; ++l) r[j][l] = t.primerSegmento[j][nodo[l]];
        } else if (p.muestreo == Muestreo::sobol) {
            alignas(64) uint32_t clave[L], nodoDe[L], segmento[L];
            for (int l = 0; l < usados; ++l) {
                clave[l] = t.claveSobolPixel[N.muestra[nodo[l]]];
                nodoDe[l] = N.nodo[nodo[l]];
                segmento[l] = static_cast<uint32_t>(cuenta[l]);
            }
            for (int q = 0; q < paquetes; ++q)
                SorteosSobolC<V>(p, clave + q * W<V>, nodoDe + q * W<V>, GRUPO_SEGMENTO, segmento + q * W<V>, 3,
                                 &r[0][q * W<V>], L);
        } else {
            for (int l = 0; l < usados; ++l)
                for (int j = 0; j < 3; ++j) r[j][l] = activo[l] ? SorteoDelPunto(t.cinta, estado[l]) : 0;
        }
        // The vector work of the segment, made for one packet and for two.
        int32_t indice[L];
        alignas(64) float hx[L], hy[L], hz[L], ex[L], ey[L], ez[L];
        alignas(64) float unx[L], uny[L], unz[L];
        const auto segmento = [&]<int PQ>() {
            PuntoC<V> P[PQ];
            RayosEnCarriles<V> rayos[PQ];
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                P[q] = Cargar<V>(px + o, py + o, pz + o);
                const auto sorteo = [&](int j) { return V(r[j] + o, simd::element_aligned) / 32767.0; };
                const PuntoC<V> D = DireccionCaminoC(Cargar<V>(nx + o, ny + o, nz + o), sorteo(0), sorteo(1), sorteo(2));
                const PuntoC<V> T = SumaC(P[q], D);
                rayos[q] = RayosEnCarriles<V>{P[q].x, P[q].y, P[q].z, T.x, T.y, T.z, Entero<V>(obj + o)};
            }
            ChoquesEnCarriles<V> c[PQ];
            BuscarPaquetes<PQ>(p, rayos, c);
            int32_t cualquiera[L];
            PuntoC<V> n[PQ];
            V mn[PQ], F[PQ];
            EntradasC<V> ent[PQ];
            RayosEnCarriles<V> haciaLuz[PQ];
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                Indices(c[q].indice, indice + o);
                for (int l = o; l < o + W<V>; ++l) cualquiera[l] = std::max(indice[l], 0);  // a miss reads object 0, unused
                const PuntoC<V> H{c[q].hx, c[q].hy, c[q].hz};
                // A sphere's normal from the float difference H - centre.
                ent[q] = Entradas<V>(p, cualquiera + o);
                Normales<UsoNormal::camino, V>(p, ent[q], cualquiera + o, H, n[q], mn[q]);
                F[q] = FactorDesdeC(luces.posicion, P[q], H, n[q], mn[q], luces.atenuacion);
                const PuntoC<V> d = Difundir<V>(p.desdeLuz.origen);
                haciaLuz[q] = RayosEnCarriles<V>{d.x, d.y, d.z, H.x, H.y, H.z, V(-1.0)};
            }
            // Lit when the first object from the light towards H is the one hit.
            ChoquesEnCarriles<V> desdeLuz[PQ];
            BuscarPaquetes<PQ>(p, haciaLuz, desdeLuz, &p.desdeLuz);
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                const PuntoC<V> H{c[q].hx, c[q].hy, c[q].hz};
                const auto lit = desdeLuz[q].indice == c[q].indice;
                const PuntoC<V> K = RecogerPunto<V>(ent[q], [](const ObjetoSombreado& s) { return s.color2; });
                PuntoC<V> E;
                if constexpr (emite) E = RecogerPunto<V>(ent[q], [](const ObjetoSombreado& s) { return s.emision; });
                // By value: what a function apart takes by reference would have to stay in memory.
                const auto vista = [&p, H, indice = c[q].indice](int32_t l) {
                    return Buscar(p, Difundir<V>(p.luces[l].posicion), H, V(-1.0)).indice == indice;
                };
                const PuntoC<V> propio =
                    PropioDelSegmentoC(luces, P[q], H, n[q], mn[q], K, F[q], lit, vista, emite ? &E : nullptr);
                Guardar(H, hx + o, hy + o, hz + o, W<V>);
                Guardar(propio, ex + o, ey + o, ez + o, W<V>);
                Guardar(n[q], unx + o, uny + o, unz + o, W<V>);
            }
        };
        if (paquetes == 2)
            segmento.template operator()<2>();
        else
            segmento.template operator()<1>();
        bool recortar = false;  // the cut moved to this segment's pixel
        for (int l = 0; l < usados; ++l) {
            if (!activo[l]) continue;
            if (indice[l] < 0) {
                if (cinta && quedan[l] > 1 && N.muestra[nodo[l]] < t.corte) t.corte = N.muestra[nodo[l]], recortar = true;
                terminar(l, true);
                continue;
            }
            t.propios[l][cuenta[l]++] = Punto{ex[l], ey[l], ez[l]};
            if (quedan[l] <= 1) {
                terminar(l, false);
                continue;
            }
            --quedan[l];
            px[l] = hx[l], py[l] = hy[l], pz[l] = hz[l];
            nx[l] = unx[l], ny[l] = uny[l], nz[l] = unz[l];
            obj[l] = indice[l];
        }
        if (recortar) [[unlikely]]
            for (int l = 0; l < usados; ++l) activo[l] = activo[l] && N.muestra[nodo[l]] < t.corte;
        // The default mode sees a stop after each pixel it adds.
        if (p.muestreo != Muestreo::cinta && p.detener && p.detener->load(std::memory_order_relaxed)) return false;
    }
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
