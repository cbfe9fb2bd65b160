// What the stages of a batch (oleada_carriles.h) share: loads and stores
// of lanes, gathers of each lane's object and shading entry, its normal,
// the packets searched two at a time, the Sobol draws made a stage ahead,
// and a new point of a tree.
#pragma once

#include <algorithm>
#include <cstdint>
#include <experimental/simd>
#include <type_traits>

#include "platform/aleatorio.h"
#include "render/kernel/taller.h"
#include "render/sampling/sobol.h"
#include "render/sampling/sorteos.h"
#include "scene/interseccion_carriles.h"
#include "scene/luces.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/formulas.h"
#include "shading/normales.h"
#include "shading/punto_sombreado.h"

inline namespace ZORV_ISA {

namespace oleada {

template <class V>
constexpr int W = static_cast<int>(V::size());

template <class V>
[[gnu::always_inline]] inline V Cargar(const float* p) {
    return Carril<V>::Cargar(p);
}

template <class V>
[[gnu::always_inline]] inline PuntoC<V> Cargar(const float* x, const float* y, const float* z) {
    return PuntoC<V>{Cargar<V>(x), Cargar<V>(y), Cargar<V>(z)};
}

// The first n lanes (of float values) into p.
template <class V>
[[gnu::always_inline]] inline void Guardar(const V& v, float* p, int n) {
    if (n == W<V>) {
        Carril<V>::Guardar(v, p);
        return;
    }
    alignas(64) float t[W<V>];
    Carril<V>::Guardar(v, t);
    for (int l = 0; l < n; ++l) p[l] = t[l];
}

template <class V>
[[gnu::always_inline]] inline void Guardar(const PuntoC<V>& v, float* x, float* y, float* z, int n) {
    Guardar(v.x, x, n);
    Guardar(v.y, y, n);
    Guardar(v.z, z, n);
}

// Built lane by lane in registers: a vector loaded from narrow stores just
// made waits for them to reach the cache.
template <class V>
[[gnu::always_inline]] inline V Entero(const int32_t* p) {
    return V([&](auto l) { return double(p[l]); });
}

// Each lane's shading entry, looked up once for all of a packet's gathers.
template <class V>
struct EntradasC {
    const ObjetoSombreado* e[W<V>];
};

template <class V>
[[gnu::always_inline]] inline EntradasC<V> Entradas(const PaseOleada& p, const int32_t* obj) {
    EntradasC<V> r;
    for (int l = 0; l < W<V>; ++l) r.e[l] = &SombreadoDe(p, obj[l]);
    return r;
}

// One field of each lane's object.
template <class V, class Campo>
[[gnu::always_inline]] inline V Recoger(const EntradasC<V>& e, Campo campo) {
    return V([&](auto l) { return double(campo(*e.e[l])); });
}

template <class V, class Campo>
[[gnu::always_inline]] inline PuntoC<V> RecogerPunto(const EntradasC<V>& e, Campo campo) {
    return PuntoC<V>{V([&](auto l) { return double(campo(*e.e[l]).x); }),
                     V([&](auto l) { return double(campo(*e.e[l]).y); }),
                     V([&](auto l) { return double(campo(*e.e[l]).z); })};
}

template <class V>
[[gnu::always_inline]] inline void Elegir(const typename V::mask_type& m, PuntoC<V>& a, const PuntoC<V>& b) {
    simd::where(m, a.x) = b.x;
    simd::where(m, a.y) = b.y;
    simd::where(m, a.z) = b.z;
}

// The normals of the kinds that make their own (a triangle's, from its
// mesh), one lane at a time.
template <class V>
[[gnu::noinline]] void NormalesPropias(const MallasEscena& mallas, const EntradasC<V>& ent, const int32_t* obj,
                                       const PuntoC<V>& punto, const typename V::mask_type& propia, PuntoC<V>& n,
                                       V& mn) {
    alignas(64) double x[W<V>], y[W<V>], z[W<V>], m[W<V>], px[W<V>], py[W<V>], pz[W<V>];
    n.x.copy_to(x, simd::vector_aligned), n.y.copy_to(y, simd::vector_aligned), n.z.copy_to(z, simd::vector_aligned);
    mn.copy_to(m, simd::vector_aligned);
    punto.x.copy_to(px, simd::vector_aligned), punto.y.copy_to(py, simd::vector_aligned);
    punto.z.copy_to(pz, simd::vector_aligned);
    for (int l = 0; l < W<V>; ++l) {
        if (!propia[l]) continue;
        const Punto P{float(px[l]), float(py[l]), float(pz[l])};
        FormasConNormal::Segun(ent.e[l]->tipo, [&]<class F>() {
            if constexpr (F::normal == ClaseNormal::propia) {
                const Punto u = F::NormalPropia(mallas, obj[l], P);
                x[l] = u.x, y[l] = u.y, z[l] = u.z, m[l] = ModuloVector(u);
            }
        });
    }
    n.x.copy_from(x, simd::vector_aligned), n.y.copy_from(y, simd::vector_aligned);
    n.z.copy_from(z, simd::vector_aligned), mn.copy_from(m, simd::vector_aligned);
}

// Each lane's unit normal n and its length mn at its point, by its kind's
// class (scene/formas.h): a stored one, one from a centre (from the exact
// or the float difference, by uso), or the kind's own.
template <UsoNormal uso, class V>
[[gnu::always_inline]] inline void Normales(const PaseOleada& p, const EntradasC<V>& ent, const int32_t* obj,
                                            const PuntoC<V>& punto, PuntoC<V>& n, V& mn) {
    const V clase = Recoger<V>(ent, [](const ObjetoSombreado& o) { return double(o.claseNormal); });
    n = RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.unidad; });
    mn = Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.moduloUnidad; });
    if (simd::all_of(clase == double(ClaseNormal::fija))) return;
    const PuntoC<V> centro = RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.centro; });
    const PuntoC<V> u = uso == UsoNormal::sombra ? FormaRadial::template Normal<V>(centro, punto)
                                                 : FormaRadial::template NormalDeCamino<V>(centro, punto);
    const auto radial = clase == double(ClaseNormal::radial);
    Elegir(radial, n, u);
    simd::where(radial, mn) = ModuloC(u);
    const auto propia = clase == double(ClaseNormal::propia);
    if (simd::any_of(propia)) [[unlikely]]
        NormalesPropias(p.escena->mallas, ent, obj, punto, propia, n, mn);
}

template <class V>
[[gnu::always_inline]] inline ChoquesEnCarriles<V> Buscar(const PaseOleada& p, const PuntoC<V>& o, const PuntoC<V>& t,
                                                          V excluido) {
    return IntersecCarrilesConMallas(RayosEnCarriles<V>{o.x, o.y, o.z, t.x, t.y, t.z, excluido}, *p.escena);
}

// The rays of PQ packets, one or two (IntersecPaquetesConMallas).
template <int PQ, class V>
[[gnu::always_inline]] inline void BuscarPaquetes(const PaseOleada& p, const RayosEnCarriles<V> (&r)[PQ],
                                                  ChoquesEnCarriles<V> (&c)[PQ],
                                                  const OrigenComun* desde = nullptr) {
    IntersecPaquetesConMallas<PQ>(r, *p.escena, desde, c);
}

// Lanes a .. b - 1 two packets at a time, whose searches go side by side
// (BuscarPaquetes), the last step one packet where one is left: paso is
// made for each count, paso.template operator()<PQ>(first lane).
template <class V, class Paso>
[[gnu::always_inline]] inline void DeDosEnDos(int32_t a, int32_t b, const Paso& paso) {
    for (int32_t i0 = a; i0 < b; i0 += 2 * W<V>) {
        if (b - i0 > W<V>)
            paso.template operator()<2>(i0);
        else
            paso.template operator()<1>(i0);
    }
}

// Lane indices of a search as integers (-1 for none).
template <class V>
[[gnu::always_inline]] inline void Indices(const V& indice, int32_t* i) {
    alignas(64) double d[W<V>];
    indice.copy_to(d, simd::element_aligned);
    for (int l = 0; l < W<V>; ++l) i[l] = static_cast<int32_t>(d[l]);
}

// The Sobol draws of group grupo of each lane's point (clave, nodo, k per
// lane), as integers from 0 to 32767: draw d of lane l in r[d * paso + l].
// nodo and k: one per lane, or one integer for all.
template <class V, class N, class K>
[[gnu::always_inline]] inline void SorteosSobolC(const PaseOleada& p, const uint32_t* clave, N nodo, uint32_t grupo,
                                                 K k, int dims, double* r, int32_t paso) {
    using U = simd::rebind_simd_t<uint32_t, V>;
    const auto carriles = [](auto v) {
        if constexpr (std::is_pointer_v<decltype(v)>)
            return U(v, simd::element_aligned);
        else
            return v;
    };
    U s[DIMENSIONES_SOBOL];
    SorteosSobol(U(clave, simd::element_aligned), carriles(nodo), grupo, carriles(k), p.punto, dims, s);
    using I = simd::rebind_simd_t<int32_t, V>;
    for (int d = 0; d < dims; ++d)
        simd::static_simd_cast<V>(simd::static_simd_cast<I>(s[d])).copy_to(r + d * paso, simd::element_aligned);
}

// Sobol draws are made a stage ahead, for all the stage's points at once,
// into tables, and step by step over all of them: one group's hashing is a
// long chain of multiplies, which in front of its own search stalls it, and
// even packet after packet leaves the CPU waiting on each chain in turn;
// short steps over many independent lanes keep it busy.
//
// The end, rounded up to whole packets, of lanes a .. b - 1: the callers
// fill t.sobolClave and t.sobolNodo up to it, spare lanes repeating the last.
template <class V>
int32_t FinDePaquetes(int32_t a, int32_t b) {
    return a + (b - a + W<V> - 1) / W<V> * W<V>;
}

// The draws of group grupo, point 0, of lanes a .. b - 1 keyed by
// t.sobolClave and t.sobolNodo, into tabla[d][a .. b - 1] (and the spare
// lanes after them).
template <class V>
void SobolEnTabla(Taller& t, const PaseOleada& p, int32_t a, int32_t b, uint32_t grupo, int dims,
                  double (*tabla)[CAP_NODOS]) {
    using namespace sobol;
    using U = simd::rebind_simd_t<uint32_t, V>;
    using I = simd::rebind_simd_t<int32_t, V>;
    const int32_t fin = FinDePaquetes<V>(a, b);
    for (int32_t i = a; i < fin; i += W<V>) {
        const U g = ClaveDeGrupo(U(t.sobolClave + i, simd::element_aligned), U(t.sobolNodo + i, simd::element_aligned),
                                 grupo, 0u, p.punto);
        g.copy_to(t.sobolGrupo + i, simd::element_aligned);
        IndiceRevertido(g, p.punto).copy_to(t.sobolIndice + i, simd::element_aligned);
    }
    if (dims > 1)
        for (int32_t i = a; i < fin; ++i) t.sobolDim12[i] = Dimensiones12(t.sobolIndice[i]);
    for (int32_t i = a; i < fin; i += W<V>) {
        const U g(t.sobolGrupo + i, simd::element_aligned), ri(t.sobolIndice + i, simd::element_aligned);
        const U r12(t.sobolDim12 + i, simd::element_aligned);
        const U r[DIMENSIONES_SOBOL] = {Revertir16(ri), r12 & 0xffffu, r12 >> 16};
        // Below 2^15, so the signed conversion is exact and has a vector form.
        for (int d = 0; d < dims; ++d)
            simd::static_simd_cast<V>(simd::static_simd_cast<I>(Sorteo(r[d], g, d)))
                .copy_to(&tabla[d][i], simd::element_aligned);
    }
}

inline int32_t NuevoNodo(Nodos& N, int32_t nivel, int32_t objeto, Punto P, Punto O, float peso, int32_t muestra,
                         int32_t padre, uint8_t rama, uint8_t nodo, uint32_t estado) {
    const int32_t k = N.fin[nivel]++;
    N.objeto[k] = objeto, N.muestra[k] = muestra, N.padre[k] = padre, N.rama[k] = rama;
    N.nodo[k] = nodo, N.estado[k] = estado;
    N.px[k] = P.x, N.py[k] = P.y, N.pz[k] = P.z;
    N.ox[k] = O.x, N.oy[k] = O.y, N.oz[k] = O.z;
    N.peso[k] = peso;
    for (int r = 0; r < 2; ++r) N.rx[r][k] = N.ry[r][k] = N.rz[r][k] = 0.0f;
    return k;
}

}  // namespace oleada

}  // inline namespace ZORV_ISA
