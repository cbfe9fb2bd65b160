// Distributions for choosing by weight: one over n cells (a light among
// lights by power, or a point of [0, 1) piecewise constant), and one over
// the cells of a picture (an environment's texels by brightness). Built
// once before the render; drawing from them allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

struct Distribucion {
    std::vector<double> funcion;   // the weights, negative or not-a-number ones as 0
    std::vector<double> acumulada;  // n + 1 steps from 0 to exactly 1
    double integral = 0.0;          // of funcion over [0, 1): the mean weight

    Distribucion() = default;
    // Weights all 0 (or none usable) choose every cell alike; no weights, nothing.
    explicit Distribucion(const std::vector<double>& pesos);

    int32_t Tamano() const { return static_cast<int32_t>(funcion.size()); }
    // The cell u in [0, 1) falls in, never one of weight 0, with the
    // probability of choosing it.
    int32_t Muestrear(double u, double& probabilidad) const;
    double Probabilidad(int32_t i) const;
    // A point of [0, 1), u placed within its cell, with the density there
    // per unit length; celda is its cell.
    double MuestrearContinuo(double u, double& pdf, int32_t& celda) const;
    double Pdf(double x) const;
};

// Over the unit square, ancho columns by alto rows of constant density:
// a row by its total weight, then a column by the row's own weights.
struct Distribucion2D {
    std::vector<Distribucion> filas;  // each row's columns
    Distribucion marginal;            // the rows

    Distribucion2D() = default;
    // pesos[fila * ancho + columna].
    Distribucion2D(const std::vector<double>& pesos, int32_t ancho, int32_t alto);

    // (x, y) in [0, 1)², x along a row, y down the rows: u1 chooses the row,
    // u2 the column. Returns the density per unit area of the square; 0 for
    // an empty distribution.
    double Muestrear(double u1, double u2, double& x, double& y) const;
    double Pdf(double x, double y) const;
};
