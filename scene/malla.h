// A triangle mesh as the scene keeps it: world-space vertices, optional
// vertex normals for smooth shading, faces, one material.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/objeto.h"
#include "scene/punto.h"

// A face's corners index the mesh's vertices; its normal indices are all -1
// (the face is flat) or all index the mesh's normals.
struct Cara {
    int32_t v[3];
    int32_t n[3];
};

struct Malla {
    std::vector<Punto> vertices;
    std::vector<Punto> normales;
    std::vector<Cara> caras;
    Material material;
};

// The most triangles a scene holds, all its meshes together, and the most a
// mesh's file may hold before it is read; beyond them a mesh is refused with
// a message, never by running out of memory.
constexpr int64_t MAX_TRIANGULOS = int64_t{1} << 23;
constexpr int64_t MAX_BYTES_OBJ = int64_t{1} << 30;

// How a model's vertices reach the world: turned by giroGrados about x, then
// y, then z (degrees, right-handed), then times escala, then moved by
// traslacion. Vertex normals are turned alike (and reversed when escala < 0).
struct Colocacion {
    float escala = 1.0f;
    Punto traslacion{0.0f, 0.0f, 0.0f};
    Punto giroGrados{0.0f, 0.0f, 0.0f};
};

Punto Colocar(Colocacion c, Punto v);
Punto ColocarNormal(Colocacion c, Punto n);

// A mesh of one flat triangle (a scene file's "triangle").
Malla MallaDeTriangulo(Punto a, Punto b, Punto c, Material material);

// Drops the faces of no area (or of a non-finite corner), which have no
// normal; returns how many it dropped.
int64_t QuitarDegenerados(Malla& malla);

// Reads an OBJ model into malla, placed by c. Faces of more than three
// corners are triangulated (by tinyobjloader), negative indices count back from the last
// vertex, faces without normals are flat; degenerate faces are dropped and
// counted in aviso ("FILE: N degenerate triangles skipped"), empty when none.
// False, with malla unchanged and error "FILE:LINE: what" (or "FILE: what"),
// for an unreadable, malformed, empty or too large model.
struct LecturaObj {
    bool ok;
    std::string error;
    std::string aviso;
};
LecturaObj LeerObj(const std::string& ruta, Colocacion c, Material material, Malla& malla);
// The same from the text of a file, for the reader's tests and its fuzzing;
// ruta only names it in the messages.
LecturaObj LeerObjDeTexto(const std::string& texto, const std::string& ruta, Colocacion c, Material material,
                          Malla& malla);

