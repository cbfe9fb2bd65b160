#include "render/ruido.h"

#include <cmath>

float ErrorDePixel(Punto suma, Punto mitad, double inversa, double inversaMitad) {
    const double r = suma.x * inversa, g = suma.y * inversa, b = suma.z * inversa;
    const double d = std::fabs(r - mitad.x * inversaMitad) + std::fabs(g - mitad.y * inversaMitad) +
                     std::fabs(b - mitad.z * inversaMitad);
    const double brillo = (r + g + b) / 3.0;
    return static_cast<float>(d / 3.0 / (1e-4 + std::sqrt(brillo > 0.0 ? brillo : 0.0)));
}

Ruido MedirRuido(const Pelicula& p, int32_t pases, double umbral) {
    Ruido r;
    const int32_t enMitad = PasesDeMitad(pases);
    if (pases < 2 || enMitad < 1 || p.Celdas() == 0) return r;
    const double inversa = 1.0 / pases, inversaMitad = 1.0 / enMitad;
    double suma = 0.0;
    std::size_t activos = 0;
    const std::size_t n = p.Celdas();
    for (std::size_t i = 0; i < n; ++i) {
        const float e = ErrorDePixel(p.suma.datos[i], p.mitad.datos[i], inversa, inversaMitad);
        suma += e;
        if (!(e < umbral)) ++activos;  // a not-a-number pixel never converges
    }
    r.error = suma / static_cast<double>(n);
    r.activos = static_cast<double>(activos) / static_cast<double>(n);
    return r;
}
