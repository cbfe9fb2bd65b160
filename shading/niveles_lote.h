// The light terms of many shaded points at once, four to an instruction
// where the CPU allows: for each point the light factor, the diffuse level
// and the highlight's cosine, the very bits Sombrear makes of them.
#pragma once

#include <cstdint>

constexpr int32_t MAX_PUNTOS_LUZ = 256;

struct PuntosDeLuz {
    // The point, its unit normal and that normal's length, and its shadow fraction.
    alignas(32) float px[MAX_PUNTOS_LUZ], py[MAX_PUNTOS_LUZ], pz[MAX_PUNTOS_LUZ];
    alignas(32) float nx[MAX_PUNTOS_LUZ], ny[MAX_PUNTOS_LUZ], nz[MAX_PUNTOS_LUZ], mN[MAX_PUNTOS_LUZ];
    alignas(32) float sombra[MAX_PUNTOS_LUZ];
    // What comes out: f = sombra x the light's attenuation (with its
    // intensity), and the two cosines. The light is the first: the windows
    // light with it alone.
    alignas(32) float f[MAX_PUNTOS_LUZ], difuso[MAX_PUNTOS_LUZ], brillo[MAX_PUNTOS_LUZ];
    int32_t n = 0;
};

void NivelesDeLuz(PuntosDeLuz& p);

// The builds of it; NivelesDeLuz picks one at start-up.
void NivelesDeLuzBase(PuntosDeLuz& p);
void NivelesDeLuzAvx2(PuntosDeLuz& p);
