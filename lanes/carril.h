// The vector toolkit written once for any lane type V: a double is one ray
// (the one-ray form, scene/punto.h), a SIMD vector of doubles is several
// (lanes/carril_simd.h). Each lane holds float values and makes the
// one-ray arithmetic: double intermediates, every stored value narrowed to
// float. A float sum, product or quotient is the double one narrowed, so a
// lane's bits are the float code's. Carril<V> gives what a formula needs
// beyond arithmetic and comparisons.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/cpu.h"

inline namespace ZORV_ISA {

template <class V>
struct Carril;

// One ray.
template <>
struct Carril<double> {
    using Mascara = bool;
    static constexpr int ancho = 1;
    [[gnu::always_inline]] static double AFloat(double v) { return static_cast<float>(v); }
    [[gnu::always_inline]] static double Raiz(double v) { return std::sqrt(v); }
    // d = v where m.
    [[gnu::always_inline]] static void Donde(bool m, double& d, double v) {
        if (m) d = v;
    }
    [[gnu::always_inline]] static bool Todos(bool m) { return m; }
    [[gnu::always_inline]] static bool Finito(double v) { return std::isfinite(v); }
    [[gnu::always_inline]] static double Cargar(const float* p) { return *p; }
    [[gnu::always_inline]] static void Guardar(double v, float* p) { *p = static_cast<float>(v); }
    // f of each lane's values but 0 where cero, for the steps that go one
    // ray at a time.
    template <class F>
    [[gnu::always_inline]] static double CadaCarril(F f, bool cero, double a, double b) {
        return cero ? 0.0 : f(a, b);
    }
};

// Rounds every lane to float, as the one-ray code narrows a double it stores.
template <class V>
[[gnu::always_inline]] inline V AFloat(V v) {
    return Carril<V>::AFloat(v);
}

// A point, a direction or a colour per lane.
template <class V>
struct PuntoC {
    V x, y, z;
};

// SumaVectores and RestaVectores: float sums, exact in double and rounded once.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> SumaC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return PuntoC<V>{AFloat(a.x + b.x), AFloat(a.y + b.y), AFloat(a.z + b.z)};
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> RestaC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return PuntoC<V>{AFloat(a.x - b.x), AFloat(a.y - b.y), AFloat(a.z - b.z)};
}

// Every length is narrowed to float before it is used or compared with zero.
template <class V>
[[gnu::always_inline]] inline V LongitudC(V x, V y, V z) {
    return AFloat(Carril<V>::Raiz(x * x + y * y + z * z));
}

template <class V>
[[gnu::always_inline]] inline V ModuloC(const PuntoC<V>& v) {
    return LongitudC(v.x, v.y, v.z);
}

// (x, y, z) over its narrowed length; zero where that length is 0.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> DividirPorLongitudC(V x, V y, V z) {
    const V L = LongitudC(x, y, z);
    const auto hay = L != 0.0;
    PuntoC<V> r{V(0.0), V(0.0), V(0.0)};
    Carril<V>::Donde(hay, r.x, AFloat(x / L));
    Carril<V>::Donde(hay, r.y, AFloat(y / L));
    Carril<V>::Donde(hay, r.z, AFloat(z / L));
    return r;
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> NormalizarC(const PuntoC<V>& v) {
    return DividirPorLongitudC(v.x, v.y, v.z);
}

// The unit direction from a to b, from their exact difference.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> VectorDirectorC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return DividirPorLongitudC(b.x - a.x, b.y - a.y, b.z - a.z);
}

template <class V>
[[gnu::always_inline]] inline V DistanciaC(const PuntoC<V>& a, const PuntoC<V>& b) {
    return LongitudC(b.x - a.x, b.y - a.y, b.z - a.z);
}

// VectorDirectorC(a, b) with the distance from a to b, for one root.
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
    Carril<V>::Donde(hay, r.u.x, AFloat(x / L));
    Carril<V>::Donde(hay, r.u.y, AFloat(y / L));
    Carril<V>::Donde(hay, r.u.z, AFloat(z / L));
    Carril<V>::Donde(hay, r.distancia, L);
    return r;
}

// The cosine of the angle between a (of known length la) and b, not the
// plain dot product. A zero-length vector has no angle: its cosine is
// taken as 0, so it lights nothing and never turns into a not-a-number.
template <class V>
[[gnu::always_inline]] inline V DotConModuloC(const PuntoC<V>& a, V la, const PuntoC<V>& b) {
    const V lb = ModuloC(b);
    const V p = a.x * b.x + a.y * b.y + a.z * b.z;
    V c = AFloat(p / (la * lb));
    Carril<V>::Donde(la == 0.0 || lb == 0.0, c, V(0.0));
    return c;
}

// Minus the cosine where it is negative, else 0: the light a surface of
// normal a takes from the direction b.
template <class V>
[[gnu::always_inline]] inline V IluConModuloC(const PuntoC<V>& a, V la, const PuntoC<V>& b) {
    const V c = DotConModuloC(a, la, b);
    V r = 0.0;
    Carril<V>::Donde(c < 0.0, r, -c);
    return r;
}

// A colour times a float factor, channel by channel.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> PorFactorC(const PuntoC<V>& c, const V& f) {
    return PuntoC<V>{AFloat(c.x * f), AFloat(c.y * f), AFloat(c.z * f)};
}

}  // inline namespace ZORV_ISA
