#include <benchmark/benchmark.h>

#include "pelicula_banco.h"
#include "render/film/ruido.h"

// The picture's estimate after a pass of --noise-threshold, on the render
// thread while the workers wait, and the marks of every 16th pass.
namespace {

void Llenar(int32_t pases) {
    PrepararPelicula();
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) {
            const std::size_t c = pelicula.Celda(x, y);
            pelicula.suma.datos[c] = Punto{x / 400.0f * pases, y / 300.0f * pases, 0.7f * pases};
            pelicula.mitad.datos[c] = Punto{x / 410.0f * pases / 2, y / 290.0f * pases / 2, 0.35f * pases};
            pelicula.muestras.datos[c] = static_cast<float>(pases);
        }
}

}  // namespace

static void BM_MedirRuido(benchmark::State& estado) {
    Llenar(100);
    for (auto _ : estado) benchmark::DoNotOptimize(MedirRuido(pelicula, 100, 0.005));
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_MedirRuido)->Unit(benchmark::kMillisecond);

static void BM_MarcarParados(benchmark::State& estado) {
    Llenar(96);
    for (auto _ : estado) benchmark::DoNotOptimize(MarcarParados(pelicula, 0.005));
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_MarcarParados)->Unit(benchmark::kMillisecond);
