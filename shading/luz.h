// Direct light of the point light: soft shadows, the diffuse and specular
// levels, and the local colour that combines them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"

// Distance attenuation of the light, 1 / (k0 + k1 d + k2 d²) with the
// scene's coefficients, for direct light and for the indirect paths alike;
// a light's intensity takes the place of the 1 (the intensity of a light
// is the light it gives at distance 0, before any narrowing).
constexpr float ATENUACION_CUADRATICA = static_cast<float>(CONSTANTES_POR_DEFECTO.atenuacion[2]);

// Atenuacion's arithmetic, the coefficients widened already.
inline float AtenuacionLuz(float d, double intensidad = 1.0) {
    const double* k = constantesLuz.atenuacion;
    return static_cast<float>(intensidad / (k[0] + k[1] * d + k[2] * d * d));
}

// A random position in the cube of edge arista around centro, from one draw
// per axis: r x arista - arista / 2 + centro.
inline float DesplazarEnCubo(double r, float centro, double arista) {
    return static_cast<float>(r * arista - arista * 0.5 + centro);
}

inline Punto MuestraDeLuz(int32_t l, double r1, double r2, double r3) {
    const Punto& c = PosicionDeLuz(l);
    const double a = luces[l].arista;
    return Punto{DesplazarEnCubo(r1, c.x, a), DesplazarEnCubo(r2, c.y, a), DesplazarEnCubo(r3, c.z, a)};
}

// Fraction, 0 to 1, of NSOM random positions in light l's cube whose ray
// towards P meets object i first. Makes 3 × NSOM draws.
float sombras(Punto P, int32_t i, int32_t l = 0);

// Light l's factor at distance d with the shadow fraction s.
inline float FactorDeLuz(int32_t l, float s, float d) {
    return static_cast<float>(double(s) * AtenuacionLuz(d, luces[l].intensidad));
}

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
// With several lights, D sums each light's diffuse × f in double before the
// ambient term and one narrowing, and S each light's float highlight.
struct SumasDeLuz {
    double difusa;  // the diffuse levels times their factors, not yet narrowed
    float brillo;   // the highlights times their factors
};

inline SumasDeLuz SumasDeNiveles(float difuso, float cosenoBrillo, float e, float f) {
    return SumasDeLuz{double(difuso) * f, PotenciaDeBrillo(cosenoBrillo, e) * f};
}

inline void SumarNiveles(SumasDeLuz& s, float difuso, float cosenoBrillo, float e, float f) {
    const SumasDeLuz l = SumasDeNiveles(difuso, cosenoBrillo, e, f);
    s.difusa += l.difusa;
    s.brillo += l.brillo;
}

inline Punto IluminacionDeSumas(Punto K, SumasDeLuz s, double a, Punto I) {
    const float D = static_cast<float>(s.difusa + a);
    const float S = s.brillo;
    return Punto{static_cast<float>((double(I.x) + D) * K.x + S),
                 static_cast<float>((double(I.y) + D) * K.y + S),
                 static_cast<float>((double(I.z) + D) * K.z + S)};
}

// The same from the two cosines of one light: the diffuse level and the
// highlight's cosine before its power.
inline Punto IluminacionDeNiveles(Punto K, float difuso, float cosenoBrillo, double a, float e, float f, Punto I) {
    return IluminacionDeSumas(K, SumasDeNiveles(difuso, cosenoBrillo, e, f), a, I);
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
