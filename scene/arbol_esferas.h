// Many spheres of a scene file in a hierarchy of boxes of their own, searched
// after the object table (which then leaves them out); planes, which no box
// holds, and tables of few spheres stay with the table. Rebuilt by
// PrepararEscena.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/bvh.h"
#include "scene/punto.h"

// A table of more spheres than this puts them in the hierarchy: fewer are
// tested as fast one after another (docs/performance.md).
constexpr int32_t UMBRAL_ARBOL_ESFERAS = 24;

// As the table keeps it, with its object's index; in index order.
struct EsferaArbol {
    Punto centro;
    double radio2;
    int32_t indice;
};

struct ArbolEsferas {
    std::vector<EsferaArbol> esferas;  // empty: the table holds the spheres
    Bvh bvh;                           // its groups' ids are places in esferas
    // Boxes are widened by this, and searched this much beyond the nearest
    // hit, so that no rounding of a hit point or of a box hides a sphere.
    float margen;
};

// Spheres in index order; none leaves the hierarchy empty.
void ConstruirArbolEsferas(ArbolEsferas& a, std::vector<EsferaArbol> esferas);

// The nearest sphere along the unit direction d other than object excluido
// whose hit point's narrowed distance from origen is below mejor, or equal
// to it with an index below indice: the one the table's search would have
// kept over the object indice at distance mejor. indice -1 for none.
struct ChoqueEsfera {
    int32_t indice;
    Punto impacto;
    float distancia;
};
ChoqueEsfera EsferaMasCerca(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido);
// The two instruction sets' forms of it (platform/cpu.h), the same answers.
ChoqueEsfera EsferaMasCercaBase(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido);
ChoqueEsfera EsferaMasCercaAvx2(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido);
// Every sphere tested in order: the hierarchy's reference.
ChoqueEsfera EsferaMasCercaTodas(const ArbolEsferas& a, Punto origen, Punto d, float mejor, int32_t indice, int32_t excluido);
