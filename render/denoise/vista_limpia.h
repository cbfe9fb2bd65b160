// The window's denoised preview (D): after a whole pass the render thread
// hands a copy of the film to a thread of its own, which denoises it into
// cells of its own and asks for a repaint. At most one denoising per pass
// and per repaint, and after each a pause of 19 times what it took, so it
// takes at most a twentieth of the cores' time from the passes.
#pragma once

#include <atomic>
#include <cstdint>

#include "render/film/pelicula.h"

// Toggled by D; the snapshots do not change, the title says so.
void AlternarVistaLimpia();
bool VistaLimpia();

// Render thread, after each whole pass's conversion: the film of pases
// passes, with its features; repintar asks for the repaint once the
// denoised picture is made.
void OfrecerVistaLimpia(const Pelicula& p, int32_t pases, void (*repintar)());

// What the preview paints while the denoised picture is shown: its packed
// cells (row-major, as pelicula.h's pantalla), or nullptr until one is made.
const std::atomic<uint32_t>* CeldasLimpias();

// Ends the thread, if it was started (after the render thread ended).
void TerminarVistaLimpia();
