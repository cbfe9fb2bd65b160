/*
 * Denoises a film one band of rows at a time, holding the planes of a single band. Preparar sizes
 * those planes and Empezar names the film and the target picture; then Fila and Completar both go
 * through Hacer, which replaces the band held. Empezar needs a successful Preparar first, since it
 * divides by the band height set there.
 */
#include "render/denoise/limpieza_bandas.h"

#include <algorithm>

namespace {

constexpr std::size_t BYTES_PIXEL = 22 * sizeof(float);  // 19 planes and the output's three channels

int32_t FilasDeBanda(int32_t ancho, int32_t alto, int32_t pedidas) {
    if (pedidas > 0) return std::min(pedidas, alto);
    // At 8192 pixels wide, 536870912 / (8192 * 88) gives 744 rows; taking off the rows around the
    // band leaves 686.
    const std::size_t caben = BYTES_BANDA_LIMPIEZA / (static_cast<std::size_t>(ancho) * BYTES_PIXEL);
    // Never less than twice its rows around it, or the work made again
    // would outgrow the band.
    const std::size_t filas = std::max<std::size_t>(caben, 4 * ALCANCE_FILAS) - 2 * ALCANCE_FILAS;
    return static_cast<int32_t>(std::min<std::size_t>(filas, static_cast<std::size_t>(alto)));
}

}  // namespace

std::size_t BytesDeBandaLimpia(int32_t ancho, int32_t alto, int32_t filasBanda) {
    const int32_t banda = FilasDeBanda(ancho, alto, filasBanda);
    const int32_t filas = std::min(alto, banda + 2 * ALCANCE_FILAS);
    return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(filas) * BYTES_PIXEL;
}

bool LimpiezaPorBandas::Preparar(int32_t ancho, int32_t alto, int32_t filasBanda) {
    const int32_t banda = FilasDeBanda(ancho, alto, filasBanda);
    if (ancho_ == ancho && alto_ == alto && filasBanda_ == banda && l_.bloque) return true;
    // Zeroed until the planes exist, so that after a failure the next call does not take them as
    // prepared.
    ancho_ = alto_ = filasBanda_ = 0;
    if (!PrepararLimpieza(l_, ancho, std::min(alto, banda + 2 * ALCANCE_FILAS))) return false;
    ancho_ = ancho, alto_ = alto, filasBanda_ = banda;
    banda_ = -1;
    return true;
}

void LimpiezaPorBandas::Empezar(const Pelicula& p, int32_t pases, Pelicula& imagen) {
    p_ = &p, pases_ = pases, imagen_ = &imagen;
    banda_ = -1;
    // Rounded up to count a short last band: 1000 rows in bands of 686 give 1685 / 686 = 2.
    volcada_.assign(static_cast<std::size_t>((alto_ + filasBanda_ - 1) / filasBanda_), false);
}

void LimpiezaPorBandas::Hacer(int32_t banda) {
    const int32_t y0 = banda * filasBanda_, y1 = std::min(alto_, y0 + filasBanda_);
    // Clipped at the picture's edges, so the window never exceeds the rows Preparar made planes
    // for.
    l_.primera = std::max(0, y0 - ALCANCE_FILAS);
    l_.alto = std::min(alto_, y1 + ALCANCE_FILAS) - l_.primera;
    Limpiar(l_, *p_, pases_, true);
    banda_ = banda;
    // A band made again for Fila is already in imagen, so it is converted only the first time.
    if (!volcada_[static_cast<std::size_t>(banda)]) {
        VolcarFilasLimpias(l_, *p_, pases_, *imagen_, y0, y1);
        volcada_[static_cast<std::size_t>(banda)] = true;
    }
}

const Punto* LimpiezaPorBandas::Fila(int32_t y) {
    if (y / filasBanda_ != banda_) Hacer(y / filasBanda_);
    return l_.salida.get() + static_cast<std::size_t>(y - l_.primera) * ancho_;
}

void LimpiezaPorBandas::Completar() {
    for (std::size_t b = 0; b < volcada_.size(); ++b)
        if (!volcada_[b]) Hacer(static_cast<int32_t>(b));
}
