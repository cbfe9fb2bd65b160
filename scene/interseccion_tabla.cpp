#include "scene/interseccion_tabla.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <vector>

#include "scene/arbol_acotados.h"
#include "scene/formas.h"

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

bool Acotada(int32_t tipo) {
    bool acotada = false;
    FormasDeTabla::Segun(tipo, [&]<class F>() { acotada = F::acotada; });
    return acotada;
}

void PrepararTabla(TablaBusqueda& t, const std::vector<Objeto>& objetos, bool enArbol, std::vector<ObjetoArbol>& arbol) {
    const int32_t total = static_cast<int32_t>(objetos.size());
    t.cuadradoMaximo = CuadradoMaximo();
    // The linear search ends with the last object it tests: the objects of
    // the hierarchy after it cost it nothing.
    t.n = 0;
    for (int32_t i = 0; i < total; ++i)
        if (FormasDeTabla::Tiene(objetos[i].tipo) && !(enArbol && Acotada(objetos[i].tipo))) t.n = i + 1;
    t.objetos.assign(static_cast<std::size_t>(t.n), ObjetoBusqueda{});
    for (int32_t i = 0; i < total; ++i) {
        const Objeto& o = objetos[i];
        ObjetoBusqueda b{};
        b.tipo = o.tipo;
        Caja caja{};
        bool acotada = false;
        FormasDeTabla::Segun(o.tipo, [&]<class F>() {
            F::Preparar(o, b);
            acotada = F::acotada;
            if constexpr (F::acotada) caja = F::Limites(o);
        });
        if (enArbol && acotada) {
            arbol.push_back(ObjetoArbol{b, caja, i});
            b.tipo = TIPO_EN_ARBOL;
        }
        if (i < t.n) t.objetos[i] = b;
    }
    t.soloDescritas = true;
    for (const ObjetoBusqueda& b : t.objetos)
        t.soloDescritas = t.soloDescritas && (FormasDescritas::Tiene(b.tipo) || !FormasDeTabla::Tiene(b.tipo));
}

int32_t IntersecEscalar(const TablaBusqueda& t, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    float mejor = DISTANCIA_MAXIMA;
    int32_t resultado = -1;
    const Punto d = VectorDirector(origen, objetivo);
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& o = t.objetos[i];
        Punto p;
        bool hay = false;
        if (!FormasDeTabla::Segun(o.tipo, [&]<class F>() { hay = F::Chocar(p, origen, d, o); }) || !hay) continue;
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
        FormasDeTabla::Segun(b.tipo, [&]<class F>() { F::PrepararOrigen(b, origen, o, i); });
    }
}
