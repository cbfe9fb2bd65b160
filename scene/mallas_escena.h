// The scene's meshes as the search and the shading read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/bvh.h"
#include "scene/malla.h"
#include "scene/objeto.h"

struct MallasEscena {
    std::vector<Punto> vertices, normales;
    std::vector<Cara> caras;         // indexing the lists above
    std::vector<uint8_t> material;   // per face, into objetos
    std::vector<Objeto> objetos;     // one per distinct material
    Bvh bvh;
    bool cambiada = false;           // since the hierarchy was built
    std::string error;               // of the last build
};
