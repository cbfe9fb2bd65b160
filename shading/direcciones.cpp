#include "shading/direcciones.h"

#include <algorithm>
#include <cmath>

#include "shading/formulas.h"

Punto Reflexion(Punto P, Punto N, Punto O) { return ReflexionConModulo(P, N, ModuloVector(N), O); }

Punto ReflexionConModulo(Punto P, Punto N, float mN, Punto O) {
    // A ray without direction (P at O) meets no plane (nor any sphere not
    // containing P), so the mirror adds black.
    return APunto(ReflexionC(Uno(P), Uno(N), double(mN), Uno(O)));
}

Punto Refraccion(Punto P, Punto N, Punto foco, double indice) {
    const Punto i = VectorDirector(foco, P);
    const Punto M{-N.x, -N.y, -N.z};
    // Rounding can push the cosine of two unit vectors just past ±1, where the
    // arc cosine has no value; the clamp changes nothing else.
    const float c = std::clamp(Dot(i, M), -1.0f, 1.0f);
    const float inv = 1.0f / c;
    // c = 0 (the eye direction lies in the surface, or P is at Foco and i is
    // zero) has no reciprocal, nor has a c so small that 1/c overflows a float.
    // As c falls to 0 from the side facing the eye the formula's direction
    // tends to i, so the ray goes straight on along i.
    if (!std::isfinite(inv)) return SumaVectores(P, i);
    const Punto a{i.x * inv, i.y * inv, i.z * inv};
    const Punto u = NormalizarVector(RestaVectores(a, M));
    const float s = static_cast<float>(std::sin(std::acos(double(c))) / indice);
    const float g = ModuloVector(a) * s;
    // |a| = 1/|c| past the float range: c is within a rounding of 0, as above.
    if (!std::isfinite(g)) return SumaVectores(P, i);
    const Punto r{static_cast<float>(M.x + double(g) * u.x), static_cast<float>(M.y + double(g) * u.y),
                  static_cast<float>(M.z + double(g) * u.z)};
    return SumaVectores(P, NormalizarVector(r));
}
