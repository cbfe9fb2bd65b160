// The three frame buffers and the conversion of the accumulated sums into
// displayable 8-bit colour.
#pragma once

#include <atomic>
#include <cstdint>

#include "scene/punto.h"

constexpr int ANCHO = 800;
constexpr int ALTO = 600;

struct Pixel {
    uint8_t r, g, b;
};

// One channel: above 1 is 255, otherwise v x 255 truncated; not-a-number
// and negative values give 0.
Pixel CrearPixel(float r, float g, float b);

// Divides every sum by TOTAL into the image and into BufferW.
void Volcar(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO]);

// Columns x0 .. x1 - 1 of rows y0 .. y1 - 1 alone, each sum times factor
// (1 / the divisor).
void VolcarZona(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO], int x0, int x1, int y0, int y1,
                double factor);

// [x][y], row 0 at the bottom; written by the render thread, or tile by
// tile by the workers of a shared-out pass, each cell by one.
extern Punto BufferA[ANCHO][ALTO];
extern Pixel Buffer[ANCHO][ALTO];

// Row-major (y * ANCHO + x), r + 256 g + 65536 b. The window reads it while
// the render thread rewrites it: relaxed atomic cells keep that free of data
// races, and a paint may still show rows of two conversions.
extern std::atomic<uint32_t> BufferW[ALTO * ANCHO];
