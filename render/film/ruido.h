// The noise estimate. Beside the sum of every sample a pixel keeps the sum of
// half of them, those of the passes of one class; the two means differ by
// about the error of the full mean, so no reference picture is needed.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "render/film/pelicula.h"

// Whether a pixel's sample number pase (from 1) adds to its half sum: the
// first, and the first half of each block [2^j, 2^(j+1)) of the indices
// pase - 1. With Sobol points the shuffle (sobol.h) sends each aligned block
// of indices onto another, so such halves are Sobol blocks of their own and
// the half's mean errs by about the same factor at every count. (The odd
// passes took one point of each aligned pair, the coarsest digit at random,
// and erred as independent draws do.) A pixel that stopped (below) goes by
// its own count, so its half holds PasesDeMitad(count) samples. The default
// mode draws independently, where any class would do, and uses the same.
constexpr bool PaseDeMitad(int32_t pase) {
    const uint32_t i = static_cast<uint32_t>(pase - 1);
    return i < 2 ? i == 0 : (i & (std::bit_floor(i) >> 1)) == 0;
}
constexpr int32_t PasesDeMitad(int32_t pases) {
    if (pases < 3) return pases > 0 ? 1 : 0;
    const int32_t bloque = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(pases - 1)));
    return bloque / 2 + std::min(pases - bloque, bloque / 2);
}

// A pixel's relative error: the mean of its channels' |full mean - half
// mean| over the square root of its mean brightness (plus 1e-4, so a black
// pixel is 0), times sqrt(h / (N - h)) for a half of h of the N samples
// (1 for an even split), which makes it the error of the full mean for
// independent draws. Times sqrt(brightness) it is about the absolute error
// of the mean; the root weighs a dark pixel's noise more, as the eye sees
// it. inversa: 1 / N; inversaMitad: 1 / h; 0 where h is N.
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
// so a pixel's samples come in whole aligned blocks of passes, and its half
// holds PasesDeMitad(its count) of them.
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
