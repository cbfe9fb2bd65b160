#include "scene/interseccion.h"

#include "scene/interseccion_tabla.h"

bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio) {
    return ChocaEsfera(impacto, origen, VectorDirector(origen, objetivo), centro, double(radio) * radio);
}

bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2) {
    return ChocaPlano(impacto, origen, VectorDirector(origen, objetivo), punto, NormalDePlano(dir1, dir2));
}

namespace {

const bool conAvx2 = HayAvx2();

}  // namespace

int32_t Intersec(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
#if ZORV_CON_AVX2
    if (conAvx2) return IntersecAvx2(impacto, origen, objetivo, excluido);
#endif
    return IntersecEscalar(impacto, origen, objetivo, excluido);
}
