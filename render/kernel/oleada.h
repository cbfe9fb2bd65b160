// The samples of a shared-out pass traced many at once (oleada_carriles.h),
// in packets of PAQUETE rays, with AVX2 where the CPU has it; the generic
// build performs the very same operations, so the colours are the same bits.
#pragma once

#include <cstdint>

#include "render/kernel/taller.h"

// Rays per packet in the program.
constexpr int32_t PAQUETE = 8;

// The pass's inputs from the scene and the settings; the samples draw from
// generators keyed by semilla, pase and the pixel of a film ancho wide, or
// from the Sobol points of index pase - 1 keyed by semilla and the pixel.
void PrepararPaseOleada(PaseOleada& p, const Escena& e, uint32_t semilla, int32_t pase, int32_t ancho,
                        Muestreo muestreo = Muestreo::aleatorio);

// The workspace of one worker, with its tables cleared; nullptr when there
// is no memory for it.
Taller* NuevoTaller();
void LimpiarTaller(Taller& t);  // as new: for a render of another scene

// Samples 0 .. n - 1 (n <= LOTE), sample k being pixel (x0 + k % ancho,
// y + k / ancho), in packets of PAQUETE rays: hay[k] tells whether the
// primary ray of sample k met anything, and then colores[k] is its colour.
// False when a stop came first.
bool TrazarLoteOleada(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t n,
                      Punto* colores, bool* hay);

// The same with packets of carriles rays (1, 2, 4 or 8), in one build or
// the other; the choice changes no bit.
bool TrazarLoteBase(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho,
                    int32_t n, Punto* colores, bool* hay);
bool TrazarLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho,
                    int32_t n, Punto* colores, bool* hay);

// The default mode's halves of a batch, with its tape between them: the
// trees of samples primera .. primera + n - 1 (pixels x0 .. x0 + n - 1 of
// row y) as a new window after those before (none when primera is 0); and
// once each point's place on the tape is set, the colours of all windows'
// samples. False when a stop came first.
void ArbolesOleada(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t primera, int32_t n, bool* hay);
bool SombrearOleada(Taller& t, const PaseOleada& p, Punto* colores);
void ArbolesLoteBase(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t primera,
                     int32_t n, bool* hay);
void ArbolesLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t primera,
                     int32_t n, bool* hay);
bool SombrearLoteBase(int32_t carriles, Taller& t, const PaseOleada& p, Punto* colores);
bool SombrearLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, Punto* colores);
