// Built with AVX2 but without FMA or contraction, so each lane makes the
// operations of the scalar search, rounded the same way.
#include "scene/interseccion_carriles.h"
#include "scene/interseccion_grupo.h"

void IntersecGrupoAvx2(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos) {
    IntersecSueltos<4>(rayos, n, indices, impactos);
}
