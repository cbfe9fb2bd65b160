/*
 * Joins meshes into the scene's shared lists and finds a triangle's normal from its search index.
 * AnadirMalla makes all its checks before it writes, so a refused mesh leaves the scene as it was;
 * it then renumbers the faces and raises cambiada. PrepararMallas has to run after the last mesh
 * is added, to build the hierarchy over the joined lists. NormalDeTriangulo and AnticiparNormal
 * follow the same renumbered indices.
 */
#include "scene/mallas.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Every field, the unread third colour too.
bool MismoDeMalla(const Material& a, const Material& b) {
    return MismoMaterial(a, b) && MismosBytes(a.color3, b.color3);
}

}  // namespace

bool AnadirMalla(MallasEscena& e, const Malla& malla, std::string& error) {
    const int64_t n = static_cast<int64_t>(malla.caras.size());
    // The limit of 2^23 also keeps search indices, which start at 2^24, far inside an int32_t.
    if (NumTriangulos(e) + n > MAX_TRIANGULOS) {
        error = "more than " + std::to_string(MAX_TRIANGULOS) + " triangles in the scene";
        return false;
    }
    for (const Punto& v : malla.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "a vertex is not finite";
            return false;
        }
    const int64_t nv = static_cast<int64_t>(malla.vertices.size()), nn = static_cast<int64_t>(malla.normales.size());
    // Normal indices must be negative at all three corners or at none: {4, -1, 4} is refused,
    // because NormalDeTriangulo looks at n[0] alone to tell a flat face.
    for (const Cara& c : malla.caras)
        for (int k = 0; k < 3; ++k)
            if (c.v[k] < 0 || c.v[k] >= nv || c.n[k] >= nn || (c.n[k] < 0) != (c.n[0] < 0)) {
                error = "a face indexes outside its mesh";
                return false;
            }
    // m ends at the first equal material, or at the list's size when there is none. A scene that
    // already has 256 materials still takes a mesh that reuses one; a 257th is refused, which
    // keeps m within the uint8_t stored per face.
    int32_t m = 0;
    while (m < static_cast<int32_t>(e.objetos.size()) && !MismoDeMalla(e.objetos[m].material, malla.material)) ++m;
    if (m == MAX_MATERIALES_MALLA) {
        error = "more than " + std::to_string(MAX_MATERIALES_MALLA) + " materials on meshes and triangles";
        return false;
    }
    if (m == static_cast<int32_t>(e.objetos.size())) e.objetos.push_back(Objeto{TIPO_TRIANGULO, {}, {}, malla.material});
    // Taken before the lists grow: with 10 vertices already there, a mesh's corner 2 becomes 12. A
    // normal index of -1 stays as it is, since it marks a flat face.
    const int32_t v0 = static_cast<int32_t>(e.vertices.size()), n0 = static_cast<int32_t>(e.normales.size());
    e.vertices.insert(e.vertices.end(), malla.vertices.begin(), malla.vertices.end());
    e.normales.insert(e.normales.end(), malla.normales.begin(), malla.normales.end());
    for (Cara c : malla.caras) {
        for (int k = 0; k < 3; ++k) {
            c.v[k] += v0;
            if (c.n[k] >= 0) c.n[k] += n0;
        }
        e.caras.push_back(c);
        e.material.push_back(static_cast<uint8_t>(m));
    }
    e.cambiada = true;
    return true;
}

void AnticiparNormal(const MallasEscena& e, int32_t indice) {
    const Cara& c = e.caras[static_cast<std::size_t>(indice - PRIMER_TRIANGULO)];
    for (int k = 0; k < 3; ++k) {
        __builtin_prefetch(&e.vertices[static_cast<std::size_t>(c.v[k])]);
        if (c.n[k] >= 0) __builtin_prefetch(&e.normales[static_cast<std::size_t>(c.n[k])]);
    }
}

Punto NormalDeTriangulo(const MallasEscena& e, int32_t indice, Punto p) {
    const Cara& c = e.caras[indice - PRIMER_TRIANGULO];
    const Punto a = e.vertices[c.v[0]], b = e.vertices[c.v[1]], d = e.vertices[c.v[2]];
    // Widened before the subtraction, so that the edges of a small triangle far from the origin
    // keep their digits.
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(d.x) - a.x, vy = double(d.y) - a.y, vz = double(d.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (c.n[0] < 0) return DividirPorLongitud(nx, ny, nz);
    // The point's barycentric weights, from the areas it makes with the edges.
    const double px = double(p.x) - a.x, py = double(p.y) - a.y, pz = double(p.z) - a.z;
    const double n2 = nx * nx + ny * ny + nz * nz;
    const auto area = [&](double ax, double ay, double az, double bx, double by, double bz) {
        return (nx * (ay * bz - az * by) + ny * (az * bx - ax * bz) + nz * (ax * by - ay * bx)) / n2;
    };
    // Each weight is the signed area of a part over that of the whole. At corner b, p equals u,
    // which gives w1 = 1, w2 = 0 and w0 = 0.
    const double w1 = area(px, py, pz, vx, vy, vz), w2 = area(ux, uy, uz, px, py, pz), w0 = 1.0 - w1 - w2;
    const Punto n0 = e.normales[c.n[0]], n1 = e.normales[c.n[1]], n3 = e.normales[c.n[2]];
    const Punto s = DividirPorLongitud(w0 * n0.x + w1 * n1.x + w2 * n3.x, w0 * n0.y + w1 * n1.y + w2 * n3.y,
                                       w0 * n0.z + w1 * n1.z + w2 * n3.z);
    // Opposed vertex normals can cancel: the face's own normal stands in.
    return ModuloVector(s) > 0.0f ? s : DividirPorLongitud(nx, ny, nz);
}

void PrepararMallas(MallasEscena& e) {
    if (!e.cambiada) return;
    try {
        // The old hierarchy is let go first, so that the build does not have to fit beside it.
        e.bvh = Bvh{};
        e.bvh = ConstruirBvh(e.vertices, e.caras);
        e.cambiada = false;
        e.error.clear();
    } catch (const std::bad_alloc&) {
        // Counted before the reset empties the lists. The reset also leaves cambiada false, so a
        // later call returns at once and the message stays.
        const int64_t n = NumTriangulos(e);
        e = MallasEscena{};
        e.error = "not enough memory for the hierarchy of " + std::to_string(n) + " triangles";
    }
}
