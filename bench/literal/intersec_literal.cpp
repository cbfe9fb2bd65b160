// The plain search in place of the fast one, for the baseline benchmark
// binary: the same renderer, every search done step by step.
#include "interseccion_literal.h"
#include "scene/interseccion.h"

void PrepararObjetos() {}  // the plain search reads objetos itself

int32_t Intersec(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    return IntersecLiteral(impacto, origen, objetivo, excluido);
}
