// The bounded objects' hierarchy's search with eight boxes to an
// instruction; built with AVX2 but without FMA or contraction, so its
// answers are the generic one's.
#include "scene/arbol_acotados_busqueda.h"

ChoqueArbol AcotadoMasCercaAvx2(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                int32_t excluido) {
    return bvh::BuscarAcotado(a, origen, d, mejor, indice, excluido);
}
