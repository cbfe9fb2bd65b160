// The physical model's draws: each one a hash of the sample's key and the
// draw's own number, so a sample is the same whichever thread, packet or
// order makes it. A bounce's draws have numbers of their own, so that a
// decision at one bounce never takes another's.
#pragma once

#include <cstdint>

#include "platform/aleatorio.h"

enum DrawFisico : uint32_t {
    DRAW_JITTER_X = 0,
    DRAW_JITTER_Y = 1,
    DRAW_LUZ = 0,  // per bounce: which light
    DRAW_LUZ_U = 1,
    DRAW_LUZ_V = 2,
    DRAW_LOBULO = 3,
    DRAW_BSDF_U = 4,
    DRAW_BSDF_V = 5,
    DRAW_RULETA = 6,
    DRAWS_POR_REBOTE = 8,
};

struct SorteoFisico {
    uint64_t clave;  // the sample's

    // In [0, 1).
    double Sorteo(uint32_t numero) const {
        return static_cast<double>(Dispersar64(clave ^ (uint64_t{numero} * 0xd1b54a32d192ed03u)) >> 11) * 0x1p-53;
    }
    double DelRebote(int32_t rebote, uint32_t cual) const {
        return Sorteo(2u + static_cast<uint32_t>(rebote) * DRAWS_POR_REBOTE + cual);
    }
};
