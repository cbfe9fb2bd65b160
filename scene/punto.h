// Punto and the vector toolkit: points, directions and RGB colours alike.
#pragma once

#include <cmath>

struct Punto {
    float x, y, z;
};

inline Punto CrearPunto(float x, float y, float z) { return Punto{x, y, z}; }

inline Punto SumaVectores(Punto a, Punto b) { return Punto{a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Punto RestaVectores(Punto a, Punto b) { return Punto{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Component-wise product, whatever the name says.
inline Punto VectorPorEscalar(Punto a, Punto b) { return Punto{a.x * b.x, a.y * b.y, a.z * b.z}; }

// Every length is narrowed to float before it is used or compared with zero.
inline float LongitudDe(double x, double y, double z) {
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

inline float ModuloVector(Punto v) { return LongitudDe(v.x, v.y, v.z); }

inline float DistanciaVectores(Punto a, Punto b) {
    return LongitudDe(double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z);
}

inline Punto DividirPorLongitud(double x, double y, double z) {
    const float L = LongitudDe(x, y, z);
    if (L == 0.0f) return Punto{0.0f, 0.0f, 0.0f};
    return Punto{static_cast<float>(x / L), static_cast<float>(y / L), static_cast<float>(z / L)};
}

inline Punto NormalizarVector(Punto v) { return DividirPorLongitud(v.x, v.y, v.z); }

inline Punto VectorDirector(Punto a, Punto b) {
    return DividirPorLongitud(double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z);
}

// VectorDirector(a, b) with DistanciaVectores(a, b), which is also the
// distance from b to a, for the price of one root.
struct Rumbo {
    Punto u;
    float distancia;
};

inline Rumbo RumboDe(Punto a, Punto b) {
    const double x = double(b.x) - a.x, y = double(b.y) - a.y, z = double(b.z) - a.z;
    const float L = LongitudDe(x, y, z);
    if (L == 0.0f) return Rumbo{Punto{0.0f, 0.0f, 0.0f}, 0.0f};
    return Rumbo{Punto{static_cast<float>(x / L), static_cast<float>(y / L), static_cast<float>(z / L)}, L};
}

// Dot(a, b) for an a whose length la is known already; the cosine is
// symmetric, so a can be either argument of Dot.
inline float DotConModulo(Punto a, float la, Punto b) {
    const float lb = ModuloVector(b);
    if (la == 0.0f || lb == 0.0f) return 0.0f;
    const double p = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    return static_cast<float>(p / (double(la) * double(lb)));
}

// The cosine of the angle, not the plain dot product. A zero-length vector
// has no angle: its cosine is taken as 0, so it lights nothing and never
// turns into a not-a-number further on.
inline float Dot(Punto a, Punto b) { return DotConModulo(a, ModuloVector(a), b); }

inline float IluConModulo(Punto a, float la, Punto b) {
    const float c = DotConModulo(a, la, b);
    return c < 0.0f ? -c : 0.0f;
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
