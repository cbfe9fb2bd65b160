#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "carpeta_temporal.h"
#include "consola_render.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "platform/reloj.h"
#include "render/output/foto.h"
#include "render/passes/control.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

const std::string kPuntos(37, '.');

int repintados = 0, cedidos = 0, terminados = 0;
Corrida* actual = nullptr;  // the test's, for the hooks that take no argument

// A scene of nothing, in a folder of its own, with the console captured;
// the globals the render loop touches are put back.
struct Render : ::testing::Test {
    CarpetaTemporal carpeta;
    std::FILE* salida = std::tmpfile();
    int32_t totalGuardado = TOTAL;
    int32_t vecesGuardado = VECES;
    Generador generadorGuardado = generador;
    Escena escena;
    Pelicula pelicula;
    Corrida corrida;

    void SetUp() override {
        consola = salida;
        PrepararEscena(escena);
        VECES = 0;
        TOTAL = 1;
        SembrarAleatorio(1);
        NuevaPelicula(pelicula);
        corrida.escena = &escena;
        corrida.pelicula = &pelicula;
        actual = &corrida;
        repintados = cedidos = terminados = 0;
        corrida.avisos.repintar = [] { ++repintados; };
        corrida.avisos.ceder = [] { ++cedidos; };
        corrida.avisos.terminado = [] { ++terminados; };
    }
    void TearDown() override {
        consola = stdout;
        std::fclose(salida);
        VECES = vecesGuardado;
        TOTAL = totalGuardado;
        generador = generadorGuardado;
        relojMs = RelojReal;
        actual = nullptr;
    }
    void Llenar(Punto s) { std::fill_n(pelicula.suma.datos.get(), pelicula.Celdas(), s); }
};

}  // namespace

TEST_F(Render, PaseSinNadaDejaNegroConDosSorteosPorPixel) {
    const uint64_t antes = generador.sorteos;
    ASSERT_TRUE(RayTracing(corrida));
    EXPECT_EQ(LeerFlujo(salida), "\n[" + kPuntos + "]");
    EXPECT_EQ(TOTAL, 2);
    EXPECT_EQ(generador.sorteos - antes, 2u * ANCHO * ALTO);
    for (std::size_t i = 0; i < pelicula.Celdas(); ++i) {
        const Punto& p = pelicula.suma.datos[i];
        ASSERT_TRUE(p.x == 0 && p.y == 0 && p.z == 0);
    }
}

// A stop is seen after the pixel in hand, and the pass is not counted.
TEST_F(Render, ParadaTrasUnPixel) {
    PedirParada(actual->control);
    const uint64_t antes = generador.sorteos;
    EXPECT_FALSE(RayTracing(corrida));
    EXPECT_EQ(generador.sorteos - antes, 2u);
    EXPECT_EQ(TOTAL, 1);
    EXPECT_EQ(LeerFlujo(salida), "\n[");
}

TEST(FotoTrasPase, CadaDiezContandoElSiguiente) {
    struct Caso {
        int32_t pase;
        bool foto;
    } casos[] = {{1, false}, {8, false}, {9, true}, {10, false}, {11, false},
                 {19, true}, {20, false}, {99, true}, {2147483639, true}, {2147483647, false}};
    for (const Caso& c : casos) EXPECT_EQ(FotoTrasPase(c.pase), c.foto) << c.pase;
}

// After pass N the picture is the sum over N + 1. The sums are preset and
// the scene adds nothing, so the expected bytes are known exactly.
TEST_F(Render, DivisorEsPasesMasUno) {
    struct Caso {
        int32_t pases;
        Pixel esperado;
    } casos[] = {
        {1, {127, 63, 255}},  // (1, 0.5, 3) / 2
        {3, {63, 31, 191}},   // (1, 0.5, 3) / 4
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pases);
        TOTAL = 1;
        Llenar(Punto{1.0f, 0.5f, 3.0f});
        corrida.limitePases = c.pases;
        fhRayTracing(&corrida);
        EXPECT_EQ(TOTAL, c.pases + 1);
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
            const Pixel p = pelicula.Imagen(x, y);
            EXPECT_EQ(p.r, c.esperado.r);
            EXPECT_EQ(p.g, c.esperado.g);
            EXPECT_EQ(p.b, c.esperado.b);
            EXPECT_EQ(pelicula.Pantalla(x, y).load(), p.r + 256u * p.g + 65536u * p.b);
        }
        const std::string f = LeerFichero("ZorvRay.ppm");  // the final picture of the batch
        ASSERT_EQ(f.size(), BYTES_FOTO);
        const std::string primero{char(c.esperado.r), char(c.esperado.g), char(c.esperado.b)};
        EXPECT_EQ(f.substr(15, 3), primero);
    }
}

// Each pass prints its dots, its bracket and its statistics line; snapshots
// follow passes 9, 19, ... and the last pass of a batch.
TEST_F(Render, ConsolaYFotosDeUnaTanda) {
    struct Caso {
        int32_t pases;
        std::vector<int32_t> fotosTras;
    } casos[] = {{1, {1}}, {9, {9}}, {11, {9, 11}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pases);
        std::fclose(salida);
        consola = salida = std::tmpfile();
        repintados = cedidos = terminados = 0;
        corrida.limitePases = c.pases;
        fhRayTracing(&corrida);

        const std::string texto = LeerFlujo(salida);
        EXPECT_EQ(ComprobarPases(LeerConsola(texto), c.pases, c.fotosTras), "") << texto;
        EXPECT_EQ(repintados, c.pases);
        EXPECT_EQ(cedidos, c.pases - 1);  // between passes; the batch ends after its last
        EXPECT_EQ(terminados, 1);
    }
}

// A stop between passes ends the thread before the next pass starts.
TEST_F(Render, ParadaEntrePases) {
    corrida.avisos.repintar = [] {
        ++repintados;
        PedirParada(actual->control);
    };
    fhRayTracing(&corrida);
    EXPECT_EQ(TOTAL, 2);
    EXPECT_EQ(terminados, 1);
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarPases(LeerConsola(texto), 1, {}), "") << texto;
    EXPECT_FALSE(std::filesystem::exists("ZorvRay.ppm"));
}

// A stop from another thread, whenever it lands, leaves only whole passes
// counted, converted and printed; an interrupted pass shows its opening
// bracket and dots so far, and nothing else.
TEST_F(Render, ParadaDesdeOtroHiloDescartaElPaseAMedias) {
    static std::atomic<int> pasesVistos{0};
    pasesVistos = 0;
    corrida.avisos.repintar = [] { pasesVistos.fetch_add(1); };
    std::thread hilo([this] { fhRayTracing(&corrida); });
    while (pasesVistos.load() < 1) std::this_thread::yield();
    PedirParada(actual->control);
    hilo.join();

    const int completos = pasesVistos.load();
    EXPECT_EQ(TOTAL, completos + 1);
    EXPECT_EQ(terminados, 1);
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarParada(texto, completos), "") << texto;
}

// Every read of this clock is 1.9 s after the one before: the render reads
// it twice per pass, so each pass lasts 1.9 s.
std::atomic<int64_t> relojFalso{0};
int64_t PasoDeReloj() { return relojFalso.fetch_add(1900) + 1900; }

// Each pass reports its own truncated seconds; the total is the whole
// seconds of the summed times, not the sum of the truncated ones, which
// would say 10 after ten passes of 1.9 s.
TEST_F(Render, ElTotalSumaLosMilisegundos) {
    relojFalso = 0;
    relojMs = PasoDeReloj;
    corrida.limitePases = 10;
    fhRayTracing(&corrida);
    const ConsolaLeida leida = LeerConsola(LeerFlujo(salida));
    ASSERT_EQ(leida.pases.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(leida.pases[i].segundos, 1) << i + 1;
        EXPECT_EQ(leida.pases[i].total, 19 * (i + 1) / 10) << i + 1;
    }
}

// The pass during which the limit is reached is the last, with its final
// snapshot; --passes ends it sooner when reached first. A resume's limit is
// its own run's time, whatever the checkpoint had summed before.
TEST_F(Render, ElLimiteDeTiempoAcabaTrasSuPase) {
    struct Caso {
        int64_t limiteMs;
        int32_t limitePases;
        int64_t previos;
        int32_t pases;
    } casos[] = {
        {1, 0, 0, 1},         // crossed in the first pass
        {3800, 0, 0, 2},      // reached exactly at the end of pass 2
        {3801, 0, 0, 3},
        {5000, 0, 60000, 3},  // a resume of a minute
        {5000, 2, 0, 2},      // the passes come first
        {60000, 4, 0, 4},
    };
    const InicioRender inicioGuardado = corrida.inicio;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.limiteMs);
        std::fclose(salida);
        consola = salida = std::tmpfile();
        relojFalso = 0;
        relojMs = PasoDeReloj;
        corrida.limiteMs = c.limiteMs;
        corrida.limitePases = c.limitePases;
        corrida.inicio = InicioRender{1, c.previos};
        fhRayTracing(&corrida);
        const std::string texto = LeerFlujo(salida);
        EXPECT_EQ(ComprobarPases(LeerConsola(texto), c.pases, {c.pases}, {"ZorvRay.ppm"}, 1,
                                 static_cast<int>(c.previos / 1000)),
                  "")
            << texto;
        EXPECT_EQ(terminados, 1);
        terminados = 0;
    }
    corrida.inicio = inicioGuardado;
}

// S asks for the snapshot after the pass in hand; the schedule goes on
// unchanged, with its own snapshot after pass 9.
TEST_F(Render, UnaFotoPedidaSaleTrasSuPase) {
    corrida.avisos.repintar = [] {
        if (++repintados == 3) PedirFoto(actual->control);
    };
    corrida.limitePases = 10;
    fhRayTracing(&corrida);
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarPases(LeerConsola(texto), 10, {3, 9, 10}), "") << texto;
    EXPECT_FALSE(corrida.control.fotoPedida.load());
}
