// Global settings, set by the console dialogue before the render thread starts.
#pragma once

#include <cstdint>

extern int32_t RECU;    // depth of the indirect paths
extern int32_t VECES;   // 0 = ray tracing, otherwise paths per shading point
extern int32_t NSOM;    // shadow samples per shading point
extern int32_t ESCENA;  // 0 = mirrors scene, any other = diffuse scene
