// The single render thread's pass with several pixels in flight, the very
// picture and draws of one pixel at a time.
//
// No search needs a random draw, and the draws a shaded point makes are
// known once its pixel's tree of mirror and glass rays is known. So a row is
// taken in windows of pixels, traced by the shared-out passes' staged kernel
// (oleada_carriles.h): first the trees, each pixel's first draw guessed from
// the draw counts of the row below; then each point's place among the one
// generator's draws is set, and the kernel shades every point with the draws
// it reads there (cinta.h); the colours are added in pixel order. Where a
// guess was wrong the window ends after the first pixel it misled; a path
// that ends early (its ray meets nothing with depth left) has its pixel done
// the plain way. Either way no bit changes.
#pragma once

#include "render/film/pelicula.h"
#include "render/passes/corrida.h"
#include "scene/escena.h"

// Whether the settings and the scene are ones this form handles (otherwise
// the pass is made one pixel at a time).
bool LotesPosibles(const Escena& e);

// Before a pass's rows (and after any change to the scene or settings): the
// scene as the kernel reads it, made once a pass.
void EmpezarPaseEnLotes(const Escena& e, const Pelicula& p);

// Row y of the render's film, pixel by pixel into its sums, drawing from the
// active generator. False when a stop came: then the pixels up to the one
// in hand are done, and the generator is where one pixel at a time would
// leave it.
bool FilaEnLotes(Corrida& c, int y);
