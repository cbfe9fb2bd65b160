// The scene's meshes: their triangles follow the object table in the search.
// Written before the render starts, read-only after, like the object table;
// PrepararMallas builds their search structure after any change.
#pragma once

#include <cstdint>
#include <string>

#include "scene/malla.h"
#include "scene/mallas_escena.h"
#include "scene/objeto.h"

constexpr int32_t TIPO_TRIANGULO = 2;

// Triangle t of the scene (meshes in the order added, faces in their order)
// is object PRIMER_TRIANGULO + t for the search, the shading and exclusion.
constexpr int32_t PRIMER_TRIANGULO = int32_t{1} << 24;
// The most distinct materials the meshes and triangles use together.
constexpr int32_t MAX_MATERIALES_MALLA = 256;

// Adds a mesh (a scene file's "mesh", or a "triangle" as a mesh of one).
// False, adding nothing, with a message in error, when the scene would hold
// more than MAX_TRIANGULOS triangles or MAX_MATERIALES_MALLA materials, when
// a vertex is not finite, or when a face indexes outside the mesh.
bool AnadirMalla(MallasEscena& m, const Malla& malla, std::string& error);

inline int64_t NumTriangulos(const MallasEscena& m) { return static_cast<int64_t>(m.caras.size()); }
inline bool HayMallas(const MallasEscena& m) { return !m.caras.empty(); }

// Rebuilds the hierarchy if the meshes changed. Without the memory for it
// the meshes are dropped and m.error says why.
void PrepararMallas(MallasEscena& m);

// A record of tipo TIPO_TRIANGULO with the material of triangle indice.
inline const Objeto& ObjetoDeTriangulo(const MallasEscena& m, int32_t indice) {
    return m.objetos[m.material[static_cast<std::size_t>(indice - PRIMER_TRIANGULO)]];
}

// The unit shading normal of a triangle at a point on it: its face's (by
// its corners' order, counter-clockwise seen from the front), or its vertex
// normals blended there.
Punto NormalDeTriangulo(const MallasEscena& m, int32_t indice, Punto impacto);
// The memory NormalDeTriangulo will read for triangle indice, asked for now
// (its face's, by then, should be near: MallaMasCerca asks for it).
void AnticiparNormal(const MallasEscena& m, int32_t indice);
