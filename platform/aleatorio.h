// The program's one random generator: the portable linear congruential
// generator of the C standard's example, so a seed gives the same picture on
// every machine (the C library's rand() range differs between platforms).
#pragma once

#include <cstdint>

struct Generador {
    uint32_t estado = 1;
    uint64_t sorteos = 0;  // draws made so far; lets tests check the draw order
};

// Used only by the render thread.
inline Generador generador;

inline void SembrarAleatorio(uint32_t semilla) { generador.estado = semilla; }

// An integer from 0 to 32767.
inline int32_t Aleatorio() {
    generador.estado = generador.estado * 1103515245u + 12345u;
    ++generador.sorteos;
    return static_cast<int32_t>((generador.estado / 65536u) % 32768u);
}

// A value in [0, 1].
inline double AleatorioUnidad() { return Aleatorio() / 32767.0; }
