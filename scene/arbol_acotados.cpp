#include "scene/arbol_acotados.h"

#include <algorithm>
#include <cmath>

#include "scene/arbol_acotados_busqueda.h"

void ConstruirArbolAcotados(ArbolAcotados& a, std::vector<ObjetoArbol> objetos) {
    a.objetos = std::move(objetos);
    a.bvh = Bvh{};
    a.margen = 0.0f;
    if (a.objetos.empty()) return;
    // A hit point is the object's within a few roundings of the largest
    // coordinate, and a box's entry within a few of its parameter: 2^-12 of
    // either leaves room to spare for rays from up to a thousand times the
    // scene's size away.
    float mayor = 0.0f;
    for (const ObjetoArbol& e : a.objetos)
        mayor = std::max({mayor, std::fabs(e.caja.min.x), std::fabs(e.caja.min.y), std::fabs(e.caja.min.z),
                          std::fabs(e.caja.max.x), std::fabs(e.caja.max.y), std::fabs(e.caja.max.z)});
    a.margen = mayor * 0x1p-12f;
    std::vector<CajaBvh> cajas(a.objetos.size());
    for (size_t i = 0; i < cajas.size(); ++i) {
        const Caja& c = a.objetos[i].caja;
        const float m = a.margen;
        cajas[i] = CajaBvh{{c.min.x - m, c.min.y - m, c.min.z - m}, {c.max.x + m, c.max.y + m, c.max.z + m}};
    }
    a.bvh = ConstruirBvhDeCajas(cajas);
}

ChoqueArbol AcotadoMasCercaBase(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                int32_t excluido) {
    return bvh::BuscarAcotado(a, origen, d, mejor, indice, excluido);
}

namespace {

const auto buscar = ZORV_SEGUN_CPU(AcotadoMasCercaBase, AcotadoMasCercaAvx2);

}  // namespace

ChoqueArbol AcotadoMasCerca(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                            int32_t excluido) {
    return buscar(a, origen, d, mejor, indice, excluido);
}

ChoqueArbol AcotadoMasCercaTodos(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                 int32_t excluido) {
    ChoqueArbol m{indice, {}, mejor};
    for (const ObjetoArbol& e : a.objetos) bvh::ProbarAcotado(e, origen, d, excluido, m);
    return m.indice == indice ? ChoqueArbol{-1, {}, mejor} : m;
}
