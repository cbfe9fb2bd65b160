// The films a checkpoint is read into by the fuzz targets: the built-in
// scenes' size, where every header is checked, and a small one, whose whole
// checkpoints are small enough for the fuzzer to change their rows too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/checkpoint/punto_control.h"
#include "render/film/pelicula.h"

struct TamanoFuzz {
    int32_t ancho, alto;
};
inline constexpr TamanoFuzz TAMANOS_FUZZ[] = {{800, 600}, {4, 3}};
// A mark in the sums that a refused file must leave.
inline constexpr unsigned char MARCA_FUZZ = 0x5a;

// Made once per target and size, marked: a fresh 800 x 600 film per input
// would cost more than the reading itself.
// Two of each size, for the two readers of the differential target.
inline Pelicula& PeliculaFuzz(std::size_t tamano, int cual = 0) {
    static Pelicula peliculas[2][std::size(TAMANOS_FUZZ)];
    Pelicula& p = peliculas[cual][tamano];
    if (!p.suma) {
        const TamanoFuzz t = TAMANOS_FUZZ[tamano];
        std::string error;
        if (!CrearPelicula(p, t.ancho, t.alto, CanalesPelicula{false, false}, error)) std::abort();
        std::memset(p.suma.datos.get(), MARCA_FUZZ, p.Celdas() * sizeof(Punto));
    }
    return p;
}

// The first and last bytes of the sums: what a reader writes, it writes whole.
inline bool SumasMarcadas(const Pelicula& p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p.suma.datos.get());
    const std::size_t n = p.Celdas() * sizeof(Punto), borde = std::min<std::size_t>(n, 64);
    for (std::size_t i = 0; i < borde; ++i)
        if (b[i] != MARCA_FUZZ || b[n - 1 - i] != MARCA_FUZZ) return false;
    return true;
}

inline void MarcarOtraVez(Pelicula& p) { std::memset(p.suma.datos.get(), MARCA_FUZZ, p.Celdas() * sizeof(Punto)); }

// What every reader promises: a refusal gives one line of reason and leaves
// the sums alone; an acceptance is of at least one whole pass.
inline void ComprobarLectura(bool leido, const PuntoControl& e, const Pelicula& p, const std::string& error) {
    if (!leido && (error.empty() || error.find('\n') != std::string::npos || !SumasMarcadas(p))) __builtin_trap();
    if (leido && e.pases < 1) __builtin_trap();
}

// One reader on any bytes, into each film in turn.
template <class Lector>
int LeerEnCadaPelicula(const uint8_t* datos, std::size_t n, Lector leer) {
    const std::vector<unsigned char> bytes(datos, datos + n);
    for (std::size_t t = 0; t < std::size(TAMANOS_FUZZ); ++t) {
        Pelicula& p = PeliculaFuzz(t);
        PuntoControl e;
        std::string error;
        const bool leido = leer(bytes, e, p, error);
        ComprobarLectura(leido, e, p, error);
        if (leido) MarcarOtraVez(p);
    }
    return 0;
}
