// The snapshot: Buffer as a raw-byte PPM, "ZorvRay.ppm" in the working
// directory.
#pragma once

#include <cstddef>

constexpr const char* NOMBRE_FOTO = "ZorvRay.ppm";
constexpr std::size_t BYTES_FOTO = 15 + 800 * 600 * 3;

// Replaces the file atomically: a reader sees the old picture or the new
// one, never a part. On failure the old file stays, one line goes to
// consolaErrores and nothing to consola.
void HacerFoto();
