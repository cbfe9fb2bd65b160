// Scenes of many spheres: the nearest-object search through the spheres'
// hierarchy against every sphere tested in turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "pelicula_banco.h"
#include "scene/arbol_acotados.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"

namespace {

// n spheres of equal size scattered in a cube in front of the eye, filling
// a tenth of it, and a floor below.
void Esferas(int32_t n, bool arbol) {
    std::mt19937 g(5);
    std::uniform_real_distribution<float> u(-1, 1);
    const float lado = 1000.0f, radio = lado * std::cbrt(0.1f * 3.0f / (4.0f * 3.14159265f * float(n))) * 2.0f;
    const Material m = CrearMaterial({0.6f, 0.6f, 0.6f}, 0, 0, 0);
    escena.objetos.resize(static_cast<std::size_t>(n));
    escena.objetos[0] = CrearObjetoP(CrearPlano({0, -lado, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}), m);
    for (int32_t i = 1; i < n; ++i)
        escena.objetos[i] = CrearObjetoE(CrearEsfera({u(g) * lado, u(g) * lado, -2000.0f + u(g) * lado}, radio), m);
    numObj = n;
    escena.foco = {0, 0, 693};
    escena.umbralArbol = arbol ? 0 : MAX_OBJETOS;
    PrepararEscena(escena);
}

// Rays from the eye through a grid, and rays from random points in the
// cube in random directions, excluding nothing.
void Rayos(benchmark::State& estado, bool arbol, bool primarios) {
    Esferas(static_cast<int32_t>(estado.range(0)), arbol);
    std::mt19937 g(9);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Punto> origenes(4096), objetivos(4096);
    for (size_t k = 0; k < origenes.size(); ++k) {
        origenes[k] = primarios ? escena.foco : Punto{u(g) * 1000, u(g) * 1000, -2000 + u(g) * 1000};
        objetivos[k] = primarios ? Punto{u(g) * 400, u(g) * 300, 0} : SumaVectores(origenes[k], {u(g), u(g), u(g)});
    }
    size_t k = 0;
    for (auto _ : estado) {
        Punto h;
        benchmark::DoNotOptimize(Intersec(escena, h, origenes[k], objetivos[k], -1));
        benchmark::DoNotOptimize(h);
        if (++k == origenes.size()) k = 0;
    }
    estado.SetItemsProcessed(estado.iterations());
    escena.umbralArbol = UMBRAL_ARBOL;
}

void Umbrales(benchmark::internal::Benchmark* b) {
    for (int n : {8, 16, 32, 64, 128, 256, 4096}) b->Arg(n);
}

// The largest scene too: tested in turn, its spheres would take a
// millisecond a ray.
void ConElMayor(benchmark::internal::Benchmark* b) {
    Umbrales(b);
    b->Arg(MAX_OBJETOS);
}

}  // namespace

BENCHMARK_CAPTURE(Rayos, arbol_primarios, true, true)->Name("BM_Esferas/arbol/primarios")->Apply(ConElMayor);
BENCHMARK_CAPTURE(Rayos, llana_primarios, false, true)->Name("BM_Esferas/llana/primarios")->Apply(Umbrales);
BENCHMARK_CAPTURE(Rayos, arbol_caminos, true, false)->Name("BM_Esferas/arbol/caminos")->Apply(ConElMayor);
BENCHMARK_CAPTURE(Rayos, llana_caminos, false, false)->Name("BM_Esferas/llana/caminos")->Apply(Umbrales);
