// The snapshot formats, each made in memory from the converted picture, so
// that one durable write serves them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/film/pelicula.h"

enum class Formato { Ppm, Png, Exr };

// By the extension, in any letter case; false for any other.
bool FormatoDeNombre(const std::string& nombre, Formato& formato);

// The film's 8-bit picture as a raw-byte PPM: "P6 800 600 255\n" (its
// size), then the rows from the top; BytesDePpm bytes long.
std::size_t BytesDePpm(int32_t ancho, int32_t alto);
void BytesPpm(const Pelicula& p, std::vector<unsigned char>& bytes);

// The same 8-bit picture as a PNG. False, with the reason, if libpng fails.
bool BytesPng(const Pelicula& p, std::vector<unsigned char>& bytes, std::string& error);
