// Direct light of the point light: soft shadows, and the one-ray form of
// its levels (the local colour: shading/punto_sombreado.h).
#pragma once

#include <cstdint>

#include "scene/escena.h"
#include "scene/luces.h"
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
    return APunto(LuzDescrita::Muestra(Uno(luz.posicion), a, a * 0.5, r1, r2, r3));
}

// Fraction, 0 to 1, of NSOM random positions in light l's cube whose ray
// towards P meets object i first. Makes 3 × NSOM draws.
float sombras(const Escena& e, Punto P, int32_t i, int32_t l = 0);

// The diffuse level and the highlight from u, the unit direction from the
// light towards the point, for a normal N of length mN (NivelDifusoC,
// CosenoDeBrilloC, PotenciaDeBrilloC).
inline float NivelDifuso(Punto u, Punto N, float mN) {
    return static_cast<float>(NivelDifusoC(Uno(u), Uno(N), double(mN)));
}

inline float PotenciaDeBrillo(float c, float e) {
    return static_cast<float>(PotenciaDeBrilloC(double(c), double(e), CosenoSinBrillo(e)));
}

inline float NivelEspecular(Punto u, Punto N, float mN, float e) {
    return PotenciaDeBrillo(static_cast<float>(CosenoDeBrilloC(Uno(u), Uno(N), double(mN))), e);
}
