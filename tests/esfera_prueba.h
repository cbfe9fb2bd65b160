// Statistics over the sphere of directions for the BSDF tests: a theta-phi
// grid, Gauss-Legendre sums over its cells, and the chi-square p-value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "scene/vector_doble.h"

namespace esfera_prueba {

// Uniform doubles in [0, 1) from a fixed seed, the same on every library.
struct Azar {
    std::mt19937_64 g;
    explicit Azar(uint64_t semilla) : g(semilla) {}
    double operator()() { return static_cast<double>(g() >> 11) * 0x1p-53; }
};

inline V3 Direccion(double theta, double phi) {
    return V3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// Cells of equal theta and phi steps over the whole sphere.
struct Rejilla {
    int nTheta = 20, nPhi = 40;
    int Celdas() const { return nTheta * nPhi; }
    int Celda(V3 w) const {
        const double theta = std::acos(std::clamp(w.z, -1.0, 1.0));
        double phi = std::atan2(w.y, w.x);
        if (phi < 0.0) phi += 2.0 * std::numbers::pi;
        const int i = std::min(nTheta - 1, static_cast<int>(theta / std::numbers::pi * nTheta));
        const int j = std::min(nPhi - 1, static_cast<int>(phi / (2.0 * std::numbers::pi) * nPhi));
        return i * nPhi + j;
    }
    // The integral of g over each cell, per solid angle: 4 x 4 pieces a cell,
    // 8 Gauss-Legendre points a side on each, enough for a lobe a few
    // degrees wide.
    template <class G>
    std::vector<double> Integrar(G&& g) const {
        static constexpr double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                        -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                        0.7966664774136267,  0.9602898564975363};
        static constexpr double p[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                        0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
        constexpr int kTrozos = 4;
        const double dt = std::numbers::pi / nTheta / kTrozos, dp = 2.0 * std::numbers::pi / nPhi / kTrozos;
        std::vector<double> r(Celdas(), 0.0);
        for (int i = 0; i < nTheta * kTrozos; ++i)
            for (int a = 0; a < 8; ++a) {
                const double theta = (i + 0.5 + 0.5 * x[a]) * dt;
                const double wt = 0.5 * dt * p[a] * std::sin(theta);
                for (int j = 0; j < nPhi * kTrozos; ++j)
                    for (int b = 0; b < 8; ++b) {
                        const double phi = (j + 0.5 + 0.5 * x[b]) * dp;
                        r[(i / kTrozos) * nPhi + j / kTrozos] += wt * 0.5 * dp * p[b] * g(Direccion(theta, phi));
                    }
            }
        return r;
    }
};

// The regularised upper incomplete gamma function Q(a, x): a series below
// a + 1, a continued fraction (Lentz) above.
inline double GammaSuperior(double a, double x) {
    if (x <= 0.0) return 1.0;
    const double lnPrefijo = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1.0) {
        double termino = 1.0 / a, suma = termino;
        for (int n = 1; n < 1000 && std::fabs(termino) > 1e-16 * std::fabs(suma); ++n) {
            termino *= x / (a + n);
            suma += termino;
        }
        return 1.0 - suma * std::exp(lnPrefijo);
    }
    constexpr double kDiminuto = 1e-300;
    double b = x + 1.0 - a, c = 1.0 / kDiminuto, d = 1.0 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < kDiminuto) d = kDiminuto;
        c = b + an / c;
        if (std::fabs(c) < kDiminuto) c = kDiminuto;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-16) break;
    }
    return std::exp(lnPrefijo) * h;
}

// Pearson's test of observed counts against expected ones; cells expected
// to hold fewer than 5 are pooled into one, as the statistic needs.
struct ChiCuadrado {
    double estadistico = 0.0, p = 1.0;
    int grados = 0;
};

inline ChiCuadrado Pearson(const std::vector<double>& observado, const std::vector<double>& esperado) {
    ChiCuadrado r;
    double oPozo = 0.0, ePozo = 0.0;
    int celdas = 0;
    for (size_t i = 0; i < esperado.size(); ++i) {
        if (esperado[i] < 5.0) {
            oPozo += observado[i];
            ePozo += esperado[i];
            continue;
        }
        const double d = observado[i] - esperado[i];
        r.estadistico += d * d / esperado[i];
        ++celdas;
    }
    if (ePozo >= 5.0) {
        r.estadistico += (oPozo - ePozo) * (oPozo - ePozo) / ePozo;
        ++celdas;
    } else if (oPozo > 2.0 * ePozo + 10.0) {
        // Too few expected to test, yet far more seen than the density allows.
        r.estadistico = INFINITY;
        r.p = 0.0;
        return r;
    }
    r.grados = celdas - 1;
    r.p = r.grados > 0 ? GammaSuperior(0.5 * r.grados, 0.5 * r.estadistico) : 1.0;
    return r;
}

}  // namespace esfera_prueba
