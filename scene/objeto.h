// The scene records: an object is its kind, its geometry and its material.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "scene/punto.h"

constexpr int32_t TIPO_PLANO = 0;
constexpr int32_t TIPO_ESFERA = 1;
// The built-in scenes fill 9; a scene file may hold up to this many objects
// of the table's kinds (scene/formas.h). Every ray tests every plane, so
// planes have a bound of their own; many bounded objects are searched
// through a hierarchy.
constexpr int MAX_OBJETOS = 65536;
constexpr int MAX_PLANOS = 256;
constexpr int32_t OBJETOS_PROPIOS = 9;  // of each built-in scene
constexpr double INDICE_REFRACCION = 1.33;  // of every material unless a scene file says otherwise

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
    double indiceRefraccion = INDICE_REFRACCION;  // divides the sine of the refracted ray's incidence
    int32_t tipo = 0;  // its kind (scene/materiales.h): the first, the described material, unless set
};

// The geometry of a kind beyond the described two, as its own record
// (scene/formas/): each kind reads and writes it through RegistroDe and
// PonerRegistro.
struct Forma {
    float valores[12];
};

struct Objeto {
    int32_t tipo;
    Esfera esfera;
    Plano plano;
    Material material;
    Forma forma{};
};

template <class R>
R RegistroDe(const Objeto& o) {
    static_assert(std::is_trivially_copyable_v<R> && sizeof(R) <= sizeof(Forma));
    R r;
    std::memcpy(&r, &o.forma, sizeof r);
    return r;
}

template <class R>
void PonerRegistro(Objeto& o, const R& r) {
    static_assert(std::is_trivially_copyable_v<R> && sizeof(R) <= sizeof(Forma));
    o.forma = Forma{};
    std::memcpy(&o.forma, &r, sizeof r);
}

// Bit for bit, so that -0 and 0 stay apart as the shading may tell them
// (field by field: a material's refraction index leaves padding). What a
// material compares is its kind's (scene/materiales.h).
bool MismoMaterial(const Material& a, const Material& b);
bool MismoObjeto(const Objeto& a, const Objeto& b);

Esfera CrearEsfera(Punto centro, float radio);
Plano CrearPlano(Punto punto, Punto dir1, Punto dir2, Punto normal);
Material CrearMaterial(Punto color, float reflexion, float refraccion, float brillo);
Objeto CrearObjetoE(Esfera esfera, Material material);
Objeto CrearObjetoP(Plano plano, Material material);
