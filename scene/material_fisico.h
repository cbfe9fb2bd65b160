// A physical material: glTF 2.0's metallic-roughness parameters, as a scene
// file or an asset gives them.
#pragma once

#include "scene/vector_doble.h"

struct MaterialFisico {
    V3 base{0.8, 0.8, 0.8};   // linear base colour
    double metalico = 0.0;    // 0 dielectric, 1 metal
    double rugosidad = 0.5;   // perceptual; the GGX alpha is its square
    double ior = 1.5;
    double transmision = 0.0;  // 1: the dielectric part is all rough glass
    V3 emision{};              // emitted radiance: emission times its strength
};
