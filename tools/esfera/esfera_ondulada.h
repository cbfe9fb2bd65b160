// A displaced sphere: latitude bands of quads split in two, the radius raised
// and lowered by a few waves, vertex normals by the faces around each vertex.
// The tool writes it as OBJ (tools/esfera/esfera.cpp); the meshes'
// benchmarks make it in place.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

namespace esfera {

struct P {
    double x, y, z;
};

struct Ondulada {
    std::vector<P> vertices, normales;  // one normal a vertex
    std::vector<int> caras;             // three corners each, from 0, counter-clockwise seen from outside
};

// Waves of several sizes, so that the surface is lumpy at every scale the
// hierarchy sees, yet never folds over itself (their sum stays well below 1).
inline double Radio(double th, double ph, double olas) {
    return 1.0 + olas * (0.08 * std::sin(5 * th) * std::cos(3 * ph) + 0.04 * std::sin(17 * th + 1.0) * std::sin(11 * ph) +
                         0.015 * std::cos(53 * th) * std::sin(47 * ph + 2.0));
}

// bandas from pole to pole, 2 bandas segments around: 4 bandas^2 - 4 bandas
// triangles about the unit sphere; olas 0 makes it round.
inline Ondulada HacerOndulada(int bandas, double olas) {
    Ondulada m;
    const int lat = bandas, lon = 2 * bandas;
    // Row 0 and row lat are the poles, one vertex each.
    m.vertices.push_back({0, Radio(0, 0, olas), 0});
    for (int i = 1; i < lat; ++i) {
        const double th = std::numbers::pi * i / lat;
        for (int j = 0; j < lon; ++j) {
            const double ph = 2.0 * std::numbers::pi * j / lon, r = Radio(th, ph, olas);
            m.vertices.push_back({r * std::sin(th) * std::cos(ph), r * std::cos(th), -r * std::sin(th) * std::sin(ph)});
        }
    }
    m.vertices.push_back({0, -Radio(std::numbers::pi, 0, olas), 0});
    const int sur = static_cast<int>(m.vertices.size()) - 1;
    const auto indice = [&](int i, int j) { return i == 0 ? 0 : i == lat ? sur : 1 + (i - 1) * lon + (j % lon); };
    const auto cara = [&](int a, int b, int c) { m.caras.insert(m.caras.end(), {a, b, c}); };
    for (int i = 0; i < lat; ++i)
        for (int j = 0; j < lon; ++j) {
            if (i > 0) cara(indice(i, j), indice(i + 1, j), indice(i, j + 1));
            if (i < lat - 1) cara(indice(i, j + 1), indice(i + 1, j), indice(i + 1, j + 1));
        }
    // Each face's cross product, its area's weight, added to its corners.
    m.normales.assign(m.vertices.size(), P{0, 0, 0});
    for (size_t k = 0; k < m.caras.size(); k += 3) {
        const P a = m.vertices[m.caras[k]], b = m.vertices[m.caras[k + 1]], c = m.vertices[m.caras[k + 2]];
        const P u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        const P x{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        for (int n = 0; n < 3; ++n) {
            P& q = m.normales[m.caras[k + n]];
            q.x += x.x, q.y += x.y, q.z += x.z;
        }
    }
    for (P& q : m.normales) {
        const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        q = P{q.x / l, q.y / l, q.z / l};
    }
    return m;
}

}  // namespace esfera
