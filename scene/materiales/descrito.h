// The described material: a colour for the surface and one for the paths
// that bounce off it, the parts of reflection and refraction, a shininess,
// a glow and a refraction index.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/objeto.h"

struct MaterialDescrito {
    static constexpr int32_t tipo = 0;
    static constexpr const char* nombre = "described";
    static constexpr const char* claves[] = {"color",    "path_color", "reflection",      "refraction",
                                             "shininess", "emission",  "refraction_index"};

    static Material Leer(LectorClaves& l) {
        Material m{};
        m.tipo = tipo;
        m.color1 = l.Terna("color");
        TernaEnRango(l, m.color1, "color", COLOR_MAXIMO);
        m.color2 = m.color1;
        if (l.Tiene("path_color")) {
            m.color2 = l.Terna("path_color");
            TernaEnRango(l, m.color2, "path_color", COLOR_MAXIMO);
        }
        m.color3 = m.color1;
        m.reflexion = l.Real("reflection", 0.0f);
        m.refraccion = l.Real("refraction", 0.0f);
        m.brillo = l.Real("shininess", 128.0f);
        if (!(m.reflexion >= 0.0f && m.reflexion <= 1.0f)) l.Rechazar("reflection", "must be from 0 to 1");
        if (!(m.refraccion >= 0.0f && m.refraccion <= 1.0f)) l.Rechazar("refraction", "must be from 0 to 1");
        if (m.brillo < 0.0f) l.Rechazar("shininess", "must be 0 or more");
        if (l.Tiene("emission")) {
            m.emision = l.Terna("emission");
            TernaEnRango(l, m.emision, "emission", LUZ_MAXIMA);
        }
        // A double, as the refraction takes it: not narrowed to a float.
        if (l.Tiene("refraction_index")) {
            m.indiceRefraccion = l.Doble("refraction_index");
            if (!(std::isfinite(m.indiceRefraccion) && m.indiceRefraccion > 0.0))
                l.Rechazar("refraction_index", "must be greater than 0");
        }
        return m;
    }

    // Every key but the glow and the refraction index, written where they
    // are not the default.
    static void Escribir(const Material& m, EscritorClaves& w) {
        w.Terna("color", m.color1);
        w.Terna("path_color", m.color2);
        w.Real("reflection", m.reflexion);
        w.Real("refraction", m.refraccion);
        w.Real("shininess", m.brillo);
        constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};
        if (!MismosBytes(m.emision, NEGRO)) w.Terna("emission", m.emision);
        if (m.indiceRefraccion != INDICE_REFRACCION) w.Doble("refraction_index", m.indiceRefraccion);
    }

    // The third colour, read by nothing, is left out.
    static bool Mismo(const Material& a, const Material& b) {
        return MismosBytes(a.color1, b.color1) && MismosBytes(a.color2, b.color2) && MismosBytes(a.reflexion, b.reflexion) &&
               MismosBytes(a.refraccion, b.refraccion) && MismosBytes(a.brillo, b.brillo) && MismosBytes(a.emision, b.emision) &&
               MismosBytes(a.indiceRefraccion, b.indiceRefraccion);
    }
};
