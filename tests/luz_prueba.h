// The light's levels written plainly from their definitions (pow and all),
// for tests to hold the renderer's formulas to.
#pragma once

#include <cmath>

#include "scene/punto.h"

namespace prueba_luz {

inline float IluDifusa(Punto P, Punto L, Punto N) { return Ilu(VectorDirector(L, P), N); }

// The half-way vector u + (0, 0, -1), unnormalised, the viewer far along +z.
inline float IluEspecular(Punto P, Punto L, Punto N, float e) {
    const Punto u = VectorDirector(L, P);
    const Punto H{u.x + 0.0f, u.y + 0.0f, u.z - 1.0f};
    return static_cast<float>(std::pow(double(Ilu(H, N)), double(e)));
}

// Per channel (I + D) × K + S, D = diffuse × f + a, S = specular × f.
inline Punto Iluminacion(Punto K, Punto P, Punto L, Punto N, float a, float e, float f, Punto I) {
    const float D = static_cast<float>(double(IluDifusa(P, L, N)) * f + a);
    const float S = IluEspecular(P, L, N, e) * f;
    return Punto{static_cast<float>((double(I.x) + D) * K.x + S), static_cast<float>((double(I.y) + D) * K.y + S),
                 static_cast<float>((double(I.z) + D) * K.z + S)};
}

}  // namespace prueba_luz
