// What a light's sample gives a shaded point: the direction towards it, the
// radiance that arrives, the pdf in solid angle (none for a point or a
// distant light of no disc: delta), and how far the light lies.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/vector_doble.h"

struct MuestraLuz {
    V3 wi, radiancia;
    double pdf = 0.0;
    double distancia = INFINITY;
    int32_t objeto = -1;  // the glowing object sampled, whose hit is no shadow
    bool delta = false;
};
