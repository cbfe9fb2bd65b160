#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/aleatorio.h"
#include "render/buffers.h"
#include "render/consola.h"
#include "render/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

// The conversion after every pass: the whole picture into both 8-bit forms.
static void BM_Volcar(benchmark::State& estado) {
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) BufferA[x][y] = Punto{x / 400.0f, y / 300.0f, 0.7f};
    TOTAL = 2;
    for (auto _ : estado) {
        Volcar(Buffer, BufferA);
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_Volcar)->Unit(benchmark::kMillisecond);

// One whole pass of the diffuse scene; arguments: VECES (0 ray tracing,
// 1 path tracing) and RECU.
static void BM_RayTracingDifusa(benchmark::State& estado) {
    IniciarObjetos();
    VECES = static_cast<int32_t>(estado.range(0));
    RECU = static_cast<int32_t>(estado.range(1));
    NSOM = 1;
    SembrarAleatorio(1);
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    for (auto _ : estado) {
        TOTAL = 1;
        RayTracing(BufferA);
    }
    consola = stdout;
    std::fclose(nada);
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_RayTracingDifusa)->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);
