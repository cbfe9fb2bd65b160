// The denoiser: an edge-avoiding a-trous wavelet filter guided by the
// film's features (pelicula.h) and a per-pixel variance from its half sums
// (ruido.h). The colour is divided by the albedo, filtered, and multiplied
// back, so texture-like albedo edges stay where they are; each step's taps
// are weighed by how alike the pixels' albedo and normal are, and how far
// their brightness is apart in units of its estimated noise.
#pragma once

#include <cstdint>
#include <memory>

#include "render/film/pelicula.h"
#include "scene/punto.h"

// How far a denoised pixel reads from its own row, through every stage: a
// pixel of one sample its neighbours (1), the variance's square
// (RADIO_VARIANZA, 8), the steps (1 + 2 + 4 + 8) and the fit (RADIO_AJUSTE,
// 5). Rows made with this many more on each side are what the whole
// picture gives them.
constexpr int32_t ALCANCE_FILAS = 29;

// The denoiser's planes for one picture size, made once and reused; or for
// a band of a picture's rows, denoised as if it were a picture (the rows
// within ALCANCE_FILAS of its cut edges then differ).
struct Limpieza {
    int32_t ancho = 0, alto = 0;  // of the rows held
    int32_t primera = 0;          // the picture's row that row 0 of the planes holds
    std::unique_ptr<float[]> bloque;
    // Row-major (y * ancho + x, row 0 at the bottom, as the film's y).
    float* crudo[3];       // the film's colour over the albedo
    float* varianzaMedia;  // its brightness's variance, averaged over a square
    float* color[2][3];    // the same filtered: out of a step and into the next
    float* varianza[2];    // of its brightness
    float* albedo[3];
    float* normal[3];
    float* guia;           // the steps' result's brightness, for the fit
    std::unique_ptr<Punto[]> salida;  // the denoised mean
};

// Sizes l for pictures of ancho x alto; false when memory cannot hold it.
bool PrepararLimpieza(Limpieza& l, int32_t ancho, int32_t alto);

// Denoises the mean of p (its sums over each pixel's count, or over pases
// where the film counted none), rows l.primera onwards, into l.salida, on
// every core. With ajuste the
// steps' result only guides a local first-order fit of the film's colour
// (limpieza_ajuste.h): about a third less error, several times the time
// (docs/performance.md).
void Limpiar(Limpieza& l, const Pelicula& p, int32_t pases, bool ajuste);

// The denoised picture converted as the raw one of de is (each pixel's mean
// times count / (count + 1), as Volcar divides the sums by the passes + 1):
// into a's byte image, and into its packed cells when it has them. a has
// de's size and may be de.
void VolcarLimpia(const Limpieza& l, const Pelicula& de, int32_t pases, Pelicula& a);
// The same for the picture's rows y0 .. y1 - 1 alone, which l holds.
void VolcarFilasLimpias(const Limpieza& l, const Pelicula& de, int32_t pases, Pelicula& a, int32_t y0, int32_t y1);
