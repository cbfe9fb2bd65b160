// Space in the window: the render waits without using the CPU, and the
// picture and the pass times are as if it had never paused.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "carpeta_temporal.h"
#include "consola_render.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "platform/reloj.h"
#include "render/passes/control.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

std::atomic<int64_t> ahora{0};
int64_t RelojQuieto() { return ahora.load(); }
std::atomic<int> pasesVistos{0};

double SegundosDeCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The diffuse scene ray-traced, three passes, with a clock that only moves
// when the test moves it; every global is put back.
struct Pausa : ::testing::TestWithParam<int32_t> {
    CarpetaTemporal carpeta;
    std::FILE* salida = std::tmpfile();
    int32_t totalGuardado = TOTAL, vecesGuardado = VECES;
    Generador generadorGuardado = generador;
    Escena escena;
    Pelicula pelicula;
    Corrida corrida;

    void SetUp() override {
        consola = salida;
        EscenaPropia(escena, 1);
        VECES = 0;
        corrida.escena = &escena;
        corrida.pelicula = &pelicula;
        corrida.limitePases = 3;
        ahora = 0;
        relojMs = RelojQuieto;
        pasesVistos = 0;
        corrida.avisos.repintar = [] { pasesVistos.fetch_add(1); };
        corrida.avisos.ceder = [] {};
    }
    void TearDown() override {
        if (EnPausa(corrida.control)) AlternarPausa(corrida.control);
        TerminarReparto();
        consola = stdout;
        std::fclose(salida);
        TOTAL = totalGuardado, VECES = vecesGuardado;
        generador = generadorGuardado;
        relojMs = RelojReal;
    }
    void Empezar() {
        SembrarAleatorio(5);
        corrida.semilla = 5;
        corrida.control.detener = false;
        TOTAL = 1;
        NuevaPelicula(pelicula);
        if (GetParam() > 0) {
            ASSERT_EQ(IniciarReparto(GetParam()), GetParam());
        }
    }
};

TEST_P(Pausa, NadaCambiaSalvoQueEspera) {
    Empezar();
    fhRayTracing(&corrida);
    TerminarReparto();
    Pelicula sinPausa;
    NuevaPelicula(sinPausa);
    CopiarSumas(sinPausa, pelicula);
    std::fclose(salida);
    consola = salida = std::tmpfile();

    Empezar();
    pasesVistos = 0;
    std::thread render([this] { fhRayTracing(&corrida); });
    while (pasesVistos.load() < 1) std::this_thread::yield();
    // Inside the second pass, which takes longer than this even on all cores.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    AlternarPausa(corrida.control);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time to reach a row's end
    const int vistos = pasesVistos.load();  // TOTAL is the render thread's alone
    const double cpu = SegundosDeCpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(SegundosDeCpu() - cpu, 0.1) << "a paused render used the CPU";
    EXPECT_EQ(pasesVistos.load(), vistos) << "a pass went on during the pause";
    ahora += 5000;  // five seconds in the pause
    AlternarPausa(corrida.control);
    render.join();

    EXPECT_TRUE(MismasSumas(sinPausa, pelicula)) << "the pause changed the picture";
    const std::string texto = LeerFlujo(salida);
    const ConsolaLeida leida = LeerConsola(texto);
    EXPECT_EQ(ComprobarPases(leida, 3, {3}), "") << texto;
    for (const PaseLeido& p : leida.pases) EXPECT_EQ(p.total, 0) << "paused time counted: " << texto;
}

// A stop reaches a paused render at once; the pass in hand is dropped.
TEST_P(Pausa, UnaParadaDespiertaALaPausa) {
    Empezar();
    corrida.limitePases = 0;
    std::thread render([this] { fhRayTracing(&corrida); });
    while (pasesVistos.load() < 1) std::this_thread::yield();
    AlternarPausa(corrida.control);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PedirParada(corrida.control);
    render.join();
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarParada(texto, TOTAL - 1), "") << texto;
}

std::string NombreDelCaso(const ::testing::TestParamInfo<int32_t>& caso) {
    return caso.param == 0 ? std::string("UnHilo") : "Trabajadores" + std::to_string(caso.param);
}
INSTANTIATE_TEST_SUITE_P(Hilos, Pausa, ::testing::Values(0, 3), NombreDelCaso);

}  // namespace
