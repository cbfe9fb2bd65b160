// A bounding volume hierarchy over triangles: binned surface-area splits,
// built on all cores (scene/bvh_construir.cpp), searched one ray at a time
// (scene/bvh_busqueda.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "scene/malla.h"
#include "scene/punto.h"

// The binary tree is built, then collapsed to nodes of eight children whose
// boxes are tested together, each bound's eight values side by side. A
// child's enlace holds an index in its low 28 bits and in its top four a
// count: 0 for a node (the index is the node's), else a leaf's groups (the
// index is the first's, the others follow it), SIN_HIJO for a missing child,
// whose bounds are all +inf: a box no ray enters.
constexpr int HIJOS = 8;
struct alignas(32) Nodo8 {
    float minX[HIJOS], maxX[HIJOS], minY[HIJOS], maxY[HIJOS], minZ[HIJOS], maxZ[HIJOS];
    uint32_t enlace[HIJOS];
};
constexpr uint32_t BITS_INDICE = 28, SIN_HIJO = 15;
inline uint32_t Enlace(uint32_t indice, uint32_t cuenta) { return indice | cuenta << BITS_INDICE; }

// A corner and the two edges from it.
struct TrianguloBvh {
    Punto v0, e1, e2;
};

// A leaf's group: up to TRIANGULOS_GRUPO triangles side by side, tested
// together; a spare slot has id -1 and no area, so it never hits.
constexpr int TRIANGULOS_GRUPO = 8;
struct GrupoBvh {
    float v0x[TRIANGULOS_GRUPO], v0y[TRIANGULOS_GRUPO], v0z[TRIANGULOS_GRUPO];
    float e1x[TRIANGULOS_GRUPO], e1y[TRIANGULOS_GRUPO], e1z[TRIANGULOS_GRUPO];
    float e2x[TRIANGULOS_GRUPO], e2y[TRIANGULOS_GRUPO], e2z[TRIANGULOS_GRUPO];
    int32_t id[TRIANGULOS_GRUPO];  // the triangle's index in the faces
};

struct CajaBvh {
    Punto min, max;
};

struct Bvh {
    std::vector<Nodo8> nodos;  // the root first
    std::vector<GrupoBvh> grupos;
    // Around every box of the tree; empty (min above max) for no tree.
    CajaBvh caja{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
};

// Below this depth splits are by surface area; deeper, by the median, so no
// model can make the tree deeper than the search's stack allows.
constexpr int32_t PROFUNDIDAD_SAH = 40;

// Built by scene/bvh_construir.cpp on hilos threads (0: all the cores); its
// answers do not depend on hilos.
Bvh ConstruirBvh(const std::vector<Punto>& vertices, const std::vector<Cara>& caras, int32_t hilos = 0);
int64_t BytesDeBvh(const Bvh& b);

// A hierarchy of any boxes: its groups hold the boxes' indices alone (the
// triangle slots are zero), at most CAJAS_GRUPO of them from the first slot
// on, and the caller tests what they stand for one by one (eight to a group
// were 15 to 20 % slower for spheres).
constexpr int CAJAS_GRUPO = 4;
Bvh ConstruirBvhDeCajas(const std::vector<CajaBvh>& cajas, int32_t hilos = 0);

// id -1 for none.
struct ChoqueTriangulo {
    int32_t id;
    float t;
};

// The ray o + t d, t > 0, meets the triangle (Möller and Trumbore, in
// float). The edge tests are made on the products scaled by the
// determinant, so a miss costs no division and few branches.
inline bool ChocaTriangulo(Punto o, Punto d, const TrianguloBvh& tr, float& t) {
    const float px = d.y * tr.e2.z - d.z * tr.e2.y;
    const float py = d.z * tr.e2.x - d.x * tr.e2.z;
    const float pz = d.x * tr.e2.y - d.y * tr.e2.x;
    const float det = tr.e1.x * px + tr.e1.y * py + tr.e1.z * pz;
    const float signo = det < 0.0f ? -1.0f : 1.0f;  // exact: the tests see |det|
    const float adet = det * signo;
    const float sx = o.x - tr.v0.x, sy = o.y - tr.v0.y, sz = o.z - tr.v0.z;
    const float u = (sx * px + sy * py + sz * pz) * signo;
    const float qx = sy * tr.e1.z - sz * tr.e1.y;
    const float qy = sz * tr.e1.x - sx * tr.e1.z;
    const float qz = sx * tr.e1.y - sy * tr.e1.x;
    const float v = (d.x * qx + d.y * qy + d.z * qz) * signo;
    const float w = (tr.e2.x * qx + tr.e2.y * qy + tr.e2.z * qz) * signo;
    // Not a number anywhere fails a test, and so does det = 0 (adet > 0).
    if (!((u >= 0.0f) & (v >= 0.0f) & (u + v <= adet) & (w > 0.0f) & (adet > 0.0f))) return false;
    t = w / adet;
    return t > 0.0f;
}

// The nearest triangle with t <= tMax other than excluido (an id, or -1);
// of equal t the lowest id, so the answer is the plain search's. The AVX2
// form where this CPU has it (platform/cpu.h), the same answers.
ChoqueTriangulo IntersecBvh(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);
// The same by testing every triangle: the hierarchy's reference.
ChoqueTriangulo IntersecTodos(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);
