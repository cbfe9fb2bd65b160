// What the nearest-object search reads: the object table reduced to the few
// numbers each test needs, kept with the scene and rebuilt by PrepararObjetos.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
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

// Lanes of four doubles: planes and spheres each fill their own quartets, in
// index order, the sphere quartets after the plane quartets. A spare lane of a
// plane quartet has a zero normal and a spare sphere lane a radius squared of
// -inf: neither ever hits. ceil(p/4) + ceil(s/4) <= (p + s) / 4 + 2, so all
// the lanes fit in MAX_CUARTETOS quartets. The one-ray AVX2 search takes the
// tables of three quartets or fewer (the built-in scenes' nine objects fill
// three), the plain search the others: CUARTETOS_RAPIDOS.
constexpr int CARRIL = 4;
constexpr int MAX_CUARTETOS = MAX_OBJETOS / CARRIL + 2;
constexpr int CUARTETOS_RAPIDOS = 3;
constexpr int32_t SIN_OBJETO = 0x7fffffff;  // the object of a spare lane

struct CuartetosPlanos {
    alignas(32) double px[MAX_CUARTETOS * CARRIL], py[MAX_CUARTETOS * CARRIL], pz[MAX_CUARTETOS * CARRIL];
    alignas(32) double nx[MAX_CUARTETOS * CARRIL], ny[MAX_CUARTETOS * CARRIL], nz[MAX_CUARTETOS * CARRIL];
    int32_t cuartetos;
};

struct CuartetosEsferas {
    alignas(32) double cx[MAX_CUARTETOS * CARRIL], cy[MAX_CUARTETOS * CARRIL], cz[MAX_CUARTETOS * CARRIL];
    alignas(32) double radio2[MAX_CUARTETOS * CARRIL];
    int32_t cuartetos;
};

// A sphere the table leaves to the sphere hierarchy (scene/arbol_esferas.h).
constexpr int32_t TIPO_ESFERA_EN_ARBOL = -1;

struct ObjetoBusqueda {
    int32_t tipo;
    Punto punto;  // the plane's point or the sphere's centre
    NormalPlano normal;
    double radio2;
    int32_t carril;  // its lane: planes first, then spheres; -1 for any other tipo
};

struct TablaBusqueda {
    // The objects the linear search goes through: numObj within
    // 0..MAX_OBJETOS, ending at the last plane or sphere it tests.
    int32_t n;
    ObjetoBusqueda objetos[MAX_OBJETOS];
    CuartetosPlanos planos;
    CuartetosEsferas esferas;
    alignas(16) int32_t objetoDeCarril[MAX_CUARTETOS * CARRIL];  // SIN_OBJETO for a spare lane
    // The least squared distance whose narrowed root reaches DISTANCIA_MAXIMA.
    double cuadradoMaximo;
    // The scene's sphere hierarchy or its meshes are searched after the table.
    bool conArboles;
};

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
// PrepararObjetos. Written in place: the record is too large for a stack.
void PrepararOrigen(OrigenComun& o, Punto origen);

extern TablaBusqueda tablaBusqueda;

// The two forms of the search; both give the very same result bit for bit.
// IntersecAvx2 only for a table of CUARTETOS_RAPIDOS quartets or fewer.
int32_t IntersecEscalar(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido);
int32_t IntersecAvx2(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido);

// Which of the two Intersec calls, for a table of that many quartets; set by
// PrepararObjetos.
void ElegirBusqueda(int32_t cuartetos);
