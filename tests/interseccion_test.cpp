/*
 * Checks the search for the nearest object along a ray, first through whole tables of objects and
 * then through the sphere and plane tests on their own. A ray is given as an origin and a target
 * point, and a search answers with a table index, or -1 for no hit. The fixture's table is filled
 * by Poner, after which searches can run at once; tests that edit escena.objetos directly call
 * PrepararEscena before searching again. Where a miss must leave the hit point alone, the point
 * starts at a sentinel value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/escena.h"
#include "scene/interseccion.h"
#include "tabla_prueba.h"

namespace {

const Material kMate = CrearMaterial({1, 1, 1}, 0, 0, 1);

// Exact comparison, without tolerance: the expected points are small whole numbers. 0 and -0 count
// as equal, and a NaN coordinate equals nothing.
bool Igual(Punto a, Punto b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A small table of objects of the test's own.
class Interseccion : public TablaPrueba {
protected:
    // The example scene: a plane behind two spheres on the -z axis.
    void EscenaEjemplo() {
        // The order fixes the indices the tests expect: 0 is the plane, met at z = -10, 1 the big
        // sphere, met at -10 + 2 = -8, and 2 the small one, met at -5 + 1 = -4. The nearest comes
        // last, so taking the first hit in the table would fail.
        Poner({CrearObjetoP(CrearPlano({0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kMate),
               CrearObjetoE(CrearEsfera({0, 0, -10}, 2), kMate),
               CrearObjetoE(CrearEsfera({0, 0, -5}, 1), kMate)});
    }
};

// No case has its real hit here, so finding it afterwards means nothing was written.
constexpr Punto kCentinela{123, 456, 789};

}  // namespace

TEST_F(Interseccion, EscenaDeEjemplo) {
    EscenaEjemplo();
    struct Caso {
        const char* nombre;
        Punto objetivo;
        // excluido is the index to skip, with -1 skipping none.
        int32_t excluido, esperado;
        Punto impacto;
    } casos[] = {
        {"nearest sphere", {0, 0, -1}, -1, 2, {0, 0, -4}},
        {"nearest excluded: the big sphere", {0, 0, -1}, 2, 1, {0, 0, -8}},
        {"excluding a farther object changes nothing", {0, 0, -1}, 1, 2, {0, 0, -4}},
        {"an index past the table excludes nothing", {0, 0, -1}, 99, 2, {0, 0, -4}},
        {"pointing away: nothing, hit point untouched", {0, 0, 1}, -1, -1, kCentinela},
        {"target beyond the hit counts the same", {0, 0, -50}, -1, 2, {0, 0, -4}},
    };
    for (const Caso& c : casos) {
        // Set anew for each case, so a hit left by the previous one cannot pass for this one's.
        Punto impacto = kCentinela;
        EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, c.objetivo, c.excluido), c.esperado) << c.nombre;
        EXPECT_TRUE(Igual(impacto, c.impacto)) << c.nombre;
    }
}

TEST_F(Interseccion, TablaVaciaNoTocaElImpacto) {
    EscenaEjemplo();
    // Emptied after being full, so anything kept from the three earlier objects would show up as a
    // hit.
    Poner({});
    Punto impacto = kCentinela;
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), -1);
    EXPECT_TRUE(Igual(impacto, kCentinela));
}

TEST_F(Interseccion, EmpateGuardaElIndiceMenor) {
    // Both are the plane z = -10, given by different points and with swapped directions, so their
    // normals are opposite but both lie at distance 10.
    Poner({CrearObjetoP(CrearPlano({0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kMate),
           CrearObjetoP(CrearPlano({5, 5, -10}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}), kMate)});
    Punto impacto;
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), 0);
    // Excluding the winner shows that the second plane is met too, so the result above was a real
    // tie.
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, 0), 1);
}

TEST_F(Interseccion, LimiteLejano) {
    // The target is one unit away, so distancia is the distance along the ray. Both values are
    // whole numbers a float holds exactly, which puts the limit between them without rounding.
    for (const auto& [distancia, esperado] : {std::pair{999999.0f, -1}, {999998.0f, 0}}) {
        Poner({CrearObjetoP(CrearPlano({0, 0, -distancia}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kMate)});
        Punto impacto;
        EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), esperado) << distancia;
    }
}

// The search reads each plane's normal from the prepared table: prepared
// again, a plane that changed is met as it is now, not as it was.
TEST_F(Interseccion, PlanoCambiadoSeMideDeNuevo) {
    Poner({CrearObjetoP(CrearPlano({0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kMate)});
    Punto impacto;
    // Without this first hit, the miss expected below would prove nothing.
    ASSERT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), 0);
    // The normal becomes (1,0,0) x (0,0,1) = (0,-1,0), at right angles to a ray along -z.
    escena.objetos[0].plano.dir2 = {0, 0, 1};  // now parallel to the ray
    PrepararEscena(escena);
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), -1);
    // (0,1,0) x (1,0,0) = (0,0,-1): the plane z = -10 again, facing the other way.
    escena.objetos[0].plano.dir1 = {0, 1, 0};
    escena.objetos[0].plano.dir2 = {1, 0, 0};
    PrepararEscena(escena);
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), 0);
}

TEST_F(Interseccion, TipoDesconocidoSeSalta) {
    EscenaEjemplo();
    // The nearest sphere loses its kind but keeps its place, so the search must pass over it and
    // answer with index 1, met at z = -8.
    escena.objetos[2].tipo = 7;
    PrepararEscena(escena);
    Punto impacto;
    EXPECT_EQ(Intersec(escena, impacto, {0, 0, 0}, {0, 0, -1}, -1), 1);
    EXPECT_TRUE(Igual(impacto, {0, 0, -8}));
}

TEST(IntersecEsfera, Casos) {
    const Punto c{0, 0, 0};
    struct Caso {
        const char* nombre;
        Punto origen, objetivo;
        float radio;
        bool hay;
        Punto impacto;
    } casos[] = {
        {"from the centre: leaves at the radius", c, {1, 0, 0}, 2, true, {2, 0, 0}},
        {"from the surface, pointing in: distance 0", {2, 0, 0}, {1, 0, 0}, 2, true, {2, 0, 0}},
        {"from the surface, pointing away: distance 0", {2, 0, 0}, {3, 0, 0}, 2, true, {2, 0, 0}},
        {"behind the origin", {5, 0, 0}, {6, 0, 0}, 2, false, kCentinela},
        {"missing it", {5, 5, 0}, {6, 5, 0}, 2, false, kCentinela},
        {"grazing ray counts", {-5, 2, 0}, {5, 2, 0}, 2, true, {0, 2, 0}},
        {"negative radius acts as positive", {-5, 0, 0}, {0, 0, 0}, -2, true, {-2, 0, 0}},
        {"origin equals target, inside: met at the origin", {1, 0, 0}, {1, 0, 0}, 2, true, {1, 0, 0}},
        {"origin equals target, outside: not met", {5, 0, 0}, {5, 0, 0}, 2, false, kCentinela},
    };
    for (const Caso& k : casos) {
        Punto impacto = kCentinela;
        // In the grazing case the ray along y = 2 passes the centre at exactly the radius, so it
        // touches at the single point (0,2,0).
        EXPECT_EQ(IntersecEsfera(impacto, k.origen, k.objetivo, c, k.radio), k.hay) << k.nombre;
        EXPECT_TRUE(Igual(impacto, k.impacto)) << k.nombre;
    }
}

TEST(IntersecPlano, Casos) {
    struct Caso {
        const char* nombre;
        Punto origen, objetivo, dir1, dir2;
        bool hay;
        Punto impacto;
    } casos[] = {
        {"from the front", {0, 0, 5}, {0, 0, 4}, {1, 0, 0}, {0, 1, 0}, true, {0, 0, 0}},
        {"from behind, just the same", {0, 0, -5}, {0, 0, -4}, {1, 0, 0}, {0, 1, 0}, true, {0, 0, 0}},
        {"other spanning directions, same plane", {1, 2, 5}, {1, 2, 4}, {2, 0, 0}, {1, 1, 0}, true, {1, 2, 0}},
        {"starting on the plane", {3, 0, 0}, {3, 0, -1}, {1, 0, 0}, {0, 1, 0}, false, kCentinela},
        {"pointing away", {0, 0, 5}, {0, 0, 6}, {1, 0, 0}, {0, 1, 0}, false, kCentinela},
        {"parallel ray", {0, 0, 5}, {1, 0, 5}, {1, 0, 0}, {0, 1, 0}, false, kCentinela},
        {"origin equals target", {0, 0, 5}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, false, kCentinela},
        {"parallel spanning directions", {0, 0, 5}, {0, 0, 4}, {1, 0, 0}, {2, 0, 0}, false, kCentinela},
    };
    for (const Caso& k : casos) {
        Punto impacto = kCentinela;
        // Each plane goes through the world origin. Unlike a sphere, a plane met at distance 0 is
        // no hit. The directions need not be unit or perpendicular: (2,0,0) x (1,1,0) = (0,0,2)
        // still gives the z = 0 plane, while (1,0,0) x (2,0,0) = 0 leaves no normal.
        EXPECT_EQ(IntersecPlano(impacto, k.origen, k.objetivo, {0, 0, 0}, k.dir1, k.dir2), k.hay) << k.nombre;
        EXPECT_TRUE(Igual(impacto, k.impacto)) << k.nombre;
    }
}

// Every ray from inside the closed box meets a wall: the scenes have no sky.
TEST(Caja, RayoDesdeDentroSiempreChoca) {
    Escena escena;
    EscenaPropia(escena, 1);
    const Punto dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 1, 1}};
    for (const Punto& d : dirs) {
        Punto impacto;
        // The direction is added to foco because the search takes a target point. Any index will
        // do, since only a miss breaks the rule.
        EXPECT_GE(Intersec(escena, impacto, escena.foco, SumaVectores(escena.foco, d), -1), 0);
    }
}
