#include <benchmark/benchmark.h>

#include <random>

#include "pelicula_banco.h"
#include "render/denoise/cuadrilla.h"
#include "render/denoise/limpieza.h"

// The denoiser over a whole 800 x 600 picture of 16 passes, on every core:
// noisy colours over four regions of albedo and normal (its cost does not
// depend on what the picture shows). Argument 1: with the local fit, as for
// --denoised; 0 the steps alone, as the window's preview.
static void BM_Limpiar(benchmark::State& estado) {
    PrepararPelicula();
    std::mt19937 azar(1);
    std::uniform_real_distribution<float> ruido(0.0f, 2.0f);
    constexpr float PASES = 16.0f;
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y) {
            const std::size_t c = pelicula.Celda(x, y);
            const bool izquierda = x < ANCHO / 2, abajo = y < ALTO / 2;
            const Punto a = izquierda ? Punto{0.8f, 0.2f, 0.2f} : Punto{0.8f, 0.8f, 0.8f};
            const Punto n = abajo ? Punto{0, 1, 0} : Punto{0, 0, 1};
            pelicula.suma.datos[c] = Punto{ruido(azar) * PASES * a.x, ruido(azar) * PASES * a.y, ruido(azar) * PASES * a.z};
            pelicula.mitad.datos[c] = Punto{ruido(azar) * PASES / 2 * a.x, ruido(azar) * PASES / 2 * a.y,
                                            ruido(azar) * PASES / 2 * a.z};
            pelicula.albedo.datos[c] = Punto{a.x * PASES, a.y * PASES, a.z * PASES};
            pelicula.normal.datos[c] = Punto{n.x * PASES, n.y * PASES, n.z * PASES};
            pelicula.muestras.datos[c] = PASES;
        }
    Limpieza l;
    if (!PrepararLimpieza(l, ANCHO, ALTO)) {
        estado.SkipWithError("no memory");
        return;
    }
    for (auto _ : estado) {
        Limpiar(l, pelicula, 16, estado.range(0) != 0);
        benchmark::ClobberMemory();
    }
    estado.counters["hilos"] = HilosDeLaCuadrilla() + 1;
    estado.SetItemsProcessed(estado.iterations() * ANCHO * ALTO);
}
BENCHMARK(BM_Limpiar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
