/*
 * Draws cells or points in proportion to weights by inverting a table of running sums. The
 * constructor of Distribucion cleans the weights and builds the table; Muestrear searches it,
 * MuestrearContinuo places a point inside the cell found, and Probabilidad and Pdf give the
 * matching odds and densities. Distribucion2D holds one such table per row and a marginal over the
 * row totals, so a draw settles the row before the column.
 */
#include "scene/distribucion.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest double below 1: where u or a rounded sum reaches 1.
constexpr double CASI_UNO = 1.0 - 0x1p-53;

int32_t CeldaDe(double x, int32_t n) { return std::clamp(static_cast<int32_t>(x * n), 0, n - 1); }

}  // namespace

Distribucion::Distribucion(const std::vector<double>& pesos) : funcion(pesos), acumulada(pesos.size() + 1, 0.0) {
    const std::size_t n = funcion.size();
    if (n == 0) return;
    // The negated comparison also turns not-a-number into 0.
    for (double& f : funcion)
        if (!(f > 0.0) || !std::isfinite(f)) f = 0.0;
    double suma = 0.0;
    // Weights 1, 0, 3 give steps 0, 1, 1, 4, which the division by suma below makes 0, 0.25, 0.25,
    // 1.
    for (std::size_t i = 0; i < n; ++i) acumulada[i + 1] = suma += funcion[i];
    if (!(suma > 0.0)) {
        // The weights become 1 as well as the steps, so Probabilidad and Pdf agree with the even
        // choice.
        std::fill(funcion.begin(), funcion.end(), 1.0);
        for (std::size_t i = 0; i <= n; ++i) acumulada[i] = double(i);
        suma = double(n);
    }
    integral = suma / double(n);
    for (double& a : acumulada) a /= suma;
    // Pinned at exactly 1 so that a u held below 1 finds a step above it.
    acumulada[n] = 1.0;
}

int32_t Distribucion::Muestrear(double u, double& probabilidad) const {
    const int32_t n = Tamano();
    if (n == 0) {
        probabilidad = 0.0;
        return -1;
    }
    u = std::clamp(u, 0.0, CASI_UNO);
    // The last step at or below u: a cell of weight 0 has no width to land in.
    int32_t i = static_cast<int32_t>(std::upper_bound(acumulada.begin(), acumulada.end(), u) - acumulada.begin()) - 1;
    // With steps 0, 0.25, 0.25, 1, a u of 0.25 first meets a greater step at index 3 and gives
    // cell 2, passing over the empty cell 1.
    i = std::clamp(i, 0, n - 1);
    while (i > 0 && funcion[static_cast<std::size_t>(i)] == 0.0) --i;  // u rounded past the last weighted cell
    probabilidad = Probabilidad(i);
    return i;
}

double Distribucion::Probabilidad(int32_t i) const {
    if (i < 0 || i >= Tamano()) return 0.0;
    // The mean times the number of cells is the sum: for weights 1, 0, 3, cell 2 has 3 / 4 = 0.75.
    return funcion[static_cast<std::size_t>(i)] / (integral * Tamano());
}

double Distribucion::MuestrearContinuo(double u, double& pdf, int32_t& celda) const {
    double p;
    celda = Muestrear(u, p);
    if (celda < 0) {
        pdf = 0.0;
        return 0.0;
    }
    const std::size_t i = static_cast<std::size_t>(celda);
    const double ancho = acumulada[i + 1] - acumulada[i];
    // Rescales u to its place across the cell: 0.625 between steps 0.25 and 1 is halfway, so cell
    // 2 of 3 gives 2.5 / 3. A cell without width uses its middle.
    const double dentro = ancho > 0.0 ? std::clamp((std::clamp(u, 0.0, CASI_UNO) - acumulada[i]) / ancho, 0.0, 1.0) : 0.5;
    pdf = funcion[i] / integral;
    // Held below 1, the range Pdf accepts.
    return std::min((double(celda) + dentro) / Tamano(), CASI_UNO);
}

double Distribucion::Pdf(double x) const {
    if (Tamano() == 0 || !(x >= 0.0 && x < 1.0)) return 0.0;
    return funcion[static_cast<std::size_t>(CeldaDe(x, Tamano()))] / integral;
}

Distribucion2D::Distribucion2D(const std::vector<double>& pesos, int32_t ancho, int32_t alto) {
    // A bad size leaves no rows and an empty marginal, for which Muestrear and Pdf return 0.
    if (ancho <= 0 || alto <= 0 || pesos.size() != std::size_t(ancho) * std::size_t(alto)) return;
    filas.reserve(static_cast<std::size_t>(alto));
    std::vector<double> totales(static_cast<std::size_t>(alto));
    for (int32_t y = 0; y < alto; ++y) {
        const auto desde = pesos.begin() + std::ptrdiff_t(y) * ancho;
        filas.emplace_back(std::vector<double>(desde, desde + ancho));
        // A row of no weight keeps a total of 0 though its cells were made alike.
        double suma = 0.0;
        for (auto p = desde; p != desde + ancho; ++p)
            if (*p > 0.0 && std::isfinite(*p)) suma += *p;
        // Dividing every row by the same ancho leaves the odds between rows unchanged.
        totales[static_cast<std::size_t>(y)] = suma / ancho;
    }
    marginal = Distribucion(totales);
}

double Distribucion2D::Muestrear(double u1, double u2, double& x, double& y) const {
    double pdfFila, pdfColumna;
    int32_t fila, columna;
    y = marginal.MuestrearContinuo(u1, pdfFila, fila);
    if (fila < 0) return x = 0.0, 0.0;
    x = filas[static_cast<std::size_t>(fila)].MuestrearContinuo(u2, pdfColumna, columna);
    // The row's density times the column's within that row comes to the cell's weight over the
    // mean of the whole picture.
    return pdfFila * pdfColumna;
}

double Distribucion2D::Pdf(double x, double y) const {
    if (filas.empty() || !(x >= 0.0 && x < 1.0) || !(y >= 0.0 && y < 1.0)) return 0.0;
    const int32_t fila = CeldaDe(y, marginal.Tamano());
    return marginal.Pdf(y) * filas[static_cast<std::size_t>(fila)].Pdf(x);
}
