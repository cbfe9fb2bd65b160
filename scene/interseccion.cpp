#include "scene/interseccion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

struct Normal {
    double x, y, z;
};

// The unnormalised cross product of the two unit spanning directions.
Normal NormalDePlano(Punto dir1, Punto dir2) {
    const Punto u = NormalizarVector(dir1);
    const Punto v = NormalizarVector(dir2);
    return Normal{double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
                  double(u.x) * v.y - double(u.y) * v.x};
}

bool ChocaPlano(Punto& impacto, Punto origen, Punto d, Punto punto, Normal n) {
    const double denominador = d.x * n.x + d.y * n.y + d.z * n.z;
    if (denominador == 0.0) return false;
    const double t = ((double(punto.x) - origen.x) * n.x + (double(punto.y) - origen.y) * n.y +
                      (double(punto.z) - origen.z) * n.z) /
                     denominador;
    if (!(t > 0.0)) return false;  // a ray that starts on the plane does not meet it
    impacto = Avanzar(origen, d, t);
    return true;
}

// Normalising both spanning directions was most of the cost of a plane test,
// and they hardly ever change: each thread keeps the normal of every plane of
// the table with the directions it came from, and computes it again only when
// those differ in any bit. The result is the very same normal.
struct NormalGuardada {
    Punto dir1, dir2;
    Normal n;
    bool lista;
};
thread_local NormalGuardada normalesGuardadas[MAX_OBJETOS];

Normal NormalDeObjeto(int32_t i, const Plano& plano) {
    NormalGuardada& g = normalesGuardadas[i];
    if (!g.lista || std::memcmp(&g.dir1, &plano.dir1, sizeof(Punto)) != 0 ||
        std::memcmp(&g.dir2, &plano.dir2, sizeof(Punto)) != 0) {
        g = NormalGuardada{plano.dir1, plano.dir2, NormalDePlano(plano.dir1, plano.dir2), true};
    }
    return g.n;
}

}  // namespace

bool IntersecEsfera(Punto& impacto, Punto origen, Punto objetivo, Punto centro, float radio) {
    return ChocaEsfera(impacto, origen, VectorDirector(origen, objetivo), centro, radio);
}

bool IntersecPlano(Punto& impacto, Punto origen, Punto objetivo, Punto punto, Punto dir1, Punto dir2) {
    return ChocaPlano(impacto, origen, VectorDirector(origen, objetivo), punto, NormalDePlano(dir1, dir2));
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
            hay = ChocaPlano(p, origen, d, o.plano.punto, NormalDeObjeto(i, o.plano));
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
