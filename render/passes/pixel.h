// One pixel's sample the plain way, one ray at a time: the single render
// thread's pass where its batches cannot go, and where a batch cuts off.
#pragma once

#include "render/film/pelicula.h"
#include "scene/escena.h"
#include "render/kernel/fisico/camino.h"
#include "shading/rasgos.h"

// One jittered sample of pixel (x, y): its two draws, the search and the
// shading, and its features where rasgo is given. False when the ray meets
// nothing, which adds nothing.
bool MuestraDePixel(const Escena& e, int x, int y, Punto& color, Rasgo* rasgo = nullptr);

// That sample added to the film (muestra.h); its pass counts it.
void MuestraEnPelicula(const Escena& e, Pelicula& p, int x, int y, bool mitad);

// A physical scene's sample of pixel (x, y) in pass pase, the same in
// every mode (render/kernel/fisico/camino.h).
bool MuestraFisicaDePixel(const Escena& e, const ModoFisico& modo, uint32_t semilla, int32_t pase, int32_t ancho,
                          int x, int y, Punto& color, Rasgo* rasgo);
