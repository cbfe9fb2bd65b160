/*
 * Pins the two built-in scenes and the start values of the global settings, number by number. Each
 * scene test calls its Iniciar function, which fills the global table objetos, and EsperarEscena
 * then compares that table with literal walls and balls. The position in the table counts: planes
 * at 0 to 5, spheres at 6 to 8. As these globals outlive a test, the mirrors test loads the
 * diffuse scene again when it ends.
 */
#include <gtest/gtest.h>

#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

// Exact comparison, with no tolerance: the scene values are expected to be stored as given. -0
// equals 0 here, and a NaN equals nothing.
bool Igual(Punto a, Punto b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// No refraction or shininess: EsperarEscena requires 0 and 128 of every wall.
struct Pared {
    Punto punto, dir1, dir2, normal, color;
    float reflexion;
};
struct Bola {
    Punto centro;
    float radio;
    Punto color;
    float reflexion, refraccion, brillo;
};

// Reads the global table, so the scene must be loaded first. Failures don't stop it, and the trace
// names the index in objetos.
void EsperarEscena(const Pared (&paredes)[6], const Bola (&bolas)[3]) {
    for (int i = 0; i < 6; ++i) {
        const Objeto& o = objetos[i];
        const Pared& p = paredes[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(o.tipo, TIPO_PLANO);
        EXPECT_TRUE(Igual(o.plano.punto, p.punto));
        EXPECT_TRUE(Igual(o.plano.dir1, p.dir1));
        EXPECT_TRUE(Igual(o.plano.dir2, p.dir2));
        EXPECT_TRUE(Igual(o.plano.normal, p.normal));
        EXPECT_TRUE(Igual(o.material.color1, p.color));
        EXPECT_EQ(o.material.reflexion, p.reflexion);
        EXPECT_EQ(o.material.refraccion, 0.0f);
        EXPECT_EQ(o.material.brillo, 128.0f);
    }
    for (int i = 0; i < 3; ++i) {
        const Objeto& o = objetos[6 + i];
        const Bola& b = bolas[i];
        SCOPED_TRACE(6 + i);
        EXPECT_EQ(o.tipo, TIPO_ESFERA);
        EXPECT_TRUE(Igual(o.esfera.centro, b.centro));
        EXPECT_EQ(o.esfera.radio, b.radio);
        EXPECT_TRUE(Igual(o.material.color1, b.color));
        EXPECT_EQ(o.material.reflexion, b.reflexion);
        EXPECT_EQ(o.material.refraccion, b.refraccion);
        EXPECT_EQ(o.material.brillo, b.brillo);
    }
    // color1 was checked against the tables above, so equality with it settles the other two
    // colours.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Igual(objetos[i].material.color1, objetos[i].material.color2)) << i;
        EXPECT_TRUE(Igual(objetos[i].material.color1, objetos[i].material.color3)) << i;
    }
}

}  // namespace

// Loads no scene itself, so it holds only while no earlier test has changed these globals; it is
// therefore defined first in its suite.
TEST(Escena, ValoresAlArrancar) {
    EXPECT_EQ(RECU, 1);
    EXPECT_EQ(VECES, 1);
    EXPECT_EQ(NSOM, 1);
    EXPECT_EQ(ESCENA, 1);
    EXPECT_EQ(numObj, 9);
    EXPECT_TRUE(Igual(Esquina, {-400, -300, 0}));
}

TEST(Escena, Difusa) {
    IniciarObjetos();
    EXPECT_TRUE(Igual(Foco, {0, 0, 693}));
    EXPECT_TRUE(Igual(LuzPos, {0, 750, -2250}));
    const Punto g{0.8f, 0.8f, 0.8f};
    // Normals are stated, not derived from the directions: the first two walls share dir1 and dir2
    // but face opposite ways, both into the room.
    const Pared paredes[6] = {
        {{0, 0, -2950}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, g, 0},
        {{0, 0, 2950}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}, 0},
        {{-1000, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0.8f, 0.2f, 0.2f}, 0},
        {{1000, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0.2f, 0.2f, 0.8f}, 0},
        {{0, 1000, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, g, 0},
        {{0, -1000, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, g, 0},
    };
    // The second ball rests on the floor, -600 - 400 = -1000; the third, of radius 300, ends at
    // -900, above it.
    const Bola bolas[3] = {
        {{0, 300, -2450}, 400, g, 0.8f, 0, 128},
        {{-600, -600, -2500}, 400, g, 0.8f, 0, 128},
        {{300, -600, -1800}, 300, g, 0.8f, 0, 128},
    };
    EsperarEscena(paredes, bolas);
}

TEST(Escena, Espejos) {
    IniciarObjetos2();
    EXPECT_TRUE(Igual(Foco, {0, 0, 500}));
    EXPECT_TRUE(Igual(LuzPos, {650, 650, -650}));
    const Punto w{1, 1, 1};
    const Pared paredes[6] = {
        {{0, 0, -2500}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, w, 0.2f},
        {{0, 0, 2500}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0.6f, 0.2f}, 0.2f},
        {{-1000, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {1, 0.4f, 0.4f}, 0.2f},
        {{1000, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0.4f, 0.4f, 1}, 0.2f},
        {{0, 1000, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, w, 0.2f},
        {{0, -1000, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, w, 0.2f},
    };
    const Bola bolas[3] = {
        {{-600, -600, -1350}, 400, w, 0.4f, 0, 64},
        {{600, -600, -1850}, 400, w, 0.4f, 0, 64},
        {{-600, 600, -1850}, 400, w, 0.1f, 0.4f, 128},
    };
    EsperarEscena(paredes, bolas);
    // Reached even after mismatches, since the checks are EXPECT, so later tests find the diffuse
    // scene.
    IniciarObjetos();
}

TEST(Escena, ConstructoresGuardanLoDado) {
    const Material m = CrearMaterial({0.1f, 0.2f, 0.3f}, 0.4f, 0.5f, 7);
    EXPECT_TRUE(Igual(m.color2, {0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(Igual(m.color3, {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(m.reflexion, 0.4f);
    EXPECT_EQ(m.refraccion, 0.5f);
    EXPECT_EQ(m.brillo, 7.0f);
    // A negative radius is kept as it is: the constructor neither rejects it nor changes its sign.
    const Objeto e = CrearObjetoE(CrearEsfera({1, 2, 3}, -4), m);
    EXPECT_EQ(e.tipo, TIPO_ESFERA);
    EXPECT_EQ(e.esfera.radio, -4.0f);
    const Objeto p = CrearObjetoP(CrearPlano({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}), m);
    EXPECT_EQ(p.tipo, TIPO_PLANO);
    EXPECT_TRUE(Igual(p.plano.dir2, {0, 0, 1}));
}
