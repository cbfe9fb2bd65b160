// A distant light, a sun: the way its light travels, the irradiance it
// gives a surface facing it, and the angle its disc subtends.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/claves.h"
#include "scene/limites.h"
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
        const Punto c = luz.color;
        if (!(c.x >= 0.0f && c.y >= 0.0f && c.z >= 0.0f)) l.Rechazar("irradiance", "must have no component below 0");
        if (c.x > LUZ_MAXIMA || c.y > LUZ_MAXIMA || c.z > LUZ_MAXIMA)
            l.Rechazar("irradiance", "must have no component above " + TextoDeLimite(LUZ_MAXIMA));
        luz.grados = l.Real("angle_degrees", 0.53f);
        if (!(luz.grados >= 0.0f && luz.grados < 180.0f)) l.Rechazar("angle_degrees", "must be from 0 to below 180");
    }

    static void Escribir(const Luz& luz, EscritorClaves& w) {
        w.Terna("direction", luz.direccion);
        w.Terna("irradiance", luz.color);
        w.Real("angle_degrees", luz.grados);
    }

    static void Mover(Luz& luz, const Movimiento& m) { luz.direccion = m.Direccion(luz.direccion); }
};
