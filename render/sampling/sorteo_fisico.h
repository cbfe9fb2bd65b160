// The physical model's draws. Each decision of each bounce is a group of its
// own: with the Sobol sampler its draws are one scrambled Sobol point of the
// pixel, indexed by the pass, so a pixel's samples of that decision are
// stratified over the passes; with the random one they are hashes. Either
// way a draw depends on the seed, the pixel, the pass and the decision
// alone, not on the thread, the packet or the order of the work.
#pragma once

#include <cstdint>

#include "platform/aleatorio.h"
#include "render/sampling/sobol.h"
#include "render/sampling/sorteos.h"

enum GrupoFisico : uint32_t { GRUPO_F_JITTER = 0, GRUPO_F_LUZ = 1, GRUPO_F_BSDF = 2, GRUPO_F_RULETA = 3 };

struct SorteoFisico {
    uint64_t clave = 0;      // the sample's: seed, pass, pixel
    uint32_t claveSobol = 0;  // the pixel's (ClaveSobolDePixel)
    uint32_t pase = 0;        // from 0
    bool sobol = true;

    // Draws d = 0 .. n - 1 of a decision at a bounce, in [0, 1). A Sobol
    // coordinate has 15 bits; a hash fills the ones below, within its stratum.
    void Grupo(int32_t rebote, GrupoFisico grupo, int n, double* u) const {
        const uint64_t g = clave ^ (uint64_t{static_cast<uint32_t>(rebote)} << 40) ^ (uint64_t{grupo} << 56);
        if (!sobol) {
            for (int d = 0; d < n; ++d) u[d] = Hash(g, d);
            return;
        }
        uint32_t s[DIMENSIONES_SOBOL];
        SorteosSobol<uint32_t, uint32_t, uint32_t>(claveSobol, static_cast<uint32_t>(rebote), grupo, 0u, pase, n, s);
        for (int d = 0; d < n; ++d) u[d] = (static_cast<double>(s[d]) + Hash(g, d)) * (1.0 / 32768.0);
    }

    static SorteoFisico De(uint32_t semilla, int32_t pase, int32_t pixel, bool sobol) {
        return SorteoFisico{ClaveFisica(semilla, pase, pixel), ClaveSobolDePixel(ClaveSobol(semilla), pixel),
                            static_cast<uint32_t>(pase - 1), sobol};
    }

private:
    static double Hash(uint64_t g, int d) {
        return static_cast<double>(Dispersar64(g ^ (uint64_t(d + 1) * 0xd1b54a32d192ed03u)) >> 11) * 0x1p-53;
    }
};
