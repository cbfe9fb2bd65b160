// The bounded objects' hierarchy's search, built generic
// (scene/arbol_acotados.cpp) and with AVX2 (scene/arbol_acotados_avx2.cpp):
// the boxes' float operations are the same lane by lane, and each object is
// tested by the table's own test of its kind.
#pragma once

#include "scene/arbol_acotados.h"
#include "scene/bvh_busqueda.h"
#include "scene/formas.h"

inline namespace ZORV_ISA {

namespace bvh {

// The least narrowed distance, of equal ones the lowest index, as the
// table's search decides in index order.
[[gnu::always_inline]] inline bool Gana(const ChoqueArbol& c, const ChoqueArbol& mejor) {
    return c.distancia < mejor.distancia || (c.distancia == mejor.distancia && c.indice < mejor.indice);
}

[[gnu::always_inline]] inline bool ProbarAcotado(const ObjetoArbol& e, Punto o, Punto d, int32_t excluido,
                                                 ChoqueArbol& mejor) {
    if (e.indice == excluido) return false;
    Punto p;
    bool hay = false;
    FormasDeTabla::Segun(e.b.tipo, [&]<class F>() { hay = F::Chocar(p, o, d, e.b); });
    if (!hay) return false;
    const ChoqueArbol c{e.indice, p, DistanciaVectores(o, p)};
    if (!Gana(c, mejor)) return false;
    mejor = c;
    return true;
}

struct HojaAcotados {
    const ObjetoArbol* objetos;
    Punto o, d;
    int32_t excluido;
    float margen;
    ChoqueArbol mejor;
    float limite;
    [[gnu::always_inline]] void Poner() { limite = mejor.distancia + mejor.distancia * 0x1p-12f + margen; }
    [[gnu::always_inline]] float Limite() const { return limite; }
    [[gnu::always_inline]] bool Abre(float entrada) const { return entrada <= limite; }
    [[gnu::always_inline]] void Probar(const GrupoBvh& g) {
        for (int k = 0; k < CAJAS_GRUPO; ++k)
            if (g.id[k] >= 0 && ProbarAcotado(objetos[g.id[k]], o, d, excluido, mejor)) Poner();
    }
};

[[gnu::always_inline]] inline ChoqueArbol BuscarAcotado(const ArbolAcotados& a, Punto o, Punto d, float mejor,
                                                        int32_t indice, int32_t excluido) {
    // A table's index -1 (none) loses every tie of DISTANCIA_MAXIMA, which
    // no hit reaches anyway.
    HojaAcotados h{a.objetos.data(), o, d, excluido, a.margen, ChoqueArbol{indice, {}, mejor}, 0.0f};
    h.Poner();
    Recorrer(a.bvh, o, d, h);
    return h.mejor.indice == indice ? ChoqueArbol{-1, {}, mejor} : h.mejor;
}

}  // namespace bvh

}  // inline namespace ZORV_ISA
