#include "scene/bvh.h"

#include <cmath>
#include <cstdint>

namespace {

typedef float v4 __attribute__((vector_size(16)));
typedef int32_t i4 __attribute__((vector_size(16)));

inline v4 Cargar(const float* p) {
    v4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// Either is not a number: the other, so a zero direction component's
// not-a-number (a ray in a box's face) lets the box pass.
inline v4 Menor(v4 a, v4 b) { return a < b ? a : b; }
inline v4 Mayor(v4 a, v4 b) { return a > b ? a : b; }

inline v4 Todos(float x) { return v4{x, x, x, x}; }

// ChocaTriangulo for the four slots at once, lane by lane the same float
// operations in the same order, so each lane's t is its very bits.
inline i4 ChocaGrupo(Punto o, Punto d, const Grupo4& g, v4& t) {
    const v4 dx = Todos(d.x), dy = Todos(d.y), dz = Todos(d.z);
    const v4 e1x = Cargar(g.e1x), e1y = Cargar(g.e1y), e1z = Cargar(g.e1z);
    const v4 e2x = Cargar(g.e2x), e2y = Cargar(g.e2y), e2z = Cargar(g.e2z);
    const v4 px = dy * e2z - dz * e2y;
    const v4 py = dz * e2x - dx * e2z;
    const v4 pz = dx * e2y - dy * e2x;
    const v4 det = e1x * px + e1y * py + e1z * pz;
    const v4 signo = det < Todos(0.0f) ? Todos(-1.0f) : Todos(1.0f);
    const v4 adet = det * signo;
    const v4 sx = Todos(o.x) - Cargar(g.v0x), sy = Todos(o.y) - Cargar(g.v0y), sz = Todos(o.z) - Cargar(g.v0z);
    const v4 u = (sx * px + sy * py + sz * pz) * signo;
    const v4 qx = sy * e1z - sz * e1y;
    const v4 qy = sz * e1x - sx * e1z;
    const v4 qz = sx * e1y - sy * e1x;
    const v4 v = (dx * qx + dy * qy + dz * qz) * signo;
    const v4 w = (e2x * qx + e2y * qy + e2z * qz) * signo;
    const v4 cero = Todos(0.0f);
    const i4 ok = (u >= cero) & (v >= cero) & (u + v <= adet) & (w > cero) & (adet > cero);
    t = w / adet;
    return ok & (t > cero);
}

// Bit j set where lane j of m is.
inline uint32_t Mascara(i4 m) {
#if defined(__SSE__)
    return static_cast<uint32_t>(__builtin_ia32_movmskps((v4)m));
#else
    return (m[0] ? 1u : 0u) | (m[1] ? 2u : 0u) | (m[2] ? 4u : 0u) | (m[3] ? 8u : 0u);
#endif
}

struct Pendiente {
    uint32_t nodo;
    float entrada;
};

// Deep enough for the deepest tree the build makes: three children wait per
// level.
constexpr int PILA = 3 * (PROFUNDIDAD_SAH + 32) + 4;

}  // namespace

ChoqueTriangulo IntersecBvh(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    ChoqueTriangulo mejor{-1, tMax};
    if (b.nodos.empty()) return mejor;
    const v4 ox = {o.x, o.x, o.x, o.x}, oy = {o.y, o.y, o.y, o.y}, oz = {o.z, o.z, o.z, o.z};
    const float ix = 1.0f / d.x, iy = 1.0f / d.y, iz = 1.0f / d.z;
    const v4 vx = {ix, ix, ix, ix}, vy = {iy, iy, iy, iy}, vz = {iz, iz, iz, iz};
    const v4 cero = {0.0f, 0.0f, 0.0f, 0.0f};
    Pendiente pila[PILA];
    int n = 0;
    pila[n++] = Pendiente{0, 0.0f};
    while (n > 0) {
        const Pendiente p = pila[--n];
        if (p.entrada > mejor.t) continue;
        const Nodo4& q = b.nodos[p.nodo];
        const v4 ax = (Cargar(q.minX) - ox) * vx, bx = (Cargar(q.maxX) - ox) * vx;
        const v4 ay = (Cargar(q.minY) - oy) * vy, by = (Cargar(q.maxY) - oy) * vy;
        const v4 az = (Cargar(q.minZ) - oz) * vz, bz = (Cargar(q.maxZ) - oz) * vz;
        const v4 lim = {mejor.t, mejor.t, mejor.t, mejor.t};
        const v4 cerca = Mayor(Mayor(Mayor(cero, Menor(ax, bx)), Menor(ay, by)), Menor(az, bz));
        const v4 lejos = Menor(Menor(Menor(lim, Mayor(ax, bx)), Mayor(ay, by)), Mayor(az, bz));
        // An empty child's box (every bound +inf) is never entered.
        uint32_t entra = Mascara(cerca <= lejos);
        // Leaves are searched at once; nodes wait, the nearest on top.
        Pendiente hijos[4];
        int k = 0;
        while (entra != 0) {
            const int j = __builtin_ctz(entra);
            entra &= entra - 1;
            const uint32_t cuenta = q.enlace[j] >> BITS_INDICE, indice = q.enlace[j] & ((1u << BITS_INDICE) - 1);
            if (cuenta == SIN_HIJO) [[unlikely]] continue;
            if (cuenta > 0) {
                const Grupo4& g = b.grupos[indice];
                v4 t;
                const i4 hay = ChocaGrupo(o, d, g, t);
                if (Mascara(hay) == 0) continue;
                for (int r = 0; r < 4; ++r) {
                    if (!hay[r] || t[r] > mejor.t) continue;
                    const int32_t id = g.id[r];
                    if (id == excluido || (t[r] == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
                    mejor = ChoqueTriangulo{id, t[r]};
                }
                continue;
            }
            const Pendiente h{indice, cerca[j]};
            int m = k++;
            while (m > 0 && hijos[m - 1].entrada < h.entrada) hijos[m] = hijos[m - 1], --m;
            hijos[m] = h;
        }
        for (int j = 0; j < k; ++j) pila[n++] = hijos[j];
    }
    return mejor;
}

ChoqueTriangulo IntersecTodos(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    ChoqueTriangulo mejor{-1, tMax};
    for (const Grupo4& g : b.grupos)
        for (int k = 0; k < 4; ++k) {
            const int32_t id = g.id[k];
            const TrianguloBvh tr{{g.v0x[k], g.v0y[k], g.v0z[k]}, {g.e1x[k], g.e1y[k], g.e1z[k]},
                                  {g.e2x[k], g.e2y[k], g.e2z[k]}};
            float t;
            if (id < 0 || !ChocaTriangulo(o, d, tr, t) || t > mejor.t) continue;
            if (id == excluido || (t == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
            mejor = ChoqueTriangulo{id, t};
        }
    return mejor;
}
