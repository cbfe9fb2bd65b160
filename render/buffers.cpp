#include "render/buffers.h"

#include <algorithm>

#include "scene/ajustes.h"

Punto BufferA[ANCHO][ALTO];
Pixel Buffer[ANCHO][ALTO];
std::atomic<uint32_t> BufferW[ALTO * ANCHO];

namespace {

// The shading never yields negative colours, so the lower bound is ours to
// pick: a negative value is as dark as black can be, 0. The product is taken
// in double, where float x 255 is exact, so the truncation is the true floor.
uint8_t CrearCanal(float v) {
    if (v > 1.0f) return 255;
    if (!(v > 0.0f)) return 0;  // also catches not-a-number
    return static_cast<uint8_t>(static_cast<double>(v) * 255.0);
}

}  // namespace

Pixel CrearPixel(float r, float g, float b) {
    return Pixel{CrearCanal(r), CrearCanal(g), CrearCanal(b)};
}

// Column by column: each column's cells are neighbours in the two [x][y]
// buffers, where a single row strides across 800 pages.
void VolcarZona(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO], int x0, int x1, int y0, int y1,
                double factor) {
    for (int x = x0; x < x1; ++x) {
        for (int y = y1 - 1; y >= y0; --y) {
            const Punto s = acumulado[x][y];
            const uint8_t r = CrearCanal(static_cast<float>(s.x * factor));
            const uint8_t g = CrearCanal(static_cast<float>(s.y * factor));
            const uint8_t b = CrearCanal(static_cast<float>(s.z * factor));
            // Field by field: a whole three-byte record is assembled on the
            // stack and read back wider, which stalls every pixel.
            Pixel& p = imagen[x][y];
            p.r = r;
            p.g = g;
            p.b = b;
            BufferW[y * ANCHO + x].store(r + 256u * g + 65536u * b, std::memory_order_relaxed);
        }
    }
}

void Volcar(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO]) {
    const double f = 1.0 / TOTAL;
    // Top rows first, as a concurrent paint is meant to see them renewed; in
    // bands, so the cells read together share cache lines.
    constexpr int FRANJA = 16;
    for (int y1 = ALTO; y1 > 0; y1 -= FRANJA) VolcarZona(imagen, acumulado, 0, ANCHO, std::max(0, y1 - FRANJA), y1, f);
}
