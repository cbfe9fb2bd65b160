#include "scene/interseccion.h"

#include <algorithm>
#include <cmath>

#include "scene/escena.h"

namespace {

Punto Avanzar(Punto origen, Punto d, double t) {
    return Punto{static_cast<float>(origen.x + t * d.x), static_cast<float>(origen.y + t * d.y),
                 static_cast<float>(origen.z + t * d.z)};
}

// The search computes the ray direction once and hands it to both tests.
bool ChocaEsfera(Punto& impacto, Punto origen, Punto d, Punto centro, float radio) {
    const double ocx = double(origen.x) - centro.x;
    const double ocy = double(origen.y) - centro.y;
    const double ocz = double(origen.z) - centro.z;
    const double B = 2.0 * (d.x * ocx + d.y * ocy + d.z * ocz);
    const double C = ocx * ocx + ocy * ocy + ocz * ocz - double(radio) * radio;
    const double disc = B * B - 4.0 * C;
    if (disc < 0.0) return false;
    const double s = std::sqrt(disc);
    const float cerca = static_cast<float>((-B - s) / 2.0);
    const float lejos = static_cast<float>((-B + s) / 2.0);
    float t;
    if (cerca >= 0.0f)
        t = cerca;
    else if (lejos >= 0.0f)
        t = lejos;  // the origin is inside: the ray leaves the sphere here
    else
        return false;
    impacto = Avanzar(origen, d, t);
    return true;
}

bool ChocaPlano(Punto& impacto, Punto origen, Punto d, Punto punto, Punto dir1, Punto dir2) {
    const Punto u = NormalizarVector(dir1);
    const Punto v = NormalizarVector(dir2);
    const double nx = double(u.y) * v.z - double(u.z) * v.y;
    const double ny = double(u.z) * v.x - double(u.x) * v.z;
    const double nz = double(u.x) * v.y - double(u.y) * v.x;
    const double denominador = d.x * nx + d.y * ny + d.z * nz;
    if (denominador == 0.0) return false;
    const double t = ((double(punto.x) - origen.x) * nx + (double(punto.y) - origen.y) * ny +
                      (double(punto.z) - origen.z) * nz) /
                     denominador;
    if (!(t > 0.0)) return false;  // a ray that starts on the plane does not meet it
    impacto = Avanzar(origen, d, t);
    return true;
}

}  // namespace

bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio) {
    return ChocaEsfera(impacto, origen, VectorDirector(origen, objetivo), centro, radio);
}

bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2) {
    return ChocaPlano(impacto, origen, VectorDirector(origen, objetivo), punto, dir1, dir2);
}

int32_t Intersec(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    float mejor = DISTANCIA_MAXIMA;
    int32_t resultado = -1;
    const int32_t n = std::min<int32_t>(numObj, MAX_OBJETOS);
    const Punto d = VectorDirector(origen, objetivo);
    for (int32_t i = 0; i < n; ++i) {
        const Objeto& o = objetos[i];
        Punto p;
        bool hay;
        if (o.tipo == TIPO_ESFERA)
            hay = ChocaEsfera(p, origen, d, o.esfera.centro, o.esfera.radio);
        else if (o.tipo == TIPO_PLANO)
            hay = ChocaPlano(p, origen, d, o.plano.punto, o.plano.dir1, o.plano.dir2);
        else
            continue;
        if (!hay) continue;
        const float distancia = DistanciaVectores(origen, p);
        if (distancia < mejor && i != excluido) {
            mejor = distancia;
            impacto = p;
            resultado = i;
        }
    }
    return resultado;
}
