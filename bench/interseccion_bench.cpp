#include <benchmark/benchmark.h>

#include "scene/escena.h"
#include "scene/interseccion.h"

// One nearest-object search from the eye, sweeping the image plane.
static void BM_IntersecPrimario(benchmark::State& estado) {
    IniciarObjetos();
    int x = 0, y = 0;
    for (auto _ : estado) {
        Punto impacto;
        const Punto objetivo{Esquina.x + x, Esquina.y + y, Esquina.z};
        benchmark::DoNotOptimize(Intersec(impacto, Foco, objetivo, -1));
        benchmark::DoNotOptimize(impacto);
        if (++x == 800) { x = 0; y = (y + 7) % 600; }
    }
}
BENCHMARK(BM_IntersecPrimario);
