// The physical model's point light: a position and a radiant intensity,
// its light falling with the square of the distance.
#pragma once

#include <cstdint>

#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/luz.h"

struct LuzPuntualFisica {
    static constexpr int32_t tipo = 1;
    static constexpr const char* nombre = "point";
    static constexpr const char* claves[] = {"position", "intensity"};

    static void Leer(LectorClaves& l, Luz& luz) {
        luz = Luz{};
        luz.tipo = tipo;
        luz.posicion = l.Terna("position");
        luz.color = l.Terna("intensity");
        const Punto c = luz.color;
        if (!(c.x >= 0.0f && c.y >= 0.0f && c.z >= 0.0f)) l.Rechazar("intensity", "must have no component below 0");
        if (c.x > LUZ_MAXIMA || c.y > LUZ_MAXIMA || c.z > LUZ_MAXIMA)
            l.Rechazar("intensity", "must have no component above " + TextoDeLimite(LUZ_MAXIMA));
    }

    static void Escribir(const Luz& luz, EscritorClaves& w) {
        w.Terna("position", luz.posicion);
        w.Terna("intensity", luz.color);
    }

    static void Mover(Luz& luz, const Movimiento& m) { luz.posicion = m.Lugar(luz.posicion); }
};
