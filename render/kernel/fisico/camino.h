// The physical model's sample of a pixel: unidirectional path tracing with
// next-event estimation at every vertex that is not a perfect mirror or
// glass, multiple importance sampling of light and BSDF samples by the
// power heuristic, and Russian roulette.
#pragma once

#include <cstdint>

#include "render/sampling/sorteo_fisico.h"
#include "scene/escena.h"
#include "shading/rasgos.h"

// How deep the paths go: ray tracing is direct light through chains of
// perfect mirrors and glass; path tracing takes up to rebotes bounces.
// Which samples find a light: both, weighed by multiple importance
// sampling, or either alone (to see what each gives on its own).
enum class EstrategiaLuz { mis, soloLuz, soloBsdf };

struct ModoFisico {
    bool caminos = true;
    int32_t rebotes = 64;
    int32_t ruleta = 3;  // the first bounce roulette may end
    EstrategiaLuz estrategia = EstrategiaLuz::mis;
    bool sobol = true;  // scrambled Sobol points, or hashed draws (--sampler random)
};

// From the two questions' answers: depth D <= 0 is the scene's max_depth.
ModoFisico ModoDeRespuestas(const AjustesFisicos& f, int32_t veces, int32_t recu);

// The radiance of one jittered sample of pixel (x, y), by its draws; its
// features where rasgo is given. False where the ray leaves into black.
bool MuestraFisica(const Escena& e, const ModoFisico& modo, int32_t x, int32_t y, const SorteoFisico& s, Punto& color,
                   Rasgo* rasgo);
