// The scene's meshes: their triangles follow the object table in the search.
// Written by the main thread before the render thread starts, read-only
// after, like the object table; PrepararObjetos builds their search
// structure after any change.
#pragma once

#include <cstdint>
#include <string>

#include "scene/escena.h"
#include "scene/malla.h"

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
bool AnadirMalla(Malla malla, std::string& error);
void QuitarMallas();  // the built-in scenes start with none

// Empty when the meshes' hierarchy is ready; after PrepararObjetos, the
// reason it could not be built (the memory for it), and the scene then
// holds no meshes.
std::string ErrorDeMallas();

int64_t NumTriangulos();
bool HayMallas();

// The object of any index the search returns: the table's, or for a
// triangle a record of tipo TIPO_TRIANGULO with its mesh's material.
const Objeto& ObjetoDe(int32_t indice);

// The unit shading normal of a triangle at a point on it: its face's (by
// its corners' order, counter-clockwise seen from the front), or its vertex
// normals blended there.
Punto NormalDeTriangulo(int32_t indice, Punto impacto);
