#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "carpeta_temporal.h"
#include "consola_render.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/film/muestra.h"
#include "render/film/ruido.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

const std::string kPase = "\n[" + std::string(37, '.') + "]";

// The render of these tests, for their helpers too.
Escena escena;
Pelicula pelicula;
std::unique_ptr<Corrida> corrida;

// The diffuse scene path-traced, so the draws per pixel vary from pixel to
// pixel, with the console captured; every global is put back.
struct Reparto : ::testing::Test {
    std::FILE* salida = std::tmpfile();
    int32_t totalGuardado = TOTAL, vecesGuardado = VECES, recuGuardado = RECU, nsomGuardado = NSOM;
    Generador generadorGuardado = generador;

    void SetUp() override {
        consola = salida;
        EscenaPropia(escena, 1);
        corrida = std::make_unique<Corrida>();
        corrida->escena = &escena;
        corrida->pelicula = &pelicula;
        VECES = 1, RECU = 1, NSOM = 1;
        Empezar(11);
    }
    void TearDown() override {
        TerminarReparto();
        consola = stdout;
        std::fclose(salida);
        TOTAL = totalGuardado, VECES = vecesGuardado, RECU = recuGuardado, NSOM = nsomGuardado;
        generador = generadorGuardado;
        corrida.reset();
        pelicula = Pelicula{};
    }
    static void Empezar(uint32_t semilla) {
        SembrarAleatorio(semilla);
        corrida->semilla = semilla;
        TOTAL = 1;
        NuevaPelicula(pelicula);
    }
};

// Two passes with n workers, from a fresh start.
std::unique_ptr<Pelicula> DosPases(int32_t n, uint32_t semilla) {
    Reparto::Empezar(semilla);
    EXPECT_EQ(IniciarReparto(n), n);
    EXPECT_TRUE(RayTracingRepartido(*corrida, TOTAL));
    EXPECT_TRUE(RayTracingRepartido(*corrida, TOTAL));
    TerminarReparto();
    return Copia(pelicula);
}

bool Iguales(const Pelicula& a, const Pelicula& b) { return MismasSumas(a, b) && MismaImagen(a, b); }

}  // namespace

// The picture depends on the seed alone: any number of workers, in any
// order, gives the same bits; each tile is converted exactly as the whole
// conversion would do it; the console keeps its form.
TEST_F(Reparto, LaImagenSoloDependeDeLaSemilla) {
    const auto uno = DosPases(1, 11);
    EXPECT_EQ(TOTAL, 3);
    const auto cinco = DosPases(5, 11);
    EXPECT_TRUE(Iguales(*uno, *cinco)) << "1 and 5 workers gave different pictures";
    EXPECT_EQ(LeerFlujo(salida), kPase + kPase + kPase + kPase);

    const auto porTeselas = Copia(pelicula);
    Volcar(pelicula);
    EXPECT_TRUE(MismaImagen(*porTeselas, pelicula)) << "tiles converted unlike the whole picture";
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            const Pixel p = pelicula.Imagen(x, y);
            ASSERT_EQ(pelicula.Pantalla(x, y).load(), p.r + 256u * p.g + 65536u * p.b) << x << "," << y;
        }

    EXPECT_FALSE(Iguales(*uno, *DosPases(3, 12))) << "two seeds gave one picture";
}

// Each pass draws afresh: the second pass adds other samples than the first.
TEST_F(Reparto, CadaPaseTieneSusPropiasMuestras) {
    ASSERT_EQ(IniciarReparto(4), 4);
    ASSERT_TRUE(RayTracingRepartido(*corrida, TOTAL));
    const auto primero = Copia(pelicula);
    ASSERT_TRUE(RayTracingRepartido(*corrida, TOTAL));
    int iguales = 0, claros = 0;
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y)
            if (primero->Suma(x, y).x > 0) {
                ++claros;
                iguales += pelicula.Suma(x, y).x == 2 * primero->Suma(x, y).x;
            }
    EXPECT_GT(claros, ANCHO * ALTO / 2);
    EXPECT_LT(iguales, claros / 10);
}


// A pixel that stops and takes samples again adds to its half sum by its
// own count, as ruido.h counts it: stopped for passes 1 to 8, its half
// takes passes 9, 11, 13 and 14 (its samples 1, 3, 5 and 6), not 9 to 12.
// Each pass's samples, from a film of that pass alone, are added again
// here in order, so every sum is matched to the bit.
TEST_F(Reparto, UnPixelParadoSumaLaMitadPorSuCuenta) {
    VECES = 0;  // ray tracing: quicker, and the jitter still varies the samples
    ASSERT_EQ(IniciarReparto(4), 4);
    constexpr int32_t PASES = 16, PARADO_HASTA = 8;
    std::unique_ptr<Pelicula> solo[PASES + 1];
    for (int32_t k = 1; k <= PASES; ++k) {
        Empezar(11);
        ASSERT_TRUE(RayTracingRepartido(*corrida, k));
        solo[k] = Copia(pelicula);
    }
    auto parado = [](std::size_t c) { return c % 7 == 3; };
    Empezar(11);
    pelicula.desigual = true;
    for (int32_t k = 1; k <= PASES; ++k) {
        for (std::size_t c = 0; c < pelicula.Celdas(); ++c) pelicula.parado.datos[c] = parado(c) && k <= PARADO_HASTA;
        ASSERT_TRUE(RayTracingRepartido(*corrida, k));
    }
    for (std::size_t c = 0; c < pelicula.Celdas(); ++c) {
        Punto suma{0, 0, 0}, mitad{0, 0, 0};
        int32_t muestras = 0;
        for (int32_t k = parado(c) ? PARADO_HASTA + 1 : 1; k <= PASES; ++k) {
            const Punto s = solo[k]->suma.datos[c];
            SumarPunto(suma, s);
            if (PaseDeMitad(++muestras)) SumarPunto(mitad, s);
        }
        ASSERT_EQ(pelicula.muestras.datos[c], static_cast<float>(muestras)) << c;
        ASSERT_EQ(std::memcmp(&pelicula.suma.datos[c], &suma, sizeof(Punto)), 0) << c;
        ASSERT_EQ(std::memcmp(&pelicula.mitad.datos[c], &mitad, sizeof(Punto)), 0) << c;
    }
}

// A stop already asked for is seen after each worker's first pixel; the
// pass is not counted and prints only its opening bracket.
// Workers started afterwards take no part in the interrupted pass.
TEST_F(Reparto, ParadaTrasUnPixel) {
    ASSERT_EQ(IniciarReparto(3), 3);
    PedirParada(corrida->control);
    EXPECT_FALSE(RayTracingRepartido(*corrida, TOTAL));
    EXPECT_EQ(TOTAL, 1);
    EXPECT_EQ(LeerFlujo(salida), "\n[");
    TerminarReparto();

    corrida->control.detener = false;
    auto unPase = [] {
        Empezar(11);
        EXPECT_EQ(IniciarReparto(3), 3);
        EXPECT_TRUE(RayTracingRepartido(*corrida, TOTAL));
        TerminarReparto();
        return Copia(pelicula);
    };
    const auto tras = unPase();
    EXPECT_TRUE(MismasSumas(*tras, *unPase()));
}

// The render thread on workers: a stop from outside, whenever it lands,
// leaves whole passes only, and the workers can be joined at once.
TEST_F(Reparto, ParadaDesdeOtroHilo) {
    static std::atomic<int> pasesVistos{0};
    pasesVistos = 0;
    corrida->avisos.repintar = [] { pasesVistos.fetch_add(1); };
    corrida->avisos.ceder = [] {};
    ASSERT_EQ(IniciarReparto(4), 4);
    std::thread hilo([] { fhRayTracing(corrida.get()); });
    while (pasesVistos.load() < 1) std::this_thread::yield();
    PedirParada(corrida->control);
    hilo.join();
    TerminarReparto();
    EXPECT_EQ(TrabajadoresDelReparto(), 0);

    const int completos = pasesVistos.load();
    EXPECT_EQ(TOTAL, completos + 1);
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarParada(texto, completos), "") << texto;
}
