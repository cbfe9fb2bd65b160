// The render's film at the built-in scenes' size, for the benchmarks.
#pragma once

#include <string>

#include "render/film/pelicula.h"

constexpr int32_t ANCHO = 800;
constexpr int32_t ALTO = 600;

// Black, with the backup of the sums when asked; false without the memory.
inline bool PrepararPelicula(bool conRespaldo = false) {
    std::string error;
    return CrearPelicula(pelicula, ANCHO, ALTO, CanalesPelicula{true, conRespaldo}, error);
}
