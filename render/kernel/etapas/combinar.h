// The last stage: the colours blended from the deepest level up.
#pragma once

#include <cstdint>

#include "render/kernel/etapas/paquetes.h"

inline namespace ZORV_ISA {

namespace oleada {

// Level by level from the deepest: each point's colour blended with its
// children's, made finite, and handed to its parent or its sample.
template <class V>
void Combinar(Taller& t, const PaseOleada& p, Punto* colores) {
    Nodos& N = t.nodos;
    for (int32_t nivel = MAX_NIVELES - 1; nivel >= 0; --nivel) {
        const int32_t a = InicioDeNivel(nivel), b = N.fin[nivel];
        for (int32_t i = a; i < b; i += W<V>) {
            const int m = std::min(W<V>, b - i);
            const int32_t* obj = N.objeto + i;
            const EntradasC<V> ent = Entradas<V>(p, obj);
            const PuntoC<V> C = MezclarHijosC(Cargar<V>(N.cx + i, N.cy + i, N.cz + i),
                                              Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.reflexion; }),
                                              Cargar<V>(N.rx[0] + i, N.ry[0] + i, N.rz[0] + i),
                                              Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.refraccion; }),
                                              Cargar<V>(N.rx[1] + i, N.ry[1] + i, N.rz[1] + i));
            alignas(64) float x[W<V>], y[W<V>], z[W<V>];
            Guardar(C, x, y, z, W<V>);
            for (int l = 0; l < m; ++l) {
                const int32_t j = i + l, padre = N.padre[j];
                if (padre < 0) {
                    colores[N.muestra[j]] = Punto{x[l], y[l], z[l]};
                } else {
                    const int r = N.rama[j];
                    N.rx[r][padre] = x[l], N.ry[r][padre] = y[l], N.rz[r][padre] = z[l];
                }
            }
        }
    }
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
