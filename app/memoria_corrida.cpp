#include "app/memoria_corrida.h"

#include <cstdio>

#include "render/denoise/limpieza_bandas.h"
#include "render/film/pelicula.h"
#include "render/output/escritor.h"

namespace {

const uint64_t SUMAS = BytesDeSumas();
const uint64_t PELICULA = SUMAS + 1 + 3;  // and the stop marks and the 8-bit picture
constexpr uint64_t CELDAS = 4;       // the window's packed colour
constexpr uint64_t IMAGEN = 3;      // a writer's copy of the 8-bit picture, and its file's bytes
constexpr uint64_t LIMPIEZA = 3;     // the denoised 8-bit picture; the denoiser's planes are a band's (BytesDeBandaLimpia)

std::string Gb(double bytes) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.1f GB", bytes / 1e9);
    return texto;
}

}  // namespace

uint64_t BytesPorPixel(int32_t ancho, int32_t alto, const SalidasCorrida& s) {
    uint64_t b = PELICULA;
    if (s.ventana) b += 2 * CELDAS;  // and the client area's own picture
    if (s.respaldo) b += SUMAS;
    // The 8-bit picture is copied and encoded for every run's snapshots.
    b += (ConDosCopias(ancho, alto) ? 3 : 2) * IMAGEN;
    if (s.sumas) b += (ConDosCopias(ancho, alto) ? 2 : 1) * SUMAS;
    if (s.limpias) b += LIMPIEZA;
    return b;
}

std::string SinMemoria(int32_t ancho, int32_t alto, const SalidasCorrida& s, uint64_t memoria) {
    const uint64_t celdas = static_cast<uint64_t>(ancho) * static_cast<uint64_t>(alto);
    const double bytes = static_cast<double>(BytesPorPixel(ancho, alto, s) * celdas) +
                         (s.limpias ? static_cast<double>(BytesDeBandaLimpia(ancho, alto)) : 0.0);
    if (memoria == 0 || bytes <= static_cast<double>(memoria)) return "";
    return "a picture of " + std::to_string(ancho) + " x " + std::to_string(alto) + " with these outputs needs about " +
           Gb(bytes) + " (" + std::to_string(BytesPorPixel(ancho, alto, s)) + " bytes a pixel), more than the " +
           Gb(static_cast<double>(memoria)) + " of this machine";
}
