// What the nearest-object search reads: the object table reduced to the few
// numbers each kind's test needs (scene/formas/), kept with the scene and
// rebuilt by PrepararEscena.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/formas/forma.h"
#include "scene/objeto.h"

struct TablaBusqueda {
    // The objects the linear search goes through, ending at the last one it
    // tests.
    int32_t n = 0;
    std::vector<ObjetoBusqueda> objetos;
    // The least squared distance whose narrowed root reaches DISTANCIA_MAXIMA.
    double cuadradoMaximo = 0.0;
    // The scene's bounded objects' hierarchy or its meshes are searched after the table.
    bool conArboles = false;
    // Every object the linear search tests is of a kind of FormasDescritas.
    bool soloDescritas = true;
};

double CuadradoMaximo();

// The table of the objects in index order. With enArbol, its bounded
// objects are left to a hierarchy: marked TIPO_EN_ARBOL, and added to arbol.
struct ObjetoArbol;
void PrepararTabla(TablaBusqueda& t, const std::vector<Objeto>& objetos, bool enArbol,
                   std::vector<ObjetoArbol>& arbol);

// Whether an object of this kind has bounds a hierarchy can hold.
bool Acotada(int32_t tipo);

// From the prepared search table as it is now: make it again after
// PrepararEscena. Written in place: the record is too large for a stack.
void PrepararOrigen(OrigenComun& o, const TablaBusqueda& t, Punto origen);

// The one-ray search over the table alone (Intersec adds the hierarchies).
int32_t IntersecEscalar(const TablaBusqueda& t, Punto& impacto, Punto origen, Punto objetivo, int32_t excluido);
