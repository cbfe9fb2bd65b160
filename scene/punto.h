// Punto and the vector toolkit: points, directions and RGB colours alike.
#pragma once

#include <cmath>
#include <cstring>

#include "lanes/carril.h"

struct Punto {
    float x, y, z;
};

inline Punto CrearPunto(float x, float y, float z) { return Punto{x, y, z}; }

// Bit for bit: -0 and 0 differ, as the shading may tell them apart.
template <class T>
bool MismosBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The lanes of a point (lanes/carril.h); a double lane is this one point.
template <class V>
[[gnu::always_inline]] inline PuntoC<V> Difundir(Punto p) {
    return PuntoC<V>{V(double(p.x)), V(double(p.y)), V(double(p.z))};
}

[[gnu::always_inline]] inline PuntoC<double> Uno(Punto p) { return Difundir<double>(p); }

// Exact: a lane holds float values.
[[gnu::always_inline]] inline Punto APunto(const PuntoC<double>& p) {
    return Punto{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The toolkit's one-ray form: lanes/carril.h writes each formula once.
inline Punto SumaVectores(Punto a, Punto b) { return APunto(SumaC(Uno(a), Uno(b))); }

inline Punto RestaVectores(Punto a, Punto b) { return APunto(RestaC(Uno(a), Uno(b))); }

// Component-wise product, whatever the name says.
inline Punto VectorPorEscalar(Punto a, Punto b) { return Punto{a.x * b.x, a.y * b.y, a.z * b.z}; }

inline float LongitudDe(double x, double y, double z) { return static_cast<float>(LongitudC(x, y, z)); }

inline float ModuloVector(Punto v) { return LongitudDe(v.x, v.y, v.z); }

inline float DistanciaVectores(Punto a, Punto b) { return static_cast<float>(DistanciaC(Uno(a), Uno(b))); }

inline Punto DividirPorLongitud(double x, double y, double z) { return APunto(DividirPorLongitudC(x, y, z)); }

inline Punto NormalizarVector(Punto v) { return DividirPorLongitud(v.x, v.y, v.z); }

inline Punto VectorDirector(Punto a, Punto b) { return APunto(VectorDirectorC(Uno(a), Uno(b))); }

// VectorDirector(a, b) with DistanciaVectores(a, b), which is also the
// distance from b to a, for the price of one root.
struct Rumbo {
    Punto u;
    float distancia;
};

inline Rumbo RumboDe(Punto a, Punto b) {
    const RumboC<double> r = RumboDeC(Uno(a), Uno(b));
    return Rumbo{APunto(r.u), static_cast<float>(r.distancia)};
}

// Dot(a, b) for an a whose length la is known already; the cosine is
// symmetric, so a can be either argument of Dot.
inline float DotConModulo(Punto a, float la, Punto b) {
    return static_cast<float>(DotConModuloC(Uno(a), double(la), Uno(b)));
}

// The cosine of the angle, not the plain dot product (DotConModuloC).
inline float Dot(Punto a, Punto b) { return DotConModulo(a, ModuloVector(a), b); }

inline float IluConModulo(Punto a, float la, Punto b) {
    return static_cast<float>(IluConModuloC(Uno(a), double(la), Uno(b)));
}

inline float Ilu(Punto a, Punto b) { return IluConModulo(a, ModuloVector(a), b); }

inline float Atenuacion(float d, float k0, float k1, float k2) {
    return static_cast<float>(1.0 / (double(k0) + double(k1) * d + double(k2) * d * d));
}

inline Punto RotacionX(Punto v, float angulo) {
    const double c = std::cos(double(angulo)), s = std::sin(double(angulo));
    return Punto{v.x, static_cast<float>(v.y * c - v.z * s), static_cast<float>(v.y * s + v.z * c)};
}

inline Punto RotacionY(Punto v, float angulo) {
    const double c = std::cos(double(angulo)), s = std::sin(double(angulo));
    return Punto{static_cast<float>(v.x * c + v.z * s), v.y, static_cast<float>(v.z * c - v.x * s)};
}

inline Punto RotacionZ(Punto v, float angulo) {
    const double c = std::cos(double(angulo)), s = std::sin(double(angulo));
    return Punto{static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c), v.z};
}
