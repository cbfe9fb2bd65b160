// The program's pass against the renderer written the plain way: the same
// sums in every cell, to the bit, and the generator left at the same draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "platform/consola.h"
#include "render/passes/trazado.h"
#include "render_literal.h"

namespace {

using prueba_sombreado::escena;

Pelicula pelicula, referencia;
std::unique_ptr<Corrida> corrida;  // of escena into pelicula

// The plain renderer reads the described globals, the program escena: the
// scenes are put in both.
struct PaseLiteral : prueba_sombreado::EscenaPrueba {
    std::FILE* nada = std::fopen("/dev/null", "w");
    int32_t total = TOTAL;
    void SetUp() override {
        EscenaPrueba::SetUp();
        consola = nada;
        NuevaPelicula(pelicula);
        NuevaPelicula(referencia);
        corrida = std::make_unique<Corrida>();
        corrida->escena = &escena;
        corrida->pelicula = &pelicula;
    }
    void TearDown() override {
        consola = stdout;
        std::fclose(nada);
        TOTAL = total;
        corrida.reset();
        pelicula = Pelicula{}, referencia = Pelicula{};
        EscenaPrueba::TearDown();
    }
};

// The program's pass and the plain one from the same generator state; the
// generator as the program's pass left it (the plain one's is left in place).
Generador AmbosPases() {
    const Generador inicio = generador;
    EXPECT_TRUE(RayTracing(*corrida));
    const Generador programa = generador;
    generador = inicio;
    literal::RayTracing(referencia);
    return programa;
}

int CeldasDistintas(std::string& primera) {
    int distintas = 0;
    for (int x = 0; x < pelicula.ancho; ++x)
        for (int y = 0; y < pelicula.alto; ++y)
            if (std::memcmp(&pelicula.Suma(x, y), &referencia.Suma(x, y), sizeof(Punto)) != 0 && distintas++ == 0) {
                char texto[32];
                std::snprintf(texto, sizeof texto, "(%d, %d)", x, y);
                primera = texto;
            }
    return distintas;
}

}  // namespace

// A whole pass of each setting, on a sum that is not zero to start with.
TEST_F(PaseLiteral, UnPaseDaLasSumasDelRenderLlanoLargo) {
    const struct {
        const char* nombre;
        int32_t escena, veces, recu, nsom;
    } casos[] = {
        {"diffuse, ray tracing", 1, 0, 1, 1},      {"diffuse, paths of 1", 1, 1, 1, 1},
        {"diffuse, paths of 3", 1, 1, 3, 1},       {"mirrors, paths of 1", 0, 1, 1, 1},
        {"mirrors, ray tracing", 0, 0, 1, 1},      {"mirrors, paths of 2, 2 shadow samples", 0, 1, 2, 2},
        {"diffuse, no paths (negative answer)", 1, -2, 1, 1},
    };
    uint32_t semilla = 5;
    for (const auto& c : casos) {
        EscenaPropia(escena, c.escena);
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        for (int x = 0; x < ANCHO; ++x)
            for (int y = 0; y < ALTO; ++y)
                pelicula.Suma(x, y) = referencia.Suma(x, y) = Punto{0.25f * (x % 3), 0.0f, 1e-3f * y};
        SembrarAleatorio(semilla++);
        const Generador programa = AmbosPases();
        std::string primera;
        EXPECT_EQ(CeldasDistintas(primera), 0) << c.nombre << ": first at " << primera;
        EXPECT_EQ(programa.estado, generador.estado) << c.nombre;
        EXPECT_EQ(programa.sorteos, generador.sorteos) << c.nombre;
    }
}

// More objects than the built-in scenes, on a small film at the picture's
// middle: the plain search over all of them, the same sums.
TEST_F(PaseLiteral, MuchosObjetosDanLasSumasDelRenderLlano) {
    const Punto esquina = Esquina;
    prueba_sombreado::PonerMuchas(escena);
    escena.esquina = {-48, -32, 0};
    prueba_sombreado::PonerEnGlobales(escena);
    for (int32_t veces : {0, 1}) {
        VECES = veces, RECU = 2, NSOM = 1;
        NuevaPelicula(pelicula, 96, 64);
        NuevaPelicula(referencia, 96, 64);
        SembrarAleatorio(21);
        const Generador programa = AmbosPases();
        std::string primera;
        EXPECT_EQ(CeldasDistintas(primera), 0) << veces << ": first at " << primera;
        EXPECT_EQ(programa.sorteos, generador.sorteos) << veces;
    }
    Esquina = esquina;
}

// Films of other sizes: windows and rows that end anywhere, the same sums.
TEST_F(PaseLiteral, OtrosTamanosDanLasSumasDelRenderLlano) {
    const struct {
        int32_t ancho, alto, veces;
    } casos[] = {{801, 333, 1}, {16, 16, 1}, {37, 5, 0}};
    uint32_t semilla = 11;
    EscenaPropia(escena, 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << " x " << c.alto);
        VECES = c.veces, RECU = 1, NSOM = 1;
        NuevaPelicula(pelicula, c.ancho, c.alto);
        NuevaPelicula(referencia, c.ancho, c.alto);
        SembrarAleatorio(semilla++);
        const Generador inicio = generador;
        const Generador programa = AmbosPases();
        std::string primera;
        EXPECT_EQ(CeldasDistintas(primera), 0) << "first at " << primera;
        EXPECT_EQ(programa.sorteos, generador.sorteos);
        EXPECT_EQ(programa.sorteos - inicio.sorteos >= 2u * c.ancho * c.alto, true);
    }
}
