// A point drawn on a light's surface for a shaded point, and what the kinds
// of shape share to draw one (scene/formas/*.h, scene/luces/area.h).
#pragma once

#include <cmath>

#include "scene/punto.h"
#include "scene/vector_doble.h"

// pdf is per unit of solid angle seen from the shaded point, so a light's
// sample and a BSDF's weigh against each other without a conversion.
struct PuntoEnLuz {
    V3 punto, normal;  // normal of unit length, the shape's own side, not turned
    double pdf;
};

constexpr double PI_LUZ = 3.14159265358979323846;


// A density over a surface's area as one over the solid angle seen from
// desde: d² / (|cos| A). 0 when the point is seen edge on or is desde itself,
// where no direction reaches it.
inline double PdfDeArea(V3 desde, V3 punto, V3 normal, double area) {
    const V3 d = punto - desde;
    const double d2 = Punto3(d, d);
    const double coseno = std::fabs(Punto3(normal, d)) / std::sqrt(d2);
    if (!(d2 > 0.0) || !(coseno > 0.0) || !(area > 0.0)) return 0.0;
    return d2 / (coseno * area);
}

// s.pdf from a point drawn uniformly over the area; false where it is 0.
inline bool DeArea(V3 desde, double area, PuntoEnLuz& s) {
    s.pdf = PdfDeArea(desde, s.punto, s.normal, area);
    return s.pdf > 0.0;
}
