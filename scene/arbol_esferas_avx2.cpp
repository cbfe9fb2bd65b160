// The sphere hierarchy's search with eight boxes to an instruction; built
// with AVX2 but without FMA or contraction, so its answers are the generic one's.
#include "scene/arbol_esferas_busqueda.h"

ChoqueEsfera EsferaMasCercaAvx2(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido) {
    return bvh::BuscarEsfera(a, origen, d, mejor, indice, excluido);
}
