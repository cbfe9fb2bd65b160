// A distant light, a sun: the way its light travels, the irradiance it
// gives a surface facing it, and the angle its disc subtends.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/luces/muestra_luz.h"
#include "scene/luz.h"

struct LuzDireccional {
    static constexpr int32_t tipo = 2;
    static constexpr const char* nombre = "directional";
    static constexpr const char* claves[] = {"direction", "irradiance", "angle_degrees"};

    static void Leer(LectorClaves& l, Luz& luz) {
        luz = Luz{};
        luz.tipo = tipo;
        const Punto d = l.Terna("direction");
        const double largo = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
        if (!(largo > 0.0) || !std::isfinite(largo)) l.Rechazar("direction", "must not be zero");
        luz.direccion = Punto{float(d.x / largo), float(d.y / largo), float(d.z / largo)};
        luz.color = l.Terna("irradiance");
        TernaEnRango(l, luz.color, "irradiance", LUZ_MAXIMA);
        luz.grados = l.Real("angle_degrees", 0.53f);
        if (!(luz.grados >= 0.0f && luz.grados < 180.0f)) l.Rechazar("angle_degrees", "must be from 0 to below 180");
    }

    static void Escribir(const Luz& luz, EscritorClaves& w) {
        w.Terna("direction", luz.direccion);
        w.Terna("irradiance", luz.color);
        w.Real("angle_degrees", luz.grados);
    }

    static void Mover(Luz& luz, const Movimiento& m) { luz.direccion = m.Direccion(luz.direccion); }

    // What falls on a scene within radio of its centre.
    static double Potencia(const Luz& luz, double radio) {
        return std::numbers::pi * radio * radio * Luminancia(V3{luz.color.x, luz.color.y, luz.color.z});
    }

    // Uniform in the sun's cone, its radiance the one that gives a surface
    // facing it the irradiance E = L pi sin² of the half angle.
    static bool Muestrear(const Luz& luz, V3, double u, double v, MuestraLuz& s) {
        const V3 e{luz.color.x, luz.color.y, luz.color.z};
        const V3 haciaSol = -Unidad(V3{luz.direccion.x, luz.direccion.y, luz.direccion.z});
        s.distancia = INFINITY;
        const double mitad = 0.5 * double(luz.grados) * std::numbers::pi / 180.0;
        if (!(mitad > 0.0)) {
            s.wi = haciaSol;
            s.radiancia = e;
            s.delta = true;
            return true;
        }
        const double cosMax = std::cos(mitad);
        const double c = 1.0 - u * (1.0 - cosMax), sn = std::sqrt(std::max(0.0, 1.0 - c * c));
        const double fi = 2.0 * std::numbers::pi * v;
        s.wi = Marco::De(haciaSol).AMundo(V3{sn * std::cos(fi), sn * std::sin(fi), c});
        s.radiancia = e / (std::numbers::pi * (1.0 - cosMax * cosMax));
        s.pdf = 1.0 / (2.0 * std::numbers::pi * (1.0 - cosMax));
        return true;
    }
};
