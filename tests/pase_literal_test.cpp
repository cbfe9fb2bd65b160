// The program's pass against the renderer written the plain way: the same
// sums in every cell, to the bit, and the generator left at the same draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "escena_prueba.h"
#include "platform/consola.h"
#include "render/trazado.h"
#include "render_literal.h"

namespace {

Punto referencia[ANCHO][ALTO];

struct PaseLiteral : prueba_sombreado::EscenaPrueba {
    std::FILE* nada = std::fopen("/dev/null", "w");
    int32_t total = TOTAL;
    void SetUp() override {
        EscenaPrueba::SetUp();
        consola = nada;
    }
    void TearDown() override {
        consola = stdout;
        std::fclose(nada);
        TOTAL = total;
        std::memset(BufferA, 0, sizeof BufferA);
        EscenaPrueba::TearDown();
    }
};

int CeldasDistintas(std::string& primera) {
    int distintas = 0;
    for (int x = 0; x < ANCHO; ++x)
        for (int y = 0; y < ALTO; ++y)
            if (std::memcmp(&BufferA[x][y], &referencia[x][y], sizeof(Punto)) != 0 && distintas++ == 0) {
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
        if (c.escena != 0)
            IniciarObjetos();
        else
            IniciarObjetos2();
        VECES = c.veces, RECU = c.recu, NSOM = c.nsom;
        for (int x = 0; x < ANCHO; ++x)
            for (int y = 0; y < ALTO; ++y) BufferA[x][y] = referencia[x][y] = Punto{0.25f * (x % 3), 0.0f, 1e-3f * y};
        SembrarAleatorio(semilla++);
        const Generador inicio = generador;
        ASSERT_TRUE(RayTracing(BufferA));
        const Generador programa = generador;
        generador = inicio;
        literal::RayTracing(referencia);
        std::string primera;
        EXPECT_EQ(CeldasDistintas(primera), 0) << c.nombre << ": first at " << primera;
        EXPECT_EQ(programa.estado, generador.estado) << c.nombre;
        EXPECT_EQ(programa.sorteos, generador.sorteos) << c.nombre;
    }
}
