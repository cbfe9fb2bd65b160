// Vectors of plain doubles, with no float narrowing: the look_at camera's
// frame and the physical model's light, which keep no float bits, only an
// order of operations that is the same on every thread.
#pragma once

#include <cmath>

#include "scene/punto.h"

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

constexpr V3 operator+(V3 a, V3 b) { return V3{a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr V3 operator-(V3 a, V3 b) { return V3{a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr V3 operator-(V3 a) { return V3{-a.x, -a.y, -a.z}; }
constexpr V3 operator*(V3 a, double k) { return V3{a.x * k, a.y * k, a.z * k}; }
constexpr V3 operator*(double k, V3 a) { return a * k; }
constexpr V3 operator/(V3 a, double k) { return V3{a.x / k, a.y / k, a.z / k}; }
// Channel by channel, for colours.
constexpr V3 operator*(V3 a, V3 b) { return V3{a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr V3& operator+=(V3& a, V3 b) { return a = a + b; }
constexpr V3& operator*=(V3& a, V3 b) { return a = a * b; }
constexpr V3& operator*=(V3& a, double k) { return a = a * k; }

inline V3 DePunto(Punto p) { return V3{double(p.x), double(p.y), double(p.z)}; }
// Each component rounded to the float a scene record keeps.
inline Punto AFloats(V3 v) { return Punto{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

constexpr double Punto3(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr V3 Cruz(V3 a, V3 b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Largo(V3 a) { return std::sqrt(Punto3(a, a)); }
// a scaled to length 1; a itself where it has none.
inline V3 Unidad(V3 a) {
    const double l = Largo(a);
    return l > 0.0 ? a * (1.0 / l) : a;
}
constexpr double MayorComponente(V3 c) { return c.x > c.y ? (c.x > c.z ? c.x : c.z) : (c.y > c.z ? c.y : c.z); }
// Rec. 709 luminance of a linear colour.
constexpr double Luminancia(V3 c) { return 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z; }

// An orthonormal frame t, b, n about a unit normal n (Duff et al. 2017).
struct Marco {
    V3 t, b, n;
    static Marco De(V3 n) {
        const double s = std::copysign(1.0, n.z);
        const double a = -1.0 / (s + n.z);
        const double c = n.x * n.y * a;
        return Marco{{1.0 + s * n.x * n.x * a, s * c, -s * n.x}, {c, s + n.y * n.y * a, -n.y}, n};
    }
    V3 ALocal(V3 v) const { return V3{Punto3(v, t), Punto3(v, b), Punto3(v, n)}; }
    V3 AMundo(V3 v) const { return t * v.x + b * v.y + n * v.z; }
};
