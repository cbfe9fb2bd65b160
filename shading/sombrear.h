// The colour a ray sees where it meets an object.
#pragma once

#include <cstdint>

#include "scene/punto.h"

struct Escena;

Punto Sombrear(const Escena& e, int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen);
