// The sphere hierarchy's search with eight boxes to an instruction; built
// with AVX2 but without FMA or contraction, so its answers are the generic one's.
#include "scene/arbol_esferas_busqueda.h"

ChoqueEsfera EsferaMasCercaAvx2(Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido) {
    return bvh::BuscarEsfera(arbolEsferas, origen, d, mejor, indice, excluido);
}
