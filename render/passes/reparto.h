// Passes shared out among worker threads, tile by tile (teselas.h). Each shaded point of
// each sample draws from its own generator, seeded from the start-up seed,
// the pass, the pixel and the point's place in its sample (sorteos.h), so the
// picture depends on the seed alone: not on the number of workers, nor on
// which of them renders which tile, nor on how the samples share packets.
#pragma once

#include <cstdint>

#include "render/passes/corrida.h"

constexpr int32_t MAX_TRABAJADORES = 256;

// Readies the workers once, for every pass to come; at most MAX_TRABAJADORES.
// The thread that calls RayTracingRepartido is one of them, so n - 1 threads
// are started. Returns how many are ready: fewer than asked when the system
// refuses more threads (the picture is the same with any number), 0 when not
// even the caller's workspace could be had.
int32_t IniciarReparto(int32_t trabajadores);

// How many workers are ready; 0 means the single-threaded render.
int32_t TrabajadoresDelReparto();

// One pass of the render into its film's sums, like RayTracing, with each
// tile converted (divided by TOTAL + 1) as soon as it is finished, with the
// draws of pass number pase (TOTAL but in a part of a split render, which
// starts its sums, and TOTAL, anew: tramos.h). Progress is printed as by
// RayTracing. False when a stop interrupted it.
bool RayTracingRepartido(Corrida& c, int32_t pase);

// Ends and joins the workers. Safe to call when none run.
void TerminarReparto();
