// The tiles a shared-out pass is dealt in: 16 rows by 50 columns, band after
// band from the bottom (the last column and band of a picture whose size is
// not a multiple are narrower). A tile's 16 rows are three whole cache lines
// of a column of the [x][y] sums (but at odd columns, which start mid-line),
// so a worker adds its own tile's samples into the sums while they are still
// in its cache, and workers on other tiles seldom write the same lines.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int32_t FILAS_POR_TESELA = 16;
constexpr int32_t COLUMNAS_POR_TESELA = 50;

constexpr int32_t TeselasPorFranja(int32_t ancho) { return (ancho + COLUMNAS_POR_TESELA - 1) / COLUMNAS_POR_TESELA; }
constexpr int32_t TeselasDe(int32_t ancho, int32_t alto) {
    return (alto + FILAS_POR_TESELA - 1) / FILAS_POR_TESELA * TeselasPorFranja(ancho);
}

struct Tesela {
    int32_t x0, x1, y0, y1;  // columns x0 .. x1 - 1, rows y0 .. y1 - 1
};

constexpr Tesela LaTesela(int32_t ancho, int32_t alto, int32_t i) {
    const int32_t porFranja = TeselasPorFranja(ancho);
    const int32_t x0 = i % porFranja * COLUMNAS_POR_TESELA, y0 = i / porFranja * FILAS_POR_TESELA;
    return Tesela{x0, std::min(ancho, x0 + COLUMNAS_POR_TESELA), y0, std::min(alto, y0 + FILAS_POR_TESELA)};
}
