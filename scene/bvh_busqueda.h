// The hierarchy's one-ray search, built twice: generic (scene/bvh.cpp), where
// the compiler makes each eight-wide vector two of four, and AVX2
// (scene/bvh_avx2.cpp). Every lane makes the same float operations in both,
// so they enter the same boxes and find the same triangles. Its instances
// live in the instruction set's namespace (platform/cpu.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"
#include "scene/bvh.h"

ChoqueTriangulo IntersecBvhBase(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);
ChoqueTriangulo IntersecBvhAvx2(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido);

inline namespace ZORV_ISA {

namespace bvh {

typedef float v4 __attribute__((vector_size(16)));
typedef int32_t i4 __attribute__((vector_size(16)));
typedef float v8 __attribute__((vector_size(32)));
typedef int32_t i8 __attribute__((vector_size(32)));
// A group's slots, a lane each.
typedef float vg __attribute__((vector_size(4 * TRIANGULOS_GRUPO)));
typedef int32_t ig __attribute__((vector_size(4 * TRIANGULOS_GRUPO)));

// Vectors pass by reference only: a 32-byte vector by value would change
// the generic build's calling convention.
[[gnu::always_inline]] inline void Cargar(vg& v, const float* p) { __builtin_memcpy(&v, p, sizeof v); }



// Bit j set where lane j of m is.
[[gnu::always_inline]] inline uint32_t Mascara(const i4& m) {
#if defined(__SSE__)
    return static_cast<uint32_t>(__builtin_ia32_movmskps((v4)m));
#else
    return (m[0] ? 1u : 0u) | (m[1] ? 2u : 0u) | (m[2] ? 4u : 0u) | (m[3] ? 8u : 0u);
#endif
}

[[gnu::always_inline]] inline uint32_t Mascara(const i8& m) {
#if defined(__AVX__)
    return static_cast<uint32_t>(__builtin_ia32_movmskps256((v8)m));
#else
    i4 a, b;
    __builtin_memcpy(&a, &m, sizeof a);
    __builtin_memcpy(&b, reinterpret_cast<const char*>(&m) + sizeof a, sizeof b);
    return Mascara(a) | Mascara(b) << 4;
#endif
}

// The ray as the boxes see it. Per axis the near bound is the min where the
// direction is positive, the max where it is negative: cerca and lejos are
// the byte offsets of those arrays in a node.
struct RayoCajas {
    v8 ox, oy, oz, ix, iy, iz;
    int cercaX, cercaY, cercaZ, lejosX, lejosY, lejosZ;
};

[[gnu::always_inline]] inline RayoCajas PrepararRayo(Punto o, Punto d) {
    RayoCajas r;
    const float ix = 1.0f / d.x, iy = 1.0f / d.y, iz = 1.0f / d.z;
    for (int j = 0; j < HIJOS; ++j) {
        r.ox[j] = o.x, r.oy[j] = o.y, r.oz[j] = o.z;
        r.ix[j] = ix, r.iy[j] = iy, r.iz[j] = iz;
    }
    // A zero component has an infinite inverse of its sign.
    const int minX = offsetof(Nodo8, minX), maxX = offsetof(Nodo8, maxX);
    const int minY = offsetof(Nodo8, minY), maxY = offsetof(Nodo8, maxY);
    const int minZ = offsetof(Nodo8, minZ), maxZ = offsetof(Nodo8, maxZ);
    r.cercaX = ix < 0.0f ? maxX : minX, r.lejosX = ix < 0.0f ? minX : maxX;
    r.cercaY = iy < 0.0f ? maxY : minY, r.lejosY = iy < 0.0f ? minY : maxY;
    r.cercaZ = iz < 0.0f ? maxZ : minZ, r.lejosZ = iz < 0.0f ? minZ : maxZ;
    return r;
}

// The children whose boxes the ray enters at a parameter up to lim, each
// one's entry in cerca. A bound the origin lies on, parallel to the ray, is
// a not-a-number: it is left out (the box passes in that axis), as is every
// comparison with it. lim is finite, so a missing child passes only for a
// ray with a not-a-number or infinity in it.
[[gnu::always_inline]] inline uint32_t Cajas(const Nodo8& q, const RayoCajas& r, float lim, float (&cerca)[HIJOS]) {
    const char* p = reinterpret_cast<const char*>(&q);
    v8 cx, cy, cz, lx, ly, lz;
    __builtin_memcpy(&cx, p + r.cercaX, sizeof cx), __builtin_memcpy(&lx, p + r.lejosX, sizeof lx);
    __builtin_memcpy(&cy, p + r.cercaY, sizeof cy), __builtin_memcpy(&ly, p + r.lejosY, sizeof ly);
    __builtin_memcpy(&cz, p + r.cercaZ, sizeof cz), __builtin_memcpy(&lz, p + r.lejosZ, sizeof lz);
    cx = (cx - r.ox) * r.ix, lx = (lx - r.ox) * r.ix;
    cy = (cy - r.oy) * r.iy, ly = (ly - r.oy) * r.iy;
    cz = (cz - r.oz) * r.iz, lz = (lz - r.oz) * r.iz;
    // x > a ? x : a keeps a when x is not a number.
    v8 entra = v8{} + 0.0f, sale = v8{} + lim;
    entra = cx > entra ? cx : entra, sale = lx < sale ? lx : sale;
    entra = cy > entra ? cy : entra, sale = ly < sale ? ly : sale;
    entra = cz > entra ? cz : entra, sale = lz < sale ? lz : sale;
    __builtin_memcpy(cerca, &entra, sizeof entra);
    return Mascara(entra <= sale);
}

// The ray in every slot of a group, made once a ray.
struct RayoGrupo {
    vg ox, oy, oz, dx, dy, dz;
};

[[gnu::always_inline]] inline RayoGrupo RayoDeGrupo(Punto o, Punto d) {
    RayoGrupo r;
    for (int j = 0; j < TRIANGULOS_GRUPO; ++j)
        r.ox[j] = o.x, r.oy[j] = o.y, r.oz[j] = o.z, r.dx[j] = d.x, r.dy[j] = d.y, r.dz[j] = d.z;
    return r;
}

// ChocaTriangulo for a group's slots at once, lane by lane the same float
// operations in the same order, so each lane's t is its very bits. The
// quotient waits until a lane passes the edge tests.
[[gnu::always_inline]] inline uint32_t ChocaGrupo(const RayoGrupo& r, const GrupoBvh& g, vg& t) {
    const vg &dx = r.dx, &dy = r.dy, &dz = r.dz;
    const vg cero{};
    vg e1x, e1y, e1z, e2x, e2y, e2z, v0x, v0y, v0z;
    Cargar(e1x, g.e1x), Cargar(e1y, g.e1y), Cargar(e1z, g.e1z);
    Cargar(e2x, g.e2x), Cargar(e2y, g.e2y), Cargar(e2z, g.e2z);
    Cargar(v0x, g.v0x), Cargar(v0y, g.v0y), Cargar(v0z, g.v0z);
    const vg px = dy * e2z - dz * e2y;
    const vg py = dz * e2x - dx * e2z;
    const vg pz = dx * e2y - dy * e2x;
    const vg det = e1x * px + e1y * py + e1z * pz;
    const vg signo = det < cero ? cero - 1.0f : cero + 1.0f;
    const vg adet = det * signo;
    const vg sx = r.ox - v0x, sy = r.oy - v0y, sz = r.oz - v0z;
    const vg u = (sx * px + sy * py + sz * pz) * signo;
    const vg qx = sy * e1z - sz * e1y;
    const vg qy = sz * e1x - sx * e1z;
    const vg qz = sx * e1y - sy * e1x;
    const vg v = (dx * qx + dy * qy + dz * qz) * signo;
    const vg w = (e2x * qx + e2y * qy + e2z * qz) * signo;
    const ig ok = (u >= cero) & (v >= cero) & (u + v <= adet) & (w > cero) & (adet > cero);
    if (Mascara(ok) == 0) return 0;
    t = w / adet;
    return Mascara(ok & (t > cero));
}

// The memory of a child about to wait, asked for now so that it is near
// when its turn comes: a node, or a leaf's first group (the one a missing
// child names too), which was as fast as all of them.
[[gnu::always_inline]] inline void Anticipar(const Bvh& b, uint32_t enlace) {
    const uint32_t indice = enlace & ((1u << BITS_INDICE) - 1), cuenta = enlace >> BITS_INDICE;
    const char* p = cuenta == 0 ? reinterpret_cast<const char*>(&b.nodos[indice])
                                : reinterpret_cast<const char*>(&b.grupos[indice]);
    const int bytes = cuenta == 0 ? int(sizeof(Nodo8)) : int(sizeof(GrupoBvh));
    for (int k = 0; k < bytes; k += 64) __builtin_prefetch(p + k);
}

struct Pendiente {
    uint32_t enlace;
    float entrada;
};

// Deep enough for the deepest tree the build makes: seven children wait per
// level.
constexpr int PILA = (HIJOS - 1) * (PROFUNDIDAD_SAH + 32) + HIJOS;

// Children are visited nearest first, leaves among them, so a near hit
// culls the rest; the nearest child of a node is taken at once, the others
// wait on the stack. hoja tests a leaf's group (Probar), says how far a
// box may still start (Limite, finite) and whether a waiting child at that
// entry is still worth it (Abre).
template <class Hoja>
[[gnu::always_inline]] inline void Recorrer(const Bvh& b, Punto o, Punto d, Hoja& hoja) {
    if (b.nodos.empty()) return;
    const RayoCajas r = PrepararRayo(o, d);
    Pendiente pila[PILA];
    int n = 0;
    uint32_t actual = Enlace(0, 0);
    for (;;) {
        const uint32_t indice = actual & ((1u << BITS_INDICE) - 1);
        if ((actual >> BITS_INDICE) == 0) {
            float cerca[HIJOS];
            const Nodo8& q = b.nodos[indice];
            uint32_t entra = Cajas(q, r, hoja.Limite(), cerca);
            if (entra != 0) {
                int j = __builtin_ctz(entra);
                entra &= entra - 1;
                if (entra == 0) {
                    actual = q.enlace[j];
                    continue;
                }
                // The others in order, the nearest last; each waits on the
                // stack and the nearest of all is taken.
                const Pendiente cerca0{q.enlace[j], cerca[j]};
                Anticipar(b, cerca0.enlace);
                const int base = n;
                pila[n++] = cerca0;
                while (entra != 0) {
                    j = __builtin_ctz(entra);
                    entra &= entra - 1;
                    const Pendiente h{q.enlace[j], cerca[j]};
                    Anticipar(b, h.enlace);
                    int m = n++;
                    while (m > base && pila[m - 1].entrada < h.entrada) pila[m] = pila[m - 1], --m;
                    pila[m] = h;
                }
                actual = pila[--n].enlace;
                continue;
            }
        } else if ((actual >> BITS_INDICE) != SIN_HIJO) [[likely]] {
            const uint32_t fin = indice + (actual >> BITS_INDICE);
            for (uint32_t c = indice; c < fin; ++c) hoja.Probar(b.grupos[c]);
        }
        for (;;) {
            if (n == 0) return;
            const Pendiente p = pila[--n];
            if (hoja.Abre(p.entrada)) {
                actual = p.enlace;
                break;
            }
        }
    }
}

// The leaves of triangles: the least t, of equal t the lowest id.
struct HojaTriangulos {
    RayoGrupo rayo;
    int32_t excluido;
    ChoqueTriangulo mejor;
    // A box is opened a little past the best hit: a triangle's float hit
    // can lie beyond its own box's float entry, and an equal hit of a lower
    // id must still be found.
    [[gnu::always_inline]] float Limite() const {
        const float maximo = 0x1.fffffep127f;
        const float t = mejor.t + mejor.t * 0x1p-12f;
        return t < maximo ? t : maximo;
    }
    [[gnu::always_inline]] bool Abre(float entrada) const { return entrada <= Limite(); }
    [[gnu::always_inline]] void Probar(const GrupoBvh& g) {
        vg t;
        uint32_t hay = ChocaGrupo(rayo, g, t);
        while (hay != 0) {
            const int k = __builtin_ctz(hay);
            hay &= hay - 1;
            if (t[k] > mejor.t) continue;
            const int32_t id = g.id[k];
            if (id == excluido || (t[k] == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
            mejor = ChoqueTriangulo{id, t[k]};
        }
    }
};

[[gnu::always_inline]] inline ChoqueTriangulo Buscar(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    HojaTriangulos h{RayoDeGrupo(o, d), excluido, ChoqueTriangulo{-1, tMax}};
    Recorrer(b, o, d, h);
    return h.mejor;
}

}  // namespace bvh

}  // inline namespace ZORV_ISA
