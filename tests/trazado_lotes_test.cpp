// Rows with many pixels in flight against one pixel at a time: the same sums
// in every cell, to the bit, and the generator left at the same draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "render/film/muestra.h"
#include "render/passes/pixel.h"
#include "render/passes/trazado.h"
#include "render/passes/trazado_lotes.h"
#include "scene/arbol_acotados.h"

using namespace prueba_sombreado;

namespace {

Pelicula porLotes, porPixel;
std::unique_ptr<Corrida> corrida;  // into porLotes

struct FilasEnLotes : EscenaPrueba {
    // An open scene: a floor, a mirror, a glass ball and a matt one under an
    // empty sky. Primary rays, mirror rays and path segments all escape in
    // places, so rows mix pixels without a hit, trees of every shape and paths
    // that end at every depth.
    static void EscenaAbierta() {
        Poner({Horizontal(-1000, {0, 1, 0}, Mate({0.8f, 0.7f, 0.6f})),
               Bola({-500, -600, -2000}, 400, Mate({1, 1, 1}, 0.7f, 0, 64)),
               Bola({400, -500, -1500}, 450, Mate({0.9f, 0.9f, 1}, 0.2f, 0.6f, 128)),
               Bola({200, 300, -3000}, 500, Mate({0.3f, 0.8f, 0.3f})), Frontal(-4000, {0, 0, 1}, Mate({0.5f, 0.5f, 0.9f}))});
        escena.foco = {0, 0, 693};
        escena.luces[0].posicion = {0, 750, -2250};
    }
    void SetUp() override {
        EscenaPrueba::SetUp();
        corrida = std::make_unique<Corrida>();
        corrida->escena = &escena;
        corrida->pelicula = &porLotes;
    }
    void TearDown() override {
        corrida.reset();
        EscenaPrueba::TearDown();
    }
    // Both accumulators start from the same sums, not zero.
    static void Llenar() {
        NuevaPelicula(porLotes);
        NuevaPelicula(porPixel);
        for (int x = 0; x < ANCHO; ++x)
            for (int y = 0; y < ALTO; ++y)
                porLotes.Suma(x, y) = porPixel.Suma(x, y) = Punto{0.25f * (x % 3), 0.0f, 1e-3f * y};
    }
    static void PixelAPixel(int y) {
        for (int x = 0; x < ANCHO; ++x) {
            Punto color;
            if (MuestraDePixel(escena, x, y, color)) SumarPunto(porPixel.Suma(x, y), color);
        }
    }
    // The cells of row y that differ, and the first of them.
    static int Distintas(int y, std::string& primera) {
        int n = 0;
        for (int x = 0; x < ANCHO; ++x)
            if (std::memcmp(&porLotes.Suma(x, y), &porPixel.Suma(x, y), sizeof(Punto)) != 0 && n++ == 0)
                primera = std::to_string(x);
        return n;
    }
};

}  // namespace

// Rows taken one after another, so each row's guesses come from the one
// before; the settings change the draws of a point and the shape of its path.
TEST_F(FilasEnLotes, LasFilasComoPixelAPixel) {
    const struct {
        const char* nombre;
        int32_t escena;  // 0 mirrors, 1 diffuse, 2 open, 3 glowing, 4 open with its constants changed, 5 quads and disks
        int32_t veces, recu, nsom;
    } casos[] = {
        {"open, paths of 3", 2, 1, 3, 1},         {"open, paths of 1", 2, 1, 1, 1},
        {"open, paths of 8, 3 shadow samples", 2, 1, 8, 3}, {"open, ray tracing, no shadow samples", 2, 0, 1, 0},
        {"diffuse, paths of 64, 3 shadow samples", 1, 1, 64, 3},
        {"open, no paths (negative answer)", 2, -1, 2, 2},  {"open, depth 0", 2, 1, 0, 1},
        {"mirrors, paths of 2", 0, 1, 2, 1},      {"diffuse, paths of 3", 1, 1, 3, 1},
        {"diffuse, ray tracing", 1, 0, 1, 1},
        {"glowing, paths of 3", 3, 1, 3, 1},      {"glowing, ray tracing", 3, 0, 1, 1},
        {"open, constants changed, paths of 3", 4, 1, 3, 2},
        {"quads and disks, paths of 3", 5, 1, 3, 1},      {"quads and disks, ray tracing", 5, 0, 1, 2},
    };
    const int filas[] = {0, 1, 150, 299, 300, 420, 598, 599};
    uint32_t semilla = 17;
    for (const auto& c : casos) {
        if (c.escena == 0)
            EscenaPropia(escena, 0);
        else if (c.escena == 1)
            EscenaPropia(escena, 1);
        else if (c.escena == 3)
            PonerBrillante(escena);
        else if (c.escena == 5)
            PonerCuadrosYDiscos(escena);
        else
            EscenaAbierta();
        if (c.escena == 4) {
            // Every constant the windows read, away from its default.
            escena.objetos[2].material.indiceRefraccion = 1.2;
            PrepararEscena(escena);
            escena.luces[0].intensidad = 1.6f, escena.luces[0].arista = 120.0f;
            escena.constantes = ConstantesLuz{0.04f, {0.8f, 2e-4f, 3e-7f}};
        }
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        ASSERT_TRUE(LotesPosibles(escena)) << c.nombre;
        Llenar();
        SembrarAleatorio(semilla++);
        const Generador inicio = generador;
        EmpezarPaseEnLotes(escena, porLotes);
        for (int y : filas) ASSERT_TRUE(FilaEnLotes(*corrida, y)) << c.nombre;
        const Generador lotes = generador;
        generador = inicio;
        for (int y : filas) PixelAPixel(y);
        for (int y : filas) {
            std::string primera;
            EXPECT_EQ(Distintas(y, primera), 0) << c.nombre << ", row " << y << ": first at x = " << primera;
        }
        EXPECT_EQ(lotes.estado, generador.estado) << c.nombre;
        EXPECT_EQ(lotes.sorteos, generador.sorteos) << c.nombre;
    }
}

// A table of many spheres leaves them to their hierarchy and the default
// mode to its pixel loop; the pictures are those of the windows over the
// plain table, draw for draw.
TEST_F(FilasEnLotes, MuchasEsferasComoLaTablaLlana) {
    const int filas[] = {0, 200, 299, 310, 450, 599};
    for (const int32_t recu : {1, 3}) {
        escena = Escena{};
        VECES = 1, RECU = recu, NSOM = 1;
        escena.umbralArbol = MAX_OBJETOS;
        PonerMuchas(escena);
        ASSERT_TRUE(LotesPosibles(escena));
        Llenar();
        SembrarAleatorio(23);
        const Generador inicio = generador;
        EmpezarPaseEnLotes(escena, porLotes);
        for (int y : filas) ASSERT_TRUE(FilaEnLotes(*corrida, y));
        const Generador lotes = generador;
        escena.umbralArbol = UMBRAL_ARBOL;
        PrepararEscena(escena);
        ASSERT_FALSE(LotesPosibles(escena));
        generador = inicio;
        for (int y : filas) PixelAPixel(y);
        for (int y : filas) {
            std::string primera;
            EXPECT_EQ(Distintas(y, primera), 0) << "paths of " << recu << ", row " << y << ": first at x = " << primera;
        }
        EXPECT_EQ(lotes.estado, generador.estado);
        EXPECT_EQ(lotes.sorteos, generador.sorteos);
    }
}

// Settings past the tables of the batched form keep the pixel loop.
TEST_F(FilasEnLotes, AjustesFueraDeLasTablasVanPixelAPixel) {
    const struct {
        int32_t veces, recu, nsom;
        bool enLotes;
    } casos[] = {{1, 64, 3, true}, {1, 65, 1, false}, {1, 1, 4, false}, {2, 1, 1, false}, {0, 100, 3, true},
                 {-5, 100, 1, true}};
    for (const auto& c : casos) {
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        EXPECT_EQ(LotesPosibles(escena), c.enLotes) << c.veces << " " << c.recu << " " << c.nsom;
    }
    // The windows light with the first light alone.
    VECES = 1, RECU = 1, NSOM = 1;
    escena.numLuces = 2;
    escena.luces[1] = Luz{{0, 0, 0}, 1.0f, 30.0f};
    EXPECT_FALSE(LotesPosibles(escena));
}

// A stop is seen after the pixel in hand, even with the window's other
// pixels searched already: the row's first pixel is added, and the generator
// is where that one pixel leaves it.
TEST_F(FilasEnLotes, UnaParadaDejaSoloElPixelEnCurso) {
    for (int cual : {0, 2}) {
        SCOPED_TRACE(cual);
        cual == 0 ? EscenaPropia(escena, 0) : EscenaAbierta();
        VECES = 1, RECU = 3, NSOM = 1;
        const int y = 420;
        Llenar();
        SembrarAleatorio(99);
        const Generador inicio = generador;
        corrida->control.detener = true;
        EmpezarPaseEnLotes(escena, porLotes);
        EXPECT_FALSE(FilaEnLotes(*corrida, y));
        corrida->control.detener = false;
        const Generador lotes = generador;
        generador = inicio;
        Punto color;
        if (MuestraDePixel(escena, 0, y, color)) SumarPunto(porPixel.Suma(0, y), color);
        std::string primera;
        EXPECT_EQ(Distintas(y, primera), 0) << "first at x = " << primera;
        EXPECT_EQ(lotes.estado, generador.estado);
        EXPECT_EQ(lotes.sorteos, generador.sorteos);
        EXPECT_GT(lotes.sorteos - inicio.sorteos, 2u);  // the pixel had a tree to shade
    }
}
