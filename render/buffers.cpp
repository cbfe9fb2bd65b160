#include "render/buffers.h"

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

void VolcarFila(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO], int y, double factor) {
    std::atomic<uint32_t>* celdas = BufferW + y * ANCHO;
    for (int x = 0; x < ANCHO; ++x) {
        const Punto s = acumulado[x][y];
        const Pixel p = CrearPixel(static_cast<float>(s.x * factor), static_cast<float>(s.y * factor),
                                   static_cast<float>(s.z * factor));
        imagen[x][y] = p;
        celdas[x].store(p.r + 256u * p.g + 65536u * p.b, std::memory_order_relaxed);
    }
}

void Volcar(Pixel (&imagen)[ANCHO][ALTO], const Punto (&acumulado)[ANCHO][ALTO]) {
    const double f = 1.0 / TOTAL;
    // Top row first, as a concurrent paint is meant to see it renewed.
    for (int y = ALTO - 1; y >= 0; --y) VolcarFila(imagen, acumulado, y, f);
}
