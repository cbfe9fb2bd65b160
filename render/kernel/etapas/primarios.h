// The first stage of a batch: the primary rays.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

inline namespace ZORV_ISA {

namespace oleada {

// The primary ray of each sample: its two jitter draws, its search, and its
// hit as a point of level 0. Sample k is pixel (x0 + k % ancho, y + k / ancho).
template <class V>
void Primarios(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t primera, int32_t n,
               bool* hay) {
    Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol, cinta = p.muestreo == Muestreo::cinta;
    // Each sample's pixel, counted along rather than divided out (spare
    // lanes of the last packet repeat the last sample).
    const int32_t fin = FinDePaquetes<V>(0, n);
    int32_t columna[LOTE + MAX_CARRILES], fila[LOTE + MAX_CARRILES];
    if (t.enLista) {
        for (int32_t k = 0; k < fin; ++k) columna[k] = t.listaX[std::min(k, n - 1)], fila[k] = t.listaY[std::min(k, n - 1)];
    } else {
        for (int32_t k = 0, cx = x0, cy = y; k < fin; ++k) {
            columna[k] = cx, fila[k] = cy;
            if (k + 1 < n && ++cx == x0 + ancho) cx = x0, ++cy;
        }
    }
    if (sobol) {  // the jitter ahead of the searches (SobolEnTabla)
        for (int32_t k = 0; k < fin; ++k) {
            t.sobolClave[k] = t.claveSobolPixel[primera + k] =
                ClaveSobolDePixel(p.claveSobol, fila[k] * p.ancho + columna[k]);
            t.sobolNodo[k] = NODO_PRIMARIO;
        }
        SobolEnTabla<V>(t, p, 0, n, GRUPO_JITTER, 2, t.adelantados);
    }
    const auto paso = [&]<int PQ>(int32_t i0) {
        RayosEnCarriles<V> rayos[PQ];
        uint32_t estado[PQ][W<V>];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, n - i);
            alignas(64) double r[2][W<V>], x[W<V>], yv[W<V>];
            for (int l = 0; l < W<V>; ++l) {
                const int32_t k = i + std::min(l, m - 1);  // spare lanes repeat the last sample
                x[l] = columna[k];
                yv[l] = fila[k];
                estado[j][l] = 0;  // on the tape, set once the tree is known
                if (sobol) continue;
                if (cinta) {
                    r[0][l] = t.cinta->Entero(t.inicioCinta[primera + k]);
                    r[1][l] = t.cinta->Entero(t.inicioCinta[primera + k] + 1);
                    continue;
                }
                t.clavePixel[primera + k] = ClaveDePixel(p.clave, fila[k] * p.ancho + columna[k]);
                uint32_t e = SemillaDeNodo(t.clavePixel[primera + k], NODO_PRIMARIO);
                r[0][l] = PasoAleatorio(e);
                r[1][l] = PasoAleatorio(e);
                estado[j][l] = e;
            }
            const double* r0 = sobol ? &t.adelantados[0][i] : r[0];
            const double* r1 = sobol ? &t.adelantados[1][i] : r[1];
            // A draw's value is its integer over 32767, as AleatorioUnidad takes it.
            const V U = V(r0, simd::element_aligned) / 32767.0, Vv = V(r1, simd::element_aligned) / 32767.0;
            const V X(x, simd::element_aligned), Y(yv, simd::element_aligned);
            const PuntoC<V> o = Difundir<V>(p.desdeFoco.origen);
            rayos[j] = RayosEnCarriles<V>{o.x, o.y, o.z, ObjetivoPrimarioC(U, X, p.esquina.x),
                                          ObjetivoPrimarioC(Vv, Y, p.esquina.y), V(double(p.esquina.z)), V(-1.0)};
        }
        ChoquesEnCarriles<V> choques[PQ];
        BuscarPaquetes<PQ>(p, rayos, choques, &p.desdeFoco);
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, n - i);
            const ChoquesEnCarriles<V>& c = choques[j];
            int32_t indice[W<V>];
            Indices(c.indice, indice);
            alignas(64) float hx[W<V>], hy[W<V>], hz[W<V>];
            Guardar(PuntoC<V>{c.hx, c.hy, c.hz}, hx, hy, hz, W<V>);
            for (int l = 0; l < m; ++l) {
                hay[primera + i + l] = indice[l] >= 0;
                if (hay[primera + i + l])
                    NuevoNodo(N, 0, indice[l], Punto{hx[l], hy[l], hz[l]}, p.foco, 1.0f, primera + i + l, -1, 0,
                              NODO_PRIMARIO, estado[j][l]);
            }
        }
    };
    DeDosEnDos<V>(0, n, paso);
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
