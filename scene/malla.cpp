/*
 * Places model vertices and normals in the world, builds one-triangle meshes and drops faces
 * without usable area. Vertices and normals share one rotation, but only vertices are then scaled
 * and moved.
 */
#include "scene/malla.h"

#include <cmath>
#include <numbers>

namespace {

float Radianes(float grados) { return static_cast<float>(double(grados) * std::numbers::pi / 180.0); }

// The order matters: with 90 degrees about x and z, (0,1,0) ends at (0,0,1), while turning about z
// first would give (-1,0,0).
Punto Girar(Colocacion c, Punto v) {
    v = RotacionX(v, Radianes(c.giroGrados.x));
    v = RotacionY(v, Radianes(c.giroGrados.y));
    return RotacionZ(v, Radianes(c.giroGrados.z));
}

// Squared length of the edges' cross product, four times the squared area: legs 3 and 4 give 144.
double Area2(Punto a, Punto b, Punto c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return x * x + y * y + z * z;
}

}  // namespace

Punto Colocar(Colocacion c, Punto v) {
    const Punto g = Girar(c, v);
    return Punto{g.x * c.escala + c.traslacion.x, g.y * c.escala + c.traslacion.y, g.z * c.escala + c.traslacion.z};
}

Punto ColocarNormal(Colocacion c, Punto n) {
    const Punto g = Girar(c, n);
    // The size of the scale is left out, so the normal keeps its length.
    return c.escala < 0.0f ? Punto{-g.x, -g.y, -g.z} : g;
}

Malla MallaDeTriangulo(Punto a, Punto b, Punto c, Material material) {
    Malla m;
    m.vertices = {a, b, c};
    m.caras = {Cara{{0, 1, 2}, {-1, -1, -1}}};
    m.material = material;
    return m;
}

// Compacts in place: quedan never passes the face being read, so kept faces stay in order. Corners
// must already be valid vertex indices.
int64_t QuitarDegenerados(Malla& malla) {
    size_t quedan = 0;
    for (const Cara& c : malla.caras) {
        const double a = Area2(malla.vertices[c.v[0]], malla.vertices[c.v[1]], malla.vertices[c.v[2]]);
        // The float edges' cross product must not vanish either, or the
        // search could never meet the face.
        const Punto v0 = malla.vertices[c.v[0]];
        const Punto e1 = RestaVectores(malla.vertices[c.v[1]], v0), e2 = RestaVectores(malla.vertices[c.v[2]], v0);
        const Punto n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        if (std::isfinite(a) && a > 0.0 && ModuloVector(n) > 0.0f && std::isfinite(ModuloVector(n)))
            malla.caras[quedan++] = c;
    }
    const int64_t quitadas = static_cast<int64_t>(malla.caras.size() - quedan);
    malla.caras.resize(quedan);
    return quitadas;
}
