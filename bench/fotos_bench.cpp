#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "platform/fichero.h"
#include "render/film/buffers.h"
#include "render/film/respaldo.h"
#include "render/output/formatos.h"
#include "render/output/foto.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

// What snapshots cost the render: ten passes as the render thread runs them
// (ray-traced diffuse scene, the shortest passes, so the worst case), then
// the snapshot routine as after pass 9, 19, ... Writing happens on the
// writer thread meanwhile, so its CPU and disk time show only as far as
// they slow the passes. Named files also keep the backup of the sums that
// a stop needs, as the program does. Arguments: workers (0: the single render thread) and
// the files: 0 none, 1 PPM, 2 PNG, 3 EXR (every time, as S or the last pass
// writes it; the schedule writes it at most every 5 s), 4 all three.
void BM_DiezPasesYFoto(benchmark::State& estado) {
    EscenaPropia(escena, 1);
    VECES = 0;
    RECU = 1;
    NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    const int32_t hilos = static_cast<int32_t>(estado.range(0));
    const int64_t formatos = estado.range(1);
    char carpeta[] = "/tmp/zorv-bench-XXXXXX";
    if (mkdtemp(carpeta) == nullptr) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    const std::string base = std::string(carpeta) + "/foto";
    std::vector<std::string> nombres;
    if (formatos == 1 || formatos == 4) nombres.push_back(base + ".ppm");
    if (formatos == 2 || formatos == 4) nombres.push_back(base + ".png");
    if (formatos == 3 || formatos == 4) nombres.push_back(base + ".exr");
    PrepararPelicula(!nombres.empty());
    ElegirFotos(nombres);
    IniciarFotos(pelicula);
    if (hilos > 0 && IniciarReparto(hilos) != hilos) {
        estado.SkipWithError("cannot start the workers");
        TerminarReparto();
        return;
    }
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    PuntoControl e;
    for (auto _ : estado) {
        for (int i = 0; i < 10; ++i) {
            if (hilos > 0) {
                EmpezarRespaldoDeTeselas(pelicula);
                RayTracingRepartido(corrida, TOTAL);
            } else {
                RespaldarTodo(pelicula);
                RayTracing(corrida);
                Volcar(pelicula);
            }
        }
        e.pases = TOTAL - 1;
        if (!nombres.empty()) HacerFoto(pelicula, formatos == 3 ? MotivoFoto::Pedida : MotivoFoto::Programada, e);
    }
    TerminarFotos();
    TerminarReparto();
    consola = stdout;
    std::fclose(nada);
    ElegirFotos({"ZorvRay.ppm"});
    PrepararPelicula();
    std::system((std::string("rm -rf ") + carpeta).c_str());
    estado.SetItemsProcessed(estado.iterations() * 10 * ANCHO * ALTO);
}

}  // namespace

BENCHMARK(BM_DiezPasesYFoto)
    ->ArgNames({"hilos", "ficheros"})
    ->ArgsProduct({{0, 3}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

namespace {

// The writer thread's own work per snapshot and file: the encoding, and the
// durable replacement of the file (write, fsync, rename, fsync of the
// folder). Argument: 0 PPM, 1 PNG, 2 EXR.
void BM_EscribirFichero(benchmark::State& estado) {
    // A rendered picture: its noise is what the encoders meet.
    EscenaPropia(escena, 1);
    VECES = 1;
    RECU = 1;
    NSOM = 1;
    SembrarAleatorio(1);
    TOTAL = 1;
    PrepararPelicula();
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    RayTracing(corrida);
    Volcar(pelicula);
    consola = stdout;
    std::fclose(nada);
    char carpeta[] = "/tmp/zorv-bench-XXXXXX";
    if (mkdtemp(carpeta) == nullptr) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    const char* extensiones[] = {".ppm", ".png", ".exr"};
    const std::string nombre = std::string(carpeta) + "/foto" + extensiones[estado.range(0)];
    PuntoControl e;
    e.pases = 9;
    std::vector<unsigned char> bytes;
    std::string error;
    for (auto _ : estado) {
        if (estado.range(0) == 0) BytesPpm(pelicula, bytes);
        if (estado.range(0) == 1) BytesPng(pelicula, bytes, error);
        if (estado.range(0) == 2) BytesExr(e, pelicula, bytes, error);
        if (ReemplazarFichero(nombre, bytes.data(), bytes.size()) != 0) estado.SkipWithError("cannot write");
    }
    estado.counters["bytes"] = static_cast<double>(bytes.size());
    std::system((std::string("rm -rf ") + carpeta).c_str());
}

}  // namespace

BENCHMARK(BM_EscribirFichero)->ArgName("formato")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
