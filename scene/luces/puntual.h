// The point light: a position, an intensity that multiplies its light
// factor, and the cube about it that its soft shadows' samples fill.
#pragma once

#include <cstdint>

#include "lanes/carril.h"
#include "platform/cpu.h"
#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/luz.h"

inline namespace ZORV_ISA {

struct LuzPuntual {
    static constexpr int32_t tipo = 0;
    static constexpr const char* nombre = "point";
    static constexpr const char* claves[] = {"position", "intensity", "cube_edge"};

    static void Leer(LectorClaves& l, Luz& luz) {
        luz = LUZ_POR_DEFECTO;
        luz.tipo = tipo;
        luz.posicion = l.Terna("position");
        luz.intensidad = l.Real("intensity", 1.0f);
        luz.arista = l.Real("cube_edge", static_cast<float>(ARISTA_CUBO));
        if (!(luz.intensidad >= 0.0)) l.Rechazar("intensity", "must be 0 or more");
        if (luz.intensidad > LUZ_MAXIMA) l.Rechazar("intensity", "must be at most " + TextoDeLimite(LUZ_MAXIMA));
        if (!(luz.arista >= 0.0)) l.Rechazar("cube_edge", "must be 0 or more");
        // -0 is 0: a light of no intensity adds +0, as one of intensity 0 does.
        if (luz.intensidad == 0.0) luz.intensidad = 0.0;
        if (luz.arista == 0.0) luz.arista = 0.0;
    }

    // Each key only where it is not the default, so that a scene of one
    // plain light is written as it always was.
    static void Escribir(const Luz& luz, EscritorClaves& w) {
        w.Terna("position", luz.posicion);
        if (!MismosBytes(luz.intensidad, LUZ_POR_DEFECTO.intensidad)) w.Real("intensity", static_cast<float>(luz.intensidad));
        if (!MismosBytes(luz.arista, LUZ_POR_DEFECTO.arista)) w.Real("cube_edge", static_cast<float>(luz.arista));
    }

    static void Mover(Luz& luz, const Movimiento& m) { luz.posicion = m.Lugar(luz.posicion); }

    // A shadow sample in the cube of edge a (half edge mitad = a / 2) about
    // c, from one draw r in [0, 1] per axis, x, y, z.
    template <class V>
    [[gnu::always_inline]] static PuntoC<V> Muestra(const PuntoC<V>& c, const V& a, const V& mitad, const V& r1,
                                                    const V& r2, const V& r3) {
        return PuntoC<V>{AFloat((r1 * a - mitad) + c.x), AFloat((r2 * a - mitad) + c.y), AFloat((r3 * a - mitad) + c.z)};
    }
};

}  // inline namespace ZORV_ISA
