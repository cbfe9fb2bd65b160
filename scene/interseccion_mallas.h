// The hierarchies' share of the nearest-object search, after the object
// table's: the one hook of the scalar search and of the lane search.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/bvh.h"
#include "scene/punto.h"

struct Escena;
struct MallasEscena;

// indice -1: no triangle is nearer than mejor.
struct ChoqueMalla {
    int32_t indice;
    Punto impacto;
};

// The nearest triangle along the unit direction d whose hit point's distance
// from origen, narrowed as the table's are, is below mejor (the table's
// nearest, DISTANCIA_MAXIMA for none), other than object excluido.
ChoqueMalla MallaMasCerca(const MallasEscena& m, Punto origen, Punto d, float mejor, int32_t excluido);

// The table's answer (indice, -1 for none, and its hit point impacto) set
// against the bounded objects' hierarchy's and then the meshes', as the plain search
// over every object in index order would decide; the same for the answer.
int32_t ArbolesMasCerca(const Escena& e, Punto& impacto, Punto origen, Punto d, int32_t indice, int32_t excluido);

// Where the hierarchies can answer at all: the box around both trees, its
// largest coordinate, and how far past the table's nearest hit they look
// beyond the hit's own distance (the bounded objects' tree's margin). A ray
// that keeps out of the box up to there finds nothing in them.
struct AlcanceArboles {
    CajaBvh caja;
    float mayor, margen;
};
AlcanceArboles AlcanceDeArboles(const Escena& e);

// The rays the lanes ask the meshes about (MallaMasCerca's arguments, and
// the point each ray aims at: a shadow ray's is the point it lights),
// recorded while a benchmark points its scene's Escena::rayosDeMalla at a
// list; a render never does.
struct RayoDeMalla {
    Punto o, d, objetivo;
    float mejor;
    int32_t excluido;
};
