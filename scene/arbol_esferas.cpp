#include "scene/arbol_esferas.h"

#include <algorithm>
#include <cmath>

#include "scene/arbol_esferas_busqueda.h"

void ConstruirArbolEsferas(ArbolEsferas& a, std::vector<EsferaArbol> esferas) {
    a.esferas = std::move(esferas);
    a.bvh = Bvh{};
    a.margen = 0.0f;
    if (a.esferas.empty()) return;
    // A hit point is the sphere's within a few roundings of the largest
    // coordinate, and a box's entry within a few of its parameter: 2^-12 of
    // either leaves room to spare for rays from up to a thousand times the
    // scene's size away.
    float mayor = 0.0f;
    for (const EsferaArbol& e : a.esferas) {
        const float r = static_cast<float>(std::sqrt(e.radio2));
        mayor = std::max({mayor, std::fabs(e.centro.x) + r, std::fabs(e.centro.y) + r, std::fabs(e.centro.z) + r});
    }
    a.margen = mayor * 0x1p-12f;
    std::vector<CajaBvh> cajas(a.esferas.size());
    for (size_t i = 0; i < cajas.size(); ++i) {
        const EsferaArbol& e = a.esferas[i];
        const float r = static_cast<float>(std::sqrt(e.radio2)) + a.margen;
        cajas[i] = CajaBvh{{e.centro.x - r, e.centro.y - r, e.centro.z - r}, {e.centro.x + r, e.centro.y + r, e.centro.z + r}};
    }
    a.bvh = ConstruirBvhDeCajas(cajas);
}

ChoqueEsfera EsferaMasCercaBase(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido) {
    return bvh::BuscarEsfera(a, origen, d, mejor, indice, excluido);
}

namespace {

const auto buscar = ZORV_SEGUN_CPU(EsferaMasCercaBase, EsferaMasCercaAvx2);

}  // namespace

ChoqueEsfera EsferaMasCerca(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido) {
    return buscar(a, origen, d, mejor, indice, excluido);
}

ChoqueEsfera EsferaMasCercaTodas(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido) {
    ChoqueEsfera m{indice, {}, mejor};
    for (const EsferaArbol& e : a.esferas) bvh::ProbarEsfera(e, origen, d, excluido, m);
    return m.indice == indice ? ChoqueEsfera{-1, {}, mejor} : m;
}
