// Passes shared out among worker threads, tile by tile (teselas.h). Each shaded point of
// each sample draws from its own generator, seeded from the start-up seed,
// the pass, the pixel and the point's place in its sample (sorteos.h), so the
// picture depends on the seed alone: not on the number of workers, nor on
// which of them renders which tile, nor on how the samples share packets.
#pragma once

#include <cstdint>

#include "render/film/pelicula.h"
#include "render/kernel/taller.h"

constexpr int32_t MAX_TRABAJADORES = 256;

// Where the samples draw from; set before the workers start.
extern Muestreo muestreoRepartido;

// Readies the workers once, for every pass to come; at most MAX_TRABAJADORES.
// The thread that calls RayTracingRepartido is one of them, so n - 1 threads
// are started. Returns how many are ready: fewer than asked when the system
// refuses more threads (the picture is the same with any number), 0 when not
// even the caller's workspace could be had.
int32_t IniciarReparto(int32_t trabajadores);

// How many workers are ready; 0 means the single-threaded render.
int32_t TrabajadoresDelReparto();

// One pass into the film's sums, like RayTracing, with each tile converted
// (divided by TOTAL + 1) as soon as it is finished. Progress is printed as
// by RayTracing. False when a stop interrupted it.
bool RayTracingRepartido(Pelicula& p);
// The same with the draws of pass number pase, which is TOTAL above; a part
// of a split render (tramos.h) starts its sums, and TOTAL, anew.
bool RayTracingRepartido(Pelicula& p, int32_t pase);

// Ends and joins the workers. Safe to call when none run.
void TerminarReparto();
