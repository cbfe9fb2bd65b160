// The noise estimate. Beside the sum of every sample a pixel keeps the sum of
// half of them, those of the passes of one class; the two means differ by
// about the error of the full mean, so no reference picture is needed.
#pragma once

#include <cstdint>

#include "render/pelicula.h"

// Whether pass pase (from 1) adds to the half sum: the odd passes, whose
// Sobol index pase - 1 is even. The index shuffle (sobol.h) flips the lowest
// bit of each pair of indices by a hash of the higher ones, so the class is
// not held in one half of the pixel: within any 2^k aligned passes its
// points take every value of digits 1 to k - 1 in each dimension, as the
// other class's do. The default mode draws independently, where any class
// would do, and uses the same one.
constexpr bool PaseDeMitad(int32_t pase) { return pase % 2 != 0; }
constexpr int32_t PasesDeMitad(int32_t pases) { return pases / 2 + pases % 2; }

// A pixel's relative error: the mean of its channels' |full mean - half
// mean| over the square root of its mean brightness (plus 1e-4, so a black
// pixel is 0). Times sqrt(brightness) it is about the absolute error of the
// mean; the root weighs a dark pixel's noise more, as the eye sees it.
// inversa: 1 / the passes in the sum; inversaMitad: 1 / those in the half.
float ErrorDePixel(Punto suma, Punto mitad, double inversa, double inversaMitad);

// The whole picture's estimate: the mean of its pixels' errors, each by its
// own sample count (pases for a film that counted none; 2 at least), and the
// share of pixels at or above umbral.
struct Ruido {
    double error = 0.0;
    double activos = 1.0;
};
Ruido MedirRuido(const Pelicula& p, int32_t pases, double umbral);

// The estimate is trusted after this many passes.
constexpr int32_t PASES_MINIMOS_RUIDO = 16;

// --threads: pixels below the threshold stop taking samples. They are
// checked after every PASES_ENTRE_MARCAS passes from PASES_MINIMOS_PIXEL on,
// so a pixel's samples come in whole blocks of passes that start at an odd
// one, and its half holds PasesDeMitad(its count) of them.
constexpr int32_t PASES_ENTRE_MARCAS = 16;
constexpr int32_t PASES_MINIMOS_PIXEL = 32;
constexpr bool PaseDeMarcas(int32_t pase) { return pase >= PASES_MINIMOS_PIXEL && pase % PASES_ENTRE_MARCAS == 0; }

// Marks parado where a pixel and its eight neighbours (those in the picture)
// are all below umbral: a converged pixel next to one that is not is woken
// again. Marks the film desigual once any pixel stops. Returns how many
// pixels still take samples.
std::size_t MarcarParados(Pelicula& p, double umbral);

// The marks in force after pass pases of a resumed render: those of its last
// check. Between checks they show in the counts (a pixel that takes samples
// has taken every pass since the check); right after one they are made again.
std::size_t MarcasTrasReanudar(Pelicula& p, int32_t pases, double umbral);

// Every pixel took one more sample (the single render thread's whole pass).
void ContarPase(Pelicula& p);

// Whether some pixel's count is not pases.
bool MuestrasDesiguales(const Pelicula& p, int32_t pases);
