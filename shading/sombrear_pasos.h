// The pieces of surface shading that Sombrear and the batched render share.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"
#include "shading/formulas.h"
#include "shading/normales.h"

constexpr int32_t NIVEL_MAXIMO = 4;
constexpr double PESO_MINIMO = 0.01;  // compared in double: the float nearest 0.01 is below it

// Whether a secondary ray of level nivel (the shaded point's) and weight
// peso can add anything: a shading call beyond it returns black at once,
// before any draw.
inline bool SombreaAlgo(int32_t nivel, float peso) { return !(nivel >= NIVEL_MAXIMO || double(peso) < PESO_MINIMO); }

// C moved towards R, the colour of a secondary ray, by its weight k (MezclarC).
inline Punto Mezclar(Punto C, Punto R, float k) { return APunto(MezclarC(Uno(C), Uno(R), double(k))); }

inline float Finito(float v) { return static_cast<float>(FinitoC(double(v))); }

