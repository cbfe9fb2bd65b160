// One batch of samples traced stage by stage, every stage over packets of
// rays in the lanes of a SIMD vector of doubles (any width). First the trees:
// the primary rays, then level by level the points' normals and their
// reflected and refracted rays (no draw but the jitter is needed for them).
// Then the shading of every level's points: shadow rays, paths, local
// colours; and at last the colours blended from the deepest level up.
// Between stages the rays and points are kept in tables, so packets stay
// full however materials differ and paths end. Each lane does what the
// one-ray shading (Sombrear and what it calls) does for its ray, with the
// draws of its own point: its generator or Sobol points in a shared-out pass
// (sorteos.h), its place on the one generator's tape in the default mode
// (cinta.h). So a sample's colour is the same whatever shares its packets.
// Instruction set: see platform/cpu.h.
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

// The primary ray of each sample: its two jitter draws, its search, and its
// hit as a point of level 0. Sample k is pixel (x0 + k % ancho, y + k / ancho).
template <class V>
void Primarios(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t primera, int32_t n,
               bool* hay) {
    Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol, cinta = p.muestreo == Muestreo::cinta;
    // Each sample's pixel, counted along rather than divided out (spare
    // lanes of the last packet repeat the last sample).
    const int32_t fin = FinDePaquetes<V>(0, n);
    int32_t columna[LOTE + MAX_CARRILES], fila[LOTE + MAX_CARRILES];
    if (t.enLista) {
        for (int32_t k = 0; k < fin; ++k) columna[k] = t.listaX[std::min(k, n - 1)], fila[k] = t.listaY[std::min(k, n - 1)];
    } else {
        for (int32_t k = 0, cx = x0, cy = y; k < fin; ++k) {
            columna[k] = cx, fila[k] = cy;
            if (k + 1 < n && ++cx == x0 + ancho) cx = x0, ++cy;
        }
    }
    if (sobol) {  // the jitter ahead of the searches (SobolEnTabla)
        for (int32_t k = 0; k < fin; ++k) {
            t.sobolClave[k] = t.claveSobolPixel[primera + k] =
                ClaveSobolDePixel(p.claveSobol, fila[k] * p.ancho + columna[k]);
            t.sobolNodo[k] = NODO_PRIMARIO;
        }
        SobolEnTabla<V>(t, p, 0, n, GRUPO_JITTER, 2, t.adelantados);
    }
    const auto paso = [&]<int PQ>(int32_t i0) {
        RayosEnCarriles<V> rayos[PQ];
        uint32_t estado[PQ][W<V>];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, n - i);
            alignas(64) double r[2][W<V>], x[W<V>], yv[W<V>];
            for (int l = 0; l < W<V>; ++l) {
                const int32_t k = i + std::min(l, m - 1);  // spare lanes repeat the last sample
                x[l] = columna[k];
                yv[l] = fila[k];
                estado[j][l] = 0;  // on the tape, set once the tree is known
                if (sobol) continue;
                if (cinta) {
                    r[0][l] = t.cinta->Entero(t.inicioCinta[primera + k]);
                    r[1][l] = t.cinta->Entero(t.inicioCinta[primera + k] + 1);
                    continue;
                }
                t.clavePixel[primera + k] = ClaveDePixel(p.clave, fila[k] * p.ancho + columna[k]);
                uint32_t e = SemillaDeNodo(t.clavePixel[primera + k], NODO_PRIMARIO);
                r[0][l] = PasoAleatorio(e);
                r[1][l] = PasoAleatorio(e);
                estado[j][l] = e;
            }
            const double* r0 = sobol ? &t.adelantados[0][i] : r[0];
            const double* r1 = sobol ? &t.adelantados[1][i] : r[1];
            // A draw's value is its integer over 32767, as AleatorioUnidad takes it.
            const V U = V(r0, simd::element_aligned) / 32767.0, Vv = V(r1, simd::element_aligned) / 32767.0;
            const V X(x, simd::element_aligned), Y(yv, simd::element_aligned);
            const PuntoC<V> o = Difundir<V>(p.desdeFoco.origen);
            rayos[j] = RayosEnCarriles<V>{o.x, o.y, o.z, ObjetivoPrimarioC(U, X, p.esquina.x),
                                          ObjetivoPrimarioC(Vv, Y, p.esquina.y), V(double(p.esquina.z)), V(-1.0)};
        }
        ChoquesEnCarriles<V> choques[PQ];
        BuscarPaquetes<PQ>(p, rayos, choques, &p.desdeFoco);
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, n - i);
            const ChoquesEnCarriles<V>& c = choques[j];
            int32_t indice[W<V>];
            Indices(c.indice, indice);
            alignas(64) float hx[W<V>], hy[W<V>], hz[W<V>];
            Guardar(PuntoC<V>{c.hx, c.hy, c.hz}, hx, hy, hz, W<V>);
            for (int l = 0; l < m; ++l) {
                hay[primera + i + l] = indice[l] >= 0;
                if (hay[primera + i + l])
                    NuevoNodo(N, 0, indice[l], Punto{hx[l], hy[l], hz[l]}, p.foco, 1.0f, primera + i + l, -1, 0,
                              NODO_PRIMARIO, estado[j][l]);
            }
        }
    };
    DeDosEnDos<V>(0, n, paso);
}

// A shadow sample in light l's cube (edge a, half edge mitad) around
// centro, from its three draws (integers 0 to 32767).
template <class V>
[[gnu::always_inline]] inline PuntoC<V> MuestraDeLuzDe(Punto centro, const V& a, const V& mitad,
                                                        const double* const (&d)[3]) {
    const auto r = [&](int j) { return V(d[j], simd::element_aligned) / 32767.0; };
    return MuestraDeLuzC(Difundir<V>(centro), a, mitad, r(0), r(1), r(2));
}

// The shadow fraction of light luz > 0 at the m points from i (at P, on
// objeto): NSOM samples of its own draws, a Sobol group or a generator of
// their own (sorteos.h), so the first light's and the paths' draws stay.
template <class V>
V SombraDeOtraLuz(Taller& t, const PaseOleada& p, int32_t i, int m, const PuntoC<V>& P, const V& objeto,
                  int32_t luz) {
    const Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol;
    uint32_t estado[W<V>] = {};
    if (!sobol)
        for (int l = 0; l < m; ++l)
            estado[l] = SemillaDeNodo(t.clavePixel[N.muestra[i + l]], NodoDeLuz(N.nodo[i + l], luz));
    V vistas = 0.0;
    const V arista(p.luces[luz].arista), mitad(p.luces[luz].arista * 0.5);
    for (int32_t s = 0; s < p.nsom; ++s) {
        alignas(64) double r[3][W<V>];
        const double* const d[3] = {r[0], r[1], r[2]};
        if (sobol) {
            SorteosSobolC<V>(p, t.sobolClave + i, t.sobolNodo + i, GrupoSombraDeLuz(luz), static_cast<uint32_t>(s),
                             3, &r[0][0], W<V>);
        } else {
            for (int l = 0; l < W<V>; ++l)
                for (int j = 0; j < 3; ++j) r[j][l] = l < m ? PasoAleatorio(estado[l]) : 0;  // x, y, z
        }
        const PuntoC<V> S = MuestraDeLuzDe<V>(p.luces[luz].posicion, arista, mitad, d);
        simd::where(Buscar(p, S, P, V(-1.0)).indice == objeto, vistas) += 1.0;
    }
    return FraccionVistaC(vistas, p.nsom);
}

// The further lights' shadow fractions of points a .. b - 1, apart from
// the first light's loop so that a scene of one light runs that loop alone.
template <class V>
[[gnu::noinline]] void OtrasSombras(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const PuntoC<V> P = Cargar<V>(N.px + i, N.py + i, N.pz + i);
        const V objeto = Entero<V>(N.objeto + i);
        for (int32_t luz = 1; luz < p.numLuces; ++luz)
            Guardar(SombraDeOtraLuz<V>(t, p, i, m, P, objeto, luz), N.sombraOtras[luz - 1] + i, m);
    }
}

// The unit normal of points a .. b - 1, never turned towards the arriving ray.
template <class V>
void NormalesDePuntos(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const int32_t* obj = N.objeto + i;
        const PuntoC<V> P = Cargar<V>(N.px + i, N.py + i, N.pz + i);
        PuntoC<V> n;
        V mn;
        Normales<UsoNormal::sombra, V>(p, Entradas<V>(p, obj), obj, P, n, mn);
        Guardar(n, N.nx + i, N.ny + i, N.nz + i, m);
        Guardar(mn, N.mn + i, m);
    }
}

// Points a .. b - 1: NSOM shadow rays each for every light.
template <class V>
void Sombras(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    const bool sobol = p.muestreo == Muestreo::sobol;
    if (sobol) {  // the points' keys (for every shadow sample), their first shadow sample and path segment ahead
        for (int32_t k = a; k < FinDePaquetes<V>(a, b); ++k) {
            const int32_t punto = std::min(k, b - 1);
            t.sobolClave[k] = t.claveSobolPixel[N.muestra[punto]], t.sobolNodo[k] = N.nodo[punto];
        }
        if (p.nsom >= 1) SobolEnTabla<V>(t, p, a, b, GRUPO_SOMBRA, 3, t.adelantados);
        if (p.veces == 1) SobolEnTabla<V>(t, p, a, b, GRUPO_TRAMO, 3, t.primerTramo);
    }
    const V arista(p.luces[0].arista), mitad(p.luces[0].arista * 0.5);
    const auto paso = [&]<int PQ>(int32_t i0) {
        V vistas[PQ], objeto[PQ];
        PuntoC<V> P[PQ];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            P[j] = Cargar<V>(N.px + i, N.py + i, N.pz + i);
            vistas[j] = 0.0;
            objeto[j] = Entero<V>(N.objeto + i);
        }
        for (int32_t s = 0; s < p.nsom; ++s) {
            RayosEnCarriles<V> rayos[PQ];
            for (int j = 0; j < PQ; ++j) {
                const int32_t i = i0 + j * W<V>;
                const int m = std::min(W<V>, b - i);
                alignas(64) double r[3][W<V>];
                const double* d[3] = {r[0], r[1], r[2]};
                if (sobol && s == 0) {
                    for (int k = 0; k < 3; ++k) d[k] = &t.adelantados[k][i];
                } else if (sobol) {
                    SorteosSobolC<V>(p, t.sobolClave + i, t.sobolNodo + i, GRUPO_SOMBRA, static_cast<uint32_t>(s), 3,
                                     &r[0][0], W<V>);
                } else {
                    for (int l = 0; l < W<V>; ++l)
                        for (int k = 0; k < 3; ++k) r[k][l] = l < m ? SorteoDelPunto(t.cinta, N.estado[i + l]) : 0;  // x, y, z
                }
                const PuntoC<V> S = MuestraDeLuzDe<V>(p.luz, arista, mitad, d);
                rayos[j] = RayosEnCarriles<V>{S.x, S.y, S.z, P[j].x, P[j].y, P[j].z, V(-1.0)};
            }
            ChoquesEnCarriles<V> c[PQ];
            BuscarPaquetes<PQ>(p, rayos, c);
            // Only the index counts: the far side of a sphere is seen through its lit side.
            for (int j = 0; j < PQ; ++j) simd::where(c[j].indice == objeto[j], vistas[j]) += 1.0;
        }
        // Fewer than one sample: unlit, nothing drawn.
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            Guardar(FraccionVistaC(vistas[j], p.nsom), N.sombra + i, std::min(W<V>, b - i));
        }
    };
    DeDosEnDos<V>(a, b, paso);
    if (p.numLuces > 1) [[unlikely]]
        OtrasSombras<V>(t, p, a, b);
}

// The indirect colour of points a .. b - 1, each with the draws left in its
// generator after its shadows. With one path per point (VECES 1) the paths
// are followed one per lane, a segment per round: a lane whose path ends
// takes the next point's. False when a stop came.
// Made twice, with and without the glow, so that a scene without one pays
// nothing for it.
template <class V, bool emite>
bool Caminos(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    if (p.veces <= 0) {  // no paths: black, nothing drawn
        std::fill(N.ix + a, N.ix + b, 0.0f);
        std::fill(N.iy + a, N.iy + b, 0.0f);
        std::fill(N.iz + a, N.iz + b, 0.0f);
        return true;
    }
    if (p.veces > 1) {
        // Branching paths, which the dialogue never asks for: one point at a
        // time, with the one-ray code on the point's generator.
        Generador g;
        Generador* antes = generadorActivo;
        generadorActivo = &g;
        for (int32_t k = a; k < b; ++k) {
            // With Sobol points the point has no generator of its own yet.
            g.estado = p.muestreo == Muestreo::sobol
                           ? SemillaDeNodo(uint64_t{t.claveSobolPixel[N.muestra[k]]} << 32 | p.punto, N.nodo[k])
                           : N.estado[k];
            const Punto I = recupath(*p.escena, Punto{N.px[k], N.py[k], N.pz[k]}, Punto{N.nx[k], N.ny[k], N.nz[k]},
                                     N.objeto[k], p.recu);
            N.ix[k] = I.x, N.iy[k] = I.y, N.iz[k] = I.z;
        }
        generadorActivo = antes;
        return true;
    }
    const int32_t tramos = std::max(std::min(p.recu, PROFUNDIDAD_MAXIMA), 1);
    const LucesC<V> luces = PrepararLucesC<V>(p.luces, p.numLuces, p.escena->constantes);
    // Two packets of lanes, whose searches go side by side (BuscarPaquetes),
    // where the points fill more than one; L lanes at most.
    constexpr int L = 2 * W<V>;
    const int carriles = b - a > W<V> ? L : W<V>;
    alignas(64) float px[L], py[L], pz[L], nx[L], ny[L], nz[L];
    alignas(64) int32_t obj[L];
    int32_t nodo[L] = {}, quedan[L] = {}, cuenta[L] = {};
    uint32_t estado[L] = {};
    bool activo[L] = {};
    for (int l = 0; l < L; ++l) px[l] = py[l] = pz[l] = nx[l] = ny[l] = nz[l] = 0.0f, obj[l] = -1;
    int32_t siguiente = a;
    const bool cinta = p.muestreo == Muestreo::cinta;
    const auto terminar = [&](int l, bool escapa) {
        const Punto I = CaminoMedio(t.propios[l], cuenta[l], escapa, 1.0f);  // a packet's paths are single
        const int32_t k = nodo[l];
        N.ix[k] = I.x, N.iy[k] = I.y, N.iz[k] = I.z;
        activo[l] = false;
    };
    for (;;) {
        int activos = 0, altos = 0;
        // A level's points are in sample order: after the cut, none is kept.
        if (cinta && siguiente < b && N.muestra[siguiente] >= t.corte) siguiente = b;
        for (int l = 0; l < carriles; ++l) {
            if (!activo[l] && siguiente < b) {
                const int32_t k = siguiente++;
                px[l] = N.px[k], py[l] = N.py[k], pz[l] = N.pz[k];
                nx[l] = N.nx[k], ny[l] = N.ny[k], nz[l] = N.nz[k];
                obj[l] = N.objeto[k];
                estado[l] = N.estado[k];
                nodo[l] = k, quedan[l] = tramos, cuenta[l] = 0, activo[l] = true;
            }
            activos += activo[l];
            if (l >= W<V>) altos += activo[l];
        }
        if (activos == 0) return true;
        const int paquetes = altos > 0 ? 2 : 1, usados = paquetes * W<V>;
        // A segment: its three draws, its ray, then the light test of its hit.
        alignas(64) double r[3][L];
        bool primeros = true;  // every active lane at its path's first segment
        for (int l = 0; l < usados; ++l) primeros = primeros && !(activo[l] && cuenta[l] > 0);
        if (p.muestreo == Muestreo::sobol && primeros) {
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < usados; ++l) r[j][l] = t.primerTramo[j][nodo[l]];
        } else if (p.muestreo == Muestreo::sobol) {
            alignas(64) uint32_t clave[L], nodoDe[L], tramo[L];
            for (int l = 0; l < usados; ++l) {
                clave[l] = t.claveSobolPixel[N.muestra[nodo[l]]];
                nodoDe[l] = N.nodo[nodo[l]];
                tramo[l] = static_cast<uint32_t>(cuenta[l]);
            }
            for (int q = 0; q < paquetes; ++q)
                SorteosSobolC<V>(p, clave + q * W<V>, nodoDe + q * W<V>, GRUPO_TRAMO, tramo + q * W<V>, 3,
                                 &r[0][q * W<V>], L);
        } else {
            for (int l = 0; l < usados; ++l)
                for (int j = 0; j < 3; ++j) r[j][l] = activo[l] ? SorteoDelPunto(t.cinta, estado[l]) : 0;
        }
        // The vector work of the segment, made for one packet and for two.
        int32_t indice[L];
        alignas(64) float hx[L], hy[L], hz[L], ex[L], ey[L], ez[L];
        alignas(64) float unx[L], uny[L], unz[L];
        const auto segmento = [&]<int PQ>() {
            PuntoC<V> P[PQ];
            RayosEnCarriles<V> rayos[PQ];
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                P[q] = Cargar<V>(px + o, py + o, pz + o);
                const auto sorteo = [&](int j) { return V(r[j] + o, simd::element_aligned) / 32767.0; };
                const PuntoC<V> D = DireccionCaminoC(Cargar<V>(nx + o, ny + o, nz + o), sorteo(0), sorteo(1), sorteo(2));
                const PuntoC<V> T = SumaC(P[q], D);
                rayos[q] = RayosEnCarriles<V>{P[q].x, P[q].y, P[q].z, T.x, T.y, T.z, Entero<V>(obj + o)};
            }
            ChoquesEnCarriles<V> c[PQ];
            BuscarPaquetes<PQ>(p, rayos, c);
            int32_t cualquiera[L];
            PuntoC<V> n[PQ];
            V mn[PQ], F[PQ];
            EntradasC<V> ent[PQ];
            RayosEnCarriles<V> haciaLuz[PQ];
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                Indices(c[q].indice, indice + o);
                for (int l = o; l < o + W<V>; ++l) cualquiera[l] = std::max(indice[l], 0);  // a miss reads object 0, unused
                const PuntoC<V> H{c[q].hx, c[q].hy, c[q].hz};
                // A sphere's normal from the float difference H - centre.
                ent[q] = Entradas<V>(p, cualquiera + o);
                Normales<UsoNormal::camino, V>(p, ent[q], cualquiera + o, H, n[q], mn[q]);
                F[q] = FactorDesdeC(luces.posicion, P[q], H, n[q], mn[q], luces.atenuacion);
                const PuntoC<V> d = Difundir<V>(p.desdeLuz.origen);
                haciaLuz[q] = RayosEnCarriles<V>{d.x, d.y, d.z, H.x, H.y, H.z, V(-1.0)};
            }
            // Lit when the first object from the light towards H is the one hit.
            ChoquesEnCarriles<V> desdeLuz[PQ];
            BuscarPaquetes<PQ>(p, haciaLuz, desdeLuz, &p.desdeLuz);
            for (int q = 0; q < PQ; ++q) {
                const int o = q * W<V>;
                const PuntoC<V> H{c[q].hx, c[q].hy, c[q].hz};
                const auto lit = desdeLuz[q].indice == c[q].indice;
                const PuntoC<V> K = RecogerPunto<V>(ent[q], [](const ObjetoSombreado& s) { return s.color2; });
                PuntoC<V> E;
                if constexpr (emite) E = RecogerPunto<V>(ent[q], [](const ObjetoSombreado& s) { return s.emision; });
                // By value: what a function apart takes by reference would have to stay in memory.
                const auto vista = [&p, H, indice = c[q].indice](int32_t l) {
                    return Buscar(p, Difundir<V>(p.luces[l].posicion), H, V(-1.0)).indice == indice;
                };
                const PuntoC<V> propio =
                    PropioDelTramoC(luces, P[q], H, n[q], mn[q], K, F[q], lit, vista, emite ? &E : nullptr);
                Guardar(H, hx + o, hy + o, hz + o, W<V>);
                Guardar(propio, ex + o, ey + o, ez + o, W<V>);
                Guardar(n[q], unx + o, uny + o, unz + o, W<V>);
            }
        };
        if (paquetes == 2)
            segmento.template operator()<2>();
        else
            segmento.template operator()<1>();
        bool recortar = false;  // the cut moved to this segment's pixel
        for (int l = 0; l < usados; ++l) {
            if (!activo[l]) continue;
            if (indice[l] < 0) {
                if (cinta && quedan[l] > 1 && N.muestra[nodo[l]] < t.corte) t.corte = N.muestra[nodo[l]], recortar = true;
                terminar(l, true);
                continue;
            }
            t.propios[l][cuenta[l]++] = Punto{ex[l], ey[l], ez[l]};
            if (quedan[l] <= 1) {
                terminar(l, false);
                continue;
            }
            --quedan[l];
            px[l] = hx[l], py[l] = hy[l], pz[l] = hz[l];
            nx[l] = unx[l], ny[l] = uny[l], nz[l] = unz[l];
            obj[l] = indice[l];
        }
        if (recortar) [[unlikely]]
            for (int l = 0; l < usados; ++l) activo[l] = activo[l] && N.muestra[nodo[l]] < t.corte;
        // The default mode sees a stop after each pixel it adds.
        if (p.muestreo != Muestreo::cinta && p.detener && p.detener->load(std::memory_order_relaxed)) return false;
    }
}

inline void NuevoRayo(Rayos& R, Punto o, Punto t, int32_t padre, uint8_t rama, float peso) {
    const int32_t k = R.n++;
    R.ox[k] = o.x, R.oy[k] = o.y, R.oz[k] = o.z;
    R.tx[k] = t.x, R.ty[k] = t.y, R.tz[k] = t.z;
    R.padre[k] = padre, R.rama[k] = rama, R.peso[k] = peso;
}

// The reflected and refracted rays of points a .. b - 1 of level nivel whose
// children will shade (below the level limit and not below the least weight).
template <class V>
void Hijos(Taller& t, const PaseOleada& p, int32_t a, int32_t b, int32_t nivel) {
    Nodos& N = t.nodos;
    Rayos& R = t.rayos;
    R.n = 0;
    if (nivel + 1 >= NIVEL_MAXIMO) return;
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const int32_t* obj = N.objeto + i;
        const EntradasC<V> ent = Entradas<V>(p, obj);
        const V peso = Cargar<V>(N.peso + i);
        const V k = Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.reflexion; });
        const V tr = Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.refraccion; });
        const V pesoK = AFloat(peso * k), pesoT = AFloat(peso * tr);
        // A child that would shade nothing is not traced: black either way.
        const auto reflejar = k > 0.0 && SombreaAlgoC(nivel + 1, pesoK);
        const auto refractar = tr > 0.0 && SombreaAlgoC(nivel + 1, pesoT);
        if (simd::none_of(reflejar) && simd::none_of(refractar)) continue;
        alignas(64) float tx[W<V>], ty[W<V>], tz[W<V>], wk[W<V>], wt[W<V>];
        Guardar(ReflexionC(Cargar<V>(N.px + i, N.py + i, N.pz + i), Cargar<V>(N.nx + i, N.ny + i, N.nz + i),
                           Cargar<V>(N.mn + i), Cargar<V>(N.ox + i, N.oy + i, N.oz + i)),
                tx, ty, tz, W<V>);
        Guardar(pesoK, wk, W<V>);
        Guardar(pesoT, wt, W<V>);
        // Point by point, its reflected ray before its refracted one, so that
        // a level's points stay in the order of their samples.
        for (int l = 0; l < m; ++l) {
            const Punto Pl{N.px[i + l], N.py[i + l], N.pz[i + l]};
            if (reflejar[l]) NuevoRayo(R, Pl, Punto{tx[l], ty[l], tz[l]}, i + l, 0, wk[l]);
            // Rare: with the one-ray code.
            if (refractar[l])
                NuevoRayo(R, Pl,
                          Refraccion(Pl, Punto{N.nx[i + l], N.ny[i + l], N.nz[i + l]}, p.foco,
                                     SombreadoDe(p, obj[l]).indiceRefraccion),
                          i + l, 1, wt[l]);
        }
    }
}

// The local colour of points a .. b - 1, from their shadows and paths.
template <class V, bool emite>
void Locales(Taller& t, const PaseOleada& p, int32_t a, int32_t b) {
    Nodos& N = t.nodos;
    const LucesC<V> luces = PrepararLucesC<V>(p.luces, p.numLuces, p.escena->constantes);
    for (int32_t i = a; i < b; i += W<V>) {
        const int m = std::min(W<V>, b - i);
        const EntradasC<V> ent = Entradas<V>(p, N.objeto + i);
        const auto sombra = [&N, i](int32_t l) { return Cargar<V>((l == 0 ? N.sombra : N.sombraOtras[l - 1]) + i); };
        PuntoC<V> E;
        if constexpr (emite) E = RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.emision; });
        const PuntoC<V> C = ColorLocalC(
            luces, Cargar<V>(N.px + i, N.py + i, N.pz + i), Cargar<V>(N.nx + i, N.ny + i, N.nz + i), Cargar<V>(N.mn + i),
            RecogerPunto<V>(ent, [](const ObjetoSombreado& o) { return o.color1; }),
            Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.brillo; }),
            Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.sinBrillo; }), sombra,
            Cargar<V>(N.ix + i, N.iy + i, N.iz + i), emite ? &E : nullptr);
        Guardar(C, N.cx + i, N.cy + i, N.cz + i, m);
    }
}

// The secondary rays' searches; each hit becomes a point of level nivel.
template <class V>
void Secundarios(Taller& t, const PaseOleada& p, int32_t nivel) {
    Nodos& N = t.nodos;
    const Rayos& R = t.rayos;
    const bool propio = p.muestreo == Muestreo::aleatorio;
    const auto paso = [&]<int PQ>(int32_t i0) {
        RayosEnCarriles<V> rayos[PQ];
        for (int j = 0; j < PQ; ++j) {
            const int32_t i = i0 + j * W<V>;
            const int m = std::min(W<V>, R.n - i);
            alignas(64) double excluido[W<V>];
            for (int l = 0; l < W<V>; ++l) excluido[l] = N.objeto[R.padre[i + std::min(l, m - 1)]];
            const PuntoC<V> o = Cargar<V>(R.ox + i, R.oy + i, R.oz + i), d = Cargar<V>(R.tx + i, R.ty + i, R.tz + i);
            rayos[j] = RayosEnCarriles<V>{o.x, o.y, o.z, d.x, d.y, d.z, V(excluido, simd::element_aligned)};
        }
        ChoquesEnCarriles<V> choques[PQ];
        BuscarPaquetes<PQ>(p, rayos, choques);
        alignas(64) int32_t indice[PQ * W<V>];
        alignas(64) float hx[PQ * W<V>], hy[PQ * W<V>], hz[PQ * W<V>];
        for (int j = 0; j < PQ; ++j) {
            const ChoquesEnCarriles<V>& c = choques[j];
            Indices(c.indice, indice + j * W<V>);
            Guardar(PuntoC<V>{c.hx, c.hy, c.hz}, hx + j * W<V>, hy + j * W<V>, hz + j * W<V>, W<V>);
        }
        for (int l = 0; l < std::min(PQ * W<V>, R.n - i0); ++l) {
            if (indice[l] < 0) continue;  // it meets nothing: black
            const int32_t k = i0 + l, padre = R.padre[k];
            const int32_t muestra = N.muestra[padre];
            const uint8_t nodo = static_cast<uint8_t>(R.rama[k] == 0 ? NodoReflejado(N.nodo[padre])
                                                                       : NodoRefractado(N.nodo[padre]));
            // Sobol points need no generator; the tape's place is set once the tree is known.
            const uint32_t estado = propio ? SemillaDeNodo(t.clavePixel[muestra], nodo) : 0u;
            NuevoNodo(N, nivel, indice[l], Punto{hx[l], hy[l], hz[l]}, Punto{R.ox[k], R.oy[k], R.oz[k]}, R.peso[k],
                      muestra, padre, R.rama[k], nodo, estado);
        }
    };
    DeDosEnDos<V>(0, R.n, paso);
}

// Level by level from the deepest: each point's colour blended with its
// children's, made finite, and handed to its parent or its sample.
template <class V>
void Combinar(Taller& t, const PaseOleada& p, Punto* colores) {
    Nodos& N = t.nodos;
    for (int32_t nivel = MAX_NIVELES - 1; nivel >= 0; --nivel) {
        const int32_t a = InicioDeNivel(nivel), b = N.fin[nivel];
        for (int32_t i = a; i < b; i += W<V>) {
            const int m = std::min(W<V>, b - i);
            const int32_t* obj = N.objeto + i;
            const EntradasC<V> ent = Entradas<V>(p, obj);
            const PuntoC<V> C = MezclarHijosC(Cargar<V>(N.cx + i, N.cy + i, N.cz + i),
                                              Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.reflexion; }),
                                              Cargar<V>(N.rx[0] + i, N.ry[0] + i, N.rz[0] + i),
                                              Recoger<V>(ent, [](const ObjetoSombreado& o) { return o.refraccion; }),
                                              Cargar<V>(N.rx[1] + i, N.ry[1] + i, N.rz[1] + i));
            alignas(64) float x[W<V>], y[W<V>], z[W<V>];
            Guardar(C, x, y, z, W<V>);
            for (int l = 0; l < m; ++l) {
                const int32_t j = i + l, padre = N.padre[j];
                if (padre < 0) {
                    colores[N.muestra[j]] = Punto{x[l], y[l], z[l]};
                } else {
                    const int r = N.rama[j];
                    N.rx[r][padre] = x[l], N.ry[r][padre] = y[l], N.rz[r][padre] = z[l];
                }
            }
        }
    }
}

}  // namespace oleada

// The trees of samples primera .. primera + n - 1 (primera + n <= LOTE),
// sample primera + k being pixel (x0 + k % ancho, y + k / ancho), as a new
// window after those of the samples before (none when primera is 0): the
// primary rays, then level by level the points' normals and their reflected
// and refracted rays. hay[k] tells whether the primary ray of sample k met
// anything. No draw but the jitter is made: the draws of a point are known
// once its tree is.
template <class V>
void ArbolesDelLote(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t primera,
                    int32_t n, bool* hay) {
    using namespace oleada;
    Nodos& N = t.nodos;
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        if (primera == 0) N.fin[nivel] = InicioDeNivel(nivel);
        N.ventana[nivel] = N.fin[nivel];
    }
    Primarios<V>(t, p, y, x0, ancho, primera, n, hay);
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        const int32_t a = N.ventana[nivel], b = N.fin[nivel];
        if (a == b) break;
        NormalesDePuntos<V>(t, p, a, b);
        Hijos<V>(t, p, a, b, nivel);
        if (nivel + 1 < MAX_NIVELES) Secundarios<V>(t, p, nivel + 1);
    }
}

// The colours of all the points the trees left, from the shadows and paths
// of each level's points of all windows together, blended from the deepest
// level up: colores[k] for each sample k that hit. False when a stop came
// first.
template <class V>
bool SombrearLote(Taller& t, const PaseOleada& p, Punto* colores) {
    using namespace oleada;
    const Nodos& N = t.nodos;
    t.corte = INT32_MAX;
    // The level's points up to the cut (Taller::corte).
    const auto hastaElCorte = [&](int32_t a, int32_t b) {
        return p.muestreo == Muestreo::cinta ? int32_t(std::lower_bound(N.muestra + a, N.muestra + b, t.corte) - N.muestra)
                                             : b;
    };
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel) {
        const int32_t a = InicioDeNivel(nivel), b = hastaElCorte(a, N.fin[nivel]);
        if (a == N.fin[nivel]) break;
        Sombras<V>(t, p, a, b);
        if (p.emite) {
            if (!Caminos<V, true>(t, p, a, b)) return false;
            Locales<V, true>(t, p, a, hastaElCorte(a, b));
        } else {
            if (!Caminos<V, false>(t, p, a, b)) return false;
            Locales<V, false>(t, p, a, hastaElCorte(a, b));
        }
    }
    Combinar<V>(t, p, colores);
    return true;
}

// Both: samples 0 .. n - 1 traced whole.
template <class V>
bool TrazarLote(Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho, int32_t n, Punto* colores,
                bool* hay) {
    ArbolesDelLote<V>(t, p, y, x0, ancho, 0, n, hay);
    return SombrearLote<V>(t, p, colores);
}

}  // inline namespace ZORV_ISA
