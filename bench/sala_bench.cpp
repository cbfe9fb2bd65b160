// The meshes' hierarchy on the rays a render asks it for: one pass of the
// meshes' room (the diffuse room with the displaced sphere of a million
// triangles, paths of 3, one render thread) recorded at the hierarchy's
// door, then searched again one at a time on one core, beside Embree's
// rtcIntersect1 and rtcIntersect8 on the same rays, and for the shadow rays
// rtcOccluded1 and rtcOccluded8 (Linux). Eight rays of a packet are eight
// that the render recorded one after another, as its lanes held them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../tools/esfera/esfera_ondulada.h"
#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/passes/reparto.h"
#include "scene/ajustes.h"
#include "scene/bvh.h"
#include "scene/escena.h"
#include "scene/interseccion_mallas.h"
#include "scene/mallas.h"
#include "scene/mallas_escena.h"

#if ZORV_CON_EMBREE
#include "embree_banco.h"
#endif

namespace {

// Where bench/sala/sala.json puts the model: scaled by 330, moved there.
Malla Ondulada() {
    const esfera::Ondulada o = esfera::HacerOndulada(501, 1.0);
    Malla m;
    m.material = CrearMaterial({0.8f, 0.8f, 0.8f}, 0.0f, 0.0f, 128.0f);
    for (const esfera::P& p : o.vertices)
        m.vertices.push_back(Punto{float(500 + 330 * p.x), float(-620 + 330 * p.y), float(-1100 + 330 * p.z)});
    for (const esfera::P& n : o.normales) m.normales.push_back(Punto{float(n.x), float(n.y), float(n.z)});
    for (size_t k = 0; k < o.caras.size(); k += 3) {
        const int a = o.caras[k], b = o.caras[k + 1], c = o.caras[k + 2];
        m.caras.push_back(Cara{{a, b, c}, {a, b, c}});
    }
    return m;
}

enum Clase { PRIMARIOS, CAMINOS, SOMBRAS };

struct Grabados {
    std::vector<RayoDeMalla> rayos[3];
    std::string error;
};

// From the eye, from the light's cube (shadow rays), from anywhere else.
Clase ClaseDe(const RayoDeMalla& r) {
    const Punto foco = escena.foco, luz = escena.luces[0].posicion;
    if (r.o.x == foco.x && r.o.y == foco.y && r.o.z == foco.z) return PRIMARIOS;
    const double a = escena.luces[0].arista;
    if (std::fabs(r.o.x - luz.x) <= a && std::fabs(r.o.y - luz.y) <= a && std::fabs(r.o.z - luz.z) <= a)
        return SOMBRAS;
    return CAMINOS;
}

// The scene is left in place for the searches.
const Grabados& Grabar() {
    static Grabados g;
    static bool hecho = false;
    if (hecho) return g;
    hecho = true;
    EscenaPropia(escena, 1);
    if (!AnadirMalla(escena.mallas, Ondulada(), g.error)) return g;
    PrepararEscena(escena);
    VECES = 1, RECU = 3, NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    PrepararPelicula();
    if (IniciarReparto(1) != 1) {
        g.error = "cannot start the render thread";
        return g;
    }
    std::vector<RayoDeMalla> todos;
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    escena.rayosDeMalla = &todos;
    RayTracingRepartido(corrida, TOTAL);
    escena.rayosDeMalla = nullptr;
    consola = stdout;
    std::fclose(nada);
    TerminarReparto();
    for (const RayoDeMalla& r : todos) g.rayos[ClaseDe(r)].push_back(r);
    return g;
}

const std::vector<RayoDeMalla>* Rayos(benchmark::State& estado, Clase clase) {
    const Grabados& g = Grabar();
    if (!g.error.empty()) {
        estado.SkipWithError(g.error.c_str());
        return nullptr;
    }
    return &g.rayos[clase];
}

// Items per second are rays per second on this one core, each searched as
// the render searched it.
void BM_SalaGrabados(benchmark::State& estado, Clase clase) {
    const std::vector<RayoDeMalla>* rayos = Rayos(estado, clase);
    if (!rayos) return;
    int64_t golpes = 0;
    size_t k = 0;
    for (auto _ : estado) {
        const RayoDeMalla& r = (*rayos)[k];
        k = k + 1 == rayos->size() ? 0 : k + 1;
        const ChoqueMalla c = MallaMasCerca(escena.mallas, r.o, r.d, r.mejor, r.excluido);
        golpes += c.indice >= 0;
        benchmark::DoNotOptimize(c);
    }
    estado.SetItemsProcessed(estado.iterations());
    estado.counters["hit"] = double(golpes) / double(estado.iterations());
    estado.counters["rays"] = double(rayos->size());
}

#if ZORV_CON_EMBREE
// A ray starting on the mesh leaves its triangle by this, which Embree
// takes in place of an excluded triangle (the room is 2000 across).
constexpr float CERCA = 1e-2f;

const EmbreeMalla& Embree() {
    static const EmbreeMalla e(escena.mallas.vertices, escena.mallas.caras);
    return e;
}

void Poner(RTCRay& r, const RayoDeMalla& g, bool ocluido) {
    r.org_x = g.o.x, r.org_y = g.o.y, r.org_z = g.o.z;
    r.dir_x = g.d.x, r.dir_y = g.d.y, r.dir_z = g.d.z;
    // As far as the search looks; a shadow ray asked of Embree stops short
    // of the point it lights, whatever that point is on.
    const float luz = DistanciaVectores(g.o, g.objetivo);
    r.tnear = g.excluido >= PRIMER_TRIANGULO ? CERCA : 0.0f, r.time = 0.0f;
    r.tfar = ocluido ? luz - luz * 0x1p-10f : g.mejor + g.mejor * 0x1p-16f;
    r.mask = ~0u, r.id = 0, r.flags = 0;
}

std::vector<RTCRay> Listos(const std::vector<RayoDeMalla>& rayos, bool ocluido) {
    std::vector<RTCRay> r(rayos.size());
    for (size_t k = 0; k < rayos.size(); ++k) Poner(r[k], rayos[k], ocluido);
    return r;
}

void BM_SalaEmbree1(benchmark::State& estado, Clase clase, bool ocluido) {
    const std::vector<RayoDeMalla>* rayos = Rayos(estado, clase);
    if (!rayos) return;
    const EmbreeMalla& e = Embree();
    const std::vector<RTCRay> listos = Listos(*rayos, ocluido);
    RTCIntersectContext contexto;
    rtcInitIntersectContext(&contexto);
    int64_t golpes = 0;
    size_t k = 0;
    for (auto _ : estado) {
        RTCRayHit h;
        h.ray = listos[k];
        k = k + 1 == listos.size() ? 0 : k + 1;
        if (ocluido) {
            rtcOccluded1(e.escena, &contexto, &h.ray);
            golpes += h.ray.tfar < 0.0f;
        } else {
            h.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(e.escena, &contexto, &h);
            golpes += h.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        }
        benchmark::DoNotOptimize(h);
    }
    estado.SetItemsProcessed(estado.iterations());
    estado.counters["hit"] = double(golpes) / double(estado.iterations());
}

// Eight recorded rays a step.
void BM_SalaEmbree8(benchmark::State& estado, Clase clase, bool ocluido) {
    const std::vector<RayoDeMalla>* rayos = Rayos(estado, clase);
    if (!rayos) return;
    const EmbreeMalla& e = Embree();
    const std::vector<RTCRay> listos = Listos(*rayos, ocluido);
    RTCIntersectContext contexto;
    rtcInitIntersectContext(&contexto);
    alignas(32) int validos[8];
    for (int l = 0; l < 8; ++l) validos[l] = -1;
    const size_t paquetes = rayos->size() / 8;
    int64_t golpes = 0;
    size_t k = 0;
    for (auto _ : estado) {
        alignas(32) RTCRayHit8 h;
        for (int l = 0; l < 8; ++l) {
            const RTCRay& r = listos[8 * k + l];
            h.ray.org_x[l] = r.org_x, h.ray.org_y[l] = r.org_y, h.ray.org_z[l] = r.org_z;
            h.ray.dir_x[l] = r.dir_x, h.ray.dir_y[l] = r.dir_y, h.ray.dir_z[l] = r.dir_z;
            h.ray.tnear[l] = r.tnear, h.ray.tfar[l] = r.tfar, h.ray.time[l] = 0.0f;
            h.ray.mask[l] = ~0u, h.ray.id[l] = 0, h.ray.flags[l] = 0;
            h.hit.geomID[l] = RTC_INVALID_GEOMETRY_ID;
        }
        k = k + 1 == paquetes ? 0 : k + 1;
        if (ocluido) {
            rtcOccluded8(validos, e.escena, &contexto, &h.ray);
            for (int l = 0; l < 8; ++l) golpes += h.ray.tfar[l] < 0.0f;
        } else {
            rtcIntersect8(validos, e.escena, &contexto, &h);
            for (int l = 0; l < 8; ++l) golpes += h.hit.geomID[l] != RTC_INVALID_GEOMETRY_ID;
        }
        benchmark::DoNotOptimize(h);
    }
    estado.SetItemsProcessed(estado.iterations() * 8);
    estado.counters["hit"] = double(golpes) / double(estado.iterations() * 8);
}
#endif

}  // namespace

BENCHMARK_CAPTURE(BM_SalaGrabados, primarios, PRIMARIOS);
BENCHMARK_CAPTURE(BM_SalaGrabados, caminos, CAMINOS);
BENCHMARK_CAPTURE(BM_SalaGrabados, sombras, SOMBRAS);
#if ZORV_CON_EMBREE
BENCHMARK_CAPTURE(BM_SalaEmbree1, primarios, PRIMARIOS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree1, caminos, CAMINOS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree1, sombras, SOMBRAS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree1, sombras_ocluido, SOMBRAS, true);
BENCHMARK_CAPTURE(BM_SalaEmbree8, primarios, PRIMARIOS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree8, caminos, CAMINOS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree8, sombras, SOMBRAS, false);
BENCHMARK_CAPTURE(BM_SalaEmbree8, sombras_ocluido, SOMBRAS, true);
#endif
