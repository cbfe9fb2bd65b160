// A crew of threads, one per core, for work outside the passes (the
// denoiser): rows of a picture shared out in small bands. Started at its
// first use and kept; one job at a time, whoever asks.
#pragma once

#include <cstdint>

// f(datos, y0, y1) over rows 0 .. filas - 1, in bands, on every core; the
// caller works too and returns when every band is done.
void EnParalelo(int32_t filas, void (*f)(void* datos, int32_t y0, int32_t y1), void* datos);

// Threads in the crew besides the caller (0 when the system gave none).
int32_t HilosDeLaCuadrilla();
