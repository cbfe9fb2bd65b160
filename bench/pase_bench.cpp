#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/opciones.h"
#include "platform/aleatorio.h"
#include "render/buffers.h"
#include "render/consola.h"
#include "render/reparto.h"
#include "render/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

// One whole pass as the render thread runs it, 480,000 samples and their
// conversion. Argument: 0 for the single render thread with its one
// generator, otherwise the number of workers sharing the rows. Items per
// second are samples per second, in wall-clock time.
void BM_Pase(benchmark::State& estado, int32_t escena, int32_t veces, int32_t recu) {
    if (escena == 1)
        IniciarObjetos();
    else
        IniciarObjetos2();
    VECES = veces;
    RECU = recu;
    NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    const int32_t hilos = static_cast<int32_t>(estado.range(0));
    if (hilos > 0 && IniciarReparto(hilos) != hilos) {
        estado.SkipWithError("cannot start the workers");
        TerminarReparto();
        return;
    }
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    for (auto _ : estado) {
        if (hilos > 0) {
            RayTracingRepartido(BufferA, Buffer);  // converts each row as it is done
        } else {
            RayTracing(BufferA);
            Volcar(Buffer, BufferA);
        }
    }
    TerminarReparto();
    consola = stdout;
    std::fclose(nada);
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}

void Hilos(benchmark::internal::Benchmark* b) {
    b->ArgName("hilos")->Unit(benchmark::kMillisecond)->UseRealTime();
    const int32_t todos = TrabajadoresPedidos(0);
    for (int32_t n : {0, 1, 2, 4, 8})
        if (n <= todos) b->Arg(n);
    if (todos != 1 && todos != 2 && todos != 4 && todos != 8) b->Arg(todos);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Pase, difusa_PT_RECU1, 1, 1, 1)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, difusa_PT_RECU3, 1, 1, 3)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, espejos_PT_RECU1, 0, 1, 1)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, difusa_RT, 1, 0, 1)->Apply(Hilos);
