#include "render/film/buffers.h"

#include <algorithm>
#include <cmath>

namespace {

// The shading never yields negative colours, so the lower bound is ours to
// pick: a negative value is as dark as black can be, 0. The product is taken
// in double, where float x 255 is exact, so the truncation is the true floor.
uint8_t CrearCanal(float v) {
    if (v > 1.0f) return 255;
    if (!(v > 0.0f)) return 0;  // also catches not-a-number
    return static_cast<uint8_t>(static_cast<double>(v) * 255.0);
}

// A linear value in [0, 1] through the sRGB transfer curve, rounded.
uint8_t CanalSrgb(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<uint8_t>(e * 255.0 + 0.5);
}

Pixel RevelarSrgb(double ganancia, Punto s, double factor) {
    // The divisor is one more than the samples: the mean is the sum over one less.
    const double f = factor < 1.0 ? ganancia * factor / (1.0 - factor) : 0.0;
    return Pixel{CanalSrgb(s.x * f), CanalSrgb(s.y * f), CanalSrgb(s.z * f)};
}

}  // namespace

Pixel CrearPixel(float r, float g, float b) {
    return Pixel{CrearCanal(r), CrearCanal(g), CrearCanal(b)};
}

Pixel RevelarPixel(const Revelado& r, Punto s, double f) {
    if (r.srgb) return RevelarSrgb(r.ganancia, s, f);
    return CrearPixel(static_cast<float>(s.x * f), static_cast<float>(s.y * f), static_cast<float>(s.z * f));
}

namespace {

// Column by column: each column's cells are neighbours in the two [x][y]
// planes, where a single row strides across the pages. factor(x, y): 1 /
// the divisor of the pixel.
template <bool srgb, class Factor>
void VolcarCon(Pelicula& p, int x0, int x1, int y0, int y1, Factor factor) {
    const int32_t ancho = p.ancho;
    std::atomic<uint32_t>* const pantalla = p.pantalla.datos.get();
    for (int x = x0; x < x1; ++x) {
        const Punto* const suma = &p.Suma(x, 0);
        Pixel* const imagen = &p.Imagen(x, 0);
        for (int y = y1 - 1; y >= y0; --y) {
            const Punto s = suma[y];
            const double f = factor(x, y);
            uint8_t r, g, b;
            if constexpr (srgb) {
                const Pixel v = RevelarSrgb(p.revelado.ganancia, s, f);
                r = v.r, g = v.g, b = v.b;
            } else {
                r = CrearCanal(static_cast<float>(s.x * f));
                g = CrearCanal(static_cast<float>(s.y * f));
                b = CrearCanal(static_cast<float>(s.z * f));
            }
            // Field by field: a whole three-byte record is assembled on the
            // stack and read back wider, which stalls every pixel.
            Pixel& q = imagen[y];
            q.r = r;
            q.g = g;
            q.b = b;
            if (pantalla)
                pantalla[static_cast<std::size_t>(y) * ancho + x].store(r + 256u * g + 65536u * b,
                                                                        std::memory_order_relaxed);
        }
    }
}

}  // namespace

void VolcarZona(Pelicula& p, int x0, int x1, int y0, int y1, double factor) {
    const auto f = [factor](int, int) { return factor; };
    if (p.revelado.srgb)
        VolcarCon<true>(p, x0, x1, y0, y1, f);
    else
        VolcarCon<false>(p, x0, x1, y0, y1, f);
}

void VolcarZonaContada(Pelicula& p, int x0, int x1, int y0, int y1) {
    const float* const muestras = p.muestras.datos.get();
    const int32_t alto = p.alto;
    const auto f = [&](int x, int y) { return 1.0 / (double(muestras[static_cast<std::size_t>(x) * alto + y]) + 1.0); };
    if (p.revelado.srgb)
        VolcarCon<true>(p, x0, x1, y0, y1, f);
    else
        VolcarCon<false>(p, x0, x1, y0, y1, f);
}

void Volcar(Pelicula& p) {
    const double f = 1.0 / TOTAL;
    // Top rows first, as a concurrent paint is meant to see them renewed; in
    // bands, each column's cells of a band read as one run. A column of the
    // film starts 12 bytes a row after the last (7,200 at 600 rows), so
    // short runs are a new page and cache miss each: bands of 16 rows took
    // three to four times as long.
    constexpr int FRANJA = 128;
    for (int y1 = p.alto; y1 > 0; y1 -= FRANJA) {
        if (p.desigual)
            VolcarZonaContada(p, 0, p.ancho, std::max(0, y1 - FRANJA), y1);
        else
            VolcarZona(p, 0, p.ancho, std::max(0, y1 - FRANJA), y1, f);
    }
}
