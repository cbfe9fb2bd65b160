// The GGX (Trowbridge-Reitz) microfacet distribution, isotropic, in the
// local frame (z the normal), with Smith's height-correlated masking and
// shadowing, and its visible normals' sampling (Heitz 2018).
#pragma once

#include <cmath>
#include <numbers>

#include "scene/vector_doble.h"
#include "shading/fisico/cotas.h"

inline double DistribucionGgx(V3 h, double alfa) {
    if (!(h.z > 0.0)) return 0.0;
    const double a2 = alfa * alfa;
    const double k = h.z * h.z * (a2 - 1.0) + 1.0;
    return a2 / (std::numbers::pi * k * k);
}

// Smith's Lambda; infinite in the surface's plane, where nothing is seen.
inline double LambdaGgx(V3 w, double alfa) {
    const double z2 = w.z * w.z;
    if (!(z2 > 0.0)) return INFINITY;
    const double t2 = alfa * alfa * (w.x * w.x + w.y * w.y) / z2;
    return 0.5 * (std::sqrt(1.0 + t2) - 1.0);
}

inline double MascaraDeLambda(double lambda) { return 1.0 / (1.0 + lambda); }
inline double MascaraGgx(V3 w, double alfa) { return MascaraDeLambda(LambdaGgx(w, alfa)); }

// Used for refraction too, where it is a fair approximation of the exact
// correlated form. A path vertex keeps wo's Lambda for all its directions.
inline double MascaraSombraGgx(double lambdaWo, V3 wi, double alfa) {
    return 1.0 / (1.0 + lambdaWo + LambdaGgx(wi, alfa));
}
inline double MascaraSombraGgx(V3 wo, V3 wi, double alfa) { return MascaraSombraGgx(LambdaGgx(wo, alfa), wi, alfa); }

// Density of the normals seen from wo (wo.z > 0), per solid angle of h, from
// wo's masking, the cosine between wo and h, and D(h): the BSDF has them at hand.
inline double PdfNormalVisible(double mascaraWo, double woz, double coseno, double d) {
    if (!(coseno > 0.0) || !(woz > 0.0)) return 0.0;
    return mascaraWo * coseno * d / woz;
}
inline double PdfNormalVisible(V3 wo, V3 h, double alfa) {
    return PdfNormalVisible(MascaraGgx(wo, alfa), wo.z, Punto3(wo, h), DistribucionGgx(h, alfa));
}

// A normal seen from wo (wo.z > 0): the projected disk of the hemisphere in
// the stretched space where the distribution is the unit one.
inline V3 MuestrearNormalVisible(V3 wo, double alfa, double u1, double u2) {
    const V3 v = Unidad(V3{alfa * wo.x, alfa * wo.y, wo.z});
    const double l2 = v.x * v.x + v.y * v.y;
    const V3 t1 = l2 > 0.0 ? V3{-v.y, v.x, 0.0} * (1.0 / std::sqrt(l2)) : V3{1.0, 0.0, 0.0};
    const V3 t2 = Cruz(v, t1);
    const double r = std::sqrt(u1);
    const double fi = 2.0 * std::numbers::pi * u2;
    const double p1 = r * std::cos(fi);
    double p2 = r * std::sin(fi);
    // The half of the disk behind v is seen foreshortened.
    const double s = 0.5 * (1.0 + v.z);
    p2 = (1.0 - s) * std::sqrt(AlMenos(1.0 - p1 * p1, 0.0)) + s * p2;
    const double p3 = std::sqrt(AlMenos(1.0 - p1 * p1 - p2 * p2, 0.0));
    const V3 n = t1 * p1 + t2 * p2 + v * p3;
    return Unidad(V3{alfa * n.x, alfa * n.y, AlMenos(n.z, 0.0)});
}
