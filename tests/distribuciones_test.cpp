// Choosing by weight: the counts drawn match the probabilities (a chi-square
// far in its tail fails), the densities reported are those asked for, and
// the cells of no weight are never chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "scene/distribucion.h"

namespace {

// Wilson and Hilferty's chi-square quantile, for a tail of about 1e-6.
double UmbralJiCuadrado(int grados) {
    const double k = grados, z = 4.75;
    return k * std::pow(1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k)), 3.0);
}

// Over the cells of nonzero probability; any count in one of none fails.
void EsperarCuentas(const std::vector<double>& probabilidad, const std::vector<int>& cuentas, int n) {
    double ji = 0.0;
    int grados = -1;
    for (std::size_t i = 0; i < probabilidad.size(); ++i) {
        if (probabilidad[i] == 0.0) {
            EXPECT_EQ(cuentas[i], 0) << "cell " << i;
            continue;
        }
        const double esperada = probabilidad[i] * n;
        ji += (cuentas[i] - esperada) * (cuentas[i] - esperada) / esperada;
        ++grados;
    }
    if (grados > 0) {  // one cell alone gets every count
        EXPECT_LT(ji, UmbralJiCuadrado(grados));
    }
}

TEST(Distribuciones, UnaDimensionEligeSegunSuPeso) {
    struct Caso {
        const char* nombre;
        std::vector<double> pesos, probabilidad;
    };
    const std::vector<Caso> casos = {
        {"weights", {1, 0, 3, 0.5, 0, 5.5}, {0.1, 0, 0.3, 0.05, 0, 0.55}},
        {"weight at the ends only", {0, 2, 0, 0, 2, 0}, {0, 0.5, 0, 0, 0.5, 0}},
        {"unusable weights", {-1, NAN, 4, INFINITY}, {0, 0, 1, 0}},
        {"no weight", {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
    };
    std::mt19937_64 azar(3);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Distribucion d(c.pesos);
        std::vector<int> cuentas(c.pesos.size());
        constexpr int kMuestras = 100000;
        for (int k = 0; k < kMuestras; ++k) {
            double p, pdf;
            const int32_t i = d.Muestrear(uni(azar), p);
            ASSERT_GE(i, 0);
            ++cuentas[std::size_t(i)];
            ASSERT_DOUBLE_EQ(p, c.probabilidad[std::size_t(i)]);
            ASSERT_DOUBLE_EQ(d.Probabilidad(i), p);
            // As a density over [0, 1): its cell and its density there.
            int32_t celda;
            const double x = d.MuestrearContinuo(uni(azar), pdf, celda);
            ASSERT_TRUE(x >= 0.0 && x < 1.0);
            ASSERT_EQ(int32_t(x * d.Tamano()), celda);
            ASSERT_DOUBLE_EQ(pdf, c.probabilidad[std::size_t(celda)] * d.Tamano());
            ASSERT_DOUBLE_EQ(d.Pdf(x), pdf);
        }
        EsperarCuentas(c.probabilidad, cuentas, kMuestras);
        // The ends of u: the first and the last cell with weight.
        double p;
        EXPECT_GT(d.Probabilidad(d.Muestrear(0.0, p)), 0.0);
        EXPECT_GT(d.Probabilidad(d.Muestrear(1.0, p)), 0.0);
    }
}

TEST(Distribuciones, DosDimensionesEligenSegunSuPeso) {
    // A row of no weight, a cell of none, and uneven weights elsewhere.
    constexpr int32_t kAncho = 7, kAlto = 5;
    std::vector<double> pesos(kAncho * kAlto);
    double total = 0.0;
    for (int32_t y = 0; y < kAlto; ++y)
        for (int32_t x = 0; x < kAncho; ++x)
            total += pesos[std::size_t(y * kAncho + x)] = y == 2 || (x == 4 && y == 1) ? 0.0 : 1.0 + ((x * 7 + y * 3) % 5);
    const Distribucion2D d(pesos, kAncho, kAlto);
    std::vector<double> probabilidad(pesos.size());
    for (std::size_t i = 0; i < pesos.size(); ++i) probabilidad[i] = pesos[i] / total;

    std::mt19937_64 azar(11);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    std::vector<int> cuentas(pesos.size());
    constexpr int kMuestras = 200000;
    for (int k = 0; k < kMuestras; ++k) {
        double x, y;
        const double pdf = d.Muestrear(uni(azar), uni(azar), x, y);
        ASSERT_TRUE(x >= 0.0 && x < 1.0 && y >= 0.0 && y < 1.0);
        const std::size_t celda = std::size_t(int(y * kAlto) * kAncho + int(x * kAncho));
        ++cuentas[celda];
        // A cell's density is its probability over its area.
        ASSERT_NEAR(pdf, probabilidad[celda] * kAncho * kAlto, 1e-12);
        ASSERT_DOUBLE_EQ(d.Pdf(x, y), pdf);
    }
    EsperarCuentas(probabilidad, cuentas, kMuestras);
    EXPECT_EQ(d.Pdf(1.0, 0.5), 0.0);
    EXPECT_EQ(d.Pdf(0.5, -0.1), 0.0);
}

}  // namespace
