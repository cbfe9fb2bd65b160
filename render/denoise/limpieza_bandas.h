// The --denoised files' picture (limpieza.h, with the fit) made by bands of
// rows, so that the denoiser of a large picture holds a band's planes
// rather than the whole picture's: each band is denoised with the rows
// around it that its pixels read, so every pixel is the one the whole
// picture gives. A picture of one band is denoised once and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/denoise/limpieza.h"
#include "render/film/pelicula.h"

// The planes of a band, the rows around it included, are about this many
// bytes (88 a pixel): 8192 pixels wide, bands of 686 rows.
constexpr std::size_t BYTES_BANDA_LIMPIEZA = std::size_t{512} << 20;

// The bytes a band's planes take for pictures of ancho x alto.
std::size_t BytesDeBandaLimpia(int32_t ancho, int32_t alto, int32_t filasBanda = 0);

class LimpiezaPorBandas {
public:
    // Planes for pictures of ancho x alto, in bands of filasBanda rows (0:
    // as BYTES_BANDA_LIMPIEZA gives); false without the memory.
    bool Preparar(int32_t ancho, int32_t alto, int32_t filasBanda = 0);

    // The film to denoise next, read until the last row is asked for;
    // every band made is converted into imagen's 8-bit picture too.
    void Empezar(const Pelicula& p, int32_t pases, Pelicula& imagen);

    // Row y of the denoised mean (row 0 at the bottom), valid until the
    // next call; any order, though each band asked again is made again.
    const Punto* Fila(int32_t y);

    // Converts the bands not yet made into imagen.
    void Completar();

private:
    void Hacer(int32_t banda);

    Limpieza l_;
    int32_t ancho_ = 0, alto_ = 0, filasBanda_ = 0;
    const Pelicula* p_ = nullptr;
    Pelicula* imagen_ = nullptr;
    int32_t pases_ = 0;
    int32_t banda_ = -1;  // the one the planes hold
    std::vector<bool> volcada_;
};
