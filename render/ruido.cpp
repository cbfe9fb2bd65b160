/*
 * Turns the gap between a pixel's full mean and its half mean into an error, then averages it over
 * the picture or compares it with a threshold to choose the pixels that stop. Both uses go through
 * ErrorDeCelda, which takes each cell's own sample count. After a resume the marks are made again
 * from the sums or read back from the counts.
 */
#include "render/ruido.h"

#include <algorithm>
#include <cmath>

float ErrorDePixel(Punto suma, Punto mitad, double inversa, double inversaMitad) {
    const double r = suma.x * inversa, g = suma.y * inversa, b = suma.z * inversa;
    const double d = std::fabs(r - mitad.x * inversaMitad) + std::fabs(g - mitad.y * inversaMitad) +
                     std::fabs(b - mitad.z * inversaMitad);
    // The two means share h samples, so for independent draws their gap is sqrt((N - h) / h) times
    // the full mean's error; dividing by that root undoes it. With N = 3 and h = 2 resto is 0.5;
    // with N = 1 it is 0 and the error is 0.
    const double brillo = (r + g + b) / 3.0, resto = inversaMitad / inversa - 1.0;  // (N - h) / h
    if (!(resto > 0.0)) return 0.0f;
    return static_cast<float>(d / 3.0 / (1e-4 + std::sqrt(brillo > 0.0 ? brillo : 0.0)) / std::sqrt(resto));
}

namespace {

// The error of cell i by its own count (pases where it counted none).
float ErrorDeCelda(const Pelicula& p, std::size_t i, int32_t pases) {
    const float contadas = p.muestras.datos[i];
    const int32_t n = contadas > 0.0f ? static_cast<int32_t>(contadas) : pases;
    const int32_t enMitad = PasesDeMitad(n);
    if (n < 2) return 0.0f;
    return ErrorDePixel(p.suma.datos[i], p.mitad.datos[i], 1.0 / n, 1.0 / enMitad);
}

}  // namespace

Ruido MedirRuido(const Pelicula& p, int32_t pases, double umbral) {
    Ruido r;
    // Too few passes leave error at 0 but activos at 1, so the picture does not pass for
    // converged.
    if (pases < 2 || p.Celdas() == 0) return r;
    double suma = 0.0;
    std::size_t activos = 0;
    const std::size_t n = p.Celdas();
    for (std::size_t i = 0; i < n; ++i) {
        const float e = ErrorDeCelda(p, i, pases);
        suma += e;
        if (!(e < umbral)) ++activos;  // a not-a-number pixel never converges
    }
    r.error = suma / static_cast<double>(n);
    r.activos = static_cast<double>(activos) / static_cast<double>(n);
    return r;
}

std::size_t MarcarParados(Pelicula& p, double umbral) {
    // Two bits, so that setting PARADO on one pixel leaves the LISTO its neighbours still have to
    // read.
    constexpr uint8_t PARADO = 1, LISTO = 2;  // LISTO: below the threshold, for the second sweep
    const std::size_t n = p.Celdas();
    uint8_t* const marca = p.parado.datos.get();
    for (std::size_t i = 0; i < n; ++i) marca[i] = ErrorDeCelda(p, i, 0) < umbral ? LISTO : 0;
    std::size_t activos = 0;
    for (int32_t x = 0; x < p.ancho; ++x)
        for (int32_t y = 0; y < p.alto; ++y) {
            bool todos = true;
            for (int32_t vx = x - 1; vx <= x + 1 && todos; ++vx)
                for (int32_t vy = y - 1; vy <= y + 1 && todos; ++vy)
                    if (vx >= 0 && vx < p.ancho && vy >= 0 && vy < p.alto) todos = (marca[p.Celda(vx, vy)] & LISTO) != 0;
            if (todos)
                marca[p.Celda(x, y)] |= PARADO;
            else
                ++activos;
        }
    for (std::size_t i = 0; i < n; ++i) marca[i] &= PARADO;
    if (activos < n) p.desigual = true;
    return activos;
}

std::size_t MarcasTrasReanudar(Pelicula& p, int32_t pases, double umbral) {
    const std::size_t n = p.Celdas();
    if (pases < PASES_MINIMOS_PIXEL) {
        std::fill_n(p.parado.datos.get(), n, uint8_t{0});
        return n;
    }
    if (PaseDeMarcas(pases)) return MarcarParados(p, umbral);
    // Not 0 here, since multiples of 16 were handled above. After pass 40 it is 8: a pixel still
    // sampling has 40 samples, remainder 8, while one stopped at 32 has remainder 0.
    const int32_t enBloque = pases % PASES_ENTRE_MARCAS;
    std::size_t activos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool toma = static_cast<int32_t>(p.muestras.datos[i]) % PASES_ENTRE_MARCAS == enBloque;
        p.parado.datos[i] = toma ? 0 : 1;
        activos += toma ? 1 : 0;
    }
    return activos;
}

void ContarPase(Pelicula& p) {
    float* const muestras = p.muestras.datos.get();
    for (std::size_t i = 0, n = p.Celdas(); i < n; ++i) muestras[i] += 1.0f;
}

bool MuestrasDesiguales(const Pelicula& p, int32_t pases) {
    const float esperadas = static_cast<float>(pases);
    for (std::size_t i = 0, n = p.Celdas(); i < n; ++i)
        if (p.muestras.datos[i] != esperadas) return true;
    return false;
}
