// What the nearest-object search reads: the object table reduced to the few
// numbers each test needs, kept with the scene and rebuilt by PrepararEscena.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "scene/objeto.h"
#include "scene/punto.h"

struct NormalPlano {
    double x, y, z;
};

// normalise(dir1) x normalise(dir2), not normalised again.
inline NormalPlano NormalDePlano(Punto dir1, Punto dir2) {
    const Punto u = NormalizarVector(dir1);
    const Punto v = NormalizarVector(dir2);
    return NormalPlano{double(u.y) * v.z - double(u.z) * v.y, double(u.z) * v.x - double(u.x) * v.z,
                       double(u.x) * v.y - double(u.y) * v.x};
}

inline Punto Avanzar(Punto origen, Punto d, double t) {
    return Punto{static_cast<float>(origen.x + t * d.x), static_cast<float>(origen.y + t * d.y),
                 static_cast<float>(origen.z + t * d.z)};
}

// d is the unit ray direction. Both tests write the hit point only with a hit.
inline bool ChocaEsfera(Punto& impacto, Punto origen, Punto d, Punto centro, double radio2) {
    const double ocx = double(origen.x) - centro.x;
    const double ocy = double(origen.y) - centro.y;
    const double ocz = double(origen.z) - centro.z;
    const double B = 2.0 * (d.x * ocx + d.y * ocy + d.z * ocz);
    const double C = ocx * ocx + ocy * ocy + ocz * ocz - radio2;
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

inline bool ChocaPlano(Punto& impacto, Punto origen, Punto d, Punto punto, NormalPlano n) {
    const double denominador = d.x * n.x + d.y * n.y + d.z * n.z;
    if (denominador == 0.0) return false;
    const double t = ((double(punto.x) - origen.x) * n.x + (double(punto.y) - origen.y) * n.y +
                      (double(punto.z) - origen.z) * n.z) /
                     denominador;
    if (!(t > 0.0)) return false;  // a ray that starts on the plane does not meet it
    impacto = Avanzar(origen, d, t);
    return true;
}

// A sphere the table leaves to the sphere hierarchy (scene/arbol_esferas.h).
constexpr int32_t TIPO_ESFERA_EN_ARBOL = -1;

struct ObjetoBusqueda {
    int32_t tipo;
    Punto punto;  // the plane's point or the sphere's centre
    NormalPlano normal;
    double radio2;
};

struct TablaBusqueda {
    // The objects the linear search goes through, ending at the last plane
    // or sphere it tests.
    int32_t n = 0;
    std::vector<ObjetoBusqueda> objetos;
    // The least squared distance whose narrowed root reaches DISTANCIA_MAXIMA.
    double cuadradoMaximo = 0.0;
    // The scene's sphere hierarchy or its meshes are searched after the table.
    bool conArboles = false;
};

// The table of the objects in index order; the spheres left to a hierarchy
// are marked TIPO_ESFERA_EN_ARBOL and added to enArbol.
struct EsferaArbol;
void PrepararTabla(TablaBusqueda& t, const std::vector<Objeto>& objetos, bool esferasEnArbol,
                   std::vector<EsferaArbol>& enArbol);

double CuadradoMaximo();

// The terms of each object that depend only on the ray's origin, for rays
// that all start at one point (the eye, the light): made with the very
// operations of the search, so they are the same bits.
struct OrigenComun {
    Punto origen;
    int32_t n;                     // objects of the prepared table
    double numerador[MAX_OBJETOS];  // planes: (punto - origen) . normal
    double ocx[MAX_OBJETOS], ocy[MAX_OBJETOS], ocz[MAX_OBJETOS];  // spheres: origen - centro
    double c[MAX_OBJETOS];          // spheres: |origen - centro|^2 - radio^2
};

// From the prepared search table as it is now: make it again after
// PrepararEscena. Written in place: the record is too large for a stack.
void PrepararOrigen(OrigenComun& o, const TablaBusqueda& t, Punto origen);

// The one-ray search over the table alone (Intersec adds the hierarchies).
int32_t IntersecEscalar(const TablaBusqueda& t, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido);
