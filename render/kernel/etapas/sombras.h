// The shadow rays of a level's points, for every light.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

inline namespace ZORV_ISA {

namespace oleada {

// A shadow sample in light l's cube (edge a, half edge mitad) around
// centro, from its three draws (integers 0 to 32767).
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MuestraDeLuzDe(Punto centro, const V& a, const V& mitad,
                                                        const double* const (&d)[3]) {
    const auto r = [&](int j) { return V(d[j], simd::element_aligned) / 32767.0; };
    return LuzDescrita::Muestra(Difundir<V>(centro), a, mitad, r(0), r(1), r(2));
}

// The shadow fraction of light luz > 0 at the m points from i (at P, on
// objeto): NSOM samples of its own draws, a Sobol group or a generator of
// their own (sorteos.h), so the first light's and the paths' draws stay.
template <class V>
V SombraDeOtraLuz(Taller& t, const PaseOleada& p, int32_t i, int m, const PuntoC<V>& P, const V& objeto,
                  int32_t luz) {
    const Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol;
    uint32_t estado[W<V>] = {};
    if (!sobol)
        for (int l = 0; l < m; ++l)
            estado[l] = SemillaDeNodo(t.clavePixel[N.muestra[i + l]], NodoDeLuz(N.nodo[i + l], luz));
    V vistas = 0.0;
    const V arista(p.luces[luz].arista), mitad(p.luces[luz].arista * 0.5);
    for (int32_t s = 0; s < p.nsom; ++s) {
        alignas(64) double r[3][W<V>];
        const double* const d[3] = {r[0], r[1], r[2]};
        if (sobol) {
            SorteosSobolC<V>(p, t.sobolClave + i, t.sobolNodo + i, GrupoSombraDeLuz(luz), static_cast<uint32_t>(s),
                             3, &r[0][0], W<V>);
        } else {
            for (int l = 0; l < W<V>; ++l)
                for (int j = 0; j < 3; ++j) r[j][l] = l < m ? PasoAleatorio(estado[l]) : 0;  // x, y, z
        }
        const PuntoC<V> S = MuestraDeLuzDe<V>(p.luces[luz].posicion, arista, mitad, d);
        simd::where(Buscar(p, S, P, V(-1.0)).indice == objeto, vistas) += 1.0;
    }
    return FraccionVistaC(vistas, p.nsom);
}

// The further lights' shadow fractions of points a .. b - 1, apart from
// the first light's loop so that a scene of one light runs that loop alone.
template <class V>
[[gnu::noinline]] void OtrasSombras(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const PuntoC<V> P = Cargar<V>(N.px + i, N.py + i, N.pz + i);
        const V objeto = Entero<V>(N.objeto + i);
        for (int32_t luz = 1; luz < p.numLuces; ++luz)
            Guardar(SombraDeOtraLuz<V>(t, p, i, m, P, objeto, luz), N.sombraOtras[luz - 1] + i, m);
    }
}


// Points a .. b - 1: NSOM shadow rays each for every light.
template <class V>
void Sombras(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol;
    if (sobol) {  // the points' keys (for every shadow sample), their first shadow sample and path segment ahead
        for (int32_t k = a; k < FinDePaquetes<V>(a, b); ++k) {
            const int32_t punto = std::min(k, b - 1);
            t.sobolClave[k] = t.claveSobolPixel[N.muestra[punto]], t.sobolNodo[k] = N.nodo[punto];
        }
        if (p.nsom >= 1) SobolEnTabla<V>(t, p, a, b, GRUPO_SOMBRA, 3, t.adelantados);
        if (p.veces == 1) SobolEnTabla<V>(t, p, a, b, GRUPO_SEGMENTO, 3, t.primerSegmento);
    }
    const V arista(p.luces[0].arista), mitad(p.luces[0].arista * 0.5);
    const auto paso = [&]<int PQ>(int32_t i0) {
        V vistas[PQ], objeto[PQ];
        PuntoC<V> P[PQ];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            P[j] = Cargar<V>(N.px + i, N.py + i, N.pz + i);
            vistas[j] = 0.0;
            objeto[j] = Entero<V>(N.objeto + i);
        }
        for (int32_t s = 0; s < p.nsom; ++s) {
            RayosEnCarriles<V> rayos[PQ];
            for (int j = 0; j < PQ; ++j) {
                const int32_t i = i0 + j * W<V>;
                const int m = std::min(W<V>, b - i);
                alignas(64) double r[3][W<V>];
                const double* d[3] = {r[0], r[1], r[2]};
                if (sobol && s == 0) {
                    for (int k = 0; k < 3; ++k) d[k] = &t.adelantados[k][i];
                } else if (sobol) {
                    SorteosSobolC<V>(p, t.sobolClave + i, t.sobolNodo + i, GRUPO_SOMBRA, static_cast<uint32_t>(s), 3,
                                     &r[0][0], W<V>);
                } else {
                    for (int l = 0; l < W<V>; ++l)
                        for (int k = 0; k < 3; ++k) r[k][l] = l < m ? SorteoDelPunto(t.cinta, N.estado[i + l]) : 0;  // x, y, z
                }
                const PuntoC<V> S = MuestraDeLuzDe<V>(p.luz, arista, mitad, d);
                rayos[j] = RayosEnCarriles<V>{S.x, S.y, S.z, P[j].x, P[j].y, P[j].z, V(-1.0)};
            }
            ChoquesEnCarriles<V> c[PQ];
            BuscarPaquetes<PQ>(p, rayos, c);
            // Only the index counts: the far side of a sphere is seen through its lit side.
            for (int j = 0; j < PQ; ++j) simd::where(c[j].indice == objeto[j], vistas[j]) += 1.0;
        }
        // Fewer than one sample: unlit, nothing drawn.
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            Guardar(FraccionVistaC(vistas[j], p.nsom), N.sombra + i, std::min(W<V>, b - i));
        }
    };
    DeDosEnDos<V>(a, b, paso);
    if (p.numLuces > 1) [[unlikely]]
        OtrasSombras<V>(t, p, a, b);
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
