// The nearest object hit by a ray, over the whole scene.
#pragma once

#include <cstdint>

#include "scene/punto.h"

// The ray starts at origen and runs through objetivo and beyond. The hit
// point is written only when the result is true.
bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio);
bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2);

struct Escena;

// Index of the nearest object of e other than excluido (-1 excludes
// nothing), or -1. The caller's hit point changes only together with a hit.
int32_t Intersec(const Escena& e, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido);
