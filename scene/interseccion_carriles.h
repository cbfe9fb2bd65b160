// The nearest-object search for several rays at once, one ray per lane of a
// SIMD vector of doubles. Each lane makes exactly the operations of the
// scalar search (IntersecEscalar), in the same order, so every lane answers
// as Intersec answers its ray alone, bit for bit. With only nine objects and
// no hierarchy every ray tests every object, so any rays fill the lanes; a
// scene's meshes are searched after, lane by lane, through their hierarchy.
// Its instances live in the instruction set's namespace (platform/cpu.h).
#pragma once

#include <experimental/simd>

#include "platform/cpu.h"
#include "scene/interseccion.h"
#include "scene/interseccion_mallas.h"
#include "scene/interseccion_tabla.h"

inline namespace ZORV_ISA {

namespace simd = std::experimental;

// The rays as Intersec takes them: origin, target (float values) and the
// excluded object index (-1 excludes nothing), each in its lane.
template <class V>
struct RayosEnCarriles {
    V ox, oy, oz;
    V tx, ty, tz;
    V excluido;
};

// Per lane: the index of the nearest object, -1 for none, and the hit point
// (float values), meaningful only where the index is 0 or more.
template <class V>
struct ChoquesEnCarriles {
    V indice;
    V hx, hy, hz;
};

// Rounds every lane to float, as the scalar code narrows a double it stores.
template <class V>
[[gnu::always_inline]] inline V AFloat(V v) {
    using F = simd::rebind_simd_t<float, V>;
    return simd::static_simd_cast<V>(simd::static_simd_cast<F>(v));
}

template <class V>
ChoquesEnCarriles<V> IntersecCarriles(const RayosEnCarriles<V>& r, const TablaBusqueda& tabla) {
    using M = typename V::mask_type;
    // VectorDirector: the length narrowed first, zero for a zero length.
    const V vx = r.tx - r.ox, vy = r.ty - r.oy, vz = r.tz - r.oz;
    const V L = AFloat(simd::sqrt(vx * vx + vy * vy + vz * vz));
    const M conLongitud = L != 0.0;
    V dx = 0.0, dy = 0.0, dz = 0.0;
    simd::where(conLongitud, dx) = AFloat(vx / L);
    simd::where(conLongitud, dy) = AFloat(vy / L);
    simd::where(conLongitud, dz) = AFloat(vz / L);

    // The best hit is kept by its squared distance. The distance compared is
    // the narrowed root of it, which keeps the order but can make neighbours
    // equal: a squared distance below the best by more than a factor
    // 1 - 2^-20 (and large enough for a normal float root) narrows to a
    // smaller distance for sure; anything closer is decided on the narrowed
    // roots themselves, as the scalar search decides. The far limit's square
    // is exact, and its root is the limit itself.
    constexpr double LIMITE = double(DISTANCIA_MAXIMA);
    V mejor2 = LIMITE * LIMITE;
    V indice = -1.0, bx = 0.0, by = 0.0, bz = 0.0;
    for (int32_t i = 0; i < tabla.n; ++i) {
        const ObjetoBusqueda& o = tabla.objetos[i];
        const double px = o.punto.x, py = o.punto.y, pz = o.punto.z;
        V t;
        M hay;
        if (o.tipo == TIPO_PLANO) {
            const NormalPlano n = o.normal;
            const V denominador = dx * n.x + dy * n.y + dz * n.z;
            t = ((px - r.ox) * n.x + (py - r.oy) * n.y + (pz - r.oz) * n.z) / denominador;
            hay = (denominador != 0.0) && (t > 0.0);
        } else if (o.tipo == TIPO_ESFERA) {
            const V ocx = r.ox - px, ocy = r.oy - py, ocz = r.oz - pz;
            const V B = 2.0 * (dx * ocx + dy * ocy + dz * ocz);
            const V C = (ocx * ocx + ocy * ocy + ocz * ocz) - o.radio2;
            const V discriminante = B * B - 4.0 * C;
            hay = discriminante >= 0.0;  // false for not-a-number too
            if (simd::none_of(hay)) continue;
            const V s = simd::sqrt(discriminante);
            const V cerca = AFloat((-B - s) / 2.0);
            const V lejos = AFloat((-B + s) / 2.0);
            const M usaCerca = cerca >= 0.0;
            t = lejos;  // the origin is inside: the ray leaves the sphere there
            simd::where(usaCerca, t) = cerca;
            hay = hay && (usaCerca || lejos >= 0.0);
        } else {
            continue;
        }
        hay = hay && (r.excluido != double(i));
        const V hx = AFloat(r.ox + t * dx), hy = AFloat(r.oy + t * dy), hz = AFloat(r.oz + t * dz);
        const V ex = hx - r.ox, ey = hy - r.oy, ez = hz - r.oz;
        const V d2 = ex * ex + ey * ey + ez * ez;
        const M candidato = hay && (d2 < mejor2);  // a not-a-number distance never is one
        M gana = candidato && (d2 < mejor2 * (1.0 - 0x1p-20)) && (d2 >= 0x1p-200);
        if (simd::any_of(candidato && !gana)) [[unlikely]]
            gana = candidato && (gana || AFloat(simd::sqrt(d2)) < AFloat(simd::sqrt(mejor2)));
        simd::where(gana, mejor2) = d2;
        simd::where(gana, indice) = double(i);
        simd::where(gana, bx) = hx;
        simd::where(gana, by) = hy;
        simd::where(gana, bz) = hz;
    }
    return ChoquesEnCarriles<V>{indice, bx, by, bz};
}

// The meshes searched after the table, one lane at a time, each lane as the
// scalar search does it (Intersec).
template <class V>
[[gnu::noinline]] void MallasEnCarriles(const RayosEnCarriles<V>& r, ChoquesEnCarriles<V>& c) {
    constexpr int W = int(V::size());
    alignas(64) double v[11][W];
    const V* entradas[11] = {&r.ox, &r.oy, &r.oz, &r.tx, &r.ty, &r.tz, &r.excluido, &c.indice, &c.hx, &c.hy, &c.hz};
    for (int k = 0; k < 11; ++k) entradas[k]->copy_to(v[k], simd::vector_aligned);
    for (int l = 0; l < W; ++l) {
        const Punto o{float(v[0][l]), float(v[1][l]), float(v[2][l])};
        const Punto t{float(v[3][l]), float(v[4][l]), float(v[5][l])};
        const Punto h{float(v[8][l]), float(v[9][l]), float(v[10][l])};
        const float mejor = v[7][l] >= 0.0 ? DistanciaVectores(o, h) : DISTANCIA_MAXIMA;
        const ChoqueMalla m = MallaMasCerca(o, VectorDirector(o, t), mejor, static_cast<int32_t>(v[6][l]));
        if (m.indice < 0) continue;
        v[7][l] = m.indice, v[8][l] = m.impacto.x, v[9][l] = m.impacto.y, v[10][l] = m.impacto.z;
    }
    c.indice.copy_from(v[7], simd::vector_aligned);
    c.hx.copy_from(v[8], simd::vector_aligned);
    c.hy.copy_from(v[9], simd::vector_aligned);
    c.hz.copy_from(v[10], simd::vector_aligned);
}

// The table, then the meshes.
template <class V>
[[gnu::always_inline]] inline ChoquesEnCarriles<V> IntersecCarrilesConMallas(const RayosEnCarriles<V>& r,
                                                                             const TablaBusqueda& tabla) {
    ChoquesEnCarriles<V> c = IntersecCarriles(r, tabla);
    if (tabla.conMallas) [[unlikely]]
        MallasEnCarriles(r, c);
    return c;
}

}  // inline namespace ZORV_ISA
