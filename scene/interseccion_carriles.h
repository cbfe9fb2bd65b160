// The nearest-object search for several rays at once, one ray per lane of a
// SIMD vector of doubles. Each lane answers as the scalar search
// (IntersecEscalar) answers its ray alone, bit for bit: it makes the same
// tests, and compares the distances the scalar search compares wherever the
// ray parameters alone cannot decide. The table's objects are tested by
// every ray, so any rays fill the lanes; a scene's many bounded objects and its
// meshes are searched after, lane by lane, through their hierarchies.
// Its instances live in the instruction set's namespace (platform/cpu.h).
#pragma once

#include <experimental/simd>
#include <type_traits>

#include "lanes/carril_simd.h"
#include "platform/cpu.h"
#include "scene/escena.h"
#include "scene/formas.h"
#include "scene/interseccion.h"
#include "scene/interseccion_mallas.h"
#include "scene/interseccion_tabla.h"

inline namespace ZORV_ISA {

namespace carriles {

// The hit point at parameter t, narrowed, and its squared distance from
// the origin, as the scalar search makes them.
template <class V>
struct En {
    V x, y, z, d2;
    [[gnu::always_inline]] En(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz, const V& t)
        : x(AFloat(r.ox + t * dx)), y(AFloat(r.oy + t * dy)), z(AFloat(r.oz + t * dz)) {
        const V ex = x - r.ox, ey = y - r.oy, ez = z - r.oz;
        d2 = ex * ex + ey * ey + ez * ez;
    }
};

// The narrowed root, the distance the scalar search compares.
template <class V>
[[gnu::always_inline]] inline V Distancia(const V& d2) {
    return AFloat(simd::sqrt(d2));
}

// Every hit measured and compared in index order, as the scalar search
// does: the slow way, for the rays of a near tie.
template <class V, bool COMUN>
[[gnu::noinline]] ChoquesEnCarriles<V> Medir(const RayosEnCarriles<V>& r, const V& dx, const V& dy, const V& dz,
                                             const TablaBusqueda& tabla, const OrigenComun& o) {
    V mejor = double(DISTANCIA_MAXIMA), mejorT = 0.0, indice = -1.0;
    for (int32_t i = 0; i < tabla.n; ++i) {
        const ObjetoBusqueda& b = tabla.objetos[i];
        V t;
        typename V::mask_type hay;
        if (!FormasDeTabla::Segun(b.tipo, [&]<class F>() { F::template Probar<V, COMUN>(r, dx, dy, dz, b, o, i, t, hay); }))
            continue;
        const auto gana = hay && r.excluido != double(i) && Distancia(En<V>(r, dx, dy, dz, t).d2) < mejor;
        simd::where(gana, mejor) = Distancia(En<V>(r, dx, dy, dz, t).d2);
        simd::where(gana, mejorT) = t;
        simd::where(gana, indice) = double(i);
    }
    const En<V> h(r, dx, dy, dz, mejorT);
    return ChoquesEnCarriles<V>{indice, h.x, h.y, h.z};
}

// A ray's unit direction, as VectorDirector makes it: the length narrowed
// first, zero for a zero length.
template <class V>
struct Direccion {
    V x = 0.0, y = 0.0, z = 0.0;
    Direccion() = default;
    [[gnu::always_inline]] explicit Direccion(const RayosEnCarriles<V>& r) {
        const V vx = r.tx - r.ox, vy = r.ty - r.oy, vz = r.tz - r.oz;
        const V L = AFloat(simd::sqrt(vx * vx + vy * vy + vz * vz));
        const auto conLongitud = L != 0.0;
        simd::where(conLongitud, x) = AFloat(vx / L);
        simd::where(conLongitud, y) = AFloat(vy / L);
        simd::where(conLongitud, z) = AFloat(vz / L);
    }
};

// Object i (of index vi, as a double) of kind F tested by G vectors of
// rays: the least parameter of a hit, its object (the lower index of equal
// parameters) and the next least parameter. The kind is tested once for all
// the vectors.
template <class V, int G, bool COMUN, class F>
[[gnu::always_inline]] inline void Acumular(const RayosEnCarriles<V> (&r)[G], const Direccion<V> (&d)[G],
                                            const ObjetoBusqueda& b, const OrigenComun& o, int32_t i, const V& vi,
                                            V (&menor)[G], V (&segundo)[G], V (&indice)[G]) {
    for (int g = 0; g < G; ++g) {
        V t;
        typename V::mask_type hay;
        F::template Probar<V, COMUN>(r[g], d[g].x, d[g].y, d[g].z, b, o, i, t, hay);
        // A hit's parameter is 0 or more, never a not-a-number.
        V v = INFINITY;
        simd::where(hay && r[g].excluido != vi, v) = t;
        simd::where(v < menor[g], indice[g]) = vi;
        V alto = v;
        simd::where(v < menor[g], alto) = menor[g];
        simd::where(alto < segundo[g], segundo[g]) = alto;
        simd::where(v < menor[g], menor[g]) = v;
    }
}

// The nearest object is found from the ray parameters. The distance that the
// scalar search compares is a function of the parameter t alone, the same
// for every object of the ray: D(t) = float(|float(o + t d) - o|). Each step
// of it (product, sum, narrowing, difference, square, sum, root, narrowing)
// is monotone, so for t >= 0 D never decreases as t grows. Hence the object
// with the least t has the least distance, and the only other objects that
// can tie with it have a t between the least and the next least. When D at
// the next least t is already larger, the least t decides; otherwise (a
// near tie, a ray without direction) every hit is measured as the scalar
// search measures it.
//
// G vectors of rays, interleaved so that the long chains of one overlap
// those of the others.
// A table of the described kinds alone (the built-in scenes', and most
// files') is searched by a loop over those two (Formas), which the others'
// tests would otherwise crowd.
template <class V, int G, bool COMUN, class Formas>
[[gnu::always_inline]] inline void Grupos(const RayosEnCarriles<V> (&r)[G], const TablaBusqueda& tabla,
                                          const OrigenComun& o, ChoquesEnCarriles<V> (&c)[G]) {
    using M = typename V::mask_type;
    Direccion<V> d[G];
    for (int g = 0; g < G; ++g) d[g] = Direccion<V>(r[g]);
    // The least parameter of a hit, its object (the lower index of equal
    // parameters) and the next least parameter.
    const V infinito = INFINITY;
    V menor[G], segundo[G], indice[G];
    for (int g = 0; g < G; ++g) menor[g] = segundo[g] = infinito, indice[g] = -1.0;
    V vi = 0.0;  // i as a double, counted beside it rather than converted each time
    for (int32_t i = 0; i < tabla.n; ++i, vi += 1.0) {
        const ObjetoBusqueda& b = tabla.objetos[i];
        Formas::Segun(b.tipo, [&]<class F>() { Acumular<V, G, COMUN, F>(r, d, b, o, i, vi, menor, segundo, indice); });
    }
    for (int g = 0; g < G; ++g) {
        const Direccion<V>& dg = d[g];
        const En<V> h(r[g], dg.x, dg.y, dg.z, menor[g]);
        // Within the limit exactly when the narrowed root is below it; never
        // for a not-a-number distance or without a hit.
        const M vale = h.d2 < tabla.cuadradoMaximo;
        // The least parameter decides where the next one is at a larger
        // distance (or there is none). A squared distance above by more
        // than a factor 1 + 2^-20 (the least large enough for a normal float
        // root) has a larger narrowed root for sure; closer ones compare the
        // roots.
        const V d2Segundo = En<V>(r[g], dg.x, dg.y, dg.z, segundo[g]).d2;
        M decide = segundo[g] == infinito || (d2Segundo >= h.d2 * (1.0 + 0x1p-20) && h.d2 >= 0x1p-200);
        if (simd::any_of(vale && !decide)) [[unlikely]] {
            decide = decide || Distancia(d2Segundo) > Distancia(h.d2);
            if (simd::any_of(vale && !decide)) {
                c[g] = Medir<V, COMUN>(r[g], dg.x, dg.y, dg.z, tabla, o);
                continue;
            }
        }
        simd::where(!vale, indice[g]) = -1.0;
        c[g] = ChoquesEnCarriles<V>{indice[g], h.x, h.y, h.z};
    }
}

// K vectors of lanes of V in vectors of the widest native type that
// divides them: the masks of native vectors are vectors too, and all the
// native vectors are interleaved.
template <class V, int K, bool COMUN>
[[gnu::always_inline]] inline void BuscarVarios(const RayosEnCarriles<V> (&r)[K], const TablaBusqueda& tabla,
                                                const OrigenComun& o, ChoquesEnCarriles<V> (&c)[K]) {
    using N = simd::native_simd<double>;
    constexpr int W = static_cast<int>(V::size()), n = static_cast<int>(N::size());
    if constexpr (W % n != 0 || std::is_same_v<V, N>) {
        if (tabla.soloDescritas)
            Grupos<V, K, COMUN, FormasDescritas>(r, tabla, o, c);
        else
            Grupos<V, K, COMUN, FormasDeTabla>(r, tabla, o, c);
    } else {
        constexpr int G = K * W / n, P = W / n;
        alignas(64) double buf[K][7][W];
        for (int k = 0; k < K; ++k) {
            r[k].ox.copy_to(buf[k][0], simd::vector_aligned), r[k].oy.copy_to(buf[k][1], simd::vector_aligned);
            r[k].oz.copy_to(buf[k][2], simd::vector_aligned), r[k].tx.copy_to(buf[k][3], simd::vector_aligned);
            r[k].ty.copy_to(buf[k][4], simd::vector_aligned), r[k].tz.copy_to(buf[k][5], simd::vector_aligned);
            r[k].excluido.copy_to(buf[k][6], simd::vector_aligned);
        }
        RayosEnCarriles<N> rn[G];
        for (int g = 0; g < G; ++g) {
            const auto cargar = [&](int j) { return N(buf[g / P][j] + g % P * n, simd::vector_aligned); };
            rn[g] = RayosEnCarriles<N>{cargar(0), cargar(1), cargar(2), cargar(3), cargar(4), cargar(5), cargar(6)};
        }
        ChoquesEnCarriles<N> cn[G];
        if (tabla.soloDescritas)
            Grupos<N, G, COMUN, FormasDescritas>(rn, tabla, o, cn);
        else
            Grupos<N, G, COMUN, FormasDeTabla>(rn, tabla, o, cn);
        for (int g = 0; g < G; ++g) {
            double(&b)[7][W] = buf[g / P];
            cn[g].indice.copy_to(b[0] + g % P * n, simd::vector_aligned);
            cn[g].hx.copy_to(b[1] + g % P * n, simd::vector_aligned);
            cn[g].hy.copy_to(b[2] + g % P * n, simd::vector_aligned);
            cn[g].hz.copy_to(b[3] + g % P * n, simd::vector_aligned);
        }
        for (int k = 0; k < K; ++k) {
            const auto cargar = [&](int j) { return V(buf[k][j], simd::vector_aligned); };
            c[k] = ChoquesEnCarriles<V>{cargar(0), cargar(1), cargar(2), cargar(3)};
        }
    }
}

// One vector of rays.
template <class V, bool COMUN>
[[gnu::always_inline]] inline ChoquesEnCarriles<V> Buscar(const RayosEnCarriles<V>& r, const TablaBusqueda& tabla,
                                                          const OrigenComun& o) {
    const RayosEnCarriles<V> rr[1] = {r};
    ChoquesEnCarriles<V> c[1];
    BuscarVarios<V, 1, COMUN>(rr, tabla, o, c);
    return c[0];
}

}  // namespace carriles

template <class V>
ChoquesEnCarriles<V> IntersecCarriles(const RayosEnCarriles<V>& r, const TablaBusqueda& tabla) {
    return carriles::Buscar<V, false>(r, tabla, sinOrigen);
}

// Rays that all start at o.origen (the origins in r are that point in every
// lane), with its terms made beforehand by PrepararOrigen.
template <class V>
ChoquesEnCarriles<V> IntersecCarrilesDesde(const OrigenComun& o, const RayosEnCarriles<V>& r,
                                           const TablaBusqueda& tabla) {
    return carriles::Buscar<V, true>(r, tabla, o);
}

// Two vectors of rays from the common origin o, searched side by side.
template <class V>
void IntersecCarrilesDesdeDos(const OrigenComun& o, const RayosEnCarriles<V> (&r)[2], const TablaBusqueda& tabla,
                              ChoquesEnCarriles<V> (&c)[2]) {
    carriles::BuscarVarios<V, 2, true>(r, tabla, o, c);
}

template <class V>
void IntersecCarrilesDos(const RayosEnCarriles<V> (&r)[2], const TablaBusqueda& tabla, ChoquesEnCarriles<V> (&c)[2]) {
    carriles::BuscarVarios<V, 2, false>(r, tabla, sinOrigen, c);
}

namespace carriles {

// The lanes whose ray may meet the box around the hierarchies before the
// table's hit (and a little past it, as the hierarchies look): the others
// find nothing there. Done in doubles along target - origin, with the box
// widened and the segment lengthened by 2^-16 of every length in play, far
// beyond any rounding of the float searches (their directions and box
// entries are a few float roundings off). A not-a-number lane fails, as it
// would find nothing either.
template <class V>
[[gnu::always_inline]] inline typename V::mask_type HaciaArboles(const RayosEnCarriles<V>& r,
                                                                 const ChoquesEnCarriles<V>& c,
                                                                 const AlcanceArboles& a) {
    const V dx = r.tx - r.ox, dy = r.ty - r.oy, dz = r.tz - r.oz;
    const V largo = simd::sqrt(dx * dx + dy * dy + dz * dz);
    const V hx = c.hx - r.ox, hy = c.hy - r.oy, hz = c.hz - r.oz;
    V hasta = simd::sqrt(hx * hx + hy * hy + hz * hz);
    simd::where(c.indice < 0.0, hasta) = V(INFINITY);
    const V mayor = simd::max(simd::max(simd::abs(r.ox), simd::abs(r.oy)), simd::abs(r.oz));
    const V holgura = (hasta + mayor + double(a.mayor)) * 0x1p-16;
    hasta = hasta + hasta * 0x1p-8 + double(a.margen) + holgura;
    V entra = -holgura / largo, sale = hasta / largo;
    const auto eje = [&](const V& d, const V& o, float lo, float hi) {
        const V inv = 1.0 / d;
        V cerca = (double(lo) - holgura - o) * inv, lejos = (double(hi) + holgura - o) * inv;
        const auto vuelta = inv < 0.0;
        const V antes = cerca;
        simd::where(vuelta, cerca) = lejos;
        simd::where(vuelta, lejos) = antes;
        // A not-a-number bound (0 times an infinity) leaves the axis out.
        simd::where(cerca > entra, entra) = cerca;
        simd::where(lejos < sale, sale) = lejos;
    };
    eje(dx, r.ox, a.caja.min.x, a.caja.max.x);
    eje(dy, r.oy, a.caja.min.y, a.caja.max.y);
    eje(dz, r.oz, a.caja.min.z, a.caja.max.z);
    return entra <= sale;
}

}  // namespace carriles

// The hierarchies searched after the table, one lane at a time, each lane as
// the scalar search does it (Intersec); lanes that cannot reach them skip it.
template <class V>
[[gnu::noinline]] void MallasEnCarriles(const Escena& e, const RayosEnCarriles<V>& r, ChoquesEnCarriles<V>& c) {
    constexpr int W = int(V::size());
    const auto cerca = carriles::HaciaArboles(r, c, AlcanceDeArboles(e));
    if (simd::none_of(cerca)) return;
    alignas(64) double v[11][W];
    const V* entradas[11] = {&r.ox, &r.oy, &r.oz, &r.tx, &r.ty, &r.tz, &r.excluido, &c.indice, &c.hx, &c.hy, &c.hz};
    for (int k = 0; k < 11; ++k) entradas[k]->copy_to(v[k], simd::vector_aligned);
    for (int l = 0; l < W; ++l) {
        if (!cerca[l]) continue;
        const Punto o{float(v[0][l]), float(v[1][l]), float(v[2][l])};
        const Punto t{float(v[3][l]), float(v[4][l]), float(v[5][l])};
        Punto h{float(v[8][l]), float(v[9][l]), float(v[10][l])};
        const int32_t antes = static_cast<int32_t>(v[7][l]);
        if (e.rayosDeMalla) [[unlikely]]
            e.rayosDeMalla->push_back(RayoDeMalla{o, VectorDirector(o, t), t,
                                                antes >= 0 ? DistanciaVectores(o, h) : DISTANCIA_MAXIMA,
                                                static_cast<int32_t>(v[6][l])});
        const int32_t i = ArbolesMasCerca(e, h, o, VectorDirector(o, t), antes, static_cast<int32_t>(v[6][l]));
        if (i == antes) continue;
        v[7][l] = i, v[8][l] = h.x, v[9][l] = h.y, v[10][l] = h.z;
    }
    // The triangles' corners and normals, which their shading reads next,
    // asked for once the other lanes' searches have brought their faces.
    for (int l = 0; l < W; ++l)
        if (v[7][l] >= double(PRIMER_TRIANGULO)) AnticiparNormal(e.mallas, static_cast<int32_t>(v[7][l]));
    c.indice.copy_from(v[7], simd::vector_aligned);
    c.hx.copy_from(v[8], simd::vector_aligned);
    c.hy.copy_from(v[9], simd::vector_aligned);
    c.hz.copy_from(v[10], simd::vector_aligned);
}

// The table, then the hierarchies.
template <class V>
[[gnu::always_inline]] inline ChoquesEnCarriles<V> IntersecCarrilesConMallas(const RayosEnCarriles<V>& r,
                                                                             const Escena& e) {
    ChoquesEnCarriles<V> c = IntersecCarriles(r, e.tabla);
    if (e.tabla.conArboles) [[unlikely]]
        MallasEnCarriles(e, r, c);
    return c;
}

template <class V>
[[gnu::always_inline]] inline ChoquesEnCarriles<V> IntersecCarrilesDesdeConMallas(const OrigenComun& o,
                                                                                  const RayosEnCarriles<V>& r,
                                                                                  const Escena& e) {
    ChoquesEnCarriles<V> c = IntersecCarrilesDesde(o, r, e.tabla);
    if (e.tabla.conArboles) [[unlikely]]
        MallasEnCarriles(e, r, c);
    return c;
}

// K vectors of rays, one or two, the same way: two are searched side by
// side, which overlaps their long chains better. o: all the rays start
// there (the eye, the light), and none excludes an object.
template <int K, class V>
[[gnu::always_inline]] inline void IntersecPaquetesConMallas(const RayosEnCarriles<V> (&r)[K], const Escena& e,
                                                             const OrigenComun* o, ChoquesEnCarriles<V> (&c)[K]) {
    const TablaBusqueda& tabla = e.tabla;
    if constexpr (K == 2) {
        if (o)
            IntersecCarrilesDesdeDos(*o, r, tabla, c);
        else
            IntersecCarrilesDos(r, tabla, c);
    } else {
        c[0] = o ? IntersecCarrilesDesde(*o, r[0], tabla) : IntersecCarriles(r[0], tabla);
    }
    if (tabla.conArboles) [[unlikely]]
        for (int j = 0; j < K; ++j) MallasEnCarriles(e, r[j], c[j]);
}

}  // inline namespace ZORV_ISA
