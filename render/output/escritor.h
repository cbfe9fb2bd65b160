// The writer thread: snapshots are encoded and written durably off the
// render thread, from a copy, so rendering never waits for the disk. At most
// one snapshot waits behind the one being written; a newer one replaces it,
// since it would overwrite the same files a moment later.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/checkpoint/punto_control.h"
#include "render/film/pelicula.h"
#include "render/output/formatos.h"

struct Destino {
    std::string nombre;
    Formato formato;
    bool limpia = false;  // it gets the denoised picture (limpieza.h) of the same pass
};

// The writer keeps two copies of the film, so that a snapshot never waits
// for the write of the one before, unless the film is larger than this:
// then one, and a snapshot waits (a picture of 4096 x 4096 or less has two).
constexpr std::size_t CELDAS_DOS_COPIAS = std::size_t{4096} * 4096;
inline bool ConDosCopias(int32_t ancho, int32_t alto) {
    return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto) <= CELDAS_DOS_COPIAS;
}

// Starts the writer thread, with its copies of films of p's size, now
// rather than at the first snapshot, so that it has its memory before the
// render workers take theirs. False if it cannot: snapshots are then written
// by the render thread itself.
bool IniciarEscritor(const Pelicula& p);

// Render thread: copies the film's picture (and its sums, when an EXR or a
// denoised picture is among the files) and returns at once.
void EntregarFotos(const std::vector<Destino>& destinos, const Pelicula& p, const PuntoControl& estado);

// Waits until everything handed over is on disk, or has failed.
void EsperarEscritor();

// One line per file that could not be written since the last call, without
// its newline; empty when all went well.
std::vector<std::string> TomarFallos();

// The files whose latest write failed, in the order they failed.
std::vector<std::string> FicherosSinGuardar();
