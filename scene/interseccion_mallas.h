// The meshes' share of the nearest-object search, after the object table's:
// the one hook of the scalar search and of the lane search.
#pragma once

#include <cstdint>

#include "scene/punto.h"

// indice -1: no triangle is nearer than mejor.
struct ChoqueMalla {
    int32_t indice;
    Punto impacto;
};

// The nearest triangle along the unit direction d whose hit point's distance
// from origen, narrowed as the table's are, is below mejor (the table's
// nearest, DISTANCIA_MAXIMA for none), other than object excluido.
ChoqueMalla MallaMasCerca(Punto origen, Punto d, float mejor, int32_t excluido);
