// Scene records, the global object table and the two built-in scenes.
#pragma once

#include <cstdint>

#include "scene/punto.h"

constexpr int32_t TIPO_PLANO = 0;
constexpr int32_t TIPO_ESFERA = 1;
// The built-in scenes fill 9; a scene file may hold up to this many spheres
// and planes. Every ray tests every plane, so planes have a bound of their
// own; many spheres are searched through a hierarchy.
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
};

struct Objeto {
    int32_t tipo;
    Esfera esfera;
    Plano plano;
    Material material;
};

// Bit for bit, so that -0 and 0 stay apart as the shading may tell them
// (field by field: a material's refraction index leaves padding). The
// material's third colour, read by nothing, is left out of MismoMaterial.
bool MismoMaterial(const Material& a, const Material& b);
bool MismoObjeto(const Objeto& a, const Objeto& b);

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

// The point lights, in their order: the first is at LuzPos, and a scene file
// may add others. Each has its own shadow samples and light factor. Their
// numbers, and the constants below, are 32-bit floats held widened, so that
// the shading takes them as it took the literals they replace.
constexpr int32_t MAX_LUCES = 16;
constexpr double ARISTA_CUBO = 30.0;  // of a light's soft-shadow cube

struct Luz {
    Punto posicion;    // the first light's is read from LuzPos
    double intensidad;  // multiplies its light factor
    double arista;      // edge of the cube its shadow samples fill; 0 is a hard shadow
};

constexpr Luz LUZ_POR_DEFECTO{Punto{0.0f, 0.0f, 0.0f}, 1.0, ARISTA_CUBO};

extern Luz luces[MAX_LUCES];
extern int32_t numLuces;  // 1 to MAX_LUCES

inline const Punto& PosicionDeLuz(int32_t l) { return l == 0 ? LuzPos : luces[l].posicion; }

// The scene's constants of light.
struct ConstantesLuz {
    double ambiente;       // added once to the diffuse level of every shaded point
    double atenuacion[3];  // a light's distance d weighs 1 / (k0 + k1 d + k2 d²)
};

constexpr ConstantesLuz CONSTANTES_POR_DEFECTO{0.0, {1.0, 0.0, double(0.0000001f)}};

extern ConstantesLuz constantesLuz;

// One light at LuzPos and the constants, as the built-in scenes have them.
void LucesPorDefecto();

void PrepararObjetos();

// Whether any object of the table glows (a material's emision not black);
// set by PrepararObjetos. Without one nothing adds the glow, so no sum changes.
extern bool EscenaEmite;

void IniciarObjetos();   // diffuse scene
void IniciarObjetos2();  // mirrors scene
