// What a physical scene file adds to a scene: how its picture is shown, the
// limits of its paths and the environment about it.
#pragma once

#include <cstdint>
#include <string>

#include "scene/punto.h"

struct EntornoPedido {
    Punto color{};        // where no file is named
    std::string fichero;  // an equirectangular .exr or .hdr, as the scene file names it
    float fuerza = 1.0f;  // multiplies the file's radiance
    Punto grados{};       // turns about x, then y, then z
};

struct AjustesFisicos {
    bool activa = false;  // "shading": "physical"
    float exposicion = 0.0f;  // stops, for the 8-bit pictures
    int32_t maxProfundidad = 64;
    int32_t profundidadRuleta = 3;
    EntornoPedido entorno;
    // The look_at camera's turn of directions, row by row: a world direction
    // d is (fila[0]·d, fila[1]·d, fila[2]·d) in the frame the scene is moved to.
    double giro[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
