#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "interseccion_literal.h"
#include "pelicula_banco.h"
#include "scene/escena.h"
#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"

namespace {

using Busqueda = int32_t (*)(Punto&, Punto, Punto, int32_t);

// The searches of the benchmarks' scene.
int32_t Escalar(Punto& h, Punto o, Punto t, int32_t x) { return IntersecEscalar(escena.tabla, h, o, t, x); }
int32_t Entera(Punto& h, Punto o, Punto t, int32_t x) { return Intersec(escena, h, o, t, x); }

// One nearest-object search from the eye, sweeping the image plane.
template <Busqueda buscar>
void Primario(benchmark::State& estado) {
    EscenaPropia(escena, 1);
    int x = 0, y = 0;
    for (auto _ : estado) {
        Punto impacto;
        const Punto objetivo{escena.esquina.x + x, escena.esquina.y + y, escena.esquina.z};
        benchmark::DoNotOptimize(buscar(impacto, escena.foco, objetivo, -1));
        benchmark::DoNotOptimize(impacto);
        if (++x == 800) { x = 0; y = (y + 7) % 600; }
    }
}

// Each ray starts at the previous hit and excludes its object, in a random
// direction, as the segments of a path do (back to the eye after a miss).
template <Busqueda buscar>
void Secundario(benchmark::State& estado) {
    EscenaPropia(escena, 1);
    std::mt19937 g(1);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Punto> direcciones(4096);
    for (Punto& d : direcciones) d = {u(g), u(g), u(g)};
    Punto P = escena.foco;
    int32_t objeto = -1;
    size_t k = 0;
    for (auto _ : estado) {
        Punto H;
        objeto = buscar(H, P, SumaVectores(P, direcciones[k]), objeto);
        P = objeto >= 0 ? H : escena.foco;
        if (++k == direcciones.size()) k = 0;
    }
    benchmark::DoNotOptimize(P);
}

}  // namespace

BENCHMARK(Primario<IntersecLiteral>)->Name("BM_IntersecPrimario/literal");
BENCHMARK(Primario<Escalar>)->Name("BM_IntersecPrimario/escalar");
BENCHMARK(Primario<Entera>)->Name("BM_IntersecPrimario");

BENCHMARK(Secundario<IntersecLiteral>)->Name("BM_IntersecSecundario/literal");
BENCHMARK(Secundario<Escalar>)->Name("BM_IntersecSecundario/escalar");
BENCHMARK(Secundario<Entera>)->Name("BM_IntersecSecundario");

