// The pieces of surface shading that Sombrear and the batched render share.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/mallas.h"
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

struct Normal {
    Punto unidad;
    float modulo;
};

// The unit normal at a sphere or plane point and its length, written field
// by field where the caller keeps them. The windows of the single render
// thread search the table alone, so they call this one.
inline void PonerNormalDeTabla(const Objeto& o, int32_t objeto, Punto impacto, Punto& unidad, float& modulo) {
    if (o.tipo == TIPO_PLANO) {
        const NormalGuardada& g = UnidadDelPlano(objeto, o.plano.normal);
        unidad.x = g.unidad.x, unidad.y = g.unidad.y, unidad.z = g.unidad.z;
        modulo = g.modulo;
        return;
    }
    const Punto u = VectorDirector(o.esfera.centro, impacto);
    unidad.x = u.x, unidad.y = u.y, unidad.z = u.z;
    modulo = ModuloVector(u);
}

// The same for any object, triangles too.
inline void PonerNormal(const Escena& e, const Objeto& o, int32_t objeto, Punto impacto, Punto& unidad,
                        float& modulo) {
    if (o.tipo == TIPO_TRIANGULO) [[unlikely]] {
        unidad = NormalDeTriangulo(e.mallas, objeto, impacto);
        modulo = ModuloVector(unidad);
        return;
    }
    PonerNormalDeTabla(o, objeto, impacto, unidad, modulo);
}

inline Normal NormalEn(const Escena& e, const Objeto& o, int32_t objeto, Punto impacto) {
    Normal n;
    PonerNormal(e, o, objeto, impacto, n.unidad, n.modulo);
    return n;
}

inline float Finito(float v) { return static_cast<float>(FinitoC(double(v))); }

