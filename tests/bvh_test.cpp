#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu.h"
#include "scene/bvh.h"
#include "scene/bvh_busqueda.h"
#include "scene/malla_esfera.h"

namespace {

const Material kMate = CrearMaterial({0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 64.0f);

Malla Sopa(int n, uint32_t semilla) {
    std::mt19937 g(semilla);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f), lado(-8.0f, 8.0f);
    Malla m;
    for (int i = 0; i < n; ++i) {
        const Punto c{pos(g), pos(g), pos(g)};
        for (int k = 0; k < 3; ++k) m.vertices.push_back({c.x + lado(g), c.y + lado(g), c.z + lado(g)});
        m.caras.push_back(Cara{{3 * i, 3 * i + 1, 3 * i + 2}, {-1, -1, -1}});
    }
    return m;
}

// Many copies of one triangle (no split can part their centres) and a few
// others.
Malla Apilada() {
    Malla m = Sopa(5, 3);
    const int32_t b = static_cast<int32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}});
    for (int i = 0; i < 100; ++i) m.caras.push_back(Cara{{b, b + 1, b + 2}, {-1, -1, -1}});
    return m;
}

// One flat grid: boxes of no thickness.
Malla Rejilla(int n) {
    Malla m;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) m.vertices.push_back({-100.0f + 200.0f * i / n, 0.0f, -100.0f + 200.0f * j / n});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int32_t a = i * (n + 1) + j;
            m.caras.push_back(Cara{{a, a + 1, a + n + 1}, {-1, -1, -1}});
            m.caras.push_back(Cara{{a + 1, a + n + 2, a + n + 1}, {-1, -1, -1}});
        }
    return m;
}

std::string Texto(ChoqueTriangulo c) { return std::to_string(c.id) + " at " + std::to_string(c.t); }

bool Igual(ChoqueTriangulo a, ChoqueTriangulo b) {
    return a.id == b.id && std::bit_cast<uint32_t>(a.t) == std::bit_cast<uint32_t>(b.t);
}

using Busqueda = ChoqueTriangulo (*)(const Bvh&, Punto, Punto, float, int32_t);

// Both forms of the search where this CPU runs both.
std::vector<std::pair<const char*, Busqueda>> Formas() {
    std::vector<std::pair<const char*, Busqueda>> f = {{"generic", IntersecBvhBase}};
#if ZORV_CON_AVX2
    if (UsarAvx2()) f.push_back({"AVX2", IntersecBvhAvx2});
#endif
    return f;
}

}  // namespace

// The same nearest triangle and parameter as testing every triangle, for any
// thread count and either form; also below a limit and with the hit triangle
// excluded.
TEST(Bvh, ComoLaBusquedaLlana) {
    const struct {
        const char* caso;
        Malla malla;
    } casos[] = {
        {"a soup of 3000", Sopa(3000, 1)},
        {"a smooth sphere", MallaEsfera({0, 0, 0}, 80, 24, kMate, true)},
        {"100 copies of one triangle", Apilada()},
        {"a flat grid", Rejilla(40)},
    };
    std::mt19937 g(7);
    std::uniform_real_distribution<float> pos(-150.0f, 150.0f), dir(-1.0f, 1.0f);
    for (const auto& c : casos) {
        for (int32_t hilos : {1, 5}) {
            const Bvh b = ConstruirBvh(c.malla.vertices, c.malla.caras, hilos);
            int golpes = 0;
            for (int r = 0; r < 3000; ++r) {
                const Punto o{pos(g), pos(g), pos(g)};
                Punto d = NormalizarVector({dir(g), dir(g), dir(g)});
                if (r % 7 == 0) d.x = 0.0f;  // parallel to a box's faces
                if (r % 11 == 0) d = Punto{0.0f, r % 2 ? 1.0f : -1.0f, 0.0f};
                const ChoqueTriangulo llano = IntersecTodos(b, o, d, INFINITY, -1);
                if (llano.id >= 0) ++golpes;
                for (const auto& [forma, buscar] : Formas()) {
                    const ChoqueTriangulo arbol = buscar(b, o, d, INFINITY, -1);
                    ASSERT_TRUE(Igual(arbol, llano)) << c.caso << ", " << forma << ", " << hilos << " threads, ray "
                                                     << r << ": " << Texto(llano) << " expected, " << Texto(arbol);
                    if (llano.id < 0) continue;
                    const ChoqueTriangulo otro = IntersecTodos(b, o, d, INFINITY, llano.id);
                    EXPECT_TRUE(Igual(buscar(b, o, d, INFINITY, llano.id), otro)) << c.caso << ", ray " << r;
                    const float limite = llano.t * 0.5f;
                    EXPECT_TRUE(Igual(buscar(b, o, d, limite, -1), IntersecTodos(b, o, d, limite, -1)))
                        << c.caso << ", " << forma << ", ray " << r;
                    EXPECT_EQ(buscar(b, o, d, llano.t, -1).id, llano.id) << "a hit at the limit counts";
                }
            }
            EXPECT_GT(golpes, 20) << c.caso << ": too few rays hit to tell";
        }
    }
}

TEST(Bvh, ComoMucho64BytesPorTriangulo) {
    for (const Malla& m : {Sopa(20000, 2), MallaEsfera({0, 0, 0}, 100, 100, kMate, false), Rejilla(100)}) {
        const Bvh b = ConstruirBvh(m.vertices, m.caras);
        EXPECT_LE(BytesDeBvh(b), 64 * static_cast<int64_t>(m.caras.size())) << m.caras.size() << " triangles";
    }
}

TEST(Bvh, SinTriangulosNadaChoca) {
    const Bvh b = ConstruirBvh({}, {});
    EXPECT_EQ(IntersecBvh(b, {0, 0, 0}, {0, 0, 1}, INFINITY, -1).id, -1);
}

// A ray with a not-a-number or an infinity in it enters even the missing
// children's boxes; it must read nothing outside the hierarchy (the
// sanitizer builds see that) and answer as the plain search.
TEST(Bvh, RayosNoFinitosComoLaBusquedaLlana) {
    const float nan = NAN, inf = INFINITY;
    const struct {
        const char* caso;
        Punto o, d;
    } rayos[] = {
        {"direction not a number", {0, 0, -200}, {nan, nan, nan}},
        {"origin not a number", {nan, nan, nan}, {0, 0, 1}},
        {"infinite origin", {inf, inf, inf}, {0, 0, 1}},
        {"partly not a number", {nan, 0, -200}, {0, nan, 1}},
        {"no direction", {0, 0, -200}, {0, 0, 0}},
    };
    for (const Malla& m : {MallaDeTriangulo({-50, -50, 0}, {50, -50, 0}, {0, 50, 0}, kMate), Sopa(300, 4)}) {
        const Bvh b = ConstruirBvh(m.vertices, m.caras);
        for (const auto& r : rayos)
            for (const auto& [forma, buscar] : Formas())
                EXPECT_TRUE(Igual(buscar(b, r.o, r.d, INFINITY, -1), IntersecTodos(b, r.o, r.d, INFINITY, -1)))
                    << r.caso << ", " << forma << ", " << m.caras.size() << " triangles";
    }
}
