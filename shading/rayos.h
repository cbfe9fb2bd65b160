// Every ray the shading code traces goes through TrazarRayo, which counts it,
// so tests can check how many rays a shadow, a path or a shaded point costs
// (as the generator counts its draws).
#pragma once

#include <cstdint>

#include "scene/escena.h"
#include "scene/interseccion.h"

inline thread_local uint64_t RayosTrazados = 0;

inline int32_t TrazarRayo(const Escena& e, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    ++RayosTrazados;
    return Intersec(e, impacto, origen, objetivo, excluido);
}
