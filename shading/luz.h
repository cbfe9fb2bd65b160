// Direct light of the point light: soft shadows, the diffuse and specular
// levels, and the local colour that combines them.
#pragma once

#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"
#include "shading/formulas.h"

// The one-ray form of the light's formulas (shading/formulas.h).

// A light's attenuation at distance d: intensidad / (k0 + k1 d + k2 d²)
// with the scene's coefficients (AtenuacionC); the way back from a hit has
// the intensity 1.
inline float AtenuacionLuz(const ConstantesLuz& c, float d, double intensidad = 1.0) {
    return static_cast<float>(AtenuacionLuzC(double(d), PrepararAtenuacionC<double>(c, intensidad)));
}

inline Punto MuestraDeLuz(const Luz& luz, double r1, double r2, double r3) {
    const double a = luz.arista;
    return APunto(MuestraDeLuzC(Uno(luz.posicion), a, a * 0.5, r1, r2, r3));
}

// Fraction, 0 to 1, of NSOM random positions in light l's cube whose ray
// towards P meets object i first. Makes 3 × NSOM draws.
float sombras(const Escena& e, Punto P, int32_t i, int32_t l = 0);

// Light l's factor at distance d with the shadow fraction s.
inline float FactorDeLuz(const Escena& e, int32_t l, float s, float d) {
    return static_cast<float>(
        FactorDeLuzC(double(s), double(d), PrepararAtenuacionC<double>(e.constantes, e.luces[l].intensidad)));
}

// The two cosines from u, the unit direction from the light towards the
// point, for a normal N of length mN (NivelDifusoC, CosenoDeBrilloC).
inline float NivelDifuso(Punto u, Punto N, float mN) {
    return static_cast<float>(NivelDifusoC(Uno(u), Uno(N), double(mN)));
}

inline float CosenoDeBrillo(Punto u, Punto N, float mN) {
    return static_cast<float>(CosenoDeBrilloC(Uno(u), Uno(N), double(mN)));
}

inline float PotenciaDeBrillo(float c, float e) {
    return static_cast<float>(PotenciaDeBrilloC(double(c), double(e), CosenoSinBrillo(e)));
}

inline float NivelEspecular(Punto u, Punto N, float mN, float e) {
    return PotenciaDeBrillo(CosenoDeBrillo(u, N, mN), e);
}

// The lights' sums (SumasDeLuzC): the diffuse one not yet narrowed, the
// highlights' a float.
using SumasDeLuz = SumasDeLuzC<double>;

inline SumasDeLuz SumasDeNiveles(float difuso, float cosenoBrillo, float e, float f) {
    return SumasDeNivelesC(double(difuso), double(cosenoBrillo), double(e), CosenoSinBrillo(e), double(f));
}

inline void SumarNiveles(SumasDeLuz& s, float difuso, float cosenoBrillo, float e, float f) {
    SumarNivelesC(s, double(difuso), double(cosenoBrillo), double(e), CosenoSinBrillo(e), double(f));
}

inline Punto IluminacionDeSumas(Punto K, SumasDeLuz s, double a, Punto I) {
    return APunto(IluminacionDeSumasC(Uno(K), s, a, Uno(I)));
}

// The same from the two cosines of one light.
inline Punto IluminacionDeNiveles(Punto K, float difuso, float cosenoBrillo, double a, float e, float f, Punto I) {
    return IluminacionDeSumas(K, SumasDeNiveles(difuso, cosenoBrillo, e, f), a, I);
}
