// What a denoiser is guided by: the albedo and the shading normal a sample
// sees. A surface gives its own colour1 and unit normal, blended with those
// of its reflected and refracted rays by the weights that blend their
// colours: a perfect mirror or glass passes its rays' features on whole, a
// matt surface keeps its own, and a half-mirror of weight k gives (1 - k) of
// its own and k of what it reflects. A ray that meets nothing, or whose
// shading would be black at once, gives zero, as its colour does. Nothing
// here draws.
#pragma once

#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"

struct Rasgo {
    Punto albedo, normal;
};

// The share of a point's own features in its sample's, and those of its
// reflected and refracted rays, for mirror weight k and transparency t.
struct PesosRasgo {
    float propio, reflejado, refractado;
};
inline PesosRasgo PesosDeRasgo(float k, float t) {
    const float sinK = k > 0.0f ? 1.0f - k : 1.0f, sinT = t > 0.0f ? 1.0f - t : 1.0f;
    return PesosRasgo{sinK * sinT, k > 0.0f ? k * sinT : 0.0f, t > 0.0f ? t : 0.0f};
}

// The features of a surface with material m and unit normal N, blended with
// those of its reflected and refracted rays (nullptr for none: zero).
inline Rasgo MezclarRasgo(const Material& m, Punto N, const Rasgo* reflejado, const Rasgo* refractado) {
    Rasgo r{m.color1, N};
    const auto mezclar = [&](const Rasgo* otro, float k) {
        const Rasgo o = otro ? *otro : Rasgo{};
        const float resto = 1.0f - k;
        r.albedo = Punto{resto * r.albedo.x + k * o.albedo.x, resto * r.albedo.y + k * o.albedo.y,
                         resto * r.albedo.z + k * o.albedo.z};
        r.normal = Punto{resto * r.normal.x + k * o.normal.x, resto * r.normal.y + k * o.normal.y,
                         resto * r.normal.z + k * o.normal.z};
    };
    if (m.reflexion > 0.0f) mezclar(reflejado, m.reflexion);
    if (m.refraccion > 0.0f) mezclar(refractado, m.refraccion);
    return r;
}

// The features seen where a ray of level nivel and weight peso from origen
// meets objeto at impacto, following its mirror and glass rays as Sombrear
// does, with the searches alone.
Rasgo RasgoDe(const Escena& e, int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen);
