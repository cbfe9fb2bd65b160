// What a shaded point does, written once over the lane type V: the rule of
// what shades at all, its local colour from its lights, its child rays'
// blend, and what a path segment that meets it sends back. A double is the
// one-ray shading (Sombrear, path); a SIMD vector the stages of a batch
// (render/kernel/), each lane with the one-ray arithmetic. The control flow
// around them (searches, draws, the order of the trees) is each form's own.
#pragma once

#include <cstdint>

#include "lanes/carril.h"
#include "scene/luz.h"
#include "scene/punto.h"
#include "shading/formulas.h"

inline namespace ZORV_ISA {

// A shading call of a level from this one on, or of a weight below this
// one, gives black at once, before any draw; the levels of a sample are
// therefore 0 to NIVEL_MAXIMO - 1.
constexpr int32_t NIVEL_MAXIMO = 4;
constexpr double PESO_MINIMO = 0.01;  // compared in double: the float nearest 0.01 is below it

// Whether a point of level nivel and weight peso shades anything. A weight
// that is not a number is not below the least one.
template <class V>
[[gnu::always_inline]] inline typename Carril<V>::Mascara SombreaAlgoC(int32_t nivel, const V& peso) {
    if (nivel >= NIVEL_MAXIMO) return typename Carril<V>::Mascara(false);
    return !(peso < PESO_MINIMO);
}

// The scene's lights as a batch of points reads them: the first light's
// place and attenuation in every lane, made once; the others from the
// scene at each use (few scenes have them).
template <class V>
struct LucesC {
    PuntoC<V> posicion;
    AtenuacionC<V> atenuacion;
    const Luz* luces;
    int32_t n;
    const ConstantesLuz* constantes;
};

template <class V>
[[gnu::always_inline]] inline LucesC<V> PrepararLucesC(const Luz* luces, int32_t n, const ConstantesLuz& c) {
    const Punto p = luces[0].posicion;
    return LucesC<V>{PuntoC<V>{V(double(p.x)), V(double(p.y)), V(double(p.z))},
                     PrepararAtenuacionC<V>(c, luces[0].intensidad), luces, n, &c};
}

// The further lights' diffuse and highlight terms, added in their order;
// apart, so that a scene of one light keeps its loop alone (and its lights
// in registers: nothing of them is handed here by address).
template <class V, class Sombra>
[[gnu::noinline]] void SumarOtrosNivelesC(const Luz* luces, int32_t numLuces, const ConstantesLuz* constantes,
                                          const PuntoC<V> P, const PuntoC<V> n, const V mn, const V e, const V umbral,
                                          Sombra sombra, SumasDeLuzC<V>& suma) {
    for (int32_t l = 1; l < numLuces; ++l) {
        const Punto q = luces[l].posicion;
        const RumboC<V> r = RumboDeC(PuntoC<V>{V(double(q.x)), V(double(q.y)), V(double(q.z))}, P);
        const V f = FactorDeLuzC(sombra(l), r.distancia, PrepararAtenuacionC<V>(*constantes, luces[l].intensidad));
        SumarNivelesC(suma, NivelDifusoC(r.u, n, mn), CosenoDeBrilloC(r.u, n, mn), e, umbral, f);
    }
}

// The local colour at P (unit normal n of length mn) of a surface of colour
// K and highlight exponent e (umbral: CosenoSinBrillo(e)), whose shadow
// fraction of light l is sombra(l), with the indirect colour I: every
// light's terms by its factor, the ambient term, and the glow E where it
// is given (nullptr: a scene without one).
template <class V, class Sombra>
[[gnu::always_inline]] inline PuntoC<V> ColorLocalC(const LucesC<V>& L, const PuntoC<V>& P, const PuntoC<V>& n,
                                                    const V& mn, const PuntoC<V>& K, const V& e, const V& umbral,
                                                    Sombra sombra, const PuntoC<V>& I, const PuntoC<V>* E) {
    const RumboC<V> r = RumboDeC(L.posicion, P);
    const V f = FactorDeLuzC(sombra(0), r.distancia, L.atenuacion);
    SumasDeLuzC<V> suma = SumasDeNivelesC(NivelDifusoC(r.u, n, mn), CosenoDeBrilloC(r.u, n, mn), e, umbral, f);
    if (L.n > 1) [[unlikely]]
        SumarOtrosNivelesC(L.luces, L.n, L.constantes, P, n, mn, e, umbral, sombra, suma);
    const PuntoC<V> C = IluminacionDeSumasC(K, suma, L.constantes->ambiente, I);
    return E ? SumaC(C, *E) : C;  // seen by any ray that meets it
}

template <class V>
[[gnu::always_inline]] inline void ElegirC(const typename Carril<V>::Mascara& m, PuntoC<V>& a, const PuntoC<V>& b) {
    Carril<V>::Donde(m, a.x, b.x);
    Carril<V>::Donde(m, a.y, b.y);
    Carril<V>::Donde(m, a.z, b.z);
}

// A point's colour C blended with its children's: the reflected colour R
// by the weight k where k > 0, then the refracted T by t where t > 0. A
// channel that is not finite becomes 0: one such sample would spoil its
// pixel's channel for the rest of the run (a negative exponent on an unlit
// highlight is infinite).
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MezclarHijosC(PuntoC<V> C, const V& k, const PuntoC<V>& R, const V& t,
                                                      const PuntoC<V>& T) {
    ElegirC(k > 0.0, C, MezclarC(C, R, k));
    ElegirC(t > 0.0, C, MezclarC(C, T, t));
    return PuntoC<V>{FinitoC(C.x), FinitoC(C.y), FinitoC(C.z)};
}

// The further lights' share in a path segment's own term, each where it
// sees H from its exact place (vista(l)).
template <class V, class Vista>
[[gnu::noinline]] void SumarOtrasLucesC(const Luz* luces, int32_t numLuces, const ConstantesLuz* constantes,
                                        const PuntoC<V> P, const PuntoC<V> H, const PuntoC<V> n, const V mn,
                                        const PuntoC<V> K, Vista vista, PuntoC<V>& propio) {
    for (int32_t l = 1; l < numLuces; ++l) {
        const Punto q = luces[l].posicion;
        const V F = FactorDesdeC(PuntoC<V>{V(double(q.x)), V(double(q.y)), V(double(q.z))}, P, H, n, mn,
                                 PrepararAtenuacionC<V>(*constantes, luces[l].intensidad));
        ElegirC(vista(l), propio, SumaC(propio, PorFactorC(K, F)));
    }
}

// What a path segment from P sends back by itself from its hit H (unit
// normal n of length mn, colour K): the first light's share F
// (FactorDesdeC, made before its light test, whose answer it does not
// need) where that light sees H (vista0), each further light's where it
// does (vista(l)), and the glow E where it is given.
template <class V, class Vista>
[[gnu::always_inline]] inline PuntoC<V> PropioDelSegmentoC(const LucesC<V>& L, const PuntoC<V>& P, const PuntoC<V>& H,
                                                        const PuntoC<V>& n, const V& mn, const PuntoC<V>& K,
                                                        const V& F, const typename Carril<V>::Mascara& vista0,
                                                        Vista vista, const PuntoC<V>* E) {
    PuntoC<V> propio{V(0.0), V(0.0), V(0.0)};
    ElegirC(vista0, propio, PorFactorC(K, F));
    if (L.n > 1) [[unlikely]]
        SumarOtrasLucesC(L.luces, L.n, L.constantes, P, H, n, mn, K, vista, propio);
    if (E) propio = SumaC(propio, ResplandorDesdeC(P, H, n, mn, *E, PrepararAtenuacionC<V>(*L.constantes, 1.0)));
    return propio;
}

}  // inline namespace ZORV_ISA
