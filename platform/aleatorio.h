// The program's random generators: the portable linear congruential
// generator of the C standard's example, so a seed gives the same picture on
// every machine (the C library's rand() range differs between platforms).
#pragma once

#include <cstdint>

struct Generador {
    uint32_t estado = 1;
    uint64_t sorteos = 0;  // draws made so far; lets tests check the draw order
};

// The one generator of the single-threaded render.
inline Generador generador;

// Where this thread draws from: the one generator, unless a render worker
// points it at its row's own.
inline constinit thread_local Generador* generadorActivo = &generador;

inline void SembrarAleatorio(uint32_t semilla) { generador.estado = semilla; }

// One step of the generator, and the draw that the new state gives.
inline uint32_t SiguienteEstado(uint32_t estado) { return estado * 1103515245u + 12345u; }
inline int32_t SorteoDe(uint32_t estado) { return static_cast<int32_t>((estado / 65536u) % 32768u); }
inline int32_t PasoAleatorio(uint32_t& estado) {
    estado = SiguienteEstado(estado);
    return SorteoDe(estado);
}

// An integer from 0 to 32767.
inline int32_t Aleatorio() {
    Generador& g = *generadorActivo;
    ++g.sorteos;
    return PasoAleatorio(g.estado);
}

// A value in [0, 1].
inline double AleatorioUnidad() { return Aleatorio() / 32767.0; }

// splitmix64's finaliser: every input bit reaches every output bit.
inline uint64_t Dispersar64(uint64_t x) {
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}
