// The shading formulas, written once for any lane type V (lanes/carril.h):
// a double is the one-ray form (shading/luz.h, caminos.h and the
// rest wrap it for a Punto), a SIMD vector the --threads packets' and the
// windows' lanes. Each lane makes the one-ray arithmetic, so every width
// gives the same bits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "lanes/carril.h"
#include "scene/luz.h"
#include "scene/punto.h"

// Below this cosine c^e rounds to a float 0. For e > 0, t = 2^(-151 / e)
// shrunk by 2^-20 gives c^e < 2^-151 for every c < t, well past the error of
// exp2 and of pow (under an ulp each), and the float nearest any value up to
// 2^-150 is 0. No e <= 0 needs one. One exponent is kept per thread: a
// scene has two or three.
inline double CosenoSinBrillo(float e) {
    if (!(e > 0.0f)) return 0.0;
    struct Umbral {
        float e;
        double t;
    };
    thread_local Umbral guardado{0.0f, 0.0};
    if (guardado.e != e) [[unlikely]]
        guardado = Umbral{e, std::exp2(-151.0 / e) * (1.0 - 0x1p-20)};
    return guardado.t;
}

// c^e narrowed to float, for c in (0, 1] and a whole e from 1 to 256, by
// repeated squaring, where that is sure to narrow as pow's result does:
// the products are within e - 1 roundings (2^-45 of c^e) and pow within an
// ulp (2^-52), so where the product lies farther than 2^-40 of itself from
// every midpoint between two floats, both round to the same float.
// False where pow must decide.
inline bool PotenciaPorProductos(double c, float e, float& r) {
    if (!(e >= 1.0f && e <= 256.0f) || e != std::floor(e)) return false;
    double p = 1.0, b = c;
    for (uint32_t n = static_cast<uint32_t>(e);;) {
        if (n & 1u) p *= b;
        if ((n >>= 1) == 0) break;
        b *= b;
    }
    const float f = static_cast<float>(p);
    if (!(f > 0.0f) || !std::isfinite(f)) return false;
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    // The midpoints to the floats on either side, exact in double.
    const double abajo = (double(f) + std::bit_cast<float>(bits - 1)) / 2;
    const double arriba = (double(f) + std::bit_cast<float>(bits + 1)) / 2;
    const double margen = p * 0x1p-40;
    if (!(p - abajo > margen && arriba - p > margen)) return false;
    r = f;
    return true;
}

// c (0 to 1, never a not-a-number) to the power e (a float), as pow gives it
// in float, where the result is not 0 for sure (PotenciaDeBrilloC): without
// the call where repeated squaring is certain of it. One ray at a time.
inline double PotenciaSinCero(double c, double e) {
    float r;
    if (c > 0.0 && PotenciaPorProductos(c, static_cast<float>(e), r)) return r;
    return static_cast<float>(std::pow(c, e));
}

inline namespace ZORV_ISA {

// c^e for the highlight: 0 where c is below umbral (CosenoSinBrillo(e)),
// the float being 0 anyway, else PotenciaSinCero.
template <class V>
inline V PotenciaDeBrilloC(V c, V e, V umbral) {
    const auto cero = e > 0.0 && (c == 0.0 || c < umbral);
    if (Carril<V>::Todos(cero)) return V(0.0);
    return Carril<V>::CadaCarril(PotenciaSinCero, cero, c, e);
}

// Distance attenuation of a light, intensity / (k0 + k1 d + k2 d²) with the
// scene's coefficients, for direct light and the paths alike (the way back
// from a hit has the intensity 1). A zero linear term is kept: it makes an
// infinite distance not-a-number. The coefficients and the intensity in
// every lane, made once a stage: read from memory at each use they cost
// more than the search saves.
template <class V>
struct AtenuacionC {
    V k0, k1, k2, intensidad;
};

template <class V>
[[gnu::always_inline]] inline AtenuacionC<V> PrepararAtenuacionC(const ConstantesLuz& c, double intensidad) {
    const double* k = c.atenuacion;
    return AtenuacionC<V>{V(k[0]), V(k[1]), V(k[2]), V(intensidad)};
}

template <class V>
[[gnu::always_inline]] inline V DenominadorC(V d, const AtenuacionC<V>& a) {
    return (a.k0 + a.k1 * d) + (a.k2 * d) * d;
}

template <class V>
[[gnu::always_inline]] inline V AtenuacionLuzC(V d, const AtenuacionC<V>& a) {
    return AFloat(a.intensidad / DenominadorC(d, a));
}

template <class V>
[[gnu::always_inline]] inline V AtenuacionVueltaC(V d, const AtenuacionC<V>& a) {
    return AFloat(1.0 / DenominadorC(d, a));
}

// A light's factor at distance d with the shadow fraction s.
template <class V>
[[gnu::always_inline]] inline V FactorDeLuzC(const V& s, const V& d, const AtenuacionC<V>& a) {
    return AFloat(s * AtenuacionLuzC(d, a));
}

// The fraction of n shadow samples that saw the light; fewer than one
// sample counts as unlit (0) rather than 0 / 0.
template <class V>
[[gnu::always_inline]] inline V FraccionVistaC(const V& vistas, int32_t n) {
    return n < 1 ? V(0.0) : AFloat(vistas / double(n));
}

// The highlight's half-way vector u + (0, 0, -1), the viewer fixed far along
// +z, left unnormalised (the cosine divides by its length). It is zero when
// u = (0, 0, 1): its cosine is then 0 and the level 0 for any positive
// exponent.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MedioDeBrilloC(const PuntoC<V>& u) {
    return PuntoC<V>{AFloat(u.x + 0.0), AFloat(u.y + 0.0), AFloat(u.z - 1.0)};
}

// The two cosines of a light from u, the unit direction from the light
// towards the point, at a normal N of length mN: the diffuse level, and the
// highlight's cosine before its power. u is zero when the point is at the
// light, so such a point gets no diffuse light.
template <class V>
[[gnu::always_inline]] inline V NivelDifusoC(const PuntoC<V>& u, const PuntoC<V>& N, const V& mN) {
    return IluConModuloC(N, mN, u);
}

template <class V>
[[gnu::always_inline]] inline V CosenoDeBrilloC(const PuntoC<V>& u, const PuntoC<V>& N, const V& mN) {
    return IluConModuloC(N, mN, MedioDeBrilloC(u));
}

// Per channel (I + D) × K + S, with D = Σ diffuse × f + a and S = Σ
// specular × f over the lights: K tints the diffuse, ambient and indirect
// light; the highlight is white. D sums in double before the ambient term
// and one narrowing, S in float; both start from the first light's terms.
template <class V>
struct SumasDeLuzC {
    V difusa, brillo;
};

template <class V>
[[gnu::always_inline]] inline SumasDeLuzC<V> SumasDeNivelesC(const V& difuso, const V& cosenoBrillo, const V& e,
                                                             const V& umbral, const V& f) {
    return SumasDeLuzC<V>{difuso * f, AFloat(PotenciaDeBrilloC(cosenoBrillo, e, umbral) * f)};
}

template <class V>
[[gnu::always_inline]] inline void SumarNivelesC(SumasDeLuzC<V>& s, const V& difuso, const V& cosenoBrillo,
                                                 const V& e, const V& umbral, const V& f) {
    const SumasDeLuzC<V> l = SumasDeNivelesC(difuso, cosenoBrillo, e, umbral, f);
    s.difusa = s.difusa + l.difusa;
    s.brillo = AFloat(s.brillo + l.brillo);
}

// With the ambient term a.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> IluminacionDeSumasC(const PuntoC<V>& K, const SumasDeLuzC<V>& s, double a,
                                                            const PuntoC<V>& I) {
    const V D = AFloat(s.difusa + a);
    const V S = s.brillo;
    return PuntoC<V>{AFloat((I.x + D) * K.x + S), AFloat((I.y + D) * K.y + S), AFloat((I.z + D) * K.z + S)};
}

// The ray arriving from O mirrored about the normal N (length mN): the
// target one unit from P along it. P equal to O leaves no arriving
// direction: v is zero, so are its cosine and R, and the target is P itself.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> ReflexionC(const PuntoC<V>& P, const PuntoC<V>& N, V mN,
                                                   const PuntoC<V>& O) {
    const PuntoC<V> v = VectorDirectorC(P, O);
    const V c2 = 2.0 * DotConModuloC(N, mN, v);
    const PuntoC<V> R{AFloat(c2 * N.x - v.x), AFloat(c2 * N.y - v.y), AFloat(c2 * N.z - v.z)};
    return SumaC(P, NormalizarC(R));
}

// Direction of a path segment leaving a point with unit normal N: the tip of
// N moved by the jitter (u, v, w) - 0.5, each in [-0.5, 0.5], normalised. For
// a unit N it stays within 60 degrees of N and is never zero.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> DireccionCaminoC(const PuntoC<V>& N, V u, V v, V w) {
    return NormalizarC(PuntoC<V>{AFloat(N.x + (u - 0.5)), AFloat(N.y + (v - 0.5)), AFloat(N.z + (w - 0.5))});
}

// What a lit hit sends back to the start per unit of its colour: light
// distance d1, light cosine c1, view cosine c2, distance d2 back to the start.
template <class V>
[[gnu::always_inline]] inline V FactorCaminoC(V d1, V c1, V c2, V d2, const AtenuacionC<V>& a) {
    return AFloat(AtenuacionLuzC(d1, a) * c1 * c2 * AtenuacionVueltaC(d2, a));
}

// Where a path hit's factor needs no view term: its light cosine c1 is 0
// and the segment's start P is a number.
template <class V>
[[gnu::always_inline]] inline auto SinVistaC(const V& c1, const PuntoC<V>& P) {
    return c1 == 0.0 && P.x == P.x && P.y == P.y && P.z == P.z;
}

// The light of the light at luzPos that the hit H (unit normal n of length
// mn), lit by it, sends back towards P, per unit of its colour. A hit facing
// away from the light sends nothing: the factor is 0 (or the light
// distance's not-a-number) whatever the view term, so that term's root and
// divisions are skipped for one ray (lanes blend); a not-a-number P would
// make that term one too.
template <class V>
[[gnu::always_inline]] inline V FactorDesdeC(const PuntoC<V>& luzPos, const PuntoC<V>& P, const PuntoC<V>& H,
                                             const PuntoC<V>& n, V mn, const AtenuacionC<V>& a) {
    const RumboC<V> luz = RumboDeC(luzPos, H);
    const V c1 = IluConModuloC(n, mn, luz.u);
    if constexpr (Carril<V>::ancho == 1)
        if (Carril<V>::Todos(SinVistaC(c1, P))) return FactorCaminoC(luz.distancia, V(0.0), V(0.0), V(0.0), a);
    const RumboC<V> vista = RumboDeC(P, H);
    const V c2 = IluConModuloC(n, mn, vista.u);
    V F = FactorCaminoC(luz.distancia, c1, c2, vista.distancia, a);
    if constexpr (Carril<V>::ancho > 1)
        Carril<V>::Donde(SinVistaC(c1, P), F, FactorCaminoC(luz.distancia, V(0.0), V(0.0), V(0.0), a));
    return F;
}

// The glow E of the hit H (normal n of length mn) that reaches P: E with the
// cosine towards P and the attenuation of the way back.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> ResplandorDesdeC(const PuntoC<V>& P, const PuntoC<V>& H, const PuntoC<V>& n,
                                                         V mn, const PuntoC<V>& E, const AtenuacionC<V>& a) {
    const RumboC<V> vista = RumboDeC(P, H);
    const V c2 = IluConModuloC(n, mn, vista.u);
    return PorFactorC(E, AFloat(c2 * AtenuacionVueltaC(vista.distancia, a)));
}

// A parent's colour: the sum of its sub-paths times inv, added unchanged to
// its own term (no colour, cosine or attenuation of the parent).
template <class V>
[[gnu::always_inline]] inline PuntoC<V> ContinuarC(const PuntoC<V>& suma, const V& inv, const PuntoC<V>& propio) {
    return SumaC(PorFactorC(suma, inv), propio);
}

// The colour C moved towards R, the colour of a secondary ray, by its weight k.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MezclarC(const PuntoC<V>& C, const PuntoC<V>& R, V k) {
    const V resto = 1.0 - k;
    return PuntoC<V>{AFloat(resto * C.x + k * R.x), AFloat(resto * C.y + k * R.y), AFloat(resto * C.z + k * R.z)};
}

// A channel that is not finite becomes 0.
template <class V>
[[gnu::always_inline]] inline V FinitoC(V v) {
    Carril<V>::Donde(!Carril<V>::Finito(v), v, V(0.0));
    return v;
}

// A primary ray's target along x or y: pixel x of the screen whose corner
// is at c, moved by the jitter u - 0.5 (the target's z is the corner's).
template <class V>
[[gnu::always_inline]] inline V ObjetivoPrimarioC(const V& u, const V& x, float c) {
    return AFloat(((u - 0.5) + x) + double(c));
}

}  // inline namespace ZORV_ISA
