// The scene: the global object table and the two built-in scenes that fill
// it, and the record a render reads a scene from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/arbol_acotados.h"
#include "scene/fisica.h"
#include "scene/interseccion_tabla.h"
#include "scene/luces_fisicas.h"
#include "scene/luz.h"
#include "scene/mallas.h"
#include "scene/objeto.h"
#include "scene/punto.h"

struct Entorno;
struct RayoDeMalla;

// Written by the builders; a render reads them through an Escena made from
// them (TomarTabla).
extern Objeto objetos[MAX_OBJETOS];
extern int32_t numObj;
extern Punto Esquina;
extern Punto Foco;
extern Punto LuzPos;

void IniciarObjetos();   // diffuse scene
void IniciarObjetos2();  // mirrors scene

// A scene as a render reads it: its objects, camera, lights and meshes, and
// what its searches are prepared with. Nothing a render reads of a scene is
// elsewhere, so scenes can be built side by side and thrown away. Written
// before the render starts, read-only while it runs.
struct Escena {
    std::vector<Objeto> objetos;  // the object table, in index order
    Punto esquina{-400.0f, -300.0f, 0.0f};
    Punto foco{0.0f, 0.0f, 693.0f};
    int32_t numLuces = 1;  // 1 to MAX_LUCES
    Luz luces[MAX_LUCES] = {Luz{Punto{0.0f, 750.0f, -2250.0f}, LUZ_POR_DEFECTO.intensidad, LUZ_POR_DEFECTO.arista}};
    ConstantesLuz constantes = CONSTANTES_POR_DEFECTO;
    MallasEscena mallas;
    AjustesFisicos fisica;  // a physical scene's, inactive in the described model
    std::shared_ptr<const Entorno> entorno;  // a physical scene's sky; none is black
    // A table of more bounded objects than this puts them in a hierarchy:
    // tests and benchmarks raise it to search any table the plain way.
    int32_t umbralArbol = UMBRAL_ARBOL;

    // Made by PrepararEscena from the above; after any change to them, call
    // it again before the next search.
    TablaBusqueda tabla;
    ArbolAcotados arbol;
    // Whether any object glows (a material's emision not black). Without
    // one nothing adds the glow, so no sum changes.
    bool emite = false;
    LucesFisicasEscena lucesFisicas;
    // Where a benchmark records the rays the meshes are asked about
    // (scene/interseccion_mallas.h); none in a render.
    std::vector<RayoDeMalla>* rayosDeMalla = nullptr;
};

void PrepararEscena(Escena& e);

// The described table, Foco, Esquina and LuzPos into e, as its one light
// with the default constants, no meshes, prepared.
void TomarTabla(Escena& e);

// The built-in scene that ESCENA names into the globals and into e.
void EscenaPropia(Escena& e, int32_t escena);

// The object of any index the search returns: the table's, or for a
// triangle a record of tipo TIPO_TRIANGULO with its mesh's material.
inline const Objeto& ObjetoDe(const Escena& e, int32_t indice) {
    if (indice < PRIMER_TRIANGULO) [[likely]] return e.objetos[static_cast<std::size_t>(indice)];
    return ObjetoDeTriangulo(e.mallas, indice);
}
