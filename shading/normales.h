// Unit normals at a hit point. A plane's stored normal is the same at every
// point, so its normalisation is kept per object and redone only when the
// stored bits change (a test or a scene builder rewrites the table).
#pragma once

#include <bit>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"

struct NormalGuardada {
    uint32_t clave[3];  // the stored normal's bits
    Punto unidad;       // NormalizarVector of it
    float modulo;       // ModuloVector(unidad)
};

// Zero bits are the key of (0, 0, 0), whose normalisation is (0, 0, 0) of
// length 0: an untouched entry is already right. Planes whose indices share
// an entry take turns in it: kept small, as every thread holds the table.
constexpr int32_t NORMALES_GUARDADAS = MAX_PLANOS;
static_assert((NORMALES_GUARDADAS & (NORMALES_GUARDADAS - 1)) == 0);
inline thread_local NormalGuardada normalesGuardadas[NORMALES_GUARDADAS];

inline const NormalGuardada& UnidadDelPlano(int32_t indice, Punto normal) {
    NormalGuardada& g = normalesGuardadas[indice & (NORMALES_GUARDADAS - 1)];
    const uint32_t x = std::bit_cast<uint32_t>(normal.x), y = std::bit_cast<uint32_t>(normal.y),
                   z = std::bit_cast<uint32_t>(normal.z);
    if (g.clave[0] != x || g.clave[1] != y || g.clave[2] != z) [[unlikely]] {
        const Punto u = NormalizarVector(normal);
        g = NormalGuardada{{x, y, z}, u, ModuloVector(u)};
    }
    return g;
}
