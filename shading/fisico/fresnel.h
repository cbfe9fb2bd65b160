// Fresnel reflectance of the physical model. eta is the index on the far side
// of the interface over the index on the side the cosine is measured on.
#pragma once

#include <cmath>

#include "scene/vector_doble.h"
#include "shading/fisico/cotas.h"

inline double PotenciaQuinta(double x) {
    const double x2 = x * x;
    return x2 * x2 * x;
}

// Schlick's curve towards white from f0, for the metal's coloured f0.
inline V3 FresnelSchlick(V3 f0, double coseno) {
    const double k = PotenciaQuinta(AlMenos(1.0 - coseno, 0.0));
    return f0 + (V3{1.0, 1.0, 1.0} - f0) * k;
}

// Normal-incidence reflectance of a dielectric interface, the same from
// either side.
inline double F0Dielectrico(double eta) {
    const double r = (eta - 1.0) / (eta + 1.0);
    return r * r;
}

// Schlick's approximation taken at the cosine on the rarer side, so that it
// is the same value seen from both sides and reaches 1 at total internal
// reflection. f0 is F0Dielectrico(eta), which a path vertex keeps.
inline double FresnelSchlickDielectrico(double coseno, double eta, double f0) {
    double c = AlMas(std::fabs(coseno), 1.0);
    if (eta < 1.0) {
        const double sen2t = (1.0 - c * c) / (eta * eta);
        if (sen2t >= 1.0) return 1.0;
        c = std::sqrt(1.0 - sen2t);
    }
    return f0 + (1.0 - f0) * PotenciaQuinta(1.0 - c);
}
inline double FresnelSchlickDielectrico(double coseno, double eta) {
    return FresnelSchlickDielectrico(coseno, eta, F0Dielectrico(eta));
}

// Unpolarised reflectance of a smooth dielectric interface.
inline double FresnelDielectrico(double coseno, double eta) {
    const double ci = AlMas(std::fabs(coseno), 1.0);
    const double sen2t = (1.0 - ci * ci) / (eta * eta);
    if (sen2t >= 1.0) return 1.0;
    const double ct = std::sqrt(1.0 - sen2t);
    const double rs = (ci - eta * ct) / (ci + eta * ct);
    const double rp = (eta * ci - ct) / (eta * ci + ct);
    return 0.5 * (rs * rs + rp * rp);
}
