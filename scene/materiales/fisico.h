// The physical material: glTF 2.0's metallic-roughness parameters, kept in
// the material record's fields (FisicoDe reads them back).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "scene/claves.h"
#include "scene/limites.h"
#include "scene/material_fisico.h"
#include "scene/objeto.h"

// Reads, writes and compares a physical material held in the same Material record as the described
// kind, whose fields take other meanings here: reflexion holds metallic, brillo roughness,
// refraccion transmission and color1 the base colour. Leer, Escribir, Mismo and FisicoDe share
// that mapping, so a change to it must be made in all four. The emission is held already
// multiplied by its strength.
struct MaterialFisicoDeFichero {
    static constexpr int32_t tipo = 1;
    static constexpr const char* nombre = "physical";
    static constexpr const char* claves[] = {"base_color",   "metallic", "roughness",        "ior",
                                             "transmission", "emission", "emission_strength"};

    // The described model's keys, and what a physical scene says instead.
    static const char* EnLugarDe(const char* clave) {
        struct Par {
            const char *de, *en;
        };
        static constexpr Par pares[] = {{"color", "base_color"},
                                        {"path_color", "base_color"},
                                        {"reflection", "metallic and roughness"},
                                        {"refraction", "transmission"},
                                        {"shininess", "roughness"},
                                        {"refraction_index", "ior"}};
        for (const Par& p : pares)
            if (std::strcmp(p.de, clave) == 0) return p.en;
        // Reached by keys that both kinds have, such as "emission", and by keys that neither
        // knows.
        return nullptr;
    }

    static Material Leer(LectorClaves& l) {
        Material m{};
        m.tipo = tipo;
        m.color1 = l.Tiene("base_color") ? l.Terna("base_color") : Punto{0.8f, 0.8f, 0.8f};
        TernaEnRango(l, m.color1, "base_color", 1.0f);
        // The physical model has one colour; the copies leave no field of the record at odds with
        // it.
        m.color2 = m.color3 = m.color1;
        m.reflexion = Parte(l, "metallic", 0.0f);
        m.brillo = Parte(l, "roughness", 0.5f);
        m.refraccion = Parte(l, "transmission", 0.0f);
        m.indiceRefraccion = 1.5;
        if (l.Tiene("ior")) {
            m.indiceRefraccion = l.Real("ior");
            if (!(m.indiceRefraccion >= 1.0 && m.indiceRefraccion <= 10.0)) l.Rechazar("ior", "must be from 1 to 10");
        }
        if (l.Tiene("emission")) {
            m.emision = l.Terna("emission");
            TernaEnRango(l, m.emision, "emission", LUZ_MAXIMA);
        }
        const float fuerza = l.Real("emission_strength", 1.0f);
        if (!(fuerza >= 0.0f && fuerza <= LUZ_MAXIMA))
            l.Rechazar("emission_strength", "must be from 0 to " + TextoDeLimite(LUZ_MAXIMA));
        // An emission of 2 with a strength of 3 is kept as 6; a strength without an emission
        // leaves black.
        m.emision = Punto{m.emision.x * fuerza, m.emision.y * fuerza, m.emision.z * fuerza};
        return m;
    }

    // The emission is written with its strength in it.
    static void Escribir(const Material& m, EscritorClaves& w) {
        w.Terna("base_color", m.color1);
        w.Real("metallic", m.reflexion);
        w.Real("roughness", m.brillo);
        w.Real("ior", static_cast<float>(m.indiceRefraccion));
        w.Real("transmission", m.refraccion);
        // No strength is written, so it takes its default of 1 when read back and a kept 6 is not
        // multiplied again.
        w.Terna("emission", m.emision);
    }

    static bool Mismo(const Material& a, const Material& b) {
        // color2 and color3 are not compared: Leer copies both from color1, so they tell nothing
        // more.
        return MismosBytes(a.color1, b.color1) && MismosBytes(a.reflexion, b.reflexion) && MismosBytes(a.brillo, b.brillo) &&
               MismosBytes(a.refraccion, b.refraccion) && MismosBytes(a.emision, b.emision) &&
               MismosBytes(a.indiceRefraccion, b.indiceRefraccion);
    }

private:
    static float Parte(LectorClaves& l, const char* clave, float porDefecto) {
        const float v = l.Real(clave, porDefecto);
        // Put as a negated range so that a NaN, which fails both comparisons, is rejected too.
        if (!(v >= 0.0f && v <= 1.0f)) l.Rechazar(clave, "must be from 0 to 1");
        return v;
    }
};

// Undoes Leer's mapping. The record must be of the physical kind: a described one with its default
// shininess would come out with a roughness of 128.
inline MaterialFisico FisicoDe(const Material& m) {
    MaterialFisico f;
    f.base = V3{m.color1.x, m.color1.y, m.color1.z};
    f.metalico = m.reflexion;
    f.rugosidad = m.brillo;
    f.transmision = m.refraccion;
    f.ior = m.indiceRefraccion;
    f.emision = V3{m.emision.x, m.emision.y, m.emision.z};
    return f;
}
