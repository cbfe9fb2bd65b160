/*
 * Scalar ray tests: one sphere, one plane, or the whole scene. The scene search goes through the
 * table first, then hands its hit to the search of the hierarchies, if there are any, as the one
 * to beat.
 */
#include "scene/interseccion.h"

#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/interseccion_mallas.h"
#include "scene/interseccion_tabla.h"

bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio) {
    // Squared in double, where a float's square is exact.
    return ChocaEsfera(impacto, origen, VectorDirector(origen, objetivo), centro, double(radio) * radio);
}

bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2) {
    return ChocaPlano(impacto, origen, VectorDirector(origen, objetivo), punto, NormalDePlano(dir1, dir2));
}

int32_t Intersec(const Escena& e, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    const int32_t i = IntersecEscalar(e.tabla, impacto, origen, objetivo, excluido);
    if (!e.tabla.conArboles) [[likely]] return i;
    return ArbolesMasCerca(e, impacto, origen, VectorDirector(origen, objetivo), i, excluido);
}
