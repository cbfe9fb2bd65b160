// The sphere hierarchy's search, built generic (scene/arbol_esferas.cpp) and
// with AVX2 (scene/arbol_esferas_avx2.cpp): the boxes' float operations are
// the same lane by lane, and each sphere is tested by the table's own test.
#pragma once

#include "scene/arbol_esferas.h"
#include "scene/bvh_busqueda.h"
#include "scene/interseccion_tabla.h"

inline namespace ZORV_ISA {

namespace bvh {

// The least narrowed distance, of equal ones the lowest index, as the
// table's search decides in index order.
[[gnu::always_inline]] inline bool Gana(const ChoqueEsfera& c, const ChoqueEsfera& mejor) {
    return c.distancia < mejor.distancia || (c.distancia == mejor.distancia && c.indice < mejor.indice);
}

[[gnu::always_inline]] inline bool ProbarEsfera(const EsferaArbol& e, Punto o, Punto d, int32_t excluido,
                                                ChoqueEsfera& mejor) {
    Punto p;
    if (e.indice == excluido || !ChocaEsfera(p, o, d, e.centro, e.radio2)) return false;
    const ChoqueEsfera c{e.indice, p, DistanciaVectores(o, p)};
    if (!Gana(c, mejor)) return false;
    mejor = c;
    return true;
}

struct HojaEsferas {
    const EsferaArbol* esferas;
    Punto o, d;
    int32_t excluido;
    float margen;
    ChoqueEsfera mejor;
    float limite;
    [[gnu::always_inline]] void Poner() { limite = mejor.distancia + mejor.distancia * 0x1p-12f + margen; }
    [[gnu::always_inline]] float Limite() const { return limite; }
    [[gnu::always_inline]] bool Abre(float entrada) const { return entrada <= limite; }
    [[gnu::always_inline]] void Probar(const Grupo4& g) {
        for (int k = 0; k < 4; ++k)
            if (g.id[k] >= 0 && ProbarEsfera(esferas[g.id[k]], o, d, excluido, mejor)) Poner();
    }
};

[[gnu::always_inline]] inline ChoqueEsfera BuscarEsfera(const ArbolEsferas& a, Punto o, Punto d, float mejor,
                                                         int32_t indice, int32_t excluido) {
    // A table's index -1 (none) loses every tie of DISTANCIA_MAXIMA, which
    // no hit reaches anyway.
    HojaEsferas h{a.esferas.data(), o, d, excluido, a.margen, ChoqueEsfera{indice, {}, mejor}, 0.0f};
    h.Poner();
    Recorrer(a.bvh, o, d, h);
    return h.mejor.indice == indice ? ChoqueEsfera{-1, {}, mejor} : h.mejor;
}

}  // namespace bvh

}  // inline namespace ZORV_ISA
