// Where a shared-out pass draws from. Every shaded point of every sample has
// a generator of its own, started from a state mixed from the seed, the pass,
// the pixel and the point's place in the sample's tree of rays, so a draw
// depends on nothing else: not on the threads, nor on which samples share a
// packet, nor on the order in which the points are shaded.
#pragma once

#include <cstdint>

#include "platform/aleatorio.h"

// A point's place in its sample's tree: the primary hit is 1, and the hits of
// the reflected and refracted rays from point n are 2n and 2n + 1. Four
// levels of shading keep every place below 16.
constexpr uint32_t NODO_PRIMARIO = 1;
inline uint32_t NodoReflejado(uint32_t nodo) { return 2 * nodo; }
inline uint32_t NodoRefractado(uint32_t nodo) { return 2 * nodo + 1; }

// The generator of the shadow samples of light l > 0 at point nodo: a place
// of its own beyond the tree's, so the point's own draws stay those of the
// first light and its paths.
inline uint32_t NodoDeLuz(uint32_t nodo, int32_t l) { return nodo + 16u * static_cast<uint32_t>(l); }

inline uint64_t ClaveDePase(uint32_t semilla, int32_t pase) {
    return Dispersar64(Dispersar64(semilla) ^ static_cast<uint32_t>(pase));
}

// pixel = y * the film's width + x.
inline uint64_t ClaveDePixel(uint64_t clavePase, int32_t pixel) {
    return Dispersar64(clavePase ^ static_cast<uint32_t>(pixel));
}

// The start state of the generator of point nodo. The primary point's
// generator also makes the sample's two jitter draws, first.
inline uint32_t SemillaDeNodo(uint64_t clavePixel, uint32_t nodo) {
    return static_cast<uint32_t>(Dispersar64(clavePixel ^ (uint64_t{nodo} << 32)) >> 32);
}

// The scrambled Sobol points (sobol.h) of a pixel are keyed by the seed and
// the pixel alone: the pass is the point's index.
inline uint64_t ClaveSobol(uint32_t semilla) { return Dispersar64(Dispersar64(semilla) ^ (uint64_t{1} << 40)); }

inline uint32_t ClaveSobolDePixel(uint64_t claveSobol, int32_t pixel) {
    return static_cast<uint32_t>(ClaveDePixel(claveSobol, pixel) >> 32);
}

// A physical scene's sample of a pixel in a pass: its key alone makes its
// draws, in either mode.
inline uint64_t ClaveFisica(uint32_t semilla, int32_t pase, int32_t pixel) {
    return ClaveDePixel(ClaveDePase(semilla ^ 0x5a3c96e1u, pase), pixel);
}

// One draw in [0, 1], as AleatorioUnidad makes it.
inline double SorteoUnidad(uint32_t& estado) { return PasoAleatorio(estado) / 32767.0; }
