// The checkpoint without OpenEXR, for a build that has no OpenEXR (Windows):
// uncompressed scanlines are simple enough to write and read by hand, and
// byte for byte as OpenEXR writes them, so a checkpoint made by either
// resumes with the other (the tests hold the two together where both exist).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/fichero.h"
#include "render/checkpoint/punto_control.h"

// As BytesExr and LeerExr, with the same verdicts in the same words.
bool BytesExrCrudo(const PuntoControl& estado, const Pelicula& p, std::vector<unsigned char>& bytes,
                   int32_t version = 0);
bool LeerExrCrudo(const std::vector<unsigned char>& bytes, PuntoControl& estado, Pelicula& p, std::string& error);

// A plain picture, no checkpoint: the float channels R, G and B of media
// (row-major, y * ancho + x, row 0 at the bottom), uncompressed scanlines
// from the top, as OpenEXR writes them. Both systems write it with this.
void BytesExrColor(const Punto* media, int32_t ancho, int32_t alto, std::vector<unsigned char>& bytes);

// The same two files made as they are written, a band of rows at a time,
// without a copy of the whole: the bytes of BytesExrCrudo and BytesExrColor.
// 0, or the first code poner returned. A band is about bytesBanda: the film
// is column-major, so a band is read as one short run of each column.
constexpr std::size_t BYTES_BANDA_EXR = std::size_t{16} << 20;
int EscribirExrPorFilas(const PuntoControl& estado, const Pelicula& p, const PonerBytes& poner, int32_t version = 0,
                        std::size_t bytesBanda = BYTES_BANDA_EXR);
int EscribirExrColorPorFilas(const Punto* media, int32_t ancho, int32_t alto, const PonerBytes& poner);
// The same from rows asked for one at a time, from the top: fila(y) is row
// y (row 0 at the bottom), read before the next is asked for.
using FilaDeColor = std::function<const Punto*(int32_t y)>;
int EscribirExrColorPorFilas(const FilaDeColor& fila, int32_t ancho, int32_t alto, const PonerBytes& poner);
