// The renderer written the plain way: each step as the design lists it, the
// search over every object for every ray, no table prepared with the scene,
// no step skipped where its result cannot matter. It is the baseline that the
// benchmarks measure the program against, and the reference that the tests
// hold the program's passes to, bit for bit: its arithmetic (wider
// intermediates, narrowing where a value is stored) and its answers in the
// degenerate cases are the program's own.
#pragma once

#include <cstdint>

#include "render/film/pelicula.h"
#include "scene/punto.h"

namespace literal {

// One pass into the film's sums, drawing from the program's generator in the
// one-pixel-at-a-time order. Prints nothing and leaves TOTAL alone.
void RayTracing(Pelicula& p);

Punto Sombrear(int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen);

}  // namespace literal
