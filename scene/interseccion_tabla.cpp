#include "scene/interseccion_tabla.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <vector>

#include "scene/arbol_esferas.h"
#include "scene/interseccion.h"

// The narrowed root never decreases as its argument grows, so bisection on
// the bit patterns of the positive doubles finds the first that reaches the
// limit.
double CuadradoMaximo() {
    const auto alcanza = [](uint64_t b) {
        return static_cast<float>(std::sqrt(std::bit_cast<double>(b))) >= DISTANCIA_MAXIMA;
    };
    uint64_t bajo = 0, alto = std::bit_cast<uint64_t>(double(INFINITY));  // !alcanza(bajo), alcanza(alto)
    while (alto - bajo > 1) {
        const uint64_t medio = bajo + (alto - bajo) / 2;
        (alcanza(medio) ? alto : bajo) = medio;
    }
    return std::bit_cast<double>(alto);
}

void PrepararTabla(TablaBusqueda& t, const std::vector<Objeto>& objetos, bool enArbol,
                   std::vector<EsferaArbol>& arbol) {
    const int32_t total = static_cast<int32_t>(objetos.size());
    t.cuadradoMaximo = CuadradoMaximo();
    // The linear search ends with the last object it tests: the spheres of
    // the hierarchy after it cost it nothing.
    t.n = 0;
    for (int32_t i = 0; i < total; ++i)
        if (objetos[i].tipo == TIPO_PLANO || (objetos[i].tipo == TIPO_ESFERA && !enArbol)) t.n = i + 1;
    t.objetos.assign(static_cast<std::size_t>(t.n), ObjetoBusqueda{});
    for (int32_t i = 0; i < total; ++i) {
        const Objeto& o = objetos[i];
        ObjetoBusqueda b{};
        b.tipo = o.tipo;
        if (o.tipo == TIPO_PLANO) {
            b.punto = o.plano.punto;
            b.normal = NormalDePlano(o.plano.dir1, o.plano.dir2);
        } else if (o.tipo == TIPO_ESFERA) {
            b.punto = o.esfera.centro;
            b.radio2 = double(o.esfera.radio) * o.esfera.radio;
            if (enArbol) {
                b.tipo = TIPO_ESFERA_EN_ARBOL;
                arbol.push_back(EsferaArbol{b.punto, b.radio2, i});
            }
        }
        if (i < t.n) t.objetos[i] = b;
    }
}

int32_t IntersecEscalar(const TablaBusqueda& t, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    float mejor = DISTANCIA_MAXIMA;
    int32_t resultado = -1;
    const Punto d = VectorDirector(origen, objetivo);
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& o = t.objetos[i];
        Punto p;
        bool hay;
        if (o.tipo == TIPO_ESFERA)
            hay = ChocaEsfera(p, origen, d, o.punto, o.radio2);
        else if (o.tipo == TIPO_PLANO)
            hay = ChocaPlano(p, origen, d, o.punto, o.normal);
        else
            continue;
        if (!hay) continue;
        const float distancia = DistanciaVectores(origen, p);
        if (distancia < mejor && i != excluido) {
            mejor = distancia;
            impacto = p;
            resultado = i;
        }
    }
    return resultado;
}

void PrepararOrigen(OrigenComun& o, const TablaBusqueda& t, Punto origen) {
    // Only the table's objects are filled: zeroing the whole record for
    // every row would cost more than the terms.
    o.origen = origen;
    o.n = t.n;
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& b = t.objetos[i];
        o.numerador[i] = o.ocx[i] = o.ocy[i] = o.ocz[i] = o.c[i] = 0.0;
        if (b.tipo == TIPO_PLANO) {
            o.numerador[i] = (double(b.punto.x) - origen.x) * b.normal.x + (double(b.punto.y) - origen.y) * b.normal.y +
                             (double(b.punto.z) - origen.z) * b.normal.z;
        } else if (b.tipo == TIPO_ESFERA) {
            o.ocx[i] = double(origen.x) - b.punto.x;
            o.ocy[i] = double(origen.y) - b.punto.y;
            o.ocz[i] = double(origen.z) - b.punto.z;
            o.c[i] = o.ocx[i] * o.ocx[i] + o.ocy[i] * o.ocy[i] + o.ocz[i] * o.ocz[i] - b.radio2;
        }
    }
}
