// The snapshot formats, each made in memory from the converted picture, so
// that one durable write serves them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/buffers.h"

enum class Formato { Ppm, Png, Exr };

// By the extension, in any letter case; false for any other.
bool FormatoDeNombre(const std::string& nombre, Formato& formato);

// The raw-byte PPM: "P6 800 600 255\n", then the rows from the top.
constexpr size_t BYTES_PPM = sizeof("P6 800 600 255\n") - 1 + size_t{ANCHO} * ALTO * 3;
void BytesPpm(const Pixel (&imagen)[ANCHO][ALTO], std::vector<unsigned char>& bytes);

// The same 8-bit picture as a PNG. False, with the reason, if libpng fails.
bool BytesPng(const Pixel (&imagen)[ANCHO][ALTO], std::vector<unsigned char>& bytes, std::string& error);
