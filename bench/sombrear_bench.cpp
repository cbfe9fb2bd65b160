#include <benchmark/benchmark.h>

#include <vector>

#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "shading/caminos.h"
#include "shading/sombrear.h"

namespace {

struct Impacto {
    int32_t objeto;
    Punto punto;
};

// The primary hits of a 40 × 30 grid of pixels over the whole picture, so a
// run samples mirrors, walls and the transparent sphere in their proportions.
std::vector<Impacto> Primarios() {
    std::vector<Impacto> impactos;
    for (int y = 10; y < 600; y += 20)
        for (int x = 10; x < 800; x += 20) {
            Impacto h;
            h.objeto = Intersec(escena, h.punto, escena.foco, {escena.esquina.x + x, escena.esquina.y + y, escena.esquina.z}, -1);
            if (h.objeto >= 0) impactos.push_back(h);
        }
    return impactos;
}

void Preparar(benchmark::State& estado) {
    ESCENA = static_cast<int32_t>(estado.range(0));
    ESCENA != 0 ? EscenaPropia(escena, 1) : EscenaPropia(escena, 0);
    VECES = static_cast<int32_t>(estado.range(1));
    RECU = static_cast<int32_t>(estado.range(2));
    NSOM = 1;
    SembrarAleatorio(1);
}

// One primary hit shaded, as the render loop does for each pixel.
void BM_SombrearPrimario(benchmark::State& estado) {
    Preparar(estado);
    const std::vector<Impacto> impactos = Primarios();
    size_t k = 0;
    for (auto _ : estado) {
        const Impacto& h = impactos[k];
        benchmark::DoNotOptimize(Sombrear(escena, h.objeto, 0, h.punto, 1.0f, escena.foco));
        if (++k == impactos.size()) k = 0;
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_SombrearPrimario)
    ->ArgNames({"escena", "veces", "recu"})
    ->Args({1, 0, 1})  // diffuse scene, ray tracing
    ->Args({1, 1, 1})  // diffuse scene, path tracing
    ->Args({1, 1, 8})
    ->Args({0, 0, 1})  // mirrors scene, ray tracing
    ->Args({0, 1, 1})  // mirrors scene, path tracing
    ->Args({0, 1, 8});

// One indirect path of 10,000 segments from the floor of the box, where every
// segment hits: the cost per segment is the time divided by 10,000.
void BM_PathProfundo(benchmark::State& estado) {
    Preparar(estado);
    const Punto P{0, -1000, -1000}, N{0, 1, 0};
    for (auto _ : estado) benchmark::DoNotOptimize(path(escena, P, N, 5, static_cast<int32_t>(estado.range(2))));
    estado.SetItemsProcessed(estado.iterations() * estado.range(2));  // segments
}
BENCHMARK(BM_PathProfundo)->ArgNames({"escena", "veces", "recu"})->Args({1, 1, PROFUNDIDAD_MAXIMA})->Args({0, 1, PROFUNDIDAD_MAXIMA});

}  // namespace
