// The benchmarks' render: its scene, and its film at the built-in scenes'
// size.
#pragma once

#include <string>

#include "render/film/pelicula.h"
#include "render/passes/corrida.h"
#include "scene/escena.h"

constexpr int32_t ANCHO = 800;
constexpr int32_t ALTO = 600;

inline Escena escena;
inline Pelicula pelicula;
inline Corrida corrida;

// Black, with the backup of the sums when asked; false without the memory.
inline bool PrepararPelicula(bool conRespaldo = false) {
    std::string error;
    corrida.escena = &escena;
    corrida.pelicula = &pelicula;
    return CrearPelicula(pelicula, ANCHO, ALTO, CanalesPelicula{true, conRespaldo}, error);
}
