// The film's features, as both modes record them for one pass of the
// diffuse scene, and their taking nothing from the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "consola_render.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "un_pase_prueba.h"

namespace {

struct Rasgos : ::testing::Test {
    std::FILE* salida = std::tmpfile();
    int32_t totalGuardado = TOTAL, vecesGuardado = VECES, recuGuardado = RECU;
    Generador generadorGuardado = generador;
    Escena escena;

    void SetUp() override {
        consola = salida;
        EscenaPropia(escena, 1);
        VECES = 1, RECU = 1;
    }
    void TearDown() override {
        TerminarReparto();
        consola = stdout;
        std::fclose(salida);
        TOTAL = totalGuardado, VECES = vecesGuardado, RECU = recuGuardado;
        generador = generadorGuardado;
    }
    // One pass from seed 5, shared out to workers or not.
    std::unique_ptr<Pelicula> UnPase(bool repartido, bool rasgos) { return UnPaseDe(escena, 5, repartido, rasgos); }
};

// Matt walls give their own colour and normal; the top mirror sphere (k =
// 0.8), seen near its middle, gives a fifth of its own grey and four fifths
// of the grey ceiling it reflects there, and for the normal a fifth of its
// own (about +z) and four fifths of the ceiling's (-y). Both modes alike, and the
// sums of the colours are those of a pass without features.
TEST_F(Rasgos, CadaModoLosTomaDeSusArboles) {
    struct Caso {
        const char* que;
        int32_t x, y;
        Punto albedo, normal;
        float margen;
    } casos[] = {
        {"left wall", 20, 300, {0.8f, 0.2f, 0.2f}, {1, 0, 0}, 0.0f},
        {"right wall", 780, 300, {0.2f, 0.2f, 0.8f}, {-1, 0, 0}, 0.0f},
        {"floor", 400, 3, {0.8f, 0.8f, 0.8f}, {0, 1, 0}, 0.0f},
        {"top sphere", 400, 380, {0.8f, 0.8f, 0.8f}, {0, -0.79f, 0.2f}, 0.01f},
    };
    for (bool repartido : {false, true}) {
        SCOPED_TRACE(repartido ? "--threads" : "single");
        const auto con = UnPase(repartido, true), sin = UnPase(repartido, false);
        EXPECT_TRUE(std::memcmp(con->suma.datos.get(), sin->suma.datos.get(), con->Celdas() * sizeof(Punto)) == 0);
        EXPECT_EQ(sin->albedo.datos[sin->Celda(20, 300)].x, 0.0f) << "recorded unasked";
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.que);
            const Punto a = con->albedo.datos[con->Celda(c.x, c.y)], n = con->normal.datos[con->Celda(c.x, c.y)];
            EXPECT_NEAR(a.x, c.albedo.x, 1e-6f + c.margen);
            EXPECT_NEAR(a.y, c.albedo.y, 1e-6f + c.margen);
            EXPECT_NEAR(a.z, c.albedo.z, 1e-6f + c.margen);
            EXPECT_NEAR(n.x, c.normal.x, 1e-6f + 2 * c.margen);
            EXPECT_NEAR(n.y, c.normal.y, 1e-6f + 2 * c.margen);
            EXPECT_NEAR(n.z, c.normal.z, 1e-6f + 2 * c.margen);
        }
    }
}

}  // namespace
