// Scene records, the global object table and the two built-in scenes.
#pragma once

#include <cstdint>

#include "scene/punto.h"

constexpr int32_t TIPO_PLANO = 0;
constexpr int32_t TIPO_ESFERA = 1;
// The built-in scenes fill 9; a scene file may hold up to this many spheres
// and planes, every one tested by every ray.
constexpr int MAX_OBJETOS = 256;
constexpr int32_t OBJETOS_PROPIOS = 9;  // of each built-in scene

struct Esfera {
    Punto centro;
    float radio;
};

struct Plano {
    Punto punto;
    Punto dir1;
    Punto dir2;
    Punto normal;  // stored, never derived from dir1 x dir2
};

struct Material {
    Punto color1;  // seen by surface shading
    Punto color2;  // seen where indirect paths bounce
    Punto color3;  // kept, read by nothing
    float reflexion;
    float refraccion;
    float brillo;
    Punto emision;  // the light the surface gives by itself; black in the built-in scenes
};

struct Objeto {
    int32_t tipo;
    Esfera esfera;
    Plano plano;
    Material material;
};

Esfera CrearEsfera(Punto centro, float radio);
Plano CrearPlano(Punto punto, Punto dir1, Punto dir2, Punto normal);
Material CrearMaterial(Punto color, float reflexion, float refraccion, float brillo);
Objeto CrearObjetoE(Esfera esfera, Material material);
Objeto CrearObjetoP(Plano plano, Material material);

// Written by the main thread before the render thread starts; read-only after.
// The search reads a table prepared from these two, not the records
// themselves: after any change to objetos, numObj or the meshes
// (scene/mallas.h) call PrepararObjetos before the next search (the builders
// do it themselves, and leave no meshes).
extern Objeto objetos[MAX_OBJETOS];
extern int32_t numObj;
extern Punto Esquina;
extern Punto Foco;
extern Punto LuzPos;

void PrepararObjetos();

// Whether any object of the table glows (a material's emision not black);
// set by PrepararObjetos. Without one nothing adds the glow, so no sum changes.
extern bool EscenaEmite;

void IniciarObjetos();   // diffuse scene
void IniciarObjetos2();  // mirrors scene
