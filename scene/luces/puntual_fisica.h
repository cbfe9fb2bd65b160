// The physical model's point light: a position and a radiant intensity,
// its light falling with the square of the distance.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/luces/muestra_luz.h"
#include "scene/luz.h"

// Keeps a position in luz.posicion and an intensity per colour in luz.color, and turns them into
// the light that reaches a shaded point. Leer and Escribir carry both through the scene file, and
// Potencia gives the weight by which this light is chosen among the others. Muestrear then needs
// no random draw, as the light lies in one direction.
struct LuzPuntualFisica {
    static constexpr int32_t tipo = 1;
    static constexpr const char* nombre = "point";
    static constexpr const char* claves[] = {"position", "intensity"};

    static void Leer(LectorClaves& l, Luz& luz) {
        luz = Luz{};
        luz.tipo = tipo;
        luz.posicion = l.Terna("position");
        luz.color = l.Terna("intensity");
        TernaEnRango(l, luz.color, "intensity", LUZ_MAXIMA);
    }

    static void Escribir(const Luz& luz, EscritorClaves& w) {
        w.Terna("position", luz.posicion);
        w.Terna("intensity", luz.color);
    }

    static void Mover(Luz& luz, const Movimiento& m) { luz.posicion = m.Lugar(luz.posicion); }

    static double Potencia(const Luz& luz, double) {
        // The same intensity leaves in all directions, so it is summed over the 4 pi steradians of
        // a sphere.
        return 4.0 * std::numbers::pi * Luminancia(V3{luz.color.x, luz.color.y, luz.color.z});
    }

    static bool Muestrear(const Luz& luz, V3 p, double, double, MuestraLuz& s) {
        const V3 hacia = V3{luz.posicion.x, luz.posicion.y, luz.posicion.z} - p;
        const double d2 = Punto3(hacia, hacia);
        // At the light itself there is no direction and the divisions below would be by 0; the
        // negated test turns a NaN away too.
        if (!(d2 > 0.0)) return false;
        s.distancia = std::sqrt(d2);
        s.wi = hacia / s.distancia;
        // An intensity of 8 seen from a distance of 2 arrives as 8 / 4 = 2.
        s.radiancia = V3{luz.color.x, luz.color.y, luz.color.z} / d2;
        s.delta = true;
        return true;
    }
};
