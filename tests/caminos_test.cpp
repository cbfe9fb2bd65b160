/*
 * Checks the light paths of the diffuse render: their attenuation, cosines and jittered
 * directions, what a path costs in draws and rays, and its colour against a recursive reference.
 * The tests share the scene escena, the global VECES and the running counters generador.sorteos
 * and RayosTrazados, so a cost is measured as a difference. Colours are compared bit for bit,
 * which works because both sides are seeded alike and take their draws in the same order. Some
 * paths run on a thread with a chosen stack size, large for the recursion and small for the
 * iteration.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <cstdint>

#include "escena_prueba.h"
#include "scene/interseccion.h"
#include "shading/caminos.h"
#include "shading/rayos.h"

using namespace prueba_sombreado;

namespace {

constexpr Punto kNegro{0, 0, 0};
const Material kGris = Mate({0.8f, 0.8f, 0.8f});

// The path as a plain recursion, step by step: the reference the
// iterative chain must match bit for bit.
Punto CaminoReferencia(Punto P, Punto N, int32_t obj, int32_t depth) {
    // Three named draws fix the order x, y, z. Written as arguments of one call, their order would
    // be up to the compiler and the bits could differ.
    const double u = AleatorioUnidad();
    const double v = AleatorioUnidad();
    const double w = AleatorioUnidad();
    const Punto J{float(N.x + (u - 0.5)), float(N.y + (v - 0.5)), float(N.z + (w - 0.5))};
    // Intersec takes a start and a second point the ray goes through, so the direction is added to
    // P. The last argument keeps the ray from hitting the object it leaves.
    const Punto T = SumaVectores(P, NormalizarVector(J));
    Punto H;
    const int32_t index = Intersec(escena, H, P, T, obj);
    if (index == -1) return kNegro;
    const Objeto& o = escena.objetos[index];
    const Punto C = o.material.color2;
    const Punto N2 = o.tipo == TIPO_ESFERA ? NormalizarVector(RestaVectores(H, o.esfera.centro))
                                           : NormalizarVector(o.plano.normal);
    Punto H2;
    // From the light towards H with no object left out: H is lit when the first thing met is the
    // object H lies on.
    const int32_t index2 = Intersec(escena, H2, escena.luces[0].posicion, H, -1);
    const float c1 = Ilu(N2, VectorDirector(escena.luces[0].posicion, H));
    const float d1 = DistanciaVectores(H, escena.luces[0].posicion);
    const float d2 = DistanciaVectores(H, P);
    const float c2 = Ilu(N2, VectorDirector(P, H));
    Punto E = kNegro;
    if (index2 == index) {
        const float k2 = 0.0000001f;
        // The first factor is widened, so the whole product is done in double and rounded to float
        // once. Rounding at each step could change the last bit.
        const float F = float(double(Atenuacion(d1, 1, 0, k2)) * c1 * c2 * Atenuacion(d2, 1, 0, k2));
        E = {C.x * F, C.y * F, C.z * F};
    }
    // The deeper light is averaged over VECES branches and added without being scaled by this
    // surface's colour. Each branch is followed to its end before the next starts, which sets the
    // order of the draws.
    if (depth - 1 > 0) {
        const float inv = float(1.0 / VECES);
        Punto S = kNegro;
        for (int32_t k = 0; k < VECES; ++k) S = SumaVectores(S, CaminoReferencia(H, N2, index, depth - 1));
        return {S.x * inv + E.x, S.y * inv + E.y, S.z * inv + E.z};
    }
    return E;
}

// Runs f on a thread of its own with a stack of the given size.
template <class F>
void EnPila(size_t bytes, F& f) {
    // The ASSERT macros return from this function alone, so a caller goes on after a failure here.
    pthread_attr_t atributos;
    ASSERT_EQ(pthread_attr_init(&atributos), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&atributos, bytes), 0);
    pthread_t hilo;
    auto correr = [](void* p) -> void* {
        (*static_cast<F*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&hilo, &atributos, correr, &f), 0);
    // The thread works on f and on what f captures by reference, both living in the caller.
    // Joining here keeps them alive while they are used and lets the caller read the results.
    pthread_join(hilo, nullptr);
    pthread_attr_destroy(&atributos);
}

struct Inicio {
    const char* donde;
    Punto P, N;
    int32_t objeto;
};

// Starting points in the built-in box, where every path ray hits a wall or a sphere.
const Inicio kEnLaCaja[] = {
    {"diffuse scene, floor", {0, -1000, -1000}, {0, 1, 0}, 5},
    {"diffuse scene, top of sphere 6", {0, 700, -2450}, {0, 1, 0}, 6},
};

// Tests change the global VECES, so each one starts again from 1, where a path is a single chain
// without branches.
class Caminos : public EscenaPrueba {
protected:
    void SetUp() override {
        EscenaPrueba::SetUp();
        EscenaPropia(escena, 1);
        VECES = 1;
    }
    static constexpr Punto P{0, -1000, -1000}, N{0, 1, 0};
    static constexpr int32_t kSuelo = 5;
};

// What one path call costs and returns.
struct Medida {
    Punto color;
    uint64_t sorteos, rayos;
};

// Draws and rays spent are the counters' growth across the one call, so nothing has to be reset
// first.
Medida Medir(Punto P, Punto N, int32_t objeto, int32_t depth) {
    const uint64_t s = generador.sorteos, r = RayosTrazados;
    const Punto color = path(escena, P, N, objeto, depth);
    return {color, generador.sorteos - s, RayosTrazados - r};
}

}  // namespace

// The expected values follow 1 / (1 + 1e-7 d²): at 2000, d² is 4e6 and the result 1 / 1.4; at
// 3162.28 the added term reaches 1 and the light is halved.
TEST(AtenuacionCamino, ValoresConocidos) {
    struct {
        float d;
        double esperado;
    } casos[] = {{0, 1.0}, {1000, 1 / 1.1}, {2000, 1 / 1.4}, {3162.28f, 0.5}, {10000, 1 / 11.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.d);
        EXPECT_NEAR(AtenuacionLuz(escena.constantes, c.d), c.esperado, 1e-6);
    }
}

// Both legs attenuate: 1000 each way gives 1 / 1.1 twice, hence 1 / 1.21. Two cosines of 1/2 leave
// a quarter of 0.8, hence 0.2 / 1.21.
TEST(TerminoPropio, AtenuacionesYCosenos) {
    struct {
        const char* porque;
        float d1, c1, c2, d2;
        double esperado;  // for color2 0.8
    } casos[] = {
        {"1000 from the light and the start, both cosines 1", 1000, 1, 1, 1000, 0.8 / 1.21},
        {"light behind the hit", 1000, 0, 1, 1000, 0.0},
        {"start behind the hit", 1000, 1, 0, 1000, 0.0},
        {"both cosines 1/2", 1000, 0.5f, 0.5f, 1000, 0.2 / 1.21},
        {"at distance 0", 0, 1, 1, 0, 0.8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_NEAR(0.8f * FactorCamino(escena.constantes, c.d1, c.c1, c.c2, c.d2), c.esperado, 1e-6);
    }
    EXPECT_NEAR(0.8f * FactorCamino(escena.constantes, 1000, 1, 1, 1000), 0.661157, 1e-6);
}

// The jitter is at most 0.5 per axis, so its length is at most √3/2 beside a normal of length 1.
// The sine of the angle between them cannot pass √3/2, which is 60 degrees, or a cosine of 0.5.
TEST(DireccionCamino, NuncaMasDeSesentaGradosDeLaNormal) {
    const Punto normales[] = {{0, 1, 0}, {0, 0, -1}, NormalizarVector({1, 1, 1}), NormalizarVector({-0.3f, 0.2f, 0.9f})};
    SembrarAleatorio(99);
    for (const Punto& N : normales) {
        for (int esquina = 0; esquina < 8; ++esquina) {  // the jitter's extremes
            // The bits of esquina pick 0 or 1 for each draw. Corner 5 gives 1, 0, 1, a jitter of
            // (0.5, -0.5, 0.5); on the normal (0, 1, 0) that makes (0.5, 0.5, 0.5) and a cosine of
            // 0.577.
            const Punto D = DireccionCamino(N, esquina & 1, (esquina >> 1) & 1, (esquina >> 2) & 1);
            EXPECT_GE(Dot(D, N), 0.5f - 1e-6f);
        }
        for (int k = 0; k < 20000; ++k) {
            const double u = AleatorioUnidad(), v = AleatorioUnidad(), w = AleatorioUnidad();
            const Punto D = DireccionCamino(N, u, v, w);
            ASSERT_GE(Dot(D, N), 0.5f - 1e-6f);
            ASSERT_NEAR(ModuloVector(D), 1.0f, 1e-6f);
        }
    }
}

TEST_F(Caminos, SegmentosRayosYSorteosPorProfundidad) {
    struct {
        int32_t veces, depth;
        uint64_t segmentos;
    } casos[] = {
        {1, -5, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 10, 10}, {1, 500, 500},
        {2, 1, 1}, {2, 2, 3}, {2, 3, 7}, {3, 3, 13}, {2, 5, 31},  // 1 + v + ... + v^(d-1)
    };
    SembrarAleatorio(4);
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "VECES " << c.veces << ", depth " << c.depth);
        VECES = c.veces;
        const Medida m = Medir(P, N, kSuelo, c.depth);
        // A segment takes three draws for its direction and two rays, the path's and the light's.
        // The counts need the closed box, since a ray that escaped would end its branch early.
        // VECES 2 at depth 5 has 1 + 2 + 4 + 8 + 16 = 31 segments, so 93 draws and 62 rays.
        EXPECT_EQ(m.sorteos, 3 * c.segmentos);
        EXPECT_EQ(m.rayos, 2 * c.segmentos);
    }
}

// With nothing hit there is no point to light, so the light's ray is never traced and the
// remaining depth does not matter.
TEST_F(Caminos, UnRayoQueEscapaDaNegroTrasUnaPruebaYTresSorteos) {
    Poner({Horizontal(0, {0, 1, 0}, kGris)});  // the only object is the one the path leaves
    for (int32_t depth : {1, 5, 10000}) {
        SCOPED_TRACE(depth);
        const Medida m = Medir({0, 0, 0}, {0, 1, 0}, 0, depth);
        EXPECT_TRUE(MismosBits(m.color, kNegro));
        EXPECT_EQ(m.sorteos, 3u);
        EXPECT_EQ(m.rayos, 1u);
    }
}

// With a first segment that adds nothing of its own, a two-segment path is
// exactly its second segment.
class PrimerSegmentoNegro : public Caminos {
protected:
    void Comprobar(Punto P0, Punto N0, int32_t obj0) {
        for (uint32_t semilla : {1u, 2u, 3u}) {
            SCOPED_TRACE(semilla);
            SembrarAleatorio(semilla);
            const Punto dos = path(escena, P0, N0, obj0, 2);

            SembrarAleatorio(semilla);
            EXPECT_TRUE(MismosBits(path(escena, P0, N0, obj0, 1), kNegro)) << "the first segment's own term";

            SembrarAleatorio(semilla);  // replay the first segment to find where it hit
            const double u = AleatorioUnidad(), v = AleatorioUnidad(), w = AleatorioUnidad();
            Punto H;
            const int32_t j = Intersec(escena, H, P0, SumaVectores(P0, DireccionCamino(N0, u, v, w)), obj0);
            // Stops here on any other hit, since j indexes the objects just below and -1 means no
            // hit.
            ASSERT_EQ(j, 1) << "the first segment meets the upper plane";
            // Not seeded again on purpose: the replay used the first three draws, so this path
            // takes the fourth to sixth, the ones the second segment of dos used.
            const Punto segundo = path(escena, H, NormalizarVector(escena.objetos[j].plano.normal), j, 1);
            EXPECT_GT(segundo.x, 0.0f) << "the second segment is lit";
            EXPECT_TRUE(MismosBits(dos, segundo));
        }
    }
};

// The sphere, 2 from the light with radius 1.99, casts a shadow about 498 wide in radius on the
// upper plane. A first segment leaves x = 150 at 60 degrees or less, so it lands within 174 of
// there, at most 324 from the axis. Starting that far to the side also makes it miss the sphere.
TEST_F(PrimerSegmentoNegro, UnImpactoEnSombraPasaLaLuzMasProfunda) {
    // Two facing planes with the light between them; a small sphere just above
    // the light shadows the upper plane wherever the first segment can reach it.
    Poner({Frontal(0, {0, 0, 1}, kGris), Frontal(100, {0, 0, -1}, kGris), Bola({0, 0, 52}, 1.99f, kGris)});
    escena.luces[0].posicion = {0, 0, 50};
    Comprobar({150, 0, 0}, {0, 0, 1}, 0);
}

TEST_F(PrimerSegmentoNegro, UnColorNegroPasaLaLuzMasProfunda) {
    // The upper plane is lit but its color2 is black.
    Poner({Frontal(0, {0, 0, 1}, kGris), Frontal(100, {0, 0, -1}, Mate({0, 0, 0}))});
    escena.luces[0].posicion = {0, 0, 50};
    Comprobar({0, 0, 0}, {0, 0, 1}, 0);
}

TEST_F(Caminos, RecupathPromediaVecesCaminos) {
    SembrarAleatorio(8);
    const Punto uno = path(escena, P, N, kSuelo, 3);
    SembrarAleatorio(8);
    EXPECT_TRUE(MismosBits(recupath(escena, P, N, kSuelo, 3), uno)) << "VECES 1: the one path itself";

    // One seeding serves both paths, b carrying on where a stopped. The sum starts from black and
    // adds in the same order, as float addition depends on it.
    VECES = 2;
    SembrarAleatorio(8);
    const Punto media = recupath(escena, P, N, kSuelo, 3);
    SembrarAleatorio(8);
    const Punto a = path(escena, P, N, kSuelo, 3);
    const Punto b = path(escena, P, N, kSuelo, 3);
    const Punto s = SumaVectores(SumaVectores(kNegro, a), b);
    EXPECT_TRUE(MismosBits(media, Punto{s.x * 0.5f, s.y * 0.5f, s.z * 0.5f})) << "VECES 2: the mean of two paths";

    // Unlike path, which still traces its first segment when VECES is 0 or negative.
    for (int32_t veces : {0, -1, -7}) {
        SCOPED_TRACE(testing::Message() << "VECES " << veces << ": black, nothing drawn or traced");
        VECES = veces;
        const uint64_t sorteos = generador.sorteos, rayos = RayosTrazados;
        EXPECT_TRUE(MismosBits(recupath(escena, P, N, kSuelo, 3), kNegro));
        EXPECT_EQ(generador.sorteos, sorteos);
        EXPECT_EQ(RayosTrazados, rayos);
    }
}

TEST_F(Caminos, IgualQueLaRecursionBitABit) {
    struct {
        int32_t veces, depth;
    } casos[] = {{1, -3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 50}, {1, 2000}, {1, PROFUNDIDAD_MAXIMA},
                 {2, 2}, {2, 6}, {3, 4}, {0, 5}, {-2, 5}};
    for (int cual = 0; cual < 2; ++cual) {
        EscenaPropia(escena, 1 - cual);
        for (const Inicio& inicio : kEnLaCaja) {
            for (const auto& c : casos) {
                SCOPED_TRACE(testing::Message() << "scene " << cual << ", " << inicio.donde << ", VECES "
                                                << c.veces << ", depth " << c.depth);
                VECES = c.veces;
                SembrarAleatorio(17);
                uint64_t antes = generador.sorteos;
                const Punto real = path(escena, inicio.P, inicio.N, inicio.objeto, c.depth);
                const uint64_t sorteos = generador.sorteos - antes;
                // With VECES 0 or negative the reference would add 0 × (1/0) or
                // nothing; the path ends with its own term, as a one-segment path.
                const int32_t depth = c.veces <= 0 ? 1 : c.depth;
                Punto referencia{};
                SembrarAleatorio(17);
                antes = generador.sorteos;
                auto trazar = [&] { referencia = CaminoReferencia(inicio.P, inicio.N, inicio.objeto, depth); };
                // 256 MiB leaves about 26 kB for each of 10,000 nested calls.
                EnPila(256u << 20, trazar);
                EXPECT_EQ(generador.sorteos - antes, sorteos) << "same draws";
                EXPECT_TRUE(MismosBits(real, referencia));
                // Two black colours would match without proving anything.
                EXPECT_GT(real.x + real.y + real.z, 0.0f) << "light reaches the start";
            }
        }
    }
}

TEST_F(Caminos, UnaProfundidadEnormeSeCortaEnElLimite) {
    SembrarAleatorio(23);
    const Medida limite = Medir(P, N, kSuelo, PROFUNDIDAD_MAXIMA);
    // One past the limit, a huge depth and the largest int32_t must all give the limit's own cost
    // and colour; adding 1 to the last would overflow.
    for (int32_t depth : {PROFUNDIDAD_MAXIMA + 1, 2'000'000'000, INT32_MAX}) {
        SCOPED_TRACE(depth);
        SembrarAleatorio(23);
        const Medida m = Medir(P, N, kSuelo, depth);
        EXPECT_EQ(m.sorteos, 3u * PROFUNDIDAD_MAXIMA);
        EXPECT_EQ(m.rayos, 2u * PROFUNDIDAD_MAXIMA);
        EXPECT_TRUE(MismosBits(m.color, limite.color));
    }
    SembrarAleatorio(23);
    // Subtracting 1 from this depth would overflow.
    EXPECT_EQ(Medir(P, N, kSuelo, INT32_MIN).sorteos, 3u) << "the most negative depth: one segment";
}

TEST_F(Caminos, LaCadenaNoUsaLaPila) {
    // Half a MiB of stack, of which the thread-local table takes about 120 kB:
    // far too little for 10,000 nested calls, enough for the iteration.
    SembrarAleatorio(23);
    const Punto enPrincipal = path(escena, P, N, kSuelo, PROFUNDIDAD_MAXIMA);
    Punto enPilaPequena{}, enorme{};
    auto trazar = [&] {
        SembrarAleatorio(23);
        enPilaPequena = path(escena, P, N, kSuelo, PROFUNDIDAD_MAXIMA);
        // Carries on with the draws left by the path before it, so its colour has no counterpart
        // to match and is checked just for being finite.
        enorme = path(escena, P, N, kSuelo, 2'000'000'000);
    };
    // 524,288 bytes over 10,000 segments would be some 52 bytes a call.
    EnPila(512u << 10, trazar);
    EXPECT_TRUE(MismosBits(enPilaPequena, enPrincipal));
    EXPECT_TRUE(Finito(enorme));
}
