/*
 * Sends groups of independent rays to a search build picked once, during static initialisation,
 * from what the processor supports, so calls repeat no check.
 */
#include "scene/interseccion_grupo.h"

#include "scene/interseccion_carriles.h"

void IntersecGrupoBase(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos) {
    IntersecSueltos<4>(rayos, n, indices, impactos);
}

namespace {

const auto buscarGrupo =
#if ZORV_CON_AVX2
    HayAvx2() ? IntersecGrupoAvx2 :
#endif
              IntersecGrupoBase;

}  // namespace

void IntersecGrupo(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos) {
    buscarGrupo(rayos, n, indices, impactos);
}
