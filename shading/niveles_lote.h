// The light terms of many shaded points at once, four to an instruction
// where the CPU allows: for each point the light factor, the diffuse level
// and the highlight's cosine, the very bits Sombrear makes of them.
#pragma once

#include <cstdint>

#include "scene/carril.h"
#include "scene/escena.h"
#include "shading/formulas.h"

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

inline namespace ZORV_ISA {

// The formulas' one body, a lane per point.
template <class V>
void NivelesDeLuzC(PuntosDeLuz& p) {
    constexpr int W = Carril<V>::ancho;
    // Spare lanes repeat the first point; their results are not read.
    for (int32_t k = p.n; k % W != 0; ++k) {
        p.px[k] = p.px[0], p.py[k] = p.py[0], p.pz[k] = p.pz[0];
        p.nx[k] = p.nx[0], p.ny[k] = p.ny[0], p.nz[k] = p.nz[0], p.mN[k] = p.mN[0];
        p.sombra[k] = p.sombra[0];
    }
    const PuntoC<V> luz = Difundir<V>(LuzPos);
    const AtenuacionC<V> a = PrepararAtenuacionC<V>(luces[0].intensidad);
    for (int32_t k = 0; k < p.n; k += W) {
        const auto cargar = [&](const float* x) { return Carril<V>::Cargar(x + k); };
        const PuntoC<V> P{cargar(p.px), cargar(p.py), cargar(p.pz)};
        const PuntoC<V> N{cargar(p.nx), cargar(p.ny), cargar(p.nz)};
        const RumboC<V> r = RumboDeC(luz, P);
        Carril<V>::Guardar(FactorDeLuzC(cargar(p.sombra), r.distancia, a), p.f + k);
        const V mN = cargar(p.mN);
        Carril<V>::Guardar(NivelDifusoC(r.u, N, mN), p.difuso + k);
        Carril<V>::Guardar(CosenoDeBrilloC(r.u, N, mN), p.brillo + k);
    }
}

}  // inline namespace ZORV_ISA

// The builds of it; NivelesDeLuz picks one at start-up.
void NivelesDeLuzBase(PuntosDeLuz& p);
void NivelesDeLuzAvx2(PuntosDeLuz& p);
