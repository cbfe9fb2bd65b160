// Direct light of the point light: soft shadows, the diffuse and specular
// levels, and the local colour that combines them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"

// Distance attenuation of the light, 1 / (1 + 1e-7 d²), for direct light and
// for the indirect paths alike.
constexpr float ATENUACION_CUADRATICA = 0.0000001f;

inline float AtenuacionLuz(float d) { return Atenuacion(d, 1.0f, 0.0f, ATENUACION_CUADRATICA); }

// A random position in the cube of edge 30 around LuzPos, from the three
// draws of a shadow sample.
inline float DesplazarEnCubo(double r, float centro) { return static_cast<float>(r * 30.0 - 15.0 + centro); }

inline Punto MuestraDeLuz(double r1, double r2, double r3) {
    return Punto{DesplazarEnCubo(r1, LuzPos.x), DesplazarEnCubo(r2, LuzPos.y), DesplazarEnCubo(r3, LuzPos.z)};
}

// Fraction, 0 to 1, of NSOM random positions in a cube of edge 30 around
// LuzPos whose ray towards P meets object i first. Makes 3 × NSOM draws.
float sombras(Punto P, int32_t i);

// The two levels from u, the unit direction from the light towards the point.
// u is zero when the point is at the light: Dot takes the cosine of a
// zero-length vector as 0, so such a point gets no diffuse light.
inline float NivelDifuso(Punto u, Punto N) { return Ilu(u, N); }

// The half-way vector is u + (0, 0, -1), the viewer fixed far along +z, left
// unnormalised (Dot divides by its length). It is zero when u = (0, 0, 1);
// its cosine is then 0 and the level 0 for any positive exponent.
inline float NivelEspecular(Punto u, Punto N, float e) {
    const Punto H{u.x + 0.0f, u.y + 0.0f, u.z - 1.0f};
    return static_cast<float>(std::pow(double(Ilu(H, N)), double(e)));
}

// The same two levels for a normal N of known length mN.
inline float NivelDifuso(Punto u, Punto N, float mN) { return IluConModulo(N, mN, u); }

// Below this cosine c^e rounds to a float 0. For e > 0, t = 2^(-151 / e)
// shrunk by 2^-20 gives c^e < 2^-151 for every c < t, well past the error of
// exp2 and of pow (under an ulp each), and the float nearest any value up to
// 2^-150 is 0. One exponent is kept per thread: a scene has two or three.
inline double CosenoSinBrillo(float e) {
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

// c (0 to 1, never a not-a-number) to the power e, as pow gives it in float,
// without the call where the result is 0 anyway or certain without it.
inline float PotenciaDeBrillo(float c, float e) {
    if (e > 0.0f && (c == 0.0f || double(c) < CosenoSinBrillo(e))) return 0.0f;
    float r;
    if (c > 0.0f && PotenciaPorProductos(c, e, r)) return r;
    return static_cast<float>(std::pow(double(c), double(e)));
}

// The highlight's half-way vector: u + (0, 0, -1), the viewer fixed far along +z.
inline Punto MedioDeBrillo(Punto u) { return Punto{u.x + 0.0f, u.y + 0.0f, u.z - 1.0f}; }

inline float NivelEspecular(Punto u, Punto N, float mN, float e) {
    return PotenciaDeBrillo(IluConModulo(N, mN, MedioDeBrillo(u)), e);
}

inline float IluDifusa(Punto P, Punto L, Punto N) { return NivelDifuso(VectorDirector(L, P), N); }

inline float IluEspecular(Punto P, Punto L, Punto N, float e) {
    return NivelEspecular(VectorDirector(L, P), N, e);
}

// Per channel (I + D) × K + S, with D = diffuse × f + a and S = specular × f:
// K tints the diffuse, ambient and indirect light; the highlight is white.
// u is the unit direction from the light towards the point, where the caller
// has it already; Iluminacion makes it from L and P.
// mN is the length of N, shared by both levels.
// The same from the two cosines: the diffuse level and the highlight's
// cosine before its power.
inline Punto IluminacionDeNiveles(Punto K, float difuso, float cosenoBrillo, float a, float e, float f, Punto I) {
    const float D = static_cast<float>(double(difuso) * f + a);
    const float S = PotenciaDeBrillo(cosenoBrillo, e) * f;
    return Punto{static_cast<float>((double(I.x) + D) * K.x + S),
                 static_cast<float>((double(I.y) + D) * K.y + S),
                 static_cast<float>((double(I.z) + D) * K.z + S)};
}

inline Punto IluminacionConModulo(Punto K, Punto u, Punto N, float mN, float a, float e, float f, Punto I) {
    return IluminacionDeNiveles(K, NivelDifuso(u, N, mN), IluConModulo(N, mN, MedioDeBrillo(u)), a, e, f, I);
}

inline Punto IluminacionDesde(Punto K, Punto u, Punto N, float a, float e, float f, Punto I) {
    return IluminacionConModulo(K, u, N, ModuloVector(N), a, e, f, I);
}

inline Punto Iluminacion(Punto K, Punto P, Punto L, Punto N, float a, float e, float f, Punto I) {
    return IluminacionDesde(K, VectorDirector(L, P), N, a, e, f, I);
}
