// Many bounded objects of a scene (spheres, quads, disks) in a hierarchy of
// boxes of their own, searched after the object table, which then leaves
// them out; planes, which no box holds, and tables of few bounded objects
// stay with the table. Rebuilt by PrepararEscena.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/bvh.h"
#include "scene/formas/forma.h"
#include "scene/punto.h"

// A table of more bounded objects than this puts them in the hierarchy:
// fewer are tested as fast one after another (docs/performance.md).
constexpr int32_t UMBRAL_ARBOL = 24;

// As the table keeps it, with its box and its object's index; in index order.
struct ObjetoArbol {
    ObjetoBusqueda b;
    Caja caja;
    int32_t indice;
};

struct ArbolAcotados {
    std::vector<ObjetoArbol> objetos;  // empty: the table holds them
    Bvh bvh;                           // its groups' ids are places in objetos
    // Boxes are widened by this, and searched this much beyond the nearest
    // hit, so that no rounding of a hit point or of a box hides an object.
    float margen;
};

// Objects in index order; none leaves the hierarchy empty.
void ConstruirArbolAcotados(ArbolAcotados& a, std::vector<ObjetoArbol> objetos);

// The nearest object along the unit direction d other than object excluido
// whose hit point's narrowed distance from origen is below mejor, or equal
// to it with an index below indice: the one the table's search would have
// kept over the object indice at distance mejor. indice -1 for none.
struct ChoqueArbol {
    int32_t indice;
    Punto impacto;
    float distancia;
};
ChoqueArbol AcotadoMasCerca(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                            int32_t excluido);
// The two instruction sets' forms of it (platform/cpu.h), the same answers.
ChoqueArbol AcotadoMasCercaBase(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                int32_t excluido);
ChoqueArbol AcotadoMasCercaAvx2(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                int32_t excluido);
// Every object tested in order: the hierarchy's reference.
ChoqueArbol AcotadoMasCercaTodos(const ArbolAcotados& a, Punto origen, Punto d, float mejor, int32_t indice,
                                 int32_t excluido);
