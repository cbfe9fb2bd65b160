/*
 * Checks the colour, random draws and rays that Sombrear spends on one surface point in small
 * scenes with a known answer. Expected colours come from Local, which rebuilds the direct shading
 * of a point, or from a replay that seeds the generator again and calls sombras, recupath and the
 * child Sombrear in the same order. The scene, the generator and the settings VECES, RECU and NSOM
 * are shared globals, so a test sets them before it shades. A replay matches only if it makes the
 * same draws in the same sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "escena_prueba.h"
#include "luz_prueba.h"
#include "scene/interseccion.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/rayos.h"
#include "shading/sombrear.h"

using namespace prueba_sombreado;
using namespace prueba_luz;

namespace {

constexpr Punto kNegro{0, 0, 0};
constexpr Punto kArriba{0, 1, 0}, kAbajo{0, -1, 0};
const Material kGris = Mate({0.8f, 0.8f, 0.8f});
// Three different channels, so a mix-up between them changes the result.
constexpr Punto kColor{0.8f, 0.6f, 0.4f};

// A floor (object 0) with the light 100 above P = (0, 0, 0) and the ray
// arriving from O at 45 degrees, so the reflected ray leaves at 45 degrees.
constexpr Punto kP{0, 0, 0}, kO{-100, 100, 0};

// The counters hold what one call added, not the running totals.
struct Coste {
    Punto color;
    uint64_t sorteos, rayos;
};

Coste Sombrea(int32_t objeto, int32_t nivel, Punto P, float peso, Punto O) {
    const uint64_t s = generador.sorteos, r = RayosTrazados;
    // The colour is stored first: the return line reads both counters again, and by then the call
    // must have finished.
    const Punto color = Sombrear(escena, objeto, nivel, P, peso, O);
    return {color, generador.sorteos - s, RayosTrazados - r};
}

// The local colour of a point of object i with shadow fraction s and indirect colour I.
Punto Local(int32_t i, Punto P, Punto N, float s, Punto I) {
    const Material& m = escena.objetos[i].material;
    // The product is formed in double and rounded once to float. Tests that compare bit for bit
    // depend on this exact order of operations.
    const float f = float(double(s) * AtenuacionLuz(escena.constantes, DistanciaVectores(P, escena.luces[0].posicion)));
    return Iluminacion(m.color1, P, escena.luces[0].posicion, N, 0.0f, m.brillo, f, I);
}

Punto Escalar(Punto c, double k) { return {float(k * c.x), float(k * c.y), float(k * c.z)}; }

// Relative to the size of the colour: a few float roundings.
void Parecidos(Punto real, Punto esperado) {
    // The tolerance scales with the expected colour: for kColor it is 1.8 × 1e-6, and for an
    // expected black it is 0, so black must match exactly.
    EsperarPunto(real, esperado, 1e-6 * (std::fabs(esperado.x) + std::fabs(esperado.y) + std::fabs(esperado.z)));
}

class Sombreado : public EscenaPrueba {
protected:
    // The floor, with a ceiling at 200 if the reflected ray is to meet something.
    static void Suelo(Material m, bool techo) {
        // The floor is object 0 and the ceiling, when present, object 1; tests rely on these
        // indices. The ray reflected at kP runs along (1, 1, 0) and meets the ceiling at (200,
        // 200, 0).
        if (techo)
            Poner({Horizontal(0, kArriba, m), Horizontal(200, kAbajo, kGris)});
        else
            Poner({Horizontal(0, kArriba, m)});
        escena.luces[0].posicion = {0, 100, 0};
        escena.foco = kO;
    }
    // The floor is fully lit (one sample or many), so its local colour is known without draws.
    static Punto LocalSuelo() { return Local(0, kP, kArriba, 1.0f, kNegro); }
};

}  // namespace

// Each row predicts colour, draws and rays together. One shaded point costs 3 draws and 1 ray for
// its shadow sample, and each secondary ray adds 1 ray even when the point it meets is refused by
// level or weight. For k = 0.1 and t = 0.4 at level 3 the local colour is scaled by 0.6 × 0.9 =
// 0.54, with three rays: shadow, reflected and refracted.
TEST_F(Sombreado, NivelYPesoDeParada) {
    struct {
        const char* porque;
        float k, t;
        int32_t nivel;
        float peso;
        double factor;  // of the local colour
        uint64_t sorteos, rayos;
    } casos[] = {
        {"level 4: black, nothing drawn or traced", 0.8f, 0, 4, 1.0f, 0.0, 0, 0},
        {"level 40: black", 0.8f, 0, 40, 1.0f, 0.0, 0, 0},
        {"level 3: shaded, its reflected ray returns black", 0.8f, 0, 3, 1.0f, 1 - 0.8, 3, 2},
        {"level 3, a mirror that is also transparent", 0.1f, 0.4f, 3, 1.0f, (1 - 0.4) * (1 - 0.1), 3, 3},
        {"weight 0.0101: shaded", 0.0f, 0, 0, 0.0101f, 1.0, 3, 1},
        {"weight 0.0101, mirror: its ray's weight 0.00808 stops", 0.8f, 0, 0, 0.0101f, 1 - 0.8, 3, 2},
        {"weight the float nearest 0.01, below 0.01: black", 0.0f, 0, 0, 0.01f, 0.0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Suelo(Mate(kColor, c.k, c.t), true);
        const Coste r = Sombrea(0, c.nivel, kP, c.peso, kO);
        // LocalSuelo reads the material from the scene, so it is right only after Suelo has placed
        // this case's floor.
        Parecidos(r.color, Escalar(LocalSuelo(), c.factor));
        EXPECT_EQ(r.sorteos, c.sorteos);
        EXPECT_EQ(r.rayos, c.rayos);
    }
    Suelo(Mate(kColor, 0.8f), true);
    // From level 2 the ceiling is shaded at level 3 and adds light; from level 3 it would be level
    // 4, which is black. The floor's own share is the same in both, so the strict comparison
    // isolates the reflection.
    const Punto nivel2 = Sombrear(escena, 0, 2, kP, 1.0f, kO);
    EXPECT_GT(nivel2.x, Sombrear(escena, 0, 3, kP, 1.0f, kO).x) << "at level 2 the reflected ray is shaded";
}

// The mirror blend is (1 - k) × local + k × reflected, and a ray that escapes counts as black.
// With k = 0.8 the red channel keeps only 0.2 of its local value.
TEST_F(Sombreado, PesosDelEspejo) {
    struct {
        const char* porque;
        float k;
        bool techo;
        double factor;
    } casos[] = {
        {"k = 0: exactly the local colour", 0.0f, true, 1.0},
        {"k = 0.8, the reflected ray escapes: 0.2 × local", 0.8f, false, 0.2},
        {"k = 1, the reflected ray escapes: black", 1.0f, false, 0.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Suelo(Mate(kColor, c.k), c.techo);
        Parecidos(Sombrear(escena, 0, 0, kP, 1.0f, kO), Escalar(LocalSuelo(), c.factor));
    }
    Suelo(Mate(kColor), true);
    const Coste mate = Sombrea(0, 0, kP, 1.0f, kO);
    // Equality to the bit, unlike the tolerance used in the loop above.
    EXPECT_TRUE(MismosBits(mate.color, LocalSuelo())) << "k = 0, t = 0: the local colour itself";
    EXPECT_EQ(mate.rayos, 1u) << "k = 0, t = 0: the shadow ray alone, no secondary ray";
}

TEST_F(Sombreado, ConKUnoSoloQuedaElColorReflejado) {
    Suelo(Mate(kColor, 1.0f), true);
    VECES = 1, RECU = 3;
    SembrarAleatorio(31);
    const Punto espejo = Sombrear(escena, 0, 0, kP, 1.0f, kO);

    SembrarAleatorio(31);  // the same draws: shadow, path, then the reflected branch
    // Both results are dropped: these two calls only advance the generator to where the reflected
    // branch starts. Without them the ceiling would be shaded with other draws.
    sombras(escena, kP, 0);
    recupath(escena, kP, kArriba, 0, RECU);
    Punto Q;
    // The last argument is the object the ray leaves, here the floor; -1 is used elsewhere for
    // rays that start at the eye.
    const int32_t j = Intersec(escena, Q, kP, Reflexion(kP, kArriba, kO), 0);
    ASSERT_EQ(j, 1);
    const Punto reflejado = Sombrear(escena, j, 1, Q, 1.0f, kP);
    EXPECT_GT(reflejado.x, 0.0f);
    // With k = 1 the blend is 0 × local + 1 × reflected, which loses no bits, so exact equality
    // can be asked for.
    EXPECT_TRUE(MismosBits(espejo, reflejado));
}

TEST_F(Sombreado, SinCaminosElColorEsDifusoMasBrillo) {
    Suelo(Mate(kColor, 0, 0, 4), false);
    // Off to one side, at a distance of √12500, about 111.8, so that the attenuation and both
    // angles enter the result.
    escena.luces[0].posicion = {30, 100, 40};
    NSOM = 3;
    const float f = AtenuacionLuz(escena.constantes, DistanciaVectores(kP, escena.luces[0].posicion));
    const float D = IluDifusa(kP, escena.luces[0].posicion, kArriba) * f;
    const double S = double(IluEspecular(kP, escena.luces[0].posicion, kArriba, 4)) * f;
    // Guards the test itself: with a negligible highlight the comparison below would pass even if
    // the term were dropped.
    ASSERT_GT(S, 1e-3);
    // The highlight S is added equally to the three channels, while the diffuse part is scaled by
    // the surface colour.
    const Punto esperado{float(D * kColor.x + S), float(D * kColor.y + S), float(D * kColor.z + S)};
    for (int32_t veces : {0, -1, -5}) {
        SCOPED_TRACE(testing::Message() << "VECES " << veces << ": no path, only the shadow draws");
        VECES = veces;
        const Coste r = Sombrea(0, 0, kP, 1.0f, kO);
        Parecidos(r.color, esperado);
        // Three draws per shadow sample, so 9 here; one path step would push the count above that.
        EXPECT_EQ(r.sorteos, 3u * NSOM);
        EXPECT_EQ(r.rayos, uint64_t(NSOM));
    }
}

// A glowing surface is seen by the ray that meets it, lit or not, and sends
// its glow along the paths that reach it.
TEST_F(Sombreado, LoQueBrillaSeVeYAlumbraLosCaminos) {
    constexpr Punto kBrillo{2.0f, 1.0f, 0.5f};
    Material brilla = Mate(kNegro);
    brilla.emision = kBrillo;
    // The light under the floor: the floor's own shading is black.
    Poner({Horizontal(0, kArriba, brilla)});
    escena.luces[0].posicion = {0, -100, 0};
    VECES = 0;
    EXPECT_TRUE(MismosBits(Sombrear(escena, 0, 0, kP, 1.0f, kO), kBrillo));

    // A matt floor under a black ceiling that glows: every path meets the
    // ceiling, which reflects nothing of the light and sends back its glow.
    Poner({Horizontal(0, kArriba, Mate(kColor)), Horizontal(200, kAbajo, brilla)});
    escena.luces[0].posicion = {0, 100, 0};
    VECES = 1, RECU = 1;
    SembrarAleatorio(9);
    // The indirect colour comes back without the colour of the floor it starts from; that factor
    // is applied later, when the point is lit. The ratios between channels are therefore those of
    // the glow alone, 0.5 and 0.25.
    const Punto I = recupath(escena, kP, kArriba, 0, RECU);
    // Also keeps the divisions below away from zero.
    ASSERT_GT(I.x, 0.0f);
    EXPECT_NEAR(I.y / I.x, kBrillo.y / kBrillo.x, 1e-6);
    EXPECT_NEAR(I.z / I.x, kBrillo.z / kBrillo.x, 1e-6);
    brilla.emision = kNegro;
    Poner({Horizontal(0, kArriba, Mate(kColor)), Horizontal(200, kAbajo, brilla)});
    // The same seed gives the same path as before, so the glow is the only thing that differs
    // between the two runs.
    SembrarAleatorio(9);
    EXPECT_TRUE(MismosBits(recupath(escena, kP, kArriba, 0, RECU), kNegro)) << "a black ceiling that does not glow sends nothing";
}

TEST_F(Sombreado, SinLuzDirectaQuedaSoloLaIndirecta) {
    // A sphere close under the light hides the floor point from the whole cube;
    // the ceiling is lit and sends its light down along the paths.
    Poner({Horizontal(0, kArriba, Mate(kColor)), Horizontal(200, kAbajo, kGris), Bola({0, 75, 0}, 20, kGris)});
    // Seen from the floor point, a ball of radius 20 at distance 75 covers a cone of about 15.5
    // degrees, which is some 27.7 wide to each side at the light's height.
    escena.luces[0].posicion = {0, 100, 0};
    VECES = 1, RECU = 2, NSOM = 2;
    SembrarAleatorio(5);
    const Punto color = Sombrear(escena, 0, 0, kP, 1.0f, kO);

    SembrarAleatorio(5);
    // Replays the shadow draws and confirms the setup: if some sample got through, direct light
    // would enter the colour and the product below would not hold.
    ASSERT_EQ(sombras(escena, kP, 0), 0.0f);
    const Punto I = recupath(escena, kP, kArriba, 0, RECU);
    ASSERT_GT(I.x, 0.0f);
    EXPECT_TRUE(MismosBits(color, Punto{I.x * kColor.x, I.y * kColor.y, I.z * kColor.z}))
        << "I × color1: no diffuse, no highlight";
}

// Rebuilds a whole shading step by hand. The branches are blended one after the other, giving (1 -
// t) × ((1 - k) × local + k × reflected) + t × refracted. For k = 0.1 and t = 0.4 that would weigh
// them 0.54, 0.06 and 0.4.
TEST_F(Sombreado, OrdenDeLosSorteos) {
    // The transparent mirror sphere of the mirrors scene: shadow draws, the
    // path, the reflected branch, then the refracted branch.
    EscenaPropia(escena, 0);
    VECES = 1, RECU = 3, NSOM = 2;
    const int32_t i = 8;
    Punto P;
    // Also fills P, the point shaded below, and stops the test if another object stands in front
    // of sphere 8.
    ASSERT_EQ(Intersec(escena, P, escena.foco, escena.objetos[i].esfera.centro, -1), i);
    const Material& m = escena.objetos[i].material;

    for (uint32_t semilla : {1u, 2u, 3u}) {
        SCOPED_TRACE(semilla);
        SembrarAleatorio(semilla);
        const Coste r = Sombrea(i, 0, P, 1.0f, escena.foco);

        SembrarAleatorio(semilla);
        const uint64_t antes = generador.sorteos;
        const float s = sombras(escena, P, i);
        const Punto N = VectorDirector(escena.objetos[i].esfera.centro, P);
        const Punto I = recupath(escena, P, N, i, RECU);
        Punto C = Local(i, P, N, s, I);
        Punto Q;
        int32_t j = Intersec(escena, Q, P, Reflexion(P, N, escena.foco), i);
        // The reflected point must be shaded completely before the refracted ray is searched: Q is
        // reused, and the draws of this branch come first. A ray that escapes gives black and
        // shades nothing.
        const Punto R = j >= 0 ? Sombrear(escena, j, 1, Q, 1.0f * m.reflexion, P) : kNegro;
        C = {float((1.0 - m.reflexion) * C.x + double(m.reflexion) * R.x),
             float((1.0 - m.reflexion) * C.y + double(m.reflexion) * R.y),
             float((1.0 - m.reflexion) * C.z + double(m.reflexion) * R.z)};
        j = Intersec(escena, Q, P, Refraccion(P, N, escena.foco), i);
        const Punto T = j >= 0 ? Sombrear(escena, j, 1, Q, 1.0f * m.refraccion, P) : kNegro;
        C = {float((1.0 - m.refraccion) * C.x + double(m.refraccion) * T.x),
             float((1.0 - m.refraccion) * C.y + double(m.refraccion) * T.y),
             float((1.0 - m.refraccion) * C.z + double(m.refraccion) * T.z)};
        // The colour shows that the draws went to the right branches; the count below shows that
        // none were added or left out.
        Parecidos(r.color, C);
        EXPECT_EQ(r.sorteos, generador.sorteos - antes);
    }
}

TEST_F(Sombreado, EnLasEscenasPropiasNingunCanalEsNegativoNiInfinito) {
    VECES = 1, RECU = 3;
    for (int cual = 0; cual < 2; ++cual) {
        SCOPED_TRACE(cual == 0 ? "mirrors scene" : "diffuse scene");
        EscenaPropia(escena, cual);
        // Seeded once per scene, so the draws run on from pixel to pixel and a failing pixel
        // depends on those before it.
        SembrarAleatorio(3);
        // Every 20th pixel each way: 30 rows of 40, or 1200 points per scene.
        for (int y = 0; y < 600; y += 20) {
            for (int x = 0; x < 800; x += 20) {
                Punto P;
                const int32_t i = Intersec(escena, P, escena.foco, {escena.esquina.x + x, escena.esquina.y + y, escena.esquina.z}, -1);
                // Each sampled ray has to meet something; this also keeps -1 from being used as an
                // object index below.
                ASSERT_GE(i, 0);
                const Punto c = Sombrear(escena, i, 0, P, 1.0f, escena.foco);
                ASSERT_TRUE(Finito(c)) << x << ", " << y;
                ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.z >= 0) << x << ", " << y;
            }
        }
    }
}

TEST_F(Sombreado, LosCasosDegeneradosDanColoresFinitos) {
    // A vector for which the cosine of the eye direction and -N rounds past 1.
    const Punto v{0x1.df7ff8p-1f, 0x1.36061p-1f, -0x1.7e1b78p-2f};
    // With the eye at the origin, a point at -v sees it exactly along v, which is also the wall's
    // normal. A cosine above 1 makes 1 - c² negative, and the square root of that is not a number.
    const Punto Pv{-v.x, -v.y, -v.z};
    // Both reflecting and transparent, so the degenerate input also reaches the secondary
    // directions.
    const Material vidrio = Mate(kColor, 0.3f, 0.5f);
    const Objeto fondo = Frontal(-500, {0, 0, 1}, kGris);
    struct {
        const char* porque;
        Objeto objeto;
        Punto luz, foco, P, O;
    } casos[] = {
        {"the point at the light", Horizontal(0, kArriba, vidrio), {0, 0, 0}, {0, 50, 50}, {0, 0, 0}, {0, 50, 50}},
        {"light straight along -z: zero half-way vector", Frontal(0, {0, 0, -1}, vidrio), {0, 0, -100}, {0, 0, 50},
         {0, 0, 0}, {0, 0, 50}},
        {"eye in the plane of a transparent wall (c = 0)",
         Superficie({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, vidrio), {100, 0, 0}, {0, 0, 100}, {0, 0, 0}, {0, 0, 100}},
        {"hit point at the eye", Horizontal(0, kArriba, vidrio), {0, 100, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"ray origin at the hit point", Horizontal(0, kArriba, vidrio), {0, 100, 0}, {0, 50, 50}, {0, 0, 0}, {0, 0, 0}},
        {"cosine rounded past 1", Superficie(Pv, {1, 0, 0}, {0, 1, 0}, v, vidrio), {0, 100, 0}, {0, 0, 0}, Pv, {0, 0, 0}},
        {"sphere of radius 0 at its centre", Bola({0, 0, 0}, 0, vidrio), {0, 100, 0}, {0, 0, 50}, {0, 0, 0}, {0, 0, 50}},
        {"negative exponent, no highlight: infinite, caught", Horizontal(0, kArriba, Mate(kColor, 0, 0, -2)),
         {0, -100, 0}, {0, 50, 50}, {0, 0, 0}, {0, 50, 50}},
    };
    for (int32_t veces : {0, 1}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.porque << ", VECES " << veces);
            // The object under test goes first because index 0 is the one shaded. The three planes
            // around it give secondary rays and paths something to meet, so that bad directions
            // can spread into further shading.
            Poner({c.objeto, fondo, Horizontal(-1000, kArriba, kGris), Horizontal(1000, kAbajo, kGris)});
            escena.luces[0].posicion = c.luz, escena.foco = c.foco;
            VECES = veces, RECU = 3, NSOM = 2;
            SembrarAleatorio(9);
            EXPECT_TRUE(Finito(Sombrear(escena, 0, 0, c.P, 1.0f, c.O)));
        }
    }
}

TEST_F(Sombreado, OtraClaseDeObjetoEsNegra) {
    Objeto raro = Horizontal(0, kArriba, Mate(kColor, 0.5f));
    // Any value that is no known kind will do. The surface is lit and half mirror, so black cannot
    // come from the light or the material.
    raro.tipo = 7;
    Poner({raro});
    escena.luces[0].posicion = {0, 100, 0};
    VECES = 1;
    const Coste r = Sombrea(0, 0, kP, 1.0f, kO);
    EXPECT_TRUE(MismosBits(r.color, kNegro));
    EXPECT_EQ(r.sorteos, 0u);
}

TEST_F(Sombreado, UnRECUEnormeSeCortaEnElLimite) {
    EscenaPropia(escena, 1);
    VECES = 1;
    Punto P;
    const int32_t i = Intersec(escena, P, escena.foco, escena.objetos[6].esfera.centro, -1);
    ASSERT_EQ(i, 6);
    // The first run sits exactly at the bound and serves as reference; the second, from the same
    // seed, must give the same bits and use as many draws.
    RECU = PROFUNDIDAD_MAXIMA;
    SembrarAleatorio(12);
    const Coste limite = Sombrea(i, 0, P, 1.0f, escena.foco);
    RECU = 2'000'000'000;
    SembrarAleatorio(12);
    const Coste enorme = Sombrea(i, 0, P, 1.0f, escena.foco);
    EXPECT_TRUE(MismosBits(enorme.color, limite.color));
    EXPECT_EQ(enorme.sorteos, limite.sorteos);
    // A point costs 3 shadow draws plus 3 for each path step. With a bound of 10, for example,
    // every point would take 33, and the total would be a multiple of 33.
    EXPECT_EQ(enorme.sorteos % (3u + 3u * PROFUNDIDAD_MAXIMA), 0u) << "whole shading points, each at the bound";
    EXPECT_TRUE(Finito(enorme.color));
}

// A plane's unit normal is kept between calls: rewriting the stored normal,
// to the same direction in other bits, a tilt, a zero or back again, must be
// seen by the very next shaded point.
TEST_F(Sombreado, LaNormalDeUnPlanoSigueALaGuardada) {
    Suelo(Mate(kColor, 0, 0, 4), false);
    escena.luces[0].posicion = {30, 100, 40};
    // The plain normal returns after a tilt, after a zero and after 1e-30, so a stale value from
    // any of them would show. -0.0f equals 0 in a comparison but has other bits, and the square of
    // 1e-30 underflows to zero in float.
    const Punto normales[] = {{0, 1, 0}, {0, 2, 0},    {0.6f, 0.8f, 0}, {0, 1, 0},   {-0.0f, 1, 0},
                              {0, 0, 0}, {0, 1, 0},    {0.1f, 3, -0.2f}, {0, 1e-30f, 0}, {0, 1, 0}};
    for (const Punto& normal : normales) {
        SCOPED_TRACE(testing::Message() << normal.x << " " << normal.y << " " << normal.z);
        // Written straight into the scene with no new preparation, so the shading itself has to
        // notice the change.
        escena.objetos[0].plano.normal = normal;
        const Punto esperado = Local(0, kP, NormalizarVector(normal), 1.0f, kNegro);
        EXPECT_TRUE(MismosBits(Sombrear(escena, 0, 0, kP, 1.0f, kO), esperado));
    }
}
