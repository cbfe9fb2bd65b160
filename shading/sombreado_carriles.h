// The shading formulas for several rays at once, one ray per lane of a SIMD
// vector of doubles (any width). Each lane holds float values and makes the
// very operations of the one-ray code (scene/punto.h, shading/luz.h,
// shading/direcciones.cpp, shading/caminos.*), in the same order and with the
// same narrowings, so each lane gives that code's bits. Instruction set: see
// platform/cpu.h.
#pragma once

#include <cmath>
#include <experimental/simd>

#include "scene/interseccion_carriles.h"
#include "shading/luz.h"

inline namespace ZORV_ISA {

// A Punto per lane.
template <class V>
struct PuntoC {
    V x, y, z;
};

template <class V>
[[gnu::always_inline]] inline PuntoC<V> Difundir(Punto p) {
    return PuntoC<V>{V(double(p.x)), V(double(p.y)), V(double(p.z))};
}

// SumaVectores and RestaVectores: float sums, exact in double and rounded once.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> SumaC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return PuntoC<V>{AFloat(a.x + b.x), AFloat(a.y + b.y), AFloat(a.z + b.z)};
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> RestaC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return PuntoC<V>{AFloat(a.x - b.x), AFloat(a.y - b.y), AFloat(a.z - b.z)};
}

template <class V>
[[gnu::always_inline]] inline V LongitudC(V x, V y, V z) {
    return AFloat(simd::sqrt(x * x + y * y + z * z));
}

template <class V>
[[gnu::always_inline]] inline V ModuloC(const PuntoC<V>& v) {
    return LongitudC(v.x, v.y, v.z);
}

// DividirPorLongitud: zero where the narrowed length is 0.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> DividirPorLongitudC(V x, V y, V z) {
    const V L = LongitudC(x, y, z);
    const auto hay = L != 0.0;
    PuntoC<V> r{V(0.0), V(0.0), V(0.0)};
    simd::where(hay, r.x) = AFloat(x / L);
    simd::where(hay, r.y) = AFloat(y / L);
    simd::where(hay, r.z) = AFloat(z / L);
    return r;
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> NormalizarC(const PuntoC<V>& v) {
    return DividirPorLongitudC(v.x, v.y, v.z);
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> VectorDirectorC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return DividirPorLongitudC(b.x - a.x, b.y - a.y, b.z - a.z);
}

template <class V>
struct RumboC {
    PuntoC<V> u;
    V distancia;
};

template <class V>
[[gnu::always_inline]] inline RumboC<V> RumboDeC(const PuntoC<V>& a, const PuntoC<V>& b) {
    const V x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
    const V L = LongitudC(x, y, z);
    const auto hay = L != 0.0;
    RumboC<V> r{{V(0.0), V(0.0), V(0.0)}, V(0.0)};
    simd::where(hay, r.u.x) = AFloat(x / L);
    simd::where(hay, r.u.y) = AFloat(y / L);
    simd::where(hay, r.u.z) = AFloat(z / L);
    simd::where(hay, r.distancia) = L;
    return r;
}

// DotConModulo: the cosine, 0 where either length is 0.
template <class V>
[[gnu::always_inline]] inline V DotConModuloC(const PuntoC<V>& a, V la, const PuntoC<V>& b) {
    const V lb = ModuloC(b);
    const V p = a.x * b.x + a.y * b.y + a.z * b.z;
    V c = AFloat(p / (la * lb));
    simd::where(la == 0.0 || lb == 0.0, c) = 0.0;
    return c;
}

template <class V>
[[gnu::always_inline]] inline V IluConModuloC(const PuntoC<V>& a, V la, const PuntoC<V>& b) {
    const V c = DotConModuloC(a, la, b);
    V r = 0.0;
    simd::where(c < 0.0, r) = -c;
    return r;
}

// AtenuacionLuz, a zero linear term kept: it makes an infinite distance
// not-a-number, as there.
// The coefficients and a light's intensity in every lane, made once a stage
// (read from the globals at each use they cost more than the search saves).
template <class V>
struct AtenuacionC {
    V k0, k1, k2, intensidad;
};

template <class V>
inline AtenuacionC<V> PrepararAtenuacionC(double intensidad) {
    const double* k = constantesLuz.atenuacion;
    return AtenuacionC<V>{V(k[0]), V(k[1]), V(k[2]), V(intensidad)};
}

template <class V>
[[gnu::always_inline]] inline V DenominadorC(V d, const AtenuacionC<V>& a) {
    return (a.k0 + a.k1 * d) + (a.k2 * d) * d;
}

// With the light's intensity; the way back from a hit has none.
template <class V>
[[gnu::always_inline]] inline V AtenuacionLuzC(V d, const AtenuacionC<V>& a) {
    return AFloat(a.intensidad / DenominadorC(d, a));
}

template <class V>
[[gnu::always_inline]] inline V AtenuacionVueltaC(V d, const AtenuacionC<V>& a) {
    return AFloat(1.0 / DenominadorC(d, a));
}

// PotenciaDeBrillo with the exponent e and its cut-off (CosenoSinBrillo) per
// lane: pow is called only in the lanes where it can give more than 0 and
// repeated squaring cannot be sure of its float.
template <class V>
inline V PotenciaDeBrilloC(V c, V e, V umbral) {
    const auto cero = e > 0.0 && (c == 0.0 || c < umbral);
    V r = 0.0;
    if (simd::all_of(cero)) return r;
    alignas(64) double cs[V::size()], es[V::size()], rs[V::size()];
    c.copy_to(cs, simd::element_aligned);
    e.copy_to(es, simd::element_aligned);
    for (std::size_t l = 0; l < V::size(); ++l) {
        float p = 0.0f;
        if (!cero[l] && !(cs[l] > 0.0 && PotenciaPorProductos(cs[l], static_cast<float>(es[l]), p)))
            p = static_cast<float>(std::pow(cs[l], es[l]));
        rs[l] = p;
    }
    return V(rs, simd::element_aligned);
}

// SumasDeNiveles and SumarNiveles of one light per lane: u is the unit
// direction from the light towards the point, f its factor.
template <class V>
struct SumasDeLuzC {
    V difusa, brillo;
};

template <class V>
[[gnu::always_inline]] inline SumasDeLuzC<V> SumasDeNivelesC(const PuntoC<V>& u, const PuntoC<V>& N, V mN, V e,
                                                             V umbral, V f) {
    const PuntoC<V> H{AFloat(u.x + 0.0), AFloat(u.y + 0.0), AFloat(u.z - 1.0)};
    return SumasDeLuzC<V>{IluConModuloC(N, mN, u) * f, AFloat(PotenciaDeBrilloC(IluConModuloC(N, mN, H), e, umbral) * f)};
}

template <class V>
[[gnu::always_inline]] inline void SumarNivelesC(SumasDeLuzC<V>& s, const PuntoC<V>& u, const PuntoC<V>& N, V mN,
                                                 V e, V umbral, V f) {
    const SumasDeLuzC<V> l = SumasDeNivelesC(u, N, mN, e, umbral, f);
    s.difusa = s.difusa + l.difusa;
    s.brillo = AFloat(s.brillo + l.brillo);
}

// IluminacionDeSumas with the ambient term a.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> IluminacionDeSumasC(const PuntoC<V>& K, const SumasDeLuzC<V>& s, double a,
                                                            const PuntoC<V>& I) {
    const V D = AFloat(s.difusa + a);
    const V S = s.brillo;
    return PuntoC<V>{AFloat((I.x + D) * K.x + S), AFloat((I.y + D) * K.y + S), AFloat((I.z + D) * K.z + S)};
}

// ReflexionConModulo: the target one unit from P along the mirrored ray from O.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> ReflexionC(const PuntoC<V>& P, const PuntoC<V>& N, V mN,
                                                   const PuntoC<V>& O) {
    const PuntoC<V> v = VectorDirectorC(P, O);
    const V c2 = 2.0 * DotConModuloC(N, mN, v);
    const PuntoC<V> R{AFloat(c2 * N.x - v.x), AFloat(c2 * N.y - v.y), AFloat(c2 * N.z - v.z)};
    return SumaC(P, NormalizarC(R));
}

// DireccionCamino.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> DireccionCaminoC(const PuntoC<V>& N, V u, V v, V w) {
    return NormalizarC(PuntoC<V>{AFloat(N.x + (u - 0.5)), AFloat(N.y + (v - 0.5)), AFloat(N.z + (w - 0.5))});
}

template <class V>
[[gnu::always_inline]] inline V FactorCaminoC(V d1, V c1, V c2, V d2, const AtenuacionC<V>& a) {
    return AFloat(AtenuacionLuzC(d1, a) * c1 * c2 * AtenuacionVueltaC(d2, a));
}

// What the hit H (unit normal n of length mn) of a path segment from P sends
// back per unit of its colour, lit by the light at luzPos of that intensity;
// where the light is behind H the view term is left out, as the one-ray code
// leaves it out.
template <class V>
[[gnu::always_inline]] inline V FactorDesdeC(const PuntoC<V>& luzPos, const PuntoC<V>& P, const PuntoC<V>& H,
                                             const PuntoC<V>& n, V mn, const AtenuacionC<V>& a) {
    const RumboC<V> luz = RumboDeC(luzPos, H);
    const V c1 = IluConModuloC(n, mn, luz.u);
    const RumboC<V> vista = RumboDeC(P, H);
    const V c2 = IluConModuloC(n, mn, vista.u);
    V F = FactorCaminoC(luz.distancia, c1, c2, vista.distancia, a);
    const auto sinVista = c1 == 0.0 && P.x == P.x && P.y == P.y && P.z == P.z;
    simd::where(sinVista, F) = FactorCaminoC(luz.distancia, V(0.0), V(0.0), V(0.0), a);
    return F;
}

// The colour C moved towards R by k (Mezclar).
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MezclarC(const PuntoC<V>& C, const PuntoC<V>& R, V k) {
    const V resto = 1.0 - k;
    return PuntoC<V>{AFloat(resto * C.x + k * R.x), AFloat(resto * C.y + k * R.y), AFloat(resto * C.z + k * R.z)};
}

// A channel that is not finite becomes 0.
template <class V>
[[gnu::always_inline]] inline V FinitoC(V v) {
    simd::where(!simd::isfinite(v), v) = 0.0;
    return v;
}

}  // inline namespace ZORV_ISA
