// The pieces of one path segment that the paths and the batched render share.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/mallas.h"
#include "scene/punto.h"
#include "shading/caminos.h"
#include "shading/normales.h"

// The unit normal at H on o (object indice) and its length. A sphere's is
// normalised from the float difference H - centre, not from the exact one
// that surface shading uses: the two may differ in the last bit.
struct NormalTramo {
    Punto unidad;
    float modulo;
};

inline NormalTramo NormalDelImpactoDeTabla(const Objeto& o, int32_t indice, Punto H) {
    if (o.tipo == TIPO_PLANO) {
        const NormalGuardada& g = UnidadDelPlano(indice, o.plano.normal);
        return NormalTramo{g.unidad, g.modulo};
    }
    const Punto u = NormalizarVector(RestaVectores(H, o.esfera.centro));
    return NormalTramo{u, ModuloVector(u)};
}

// The same for any object, triangles too.
inline NormalTramo NormalDelImpacto(const Objeto& o, int32_t indice, Punto H) {
    if (o.tipo == TIPO_TRIANGULO) [[unlikely]] {
        const Punto u = NormalDeTriangulo(indice, H);
        return NormalTramo{u, ModuloVector(u)};
    }
    return NormalDelImpactoDeTabla(o, indice, H);
}

// The light of light l that the hit H (normal n), lit by it, sends back
// towards P, per unit of colour.
inline float FactorDesde(Punto P, Punto H, NormalTramo n, int32_t l = 0) {
    const Rumbo luz = RumboDe(PosicionDeLuz(l), H);
    const double intensidad = luces[l].intensidad;
    const float c1 = IluConModulo(n.unidad, n.modulo, luz.u);
    // A hit facing away from the light sends nothing: F is 0 (or the light
    // distance's not-a-number) whatever the view term, so its root and
    // divisions are skipped. A not-a-number P would make that term one too.
    if (c1 == 0.0f && !std::isnan(P.x) && !std::isnan(P.y) && !std::isnan(P.z))
        return FactorCamino(luz.distancia, 0.0f, 0.0f, 0.0f, intensidad);
    const Rumbo vista = RumboDe(P, H);
    const float c2 = IluConModulo(n.unidad, n.modulo, vista.u);
    return FactorCamino(luz.distancia, c1, c2, vista.distancia, intensidad);
}

// The glow E of the hit H (normal n) that reaches P: E with the cosine
// towards P and the attenuation of the way back, as a lit hit sends its light.
inline Punto ResplandorDesde(Punto P, Punto H, NormalTramo n, Punto E) {
    const Rumbo vista = RumboDe(P, H);
    const float c2 = IluConModulo(n.unidad, n.modulo, vista.u);
    const float g = static_cast<float>(double(c2) * AtenuacionLuz(vista.distancia));
    return Punto{E.x * g, E.y * g, E.z * g};
}

// A parent's colour: the sum of its sub-paths times 1/VECES, added unchanged
// to its own term (no colour, cosine or attenuation of the parent).
inline Punto Continuar(Punto suma, float inv, Punto propio) {
    return Punto{suma.x * inv + propio.x, suma.y * inv + propio.y, suma.z * inv + propio.z};
}

