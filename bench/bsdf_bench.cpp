// A path vertex's worth of the physical BSDF: f and the density towards a
// light's direction, then one sampled direction; prepared once per vertex,
// and through the per-call functions that read the material every time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "scene/material_fisico.h"
#include "shading/fisico/bsdf.h"

namespace {

struct Vertice {
    V3 wo, wi;
    double u[3];
};

V3 Esfera(std::mt19937_64& g) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (;;) {
        const V3 v{u(g), u(g), u(g)};
        const double l2 = Punto3(v, v);
        if (l2 > 1e-6 && l2 <= 1.0) return v * (1.0 / std::sqrt(l2));
    }
}

// Directions on both sides, so glass is seen from within as often as from without.
const std::vector<Vertice>& Vertices() {
    static const std::vector<Vertice> v = [] {
        std::mt19937_64 g(7);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<Vertice> r(4096);
        for (Vertice& x : r) {
            x.wo = Esfera(g);
            x.wi = Esfera(g);
            for (double& k : x.u) k = u(g);
        }
        return r;
    }();
    return v;
}

MaterialFisico Material(int k) {
    MaterialFisico m;
    switch (k) {
        case 0: m.base = V3{0.73, 0.73, 0.73}; m.rugosidad = 1.0; break;  // a matte wall
        case 1: m.base = V3{0.8, 0.2, 0.1}; m.rugosidad = 0.3; break;     // rough plastic
        case 2: m.base = V3{0.95, 0.64, 0.54}; m.metalico = 1.0; m.rugosidad = 0.25; break;
        case 3: m.base = V3{1.0, 1.0, 1.0}; m.rugosidad = 0.2; m.transmision = 1.0; break;  // rough glass
        default: m.base = V3{1.0, 1.0, 1.0}; m.rugosidad = 0.0; m.transmision = 1.0; break;  // smooth glass
    }
    return m;
}

const char* const kNombres[] = {"matte", "plastic", "metal", "rough_glass", "smooth_glass"};

// One vertex's BSDF work, trabajo(m, v), over the precomputed directions.
template <class Trabajo>
void PorVertice(benchmark::State& estado, Trabajo trabajo) {
    const MaterialFisico m = Material(static_cast<int>(estado.range(0)));
    estado.SetLabel(kNombres[estado.range(0)]);
    const std::vector<Vertice>& vs = Vertices();
    size_t k = 0;
    for (auto _ : estado) {
        trabajo(m, vs[k]);
        if (++k == vs.size()) k = 0;
    }
    estado.SetItemsProcessed(estado.iterations());
}

void BM_BsdfVertice(benchmark::State& estado) {
    PorVertice(estado, [](const MaterialFisico& m, const Vertice& v) {
        const BsdfVertice b = PrepararBsdf(m, v.wo);
        if (!EsEspecular(b)) benchmark::DoNotOptimize(EvaluarYPdf(b, v.wi));
        MuestraBsdf s;
        benchmark::DoNotOptimize(MuestrearBsdf(b, v.u[0], v.u[1], v.u[2], s));
        benchmark::DoNotOptimize(s);
    });
}
BENCHMARK(BM_BsdfVertice)->DenseRange(0, 4);

void BM_BsdfPorLlamada(benchmark::State& estado) {
    PorVertice(estado, [](const MaterialFisico& m, const Vertice& v) {
        if (!EsEspecular(m)) {
            benchmark::DoNotOptimize(EvaluarBsdf(m, v.wo, v.wi));
            benchmark::DoNotOptimize(PdfBsdf(m, v.wo, v.wi));
        }
        MuestraBsdf s;
        benchmark::DoNotOptimize(MuestrearBsdf(m, v.wo, v.u[0], v.u[1], v.u[2], s));
        benchmark::DoNotOptimize(s);
    });
}
BENCHMARK(BM_BsdfPorLlamada)->DenseRange(0, 4);

}  // namespace
