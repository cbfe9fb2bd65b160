#include "scene/interseccion_mallas.h"

#include <algorithm>
#include <cmath>

#include "scene/escena.h"


ChoqueMalla MallaMasCerca(const MallasEscena& m, Punto origen, Punto d, float mejor, int32_t excluido) {
    // The ray parameter and the narrowed distance of its point differ by a
    // few rounding errors: the hierarchy looks a little beyond mejor, and the
    // distance decides.
    const float tMax = mejor + mejor * 0x1p-16f;
    const int32_t fuera = excluido >= PRIMER_TRIANGULO ? excluido - PRIMER_TRIANGULO : -1;
    const ChoqueTriangulo c = IntersecBvh(m.bvh, origen, d, tMax, fuera);
    if (c.id < 0) return ChoqueMalla{-1, {}};
    const Punto p = Avanzar(origen, d, c.t);
    if (!(DistanciaVectores(origen, p) < mejor)) return ChoqueMalla{-1, {}};
    // Its shading reads its face soon: asked for now, it is near by then.
    __builtin_prefetch(&m.caras[static_cast<std::size_t>(c.id)]);
    return ChoqueMalla{PRIMER_TRIANGULO + c.id, p};
}

int32_t ArbolesMasCerca(const Escena& e, Punto& impacto, Punto origen, Punto d, int32_t indice, int32_t excluido) {
    // A not-a-number ray enters every box, yet no hit of it can pass the
    // distance test: the packets' unused lanes would walk whole trees.
    if (std::isnan(origen.x) || std::isnan(origen.y) || std::isnan(origen.z) || std::isnan(d.x) ||
        std::isnan(d.y) || std::isnan(d.z)) [[unlikely]]
        return indice;
    float mejor = indice >= 0 ? DistanciaVectores(origen, impacto) : DISTANCIA_MAXIMA;
    if (!e.arbol.objetos.empty()) {
        const ChoqueArbol s = AcotadoMasCerca(e.arbol, origen, d, mejor, indice, excluido);
        if (s.indice >= 0) indice = s.indice, impacto = s.impacto, mejor = s.distancia;
    }
    if (!HayMallas(e.mallas)) return indice;
    const ChoqueMalla m = MallaMasCerca(e.mallas, origen, d, mejor, excluido);
    if (m.indice < 0) return indice;
    impacto = m.impacto;
    return m.indice;
}

AlcanceArboles AlcanceDeArboles(const Escena& e) {
    AlcanceArboles a{Bvh{}.caja, 0.0f, 0.0f};
    const auto juntar = [&](const CajaBvh& c) {
        a.caja.min = {std::min(a.caja.min.x, c.min.x), std::min(a.caja.min.y, c.min.y), std::min(a.caja.min.z, c.min.z)};
        a.caja.max = {std::max(a.caja.max.x, c.max.x), std::max(a.caja.max.y, c.max.y), std::max(a.caja.max.z, c.max.z)};
    };
    if (!e.arbol.objetos.empty()) juntar(e.arbol.bvh.caja), a.margen = e.arbol.margen;
    if (HayMallas(e.mallas)) juntar(e.mallas.bvh.caja);
    if (a.caja.min.x <= a.caja.max.x)
        a.mayor = std::max({std::fabs(a.caja.min.x), std::fabs(a.caja.min.y), std::fabs(a.caja.min.z),
                            std::fabs(a.caja.max.x), std::fabs(a.caja.max.y), std::fabs(a.caja.max.z)});
    return a;
}
