// A procedural mesh: a sphere of latitude and longitude bands, for tests,
// benchmarks and example scenes.
#pragma once

#include <cstdint>

#include "scene/malla.h"

// About 4 × bandas² triangles, counter-clockwise seen from outside; with
// suave its vertex normals point outward, otherwise its faces are flat.
Malla MallaEsfera(Punto centro, float radio, int32_t bandas, Material material, bool suave);
