// Several independent rays searched together, in the lanes of one search
// (see interseccion_carriles.h): the same answers as one Intersec per ray.
#pragma once

#include <cstdint>

#include "scene/punto.h"

struct RayoSuelto {
    Punto origen;
    Punto objetivo;
    int32_t excluido;  // -1 excludes nothing
};

// For each of the n rays, indices[k] = Intersec(impactos[k], origen, objetivo,
// excluido); impactos[k] is written only where indices[k] is 0 or more.
// The rays go four at a time.
void IntersecGrupo(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos);

// The two builds of it; IntersecGrupo picks one at start-up.
void IntersecGrupoBase(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos);
#if ZORV_CON_AVX2
void IntersecGrupoAvx2(const RayoSuelto* rayos, int32_t n, int32_t* indices, Punto* impactos);
#endif
