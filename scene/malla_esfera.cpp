/*
 * Builds the sphere as lat + 1 rings of lon vertices from pole to pole, then joins neighbouring
 * rings with triangles that share those vertices by index.
 */
#include "scene/malla_esfera.h"

#include <cmath>
#include <numbers>

Malla MallaEsfera(Punto centro, float radio, int32_t bandas, Material material, bool suave) {
    Malla m;
    m.material = material;
    const int32_t lat = bandas < 2 ? 2 : bandas, lon = 2 * lat;
    for (int32_t i = 0; i <= lat; ++i) {
        const double th = std::numbers::pi * i / lat;
        for (int32_t j = 0; j < lon; ++j) {
            const double ph = 2.0 * std::numbers::pi * j / lon;
            const Punto n{float(std::sin(th) * std::cos(ph)), float(std::cos(th)), float(-std::sin(th) * std::sin(ph))};
            m.vertices.push_back(Punto{centro.x + radio * n.x, centro.y + radio * n.y, centro.z + radio * n.z});
            if (suave) m.normales.push_back(n);
        }
    }
    // The modulo joins the last column to the first, so the seam needs no second set of vertices.
    const auto v = [&](int32_t i, int32_t j) { return i * lon + (j % lon); };
    const auto cara = [&](int32_t a, int32_t b, int32_t c) {
        m.caras.push_back(suave ? Cara{{a, b, c}, {a, b, c}} : Cara{{a, b, c}, {-1, -1, -1}});
    };
    for (int32_t i = 0; i < lat; ++i)
        for (int32_t j = 0; j < lon; ++j) {
            // A polar ring is lon vertices at practically one point, so its zero-area triangles
            // are left out: 2 bands give 12 vertices and 8 triangles.
            if (i > 0) cara(v(i, j), v(i + 1, j), v(i, j + 1));
            if (i < lat - 1) cara(v(i, j + 1), v(i + 1, j), v(i + 1, j + 1));
        }
    return m;
}
