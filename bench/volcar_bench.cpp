#include <benchmark/benchmark.h>

#include "pelicula_banco.h"
#include "render/film/buffers.h"

// The conversion after every pass: the whole picture into both 8-bit forms.
static void BM_Volcar(benchmark::State& estado) {
    PrepararPelicula();
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) pelicula.Suma(x, y) = Punto{x / 400.0f, y / 300.0f, 0.7f};
    TOTAL = 2;
    for (auto _ : estado) {
        Volcar(pelicula);
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_Volcar)->Unit(benchmark::kMillisecond);
