// A bounding volume hierarchy over triangles: binned surface-area splits,
// built on all cores, searched one ray at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/malla.h"
#include "scene/punto.h"

// An inner node's children are nodes primero and primero + 1; a leaf holds
// the cuenta triangles from primero on, in the hierarchy's order.
struct NodoBvh {
    float min[3];
    int32_t primero;
    float max[3];
    int32_t cuenta;  // 0 for an inner node
};

// A corner and the two edges from it, in the hierarchy's order.
struct TrianguloBvh {
    Punto v0, e1, e2;
};

struct Bvh {
    std::vector<NodoBvh> nodos;  // the root first
    std::vector<TrianguloBvh> triangulos;
    std::vector<int32_t> ids;  // the triangle's index in the faces
};

// hilos 0: all the cores. Its answers do not depend on hilos.
Bvh ConstruirBvh(const std::vector<Punto>& vertices, const std::vector<Cara>& caras, int32_t hilos = 0);
int64_t BytesDeBvh(const Bvh& b);

// id -1 for none.
struct ChoqueTriangulo {
    int32_t id;
    float t;
};

// The ray o + t d, t > 0, meets the triangle (Möller and Trumbore, in float).
inline bool ChocaTriangulo(Punto o, Punto d, const TrianguloBvh& tr, float& t) {
    const float px = d.y * tr.e2.z - d.z * tr.e2.y;
    const float py = d.z * tr.e2.x - d.x * tr.e2.z;
    const float pz = d.x * tr.e2.y - d.y * tr.e2.x;
    const float det = tr.e1.x * px + tr.e1.y * py + tr.e1.z * pz;
    if (det == 0.0f) return false;
    const float inv = 1.0f / det;
    const float sx = o.x - tr.v0.x, sy = o.y - tr.v0.y, sz = o.z - tr.v0.z;
    const float u = (sx * px + sy * py + sz * pz) * inv;
    if (!(u >= 0.0f && u <= 1.0f)) return false;
    const float qx = sy * tr.e1.z - sz * tr.e1.y;
    const float qy = sz * tr.e1.x - sx * tr.e1.z;
    const float qz = sx * tr.e1.y - sy * tr.e1.x;
    const float v = (d.x * qx + d.y * qy + d.z * qz) * inv;
    if (!(v >= 0.0f && u + v <= 1.0f)) return false;
    t = (tr.e2.x * qx + tr.e2.y * qy + tr.e2.z * qz) * inv;
    return t > 0.0f;
}

// The nearest triangle with t <= tMax other than excluido (an id, or -1);
// of equal t the lowest id, so the answer is the plain search's.
ChoqueTriangulo IntersecBvh(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);
// The same by testing every triangle: the hierarchy's reference.
ChoqueTriangulo IntersecTodos(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);
