// The hierarchy's search with eight boxes to an instruction; built with
// AVX2 but without FMA or contraction, so its answers are the generic one's.
#include "scene/bvh_busqueda.h"

ChoqueTriangulo IntersecBvhAvx2(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    return bvh::Buscar(b, o, d, tMax, excluido);
}
