#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/opciones.h"
#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "render_literal.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

struct Ajuste {
    int32_t escena, veces, recu;
    Muestreo muestreo = Muestreo::sobol;  // of the shared-out passes
};

constexpr Ajuste DIFUSA_PT1{1, 1, 1}, DIFUSA_PT3{1, 1, 3}, ESPEJOS_PT1{0, 1, 1}, DIFUSA_RT{1, 0, 1};

void Preparar(Ajuste a) {
    if (a.escena == 1)
        EscenaPropia(escena, 1);
    else
        EscenaPropia(escena, 0);
    VECES = a.veces;
    RECU = a.recu;
    NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    PrepararPelicula();
}

// Seconds of one pass of the plain renderer in that setting, the best of two;
// measured once per setting and kept.
double SegundosLiteral(Ajuste a) {
    static double guardados[2][2][4] = {};
    double& s = guardados[a.escena != 0][a.veces != 0][std::clamp(a.recu, 0, 3)];
    if (s == 0.0) {
        Preparar(a);
        s = 1e30;
        for (int k = 0; k < 2; ++k) {
            const auto inicio = std::chrono::steady_clock::now();
            literal::RayTracing(pelicula);
            s = std::min(s, std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        }
    }
    return s;
}

// One whole pass as the render thread runs it, 480,000 samples and their
// conversion. Argument: 0 for the single render thread with its one
// generator, otherwise the number of workers sharing the rows. Items per
// second are samples per second, in wall-clock time; x_literal is how many
// times faster than the plain renderer's pass (single-threaded, without the
// conversion) the pass is.
void BM_Pase(benchmark::State& estado, Ajuste a) {
    const double literal = SegundosLiteral(a);
    Preparar(a);
    corrida.muestreo = a.muestreo;
    const int32_t hilos = static_cast<int32_t>(estado.range(0));
    if (hilos > 0 && IniciarReparto(hilos) != hilos) {
        estado.SkipWithError("cannot start the workers");
        TerminarReparto();
        return;
    }
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : estado) {
        if (hilos > 0) {
            RayTracingRepartido(corrida, TOTAL);  // converts each tile as it is done
        } else {
            RayTracing(corrida);
            Volcar(pelicula);
        }
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    TerminarReparto();
    corrida.muestreo = Muestreo::sobol;
    consola = stdout;
    std::fclose(nada);
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
    estado.counters["x_literal"] = literal * double(estado.iterations()) / segundos;
}

// What a shared-out pass costs beyond its samples: with no objects every
// ray misses at once, and what remains is waking the workers, handing out
// and converting the 600 rows, and gathering the workers at the end.
void BM_PaseVacio(benchmark::State& estado) {
    Preparar(DIFUSA_RT);
    // The scene record is what a pass reads: emptied, every ray meets nothing.
    const std::vector<Objeto> guardados = escena.objetos;
    escena.objetos.clear();
    PrepararEscena(escena);
    const int32_t hilos = static_cast<int32_t>(estado.range(0));
    if (IniciarReparto(hilos) != hilos) {
        estado.SkipWithError("cannot start the workers");
        TerminarReparto();
        return;
    }
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    for (auto _ : estado) RayTracingRepartido(corrida, TOTAL);
    TerminarReparto();
    consola = stdout;
    std::fclose(nada);
    escena.objetos = guardados;
    PrepararEscena(escena);
}

// The plain renderer's pass, the baseline.
void BM_PaseLiteral(benchmark::State& estado, Ajuste a) {
    Preparar(a);
    for (auto _ : estado) literal::RayTracing(pelicula);
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}

void Hilos(benchmark::internal::Benchmark* b) {
    b->ArgName("hilos")->Unit(benchmark::kMillisecond)->UseRealTime();
    const int32_t todos = TrabajadoresPedidos(0);
    for (int32_t n : {0, 1, 2, 4, 8})
        if (n <= todos) b->Arg(n);
    if (todos != 1 && todos != 2 && todos != 4 && todos != 8) b->Arg(todos);
}

void SoloRepartidos(benchmark::internal::Benchmark* b) {
    b->ArgName("hilos")->Unit(benchmark::kMicrosecond)->UseRealTime();
    const int32_t todos = TrabajadoresPedidos(0);
    for (int32_t n : {1, 2, 4, 8})
        if (n <= todos) b->Arg(n);
    if (todos != 1 && todos != 2 && todos != 4 && todos != 8) b->Arg(todos);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Pase, difusa_PT_RECU1, DIFUSA_PT1)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, difusa_PT_RECU3, DIFUSA_PT3)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, espejos_PT_RECU1, ESPEJOS_PT1)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, difusa_RT, DIFUSA_RT)->Apply(Hilos);

BENCHMARK(BM_PaseVacio)->Apply(SoloRepartidos);

// The same passes drawing independent draws instead of Sobol points: what the sampler costs.
constexpr Ajuste DIFUSA_PT1_ALEATORIO{1, 1, 1, Muestreo::aleatorio}, ESPEJOS_PT1_ALEATORIO{0, 1, 1, Muestreo::aleatorio},
    DIFUSA_RT_ALEATORIO{1, 0, 1, Muestreo::aleatorio};
BENCHMARK_CAPTURE(BM_Pase, difusa_PT_RECU1_aleatorio, DIFUSA_PT1_ALEATORIO)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, espejos_PT_RECU1_aleatorio, ESPEJOS_PT1_ALEATORIO)->Apply(Hilos);
BENCHMARK_CAPTURE(BM_Pase, difusa_RT_aleatorio, DIFUSA_RT_ALEATORIO)->Apply(Hilos);

BENCHMARK_CAPTURE(BM_PaseLiteral, difusa_PT_RECU1, DIFUSA_PT1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PaseLiteral, difusa_PT_RECU3, DIFUSA_PT3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PaseLiteral, espejos_PT_RECU1, ESPEJOS_PT1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PaseLiteral, difusa_RT, DIFUSA_RT)->Unit(benchmark::kMillisecond)->UseRealTime();
