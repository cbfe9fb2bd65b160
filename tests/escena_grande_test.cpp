// A scene file of thousands of spheres, read and rendered in both modes in
// this process, so that the Windows suite runs it on a Windows stack.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/arbol_acotados.h"
#include "scene/escena_fichero.h"
#include "scene/interseccion_tabla.h"

namespace {

constexpr int kLado = 32;  // spheres of a side of the grid: a thousand and more
constexpr int32_t kAncho = 128, kAlto = 96;

// A mirror floor, then a grid of small spheres at staggered depths, the
// last row's ends touching the next row's spheres.
std::string Miles() {
    std::string objetos =
        R"({"type": "plane", "point": [0, -300, 0], "dir1": [1, 0, 0], "dir2": [0, 0, 1], "normal": [0, 1, 0], "material": "espejo"})";
    char bola[200];
    for (int i = 0; i < kLado; ++i)
        for (int j = 0; j < kLado; ++j) {
            std::snprintf(bola, sizeof bola, R"(,{"type": "sphere", "center": [%d, %d, %d], "radius": %d, "material": "%s"})",
                          -300 + 9 * i, -250 + 8 * j, -1800 - (i * 37 + j * 53) % 400, 4 + (i + j) % 5,
                          (i + j) % 3 == 0 ? "espejo" : "gris");
            objetos += bola;
        }
    return R"({"width": 128, "height": 96, "camera": {"eye": [0, 0, 693], "corner": [-64, -48, 0]},
  "lights": [{"position": [0, 750, -900]}],
  "materials": {"gris": {"color": [0.7, 0.6, 0.5]}, "espejo": {"color": [0.9, 0.9, 0.9], "reflection": 0.5}},
  "objects": [)" + objetos + "]}";
}

using prueba_sombreado::escena;

class EscenaGrande : public prueba_sombreado::EscenaPrueba {
protected:
    void SetUp() override {
        EscenaPrueba::SetUp();
        consola = salida_;
        VECES = 1, RECU = 2;
        std::string error;
        const auto e = std::make_unique<EscenaFichero>();
        ASSERT_TRUE(LeerEscena(Miles(), "miles.json", *e, error)) << error;
        ASSERT_EQ(e->numObj, kLado * kLado + 1);
        AplicarEscena(*e, escena);
    }
    void TearDown() override {
        TOTAL = total_;
        consola = stdout;
        std::fclose(salida_);
        EscenaPrueba::TearDown();
    }
    // One pass: in the default mode without workers, else shared out to them.
    static std::unique_ptr<Pelicula> Pase(int32_t trabajadores) {
        SembrarAleatorio(5);
        TOTAL = 1;
        Pelicula pelicula;
        NuevaPelicula(pelicula, kAncho, kAlto);
        Corrida c;
        c.escena = &escena;
        c.pelicula = &pelicula;
        c.semilla = 5;
        if (trabajadores == 0) {
            EXPECT_TRUE(RayTracing(c));
        } else {
            EXPECT_EQ(IniciarReparto(trabajadores), trabajadores);
            EXPECT_TRUE(RayTracingRepartido(c, TOTAL));
            TerminarReparto();
        }
        Volcar(pelicula);
        return Copia(pelicula);
    }

private:
    std::FILE* salida_ = std::tmpfile();
    int32_t total_ = TOTAL;
};

bool Iguales(const Pelicula& a, const Pelicula& b) { return MismasSumas(a, b) && MismaImagen(a, b); }

}  // namespace

// The default mode's pass through the hierarchy is the very pass of the
// whole table searched plainly; the shared-out pass is the same with one
// worker and with four.
TEST_F(EscenaGrande, MilesDeEsferasEnAmbosModos) {
    ASSERT_TRUE(escena.tabla.conArboles);
    const auto arbol = Pase(0);
    const auto uno = Pase(1), cuatro = Pase(4);
    EXPECT_TRUE(Iguales(*uno, *cuatro)) << "four workers differ from one";
    escena.umbralArbol = MAX_OBJETOS;
    PrepararEscena(escena);
    ASSERT_FALSE(escena.tabla.conArboles);
    const auto llana = Pase(0);
    EXPECT_TRUE(Iguales(*arbol, *llana)) << "the hierarchy's pass is not the plain table's";
    // Not a picture of the floor alone.
    escena.objetos.resize(1);
    PrepararEscena(escena);
    EXPECT_FALSE(Iguales(*Pase(0), *llana));
}
