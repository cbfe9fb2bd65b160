// The lights and the scene's constants of light. Their numbers are
// 32-bit floats held widened, so that the shading takes them as it took the
// literals they replace.
#pragma once

#include <cstdint>

#include "scene/punto.h"

// The lights, in their order: the first is at LuzPos in the built-in
// scenes, and a scene file may add others. Each has its own shadow samples
// and light factor.
constexpr int32_t MAX_LUCES = 16;
constexpr double ARISTA_CUBO = 30.0;  // of a light's soft-shadow cube

// A light of any kind (scene/luces.h). The described point light has the
// first three fields; the physical model's lights have a colour, and a
// distant one a direction and the angle of its disc.
struct Luz {
    Punto posicion;
    double intensidad;  // multiplies its light factor
    double arista;      // edge of the cube its shadow samples fill; 0 is a hard shadow
    int32_t tipo = 0;   // its kind: the first of the list, the point light, unless set
    Punto color{};      // W/sr of a point, W/m² of a distant light
    Punto direccion{};  // the way a distant light's light travels, unit
    float grados = 0.0f;  // the angle a distant light's disc subtends
};

constexpr Luz LUZ_POR_DEFECTO{Punto{0.0f, 0.0f, 0.0f}, 1.0, ARISTA_CUBO};

// The scene's constants of light.
struct ConstantesLuz {
    double ambiente;       // added once to the diffuse level of every shaded point
    double atenuacion[3];  // a light's distance d weighs 1 / (k0 + k1 d + k2 d²)
};

constexpr ConstantesLuz CONSTANTES_POR_DEFECTO{0.0, {1.0, 0.0, double(0.0000001f)}};
