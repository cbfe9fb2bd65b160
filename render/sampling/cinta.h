// The default mode's draw source for samples traced together: the one
// generator's states laid out ahead, so that a point whose place in the
// pixel order is known reads its draws wherever it is shaded.
#pragma once

#include <cstdint>

#include "platform/aleatorio.h"

struct Cinta {
    // States held: enough for the default mode's widest window (trazado_lotes.cpp).
    static constexpr int32_t CAPACIDAD = 1 << 16;
    // estado[j] is the state after j draws, and draw j comes from estado[j + 1].
    uint32_t estado[CAPACIDAD + 1];
    int32_t largo = 0;
    void Empezar(uint32_t e) { estado[0] = e, largo = 0; }
    // Four steps at once from the fourth state on: four chains of
    // multiplications run side by side instead of one.
    void Asegurar(int32_t n) {
        constexpr uint32_t A = 1103515245u, C = 12345u;
        constexpr uint32_t A4 = A * A * A * A, C4 = C * (A * A * A + A * A + A + 1u);
        for (; largo < n && largo < 4; ++largo) estado[largo + 1] = SiguienteEstado(estado[largo]);
        for (; largo < n; ++largo) estado[largo + 1] = A4 * estado[largo - 3] + C4;
    }
    // Draw j, an integer from 0 to 32767.
    int32_t Entero(uint32_t j) const { return SorteoDe(estado[j + 1]); }
};
