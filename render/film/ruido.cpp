#include "render/film/ruido.h"

#include <algorithm>
#include <cmath>

namespace {

// What a pixel's error takes from its count alone: made once for a run of
// cells with one count (the whole film, but where pixels stopped), since
// its divisions and root took most of a sweep's time.
struct Cuenta {
    int32_t n = -1;
    double inversa = 0.0, inversaMitad = 0.0;
    double divisor = 0.0;  // 3 sqrt((N - h) / h): the channels' mean and the split's weight; 0 for no estimate
};

Cuenta HacerCuenta(int32_t n, double inversa, double inversaMitad) {
    const double resto = inversaMitad / inversa - 1.0;  // (N - h) / h
    return {n, inversa, inversaMitad, resto > 0.0 ? 3.0 * std::sqrt(resto) : 0.0};
}

float Error(Punto suma, Punto mitad, const Cuenta& c) {
    if (!(c.divisor > 0.0)) return 0.0f;
    const double r = suma.x * c.inversa, g = suma.y * c.inversa, b = suma.z * c.inversa;
    const double d = std::fabs(r - mitad.x * c.inversaMitad) + std::fabs(g - mitad.y * c.inversaMitad) +
                     std::fabs(b - mitad.z * c.inversaMitad);
    const double brillo = (r + g + b) * (1.0 / 3.0);
    return static_cast<float>(d / ((1e-4 + std::sqrt(brillo > 0.0 ? brillo : 0.0)) * c.divisor));
}

// The error of cell i by its own count (pases where it counted none); c
// keeps the last count's part.
float ErrorDeCelda(const Pelicula& p, std::size_t i, int32_t pases, Cuenta& c) {
    const float contadas = p.muestras.datos[i];
    const int32_t n = contadas > 0.0f ? static_cast<int32_t>(contadas) : pases;
    if (n < 2) return 0.0f;
    if (n != c.n) c = HacerCuenta(n, 1.0 / n, 1.0 / PasesDeMitad(n));
    return Error(p.suma.datos[i], p.mitad.datos[i], c);
}

}  // namespace

float ErrorDePixel(Punto suma, Punto mitad, double inversa, double inversaMitad) {
    return Error(suma, mitad, HacerCuenta(0, inversa, inversaMitad));
}

Ruido MedirRuido(const Pelicula& p, int32_t pases, double umbral) {
    Ruido r;
    if (pases < 2 || p.Celdas() == 0) return r;
    double suma = 0.0;
    std::size_t activos = 0;
    const std::size_t n = p.Celdas();
    Cuenta c;
    for (std::size_t i = 0; i < n; ++i) {
        const float e = ErrorDeCelda(p, i, pases, c);
        suma += e;
        if (!(e < umbral)) ++activos;  // a not-a-number pixel never converges
    }
    r.error = suma / static_cast<double>(n);
    r.activos = static_cast<double>(activos) / static_cast<double>(n);
    return r;
}

std::size_t MarcarParados(Pelicula& p, double umbral) {
    constexpr uint8_t PARADO = 1, LISTO = 2;  // LISTO: below the threshold, for the second sweep
    const std::size_t n = p.Celdas();
    uint8_t* const marca = p.parado.datos.get();
    Cuenta c;
    for (std::size_t i = 0; i < n; ++i) marca[i] = ErrorDeCelda(p, i, 0, c) < umbral ? LISTO : 0;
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
