// The nearest-object search done the plain way, one step after another: the
// ray direction and each plane's unit spanning directions again for every
// test, the distance from the hit point for every hit. The fast search must
// give the same index and the same hit point as this one.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"

namespace literal {

// VectorDirector gives d unit length, so the quadratic's leading coefficient is 1 and is left out.
// From (0,0,0) along +z to a centre at (0,0,10) with radius 2: B = -20, C = 96, the discriminant
// is 16, and the roots are 8 and 12. impacto is written only on a hit.
inline bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio) {
    const Punto d = VectorDirector(origen, objetivo);
    const double ocx = double(origen.x) - centro.x;
    const double ocy = double(origen.y) - centro.y;
    const double ocz = double(origen.z) - centro.z;
    const double B = 2.0 * (d.x * ocx + d.y * ocy + d.z * ocz);
    const double C = ocx * ocx + ocy * ocy + ocz * ocz - double(radio) * radio;
    const double discriminante = B * B - 4.0 * C;
    if (discriminante < 0.0) return false;
    const double s = std::sqrt(discriminante);
    // Both roots narrow to float before their signs are tested. The far root serves an origin
    // inside the sphere: from the centre of radius 2 the roots are -2 and 2, so t = 2.
    const float cerca = static_cast<float>((-B - s) / 2.0);
    const float lejos = static_cast<float>((-B + s) / 2.0);
    float t;
    if (cerca >= 0.0f)
        t = cerca;
    else if (lejos >= 0.0f)
        t = lejos;
    else
        return false;
    impacto = Punto{static_cast<float>(origen.x + double(t) * d.x), static_cast<float>(origen.y + double(t) * d.y),
                    static_cast<float>(origen.z + double(t) * d.z)};
    return true;
}

inline bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2) {
    const Punto d = VectorDirector(origen, objetivo);
    const Punto u = NormalizarVector(dir1);
    const Punto v = NormalizarVector(dir2);
    // The normal comes from the two spanning directions, not from the stored plano.normal. Its
    // length and sign cancel in t, which has it above and below the division.
    const double nx = double(u.y) * v.z - double(u.z) * v.y;
    const double ny = double(u.z) * v.x - double(u.x) * v.z;
    const double nz = double(u.x) * v.y - double(u.y) * v.x;
    const double denominador = d.x * nx + d.y * ny + d.z * nz;
    if (denominador == 0.0) return false;
    const double t = ((double(punto.x) - origen.x) * nx + (double(punto.y) - origen.y) * ny +
                      (double(punto.z) - origen.z) * nz) /
                     denominador;
    // impacto is written before the sign of t is known, so on false it may hold a point behind the
    // origin; the caller passes a scratch point.
    impacto = Punto{static_cast<float>(origen.x + t * d.x), static_cast<float>(origen.y + t * d.y),
                    static_cast<float>(origen.z + t * d.z)};
    return t > 0.0;
}

}  // namespace literal

inline int32_t IntersecLiteral(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    if (numObj <= 0) return -1;
    // Hits at 999999 or farther count as misses.
    float mejor = 999999.0f;
    int32_t resultado = -1;
    for (int32_t i = 0; i < numObj && i < MAX_OBJETOS; ++i) {
        const Objeto& o = objetos[i];
        Punto p;
        bool hay = false;
        if (o.tipo == TIPO_ESFERA)
            hay = literal::IntersecEsfera(p, origen, objetivo, o.esfera.centro, o.esfera.radio);
        else if (o.tipo == TIPO_PLANO)
            hay = literal::IntersecPlano(p, origen, objetivo, o.plano.punto, o.plano.dir1, o.plano.dir2);
        if (!hay) continue;
        const float distancia = DistanciaVectores(origen, p);
        // The strict comparison leaves a tie with the lower index. An excluded object is still
        // tested but cannot lower mejor; -1 excludes none. On a result of -1 the caller's impacto
        // is untouched.
        if (distancia < mejor && i != excluido) {
            mejor = distancia;
            impacto = p;
            resultado = i;
        }
    }
    return resultado;
}
