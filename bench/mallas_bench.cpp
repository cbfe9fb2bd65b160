// Meshes: the hierarchy's build, its rays per second on one core, primary
// and path rays, beside Embree's on the same rays (Linux), and a whole pass
// of a room with a mesh of 1 thousand to 1 million triangles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/passes/reparto.h"
#include "scene/ajustes.h"
#include "scene/bvh.h"
#include "scene/escena.h"
#include "scene/malla_esfera.h"
#include "scene/mallas.h"

#if ZORV_CON_EMBREE
#include "embree_banco.h"
#endif

namespace {

const Material kMate = CrearMaterial({0.8f, 0.8f, 0.8f}, 0.0f, 0.0f, 64.0f);
const char* kModelo = "/usr/share/assimp/models/OBJ/WusonOBJ.obj";

// Bands giving about 1 thousand, 100 thousand and 1 million triangles.
int32_t Bandas(int64_t triangulos) { return static_cast<int32_t>(std::lround(std::sqrt(triangulos / 4.0))); }

// range(0): 0 for the real model, else the procedural sphere's triangles.
const Malla& MallaDe(int64_t triangulos) {
    // Kept for the whole run, so the library's repeated calls of a benchmark do not rebuild the
    // mesh. References into a std::map stay valid as other sizes are added.
    static std::map<int64_t, Malla> guardadas;
    auto it = guardadas.find(triangulos);
    if (it != guardadas.end()) return it->second;
    Malla m;
    if (triangulos == 0) {
        // A failed read is reported, and whatever m then holds is stored under 0, so the read is
        // not tried again.
        const LecturaObj r = LeerObj(kModelo, {}, kMate, m);
        if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
    } else {
        m = MallaEsfera({0, 0, 0}, 1.0f, Bandas(triangulos), kMate, false);
    }
    return guardadas[triangulos] = std::move(m);
}

// Both kinds of ray are built with a normalised d, so hit distances are in scene units.
struct Rayo {
    Punto o, d;
};

// Starts inside out, so the first vertex sets both corners: (1,2,3) and then (-1,5,0) give min
// (-1,2,0) and max (1,5,3). With no vertices it stays inverted.
struct Caja {
    Punto min{INFINITY, INFINITY, INFINITY}, max{-INFINITY, -INFINITY, -INFINITY};
};

Caja CajaDe(const Malla& m) {
    Caja c;
    for (const Punto& v : m.vertices) {
        c.min = {std::min(c.min.x, v.x), std::min(c.min.y, v.y), std::min(c.min.z, v.z)};
        c.max = {std::max(c.max.x, v.x), std::max(c.max.y, v.y), std::max(c.max.z, v.z)};
    }
    return c;
}

// A power of two, so the timing loops wrap their index with a mask instead of a division. Rayos
// must return at least this many rays, since the index runs up to 65535.
constexpr int RAYOS = 1 << 16;

// Primary: from an eye in front of the model, through a grid that frames
// it. Path: from random points on random faces, cosine-distributed about the
// face's inward normal, so nearly all meet the model again, incoherently.
std::vector<Rayo> Rayos(const Malla& m, bool caminos) {
    std::vector<Rayo> r;
    const Caja c = CajaDe(m);
    const Punto centro{(c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2, (c.min.z + c.max.z) / 2};
    // Half the box's diagonal, so a sphere of this radius about centro holds the whole mesh. A box
    // from -1 to 1 on each axis gives 1.732.
    const float radio = ModuloVector(RestaVectores(c.max, centro));
    // The fixed seed gives the same rays on each call, which lets the two libraries be compared on
    // equal work.
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    if (!caminos) {
        // Three radii from the centre puts the eye outside the mesh's bounding sphere.
        const Punto ojo{centro.x, centro.y, centro.z + 3.0f * radio};
        // 256 * 256 is exactly RAYOS; change the two together.
        const int lado = 256;
        for (int i = 0; i < lado; ++i)
            for (int j = 0; j < lado; ++j) {
                // Aims at cell centres on the plane through centro, from -0.996 to 0.996 radii.
                // Row by row, neighbouring rays take similar ways through the tree.
                const Punto p{centro.x + radio * (2.0f * (j + 0.5f) / lado - 1.0f),
                              centro.y + radio * (2.0f * (i + 0.5f) / lado - 1.0f), centro.z};
                r.push_back({ojo, VectorDirector(ojo, p)});
            }
        return r;
    }
    // Faces are picked by index, not by area, so small faces start as many rays as large ones. The
    // mesh needs at least one face.
    std::uniform_int_distribution<size_t> cara(0, m.caras.size() - 1);
    while (r.size() < RAYOS) {
        const Cara& f = m.caras[cara(g)];
        const Punto a = m.vertices[f.v[0]], b = m.vertices[f.v[1]], d = m.vertices[f.v[2]];
        float s = u(g), t = u(g);
        // Folds the far half of the parallelogram back onto the triangle, keeping the points
        // uniform: s = 0.7 and t = 0.6 become 0.3 and 0.4.
        if (s + t > 1.0f) s = 1.0f - s, t = 1.0f - t;
        const Punto e1 = RestaVectores(b, a), e2 = RestaVectores(d, a);
        const Punto p{a.x + s * e1.x + t * e2.x, a.y + s * e1.y + t * e2.y, a.z + s * e1.z + t * e2.z};
        // The negated cross product of the edges points inward when the corners run
        // counterclockwise seen from outside.
        const Punto n = NormalizarVector({-(e1.y * e2.z - e1.z * e2.y), -(e1.z * e2.x - e1.x * e2.z),
                                          -(e1.x * e2.y - e1.y * e2.x)});
        // A cosine direction about n: a unit disc point lifted onto the hemisphere.
        const float fi = 6.2831853f * u(g), q = std::sqrt(u(g));
        // A vector perpendicular to n, chosen by case so that its length before normalising is at
        // least 0.5; one fixed formula would shrink to zero for some n.
        const Punto x = NormalizarVector(std::fabs(n.x) > 0.5f ? Punto{n.y, -n.x, 0} : Punto{0, n.z, -n.y});
        // n cross x completes the frame. It needs no normalising, as n and x are perpendicular
        // unit vectors.
        const Punto y{n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x};
        // q = 0.6 lifts to cz = 0.8. The max keeps a rounding error at the rim from putting a
        // negative number under the root.
        const float cx = q * std::cos(fi), cy = q * std::sin(fi), cz = std::sqrt(std::max(0.0f, 1.0f - q * q));
        const Punto dir = NormalizarVector({cx * x.x + cy * y.x + cz * n.x, cx * x.y + cy * y.y + cz * n.y,
                                            cx * x.z + cy * y.z + cz * n.z});
        r.push_back({p, dir});
    }
    return r;
}

// Keeps one tree per size, so the ray benchmarks build it before their timed loop and reuse it in
// later calls.
const Bvh& BvhDe(int64_t triangulos) {
    static std::map<int64_t, Bvh> guardados;
    auto it = guardados.find(triangulos);
    if (it != guardados.end()) return it->second;
    const Malla& m = MallaDe(triangulos);
    return guardados[triangulos] = ConstruirBvh(m.vertices, m.caras);
}

// Items per second are rays per second on this one core.
void BM_RayosMalla(benchmark::State& estado, bool caminos) {
    const Bvh& b = BvhDe(estado.range(0));
    const std::vector<Rayo> rayos = Rayos(MallaDe(estado.range(0)), caminos);
    int64_t golpes = 0;
    size_t k = 0;
    for (auto _ : estado) {
        // One ray per iteration, so the iteration count is also the ray count. After the last ray
        // the mask takes 65536 back to 0.
        const Rayo& r = rayos[k];
        k = (k + 1) & (RAYOS - 1);
        const ChoqueTriangulo c = IntersecBvh(b, r.o, r.d, INFINITY, -1);
        golpes += c.id >= 0;
        // Marks the result as used, so the search cannot be optimised away.
        benchmark::DoNotOptimize(c);
    }
    estado.SetItemsProcessed(estado.iterations());
    // The share of rays that hit. BM_RayosEmbree reports the same figure for the same rays, so a
    // clear difference between them means that the two searches disagree.
    estado.counters["hit"] = double(golpes) / double(estado.iterations());
    estado.counters["bytes_per_triangle"] = double(BytesDeBvh(b)) / double(MallaDe(estado.range(0)).caras.size());
}

// The build on all cores; one million triangles is the target's case.
void BM_ConstruirBvh(benchmark::State& estado) {
    const Malla& m = MallaDe(estado.range(0));
    for (auto _ : estado) benchmark::DoNotOptimize(ConstruirBvh(m.vertices, m.caras));
    estado.counters["triangles"] = double(m.caras.size());
}

#if ZORV_CON_EMBREE
void BM_RayosEmbree(benchmark::State& estado, bool caminos) {
    const Malla& m = MallaDe(estado.range(0));
    const EmbreeMalla e(m.vertices, m.caras);
    const std::vector<Rayo> rayos = Rayos(m, caminos);
    RTCIntersectContext contexto;
    rtcInitIntersectContext(&contexto);
    int64_t golpes = 0;
    size_t k = 0;
    for (auto _ : estado) {
        const Rayo& r = rayos[k];
        k = (k + 1) & (RAYOS - 1);
        RTCRayHit h;
        h.ray.org_x = r.o.x, h.ray.org_y = r.o.y, h.ray.org_z = r.o.z;
        h.ray.dir_x = r.d.x, h.ray.dir_y = r.d.y, h.ray.dir_z = r.d.z;
        h.ray.tnear = 0.0f, h.ray.tfar = INFINITY, h.ray.time = 0.0f;
        h.ray.mask = ~0u, h.ray.id = 0, h.ray.flags = 0;
        h.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(e.escena, &contexto, &h);
        golpes += h.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        benchmark::DoNotOptimize(h);
    }
    estado.SetItemsProcessed(estado.iterations());
    estado.counters["hit"] = double(golpes) / double(estado.iterations());
}

// Embree's build, with its own threads.
void BM_ConstruirEmbree(benchmark::State& estado) {
    const Malla& m = MallaDe(estado.range(0));
    for (auto _ : estado) {
        const EmbreeMalla e(m.vertices, m.caras);
        benchmark::DoNotOptimize(e.escena);
    }
}
#endif

// One pass of paths of 1 with --threads 1: the diffuse room with a sphere
// mesh of range(0) triangles on its floor, the same place and picture at
// every size.
void BM_PaseConMalla(benchmark::State& estado) {
    EscenaPropia(escena, 1);
    std::string error;
    const Material gris = CrearMaterial({0.8f, 0.8f, 0.8f}, 0.0f, 0.0f, 128.0f);
    if (!AnadirMalla(escena.mallas, MallaEsfera({200, -600, -1600}, 400, Bandas(estado.range(0)), gris, true), error)) {
        estado.SkipWithError(error.c_str());
        return;
    }
    PrepararEscena(escena);
    VECES = 1, RECU = 1, NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    PrepararPelicula();
    if (IniciarReparto(1) != 1) {
        estado.SkipWithError("cannot start the render thread");
        return;
    }
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    for (auto _ : estado) RayTracingRepartido(corrida, TOTAL);
    consola = stdout;
    std::fclose(nada);
    TerminarReparto();
    estado.SetItemsProcessed(estado.iterations() * int64_t{ANCHO} * ALTO);
    estado.counters["triangles"] = double(NumTriangulos(escena.mallas));
    escena.mallas = MallasEscena{};
    EscenaPropia(escena, 1);
}

void Tamanos(benchmark::internal::Benchmark* b) {
    // The last argument, 0, selects the model read from disk. The others go through Bandas: 1000
    // gives the root of 250, 15.8, rounded to 16 bands.
    for (int64_t n : {1000, 100000, 1000000, 0}) b->Arg(n);
}

}  // namespace

BENCHMARK_CAPTURE(BM_RayosMalla, primarios, false)->Apply(Tamanos);
BENCHMARK_CAPTURE(BM_RayosMalla, caminos, true)->Apply(Tamanos);
#if ZORV_CON_EMBREE
BENCHMARK_CAPTURE(BM_RayosEmbree, primarios, false)->Apply(Tamanos);
BENCHMARK_CAPTURE(BM_RayosEmbree, caminos, true)->Apply(Tamanos);
BENCHMARK(BM_ConstruirEmbree)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
// Wall-clock time, because the build spreads over several threads and the calling thread's CPU
// time would leave out their work.
BENCHMARK(BM_ConstruirBvh)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Here too the work runs on another thread, the one started by IniciarReparto, so wall-clock time
// is the measure.
BENCHMARK(BM_PaseConMalla)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
