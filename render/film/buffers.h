// The conversion of the film's sums into displayable 8-bit colour: its byte
// image and the window's packed cells (pelicula.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "render/film/pelicula.h"
#include "scene/fisica.h"

// One channel: above 1 is 255, otherwise v x 255 truncated; not-a-number
// and negative values give 0.
Pixel CrearPixel(float r, float g, float b);

// The 8-bit colour of a sum whose divisor is 1 / factor (one more than its
// samples, as the described model divides).
Pixel RevelarPixel(const Revelado& r, Punto suma, double factor);

// How a scene's pictures are shown.
inline Revelado RevelarDe(const AjustesFisicos& f) { return f.activa ? Revelado{true, std::exp2(double(f.exposicion))} : Revelado{}; }

// Divides every sum by TOTAL into the byte image and the packed cells, where
// the film has them (CanalesPelicula::pantalla).
void Volcar(Pelicula& p);

// Columns x0 .. x1 - 1 of rows y0 .. y1 - 1 alone, each sum times factor
// (1 / the divisor).
void VolcarZona(Pelicula& p, int x0, int x1, int y0, int y1, double factor);

// The same with each pixel's own divisor, its sample count + 1: for a film
// whose pixels took unequal samples (Volcar takes it for one marked desigual).
void VolcarZonaContada(Pelicula& p, int x0, int x1, int y0, int y1);
