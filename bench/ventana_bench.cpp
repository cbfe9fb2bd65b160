#include <benchmark/benchmark.h>

#include "app/ventana.h"
#include "pelicula_banco.h"

namespace {

// One whole paint of the preview: all 600 rows into the client picture, then
// the end of the paint (with a real window: the copy into the window's own
// picture and the X server's update, waited for).
void PintarVentanaPrevia(benchmark::State& estado, bool sinVentana) {
    const FondoVentanas fondo = IniciarServiciosVentana(sinVentana);
    if (!sinVentana && fondo != FondoVentanas::Sdl) {
        estado.SkipWithError("no display for a real window");
        TerminarServiciosVentana();
        return;
    }
    PrepararPelicula();
    RegistrarClaseVentana();
    const Ventana v = CrearVentanaPrevia();
    MostrarVentanaPrevia(v);
    for (auto _ : estado) {
        InvalidarVentana(v, nullptr, false);
        PintarImagen(v, pelicula.pantalla.datos.get(), pelicula.ancho, pelicula.alto);
    }
    TerminarServiciosVentana();
}

void BM_PinturaFueraDePantalla(benchmark::State& estado) { PintarVentanaPrevia(estado, true); }
void BM_PinturaSdl(benchmark::State& estado) { PintarVentanaPrevia(estado, false); }

}  // namespace

BENCHMARK(BM_PinturaFueraDePantalla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinturaSdl)->Unit(benchmark::kMillisecond);
