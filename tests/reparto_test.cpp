#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "carpeta_temporal.h"
#include "consola_render.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/buffers.h"
#include "render/reparto.h"
#include "render/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

const std::string kPase = "\n[" + std::string(37, '.') + "]";

struct Imagen {
    Punto suma[ANCHO][ALTO];
    Pixel pixeles[ANCHO][ALTO];
};

// The diffuse scene path-traced, so the draws per pixel vary from pixel to
// pixel, with the console captured; every global is put back.
struct Reparto : ::testing::Test {
    std::FILE* salida = std::tmpfile();
    Objeto objetosGuardados[MAX_OBJETOS];
    int32_t numObjGuardado = numObj, totalGuardado = TOTAL, vecesGuardado = VECES, recuGuardado = RECU,
            nsomGuardado = NSOM;
    Generador generadorGuardado = generador;
    uint32_t semillaGuardada = semillaInicial;

    void SetUp() override {
        std::memcpy(objetosGuardados, objetos, sizeof objetos);
        consola = salida;
        IniciarObjetos();
        VECES = 1, RECU = 1, NSOM = 1;
        detenerRender = false;
        Empezar(11);
    }
    void TearDown() override {
        TerminarReparto();
        consola = stdout;
        std::fclose(salida);
        std::memcpy(objetos, objetosGuardados, sizeof objetos);
        numObj = numObjGuardado, TOTAL = totalGuardado, VECES = vecesGuardado, RECU = recuGuardado,
        NSOM = nsomGuardado;
        PrepararObjetos();
        generador = generadorGuardado;
        semillaInicial = semillaGuardada;
        detenerRender = false;
        avisos = AvisosRender{};
        Empezar(semillaGuardada);
    }
    static void Empezar(uint32_t semilla) {
        SembrarAleatorio(semilla);
        TOTAL = 1;
        std::memset(BufferA, 0, sizeof BufferA);
        std::memset(Buffer, 0, sizeof Buffer);
    }
};


// Two passes with n workers, from a fresh start.
std::unique_ptr<Imagen> DosPases(int32_t n, uint32_t semilla) {
    Reparto::Empezar(semilla);
    EXPECT_EQ(IniciarReparto(n), n);
    EXPECT_TRUE(RayTracingRepartido(BufferA, Buffer));
    EXPECT_TRUE(RayTracingRepartido(BufferA, Buffer));
    TerminarReparto();
    auto im = std::make_unique<Imagen>();
    std::memcpy(im->suma, BufferA, sizeof BufferA);
    std::memcpy(im->pixeles, Buffer, sizeof Buffer);
    return im;
}

bool Iguales(const Imagen& a, const Imagen& b) {
    return std::memcmp(a.suma, b.suma, sizeof a.suma) == 0 && std::memcmp(a.pixeles, b.pixeles, sizeof a.pixeles) == 0;
}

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

    Pixel entero[ANCHO][ALTO];
    Volcar(entero, BufferA);
    EXPECT_EQ(std::memcmp(entero, Buffer, sizeof entero), 0) << "tiles converted unlike the whole picture";
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            const Pixel p = Buffer[x][y];
            ASSERT_EQ(BufferW[y * ANCHO + x].load(), p.r + 256u * p.g + 65536u * p.b) << x << "," << y;
        }

    EXPECT_FALSE(Iguales(*uno, *DosPases(3, 12))) << "two seeds gave one picture";
}

// Each pass draws afresh: the second pass adds other samples than the first.
TEST_F(Reparto, CadaPaseTieneSusPropiasMuestras) {
    ASSERT_EQ(IniciarReparto(4), 4);
    ASSERT_TRUE(RayTracingRepartido(BufferA, Buffer));
    static Punto primero[ANCHO][ALTO];
    std::memcpy(primero, BufferA, sizeof BufferA);
    ASSERT_TRUE(RayTracingRepartido(BufferA, Buffer));
    int iguales = 0, claros = 0;
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y)
            if (primero[x][y].x > 0) {
                ++claros;
                iguales += BufferA[x][y].x == 2 * primero[x][y].x;
            }
    EXPECT_GT(claros, ANCHO * ALTO / 2);
    EXPECT_LT(iguales, claros / 10);
}


// A stop already asked for is seen after each worker's first pixel; the
// pass is not counted and prints only its opening bracket.
// Workers started afterwards take no part in the interrupted pass.
TEST_F(Reparto, ParadaTrasUnPixel) {
    ASSERT_EQ(IniciarReparto(3), 3);
    PedirParada();
    EXPECT_FALSE(RayTracingRepartido(BufferA, Buffer));
    EXPECT_EQ(TOTAL, 1);
    EXPECT_EQ(LeerFlujo(salida), "\n[");
    TerminarReparto();

    detenerRender = false;
    auto unPase = [] {
        Empezar(11);
        EXPECT_EQ(IniciarReparto(3), 3);
        EXPECT_TRUE(RayTracingRepartido(BufferA, Buffer));
        TerminarReparto();
        auto im = std::make_unique<Imagen>();
        std::memcpy(im->suma, BufferA, sizeof BufferA);
        return im;
    };
    const auto tras = unPase();
    EXPECT_EQ(std::memcmp(tras->suma, unPase()->suma, sizeof tras->suma), 0);
}

// The render thread on workers: a stop from outside, whenever it lands,
// leaves whole passes only, and the workers can be joined at once.
TEST_F(Reparto, ParadaDesdeOtroHilo) {
    static std::atomic<int> pasesVistos{0};
    pasesVistos = 0;
    avisos.repintar = [] { pasesVistos.fetch_add(1); };
    avisos.ceder = [] {};
    ASSERT_EQ(IniciarReparto(4), 4);
    std::thread hilo([] { fhRayTracing(nullptr); });
    while (pasesVistos.load() < 1) std::this_thread::yield();
    PedirParada();
    hilo.join();
    TerminarReparto();
    EXPECT_EQ(TrabajadoresDelReparto(), 0);

    const int completos = pasesVistos.load();
    EXPECT_EQ(TOTAL, completos + 1);
    const std::string texto = LeerFlujo(salida);
    EXPECT_EQ(ComprobarParada(texto, completos), "") << texto;
}
