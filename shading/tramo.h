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
inline NormalTramo NormalDelImpacto(const Escena& e, const Objeto& o, int32_t indice, Punto H) {
    if (o.tipo == TIPO_TRIANGULO) [[unlikely]] {
        const Punto u = NormalDeTriangulo(e.mallas, indice, H);
        return NormalTramo{u, ModuloVector(u)};
    }
    return NormalDelImpactoDeTabla(o, indice, H);
}

// The light of light l that the hit H (normal n), lit by it, sends back
// towards P, per unit of colour (FactorDesdeC).
inline float FactorDesde(const Escena& e, Punto P, Punto H, NormalTramo n, int32_t l = 0) {
    return static_cast<float>(FactorDesdeC(Uno(e.luces[l].posicion), Uno(P), Uno(H), Uno(n.unidad), double(n.modulo),
                                           PrepararAtenuacionC<double>(e.constantes, e.luces[l].intensidad)));
}

// The glow E of the hit H (normal n) that reaches P (ResplandorDesdeC).
inline Punto ResplandorDesde(const Escena& e, Punto P, Punto H, NormalTramo n, Punto E) {
    return APunto(ResplandorDesdeC(Uno(P), Uno(H), Uno(n.unidad), double(n.modulo), Uno(E),
                                   PrepararAtenuacionC<double>(e.constantes, 1.0)));
}

// A parent's colour (ContinuarC).
inline Punto Continuar(Punto suma, float inv, Punto propio) {
    return APunto(ContinuarC(Uno(suma), double(inv), Uno(propio)));
}
