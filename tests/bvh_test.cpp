/*
 * Holds the tree search to the answer of IntersecTodos, the plain search: the same triangle id and
 * the same bits of t. The meshes strain the build in different ways, being scattered, stacked or
 * flat, and Formas lists the search forms this machine can run so that one loop tests them alike.
 * Further tests bound the tree's memory, compare its box with the mesh, and try an empty mesh,
 * rays that are not finite and a fuzzed model text. Random meshes and rays come from fixed seeds,
 * so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu.h"
#include "scene/bvh.h"
#include "scene/bvh_busqueda.h"
#include "scene/malla.h"
#include "scene/malla_esfera.h"

namespace {

// Passed to the mesh makers that ask for a material; no check here reads it back.
const Material kMate = CrearMaterial({0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 64.0f);

// Scatters n small triangles that share no vertex: triangle 2 owns vertices 6, 7 and 8. Centres
// lie within 100 of the origin on each axis and corners within 8 of their centre, so the mesh
// stays inside 108. The same n and semilla give the same mesh again.
Malla Sopa(int n, uint32_t semilla) {
    std::mt19937 g(semilla);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f), lado(-8.0f, 8.0f);
    Malla m;
    for (int i = 0; i < n; ++i) {
        // Braces fix the order of the three draws, left to right. Written as arguments of a
        // function call they could be drawn in another order by another compiler, and the mesh
        // would change.
        const Punto c{pos(g), pos(g), pos(g)};
        for (int k = 0; k < 3; ++k) m.vertices.push_back({c.x + lado(g), c.y + lado(g), c.z + lado(g)});
        m.caras.push_back(Cara{{3 * i, 3 * i + 1, 3 * i + 2}, {-1, -1, -1}});
    }
    return m;
}

// Many copies of one triangle (no split can part their centres) and a few
// others.
Malla Apilada() {
    // The first new vertex index has to be read before the insert: five loose triangles own 15
    // vertices, so b is 15 and the hundred copies all use 15, 16 and 17. A ray that meets the
    // stack has a hundred hits at one distance, and the id it reports then depends on how ties are
    // settled.
    Malla m = Sopa(5, 3);
    const int32_t b = static_cast<int32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}});
    for (int i = 0; i < 100; ++i) m.caras.push_back(Cara{{b, b + 1, b + 2}, {-1, -1, -1}});
    return m;
}

// One flat grid: boxes of no thickness.
Malla Rejilla(int n) {
    // A square from -100 to 100 in x and z at y = 0, with two triangles per cell: n = 40 gives 41
    // * 41 = 1681 vertices and 3200 triangles.
    Malla m;
    // Both loops include n, since a row of n cells has n + 1 vertices.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) m.vertices.push_back({-100.0f + 200.0f * i / n, 0.0f, -100.0f + 200.0f * j / n});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Rows are n + 1 vertices apart. With n = 40, cell (1, 2) starts at vertex 43 and its
            // other corners are 44, 84 and 85. The two faces are 43, 44, 84 and 44, 85, 84, which
            // share the diagonal from 44 to 84, so the cell is covered with no gap.
            const int32_t a = i * (n + 1) + j;
            m.caras.push_back(Cara{{a, a + 1, a + n + 1}, {-1, -1, -1}});
            m.caras.push_back(Cara{{a + 1, a + n + 2, a + n + 1}, {-1, -1, -1}});
        }
    return m;
}

// For failure messages. to_string prints six decimals, so two distances that Igual tells apart may
// look the same here.
std::string Texto(ChoqueTriangulo c) { return std::to_string(c.id) + " at " + std::to_string(c.t); }

// Compares the bits of t, with no tolerance, so the tree has to end with the very float the plain
// search finds. It also lets a not-a-number equal itself when the bits match, which == would not,
// and it tells 0 from -0.
bool Igual(ChoqueTriangulo a, ChoqueTriangulo b) {
    return a.id == b.id && std::bit_cast<uint32_t>(a.t) == std::bit_cast<uint32_t>(b.t);
}

using Busqueda = ChoqueTriangulo (*)(const Bvh&, Punto, Punto, float, int32_t);

// Both forms of the search where this CPU runs both.
std::vector<std::pair<const char*, Busqueda>> Formas() {
    // The label goes into the failure messages. Both functions have to keep the signature of
    // Busqueda, as the tests call them through that one pointer type.
    std::vector<std::pair<const char*, Busqueda>> f = {{"generic", IntersecBvhBase}};
#if ZORV_CON_AVX2
    // Asked at run time as well as at build time: a program built with AVX2 code can start on a
    // CPU that lacks those instructions, and calling them there would end the test run.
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
    // One generator runs through all the cases and both thread counts, so each build meets new
    // rays. Adding or moving a case changes the rays of those after it.
    std::mt19937 g(7);
    // Origins reach 150 on each axis, past the meshes' extent, so rays start both inside and
    // outside the boxes.
    std::uniform_real_distribution<float> pos(-150.0f, 150.0f), dir(-1.0f, 1.0f);
    for (const auto& c : casos) {
        // The build may share its work among threads, but the answers must not depend on how many.
        // The trees themselves are not compared, just what the searches find in them.
        for (int32_t hilos : {1, 5}) {
            const Bvh b = ConstruirBvh(c.malla.vertices, c.malla.caras, hilos);
            int golpes = 0;
            for (int r = 0; r < 3000; ++r) {
                const Punto o{pos(g), pos(g), pos(g)};
                Punto d = NormalizarVector({dir(g), dir(g), dir(g)});
                // Done after normalizing, so the vector is no longer of unit length. That does no
                // harm here, as both searches get the same d and measure t along it.
                if (r % 7 == 0) d.x = 0.0f;  // parallel to a box's faces
                // Replaces the direction with straight up for odd r, such as 11, and straight down
                // for even r, such as 22. With two components at zero the ray runs parallel to
                // four faces of a box, and it meets the flat grid at a right angle.
                if (r % 11 == 0) d = Punto{0.0f, r % 2 ? 1.0f : -1.0f, 0.0f};
                // The reference answer: no limit on the distance, and -1 so that no triangle is
                // left out.
                const ChoqueTriangulo llano = IntersecTodos(b, o, d, INFINITY, -1);
                if (llano.id >= 0) ++golpes;
                for (const auto& [forma, buscar] : Formas()) {
                    // A mismatch here stops the test at once, since the checks below start from
                    // this hit and would only repeat the failure for thousands of rays.
                    const ChoqueTriangulo arbol = buscar(b, o, d, INFINITY, -1);
                    ASSERT_TRUE(Igual(arbol, llano)) << c.caso << ", " << forma << ", " << hilos << " threads, ray "
                                                     << r << ": " << Texto(llano) << " expected, " << Texto(arbol);
                    // A miss has no triangle to exclude and no distance to cut short.
                    if (llano.id < 0) continue;
                    // Leaving out the nearest triangle must bring up the next one, not a miss. On
                    // the stacked copies that is another copy at the same distance, so the search
                    // has to skip by id and not by t.
                    const ChoqueTriangulo otro = IntersecTodos(b, o, d, INFINITY, llano.id);
                    EXPECT_TRUE(Igual(buscar(b, o, d, INFINITY, llano.id), otro)) << c.caso << ", ray " << r;
                    // Half the distance puts the nearest hit out of reach: a hit at 40 with a
                    // limit of 20 has to come back as a miss, in the same form from both searches.
                    const float limite = llano.t * 0.5f;
                    EXPECT_TRUE(Igual(buscar(b, o, d, limite, -1), IntersecTodos(b, o, d, limite, -1)))
                        << c.caso << ", " << forma << ", ray " << r;
                    // Here the limit is exactly the hit's own t. A box or triangle test that used
                    // a strict comparison would drop the hit.
                    EXPECT_EQ(buscar(b, o, d, llano.t, -1).id, llano.id) << "a hit at the limit counts";
                }
            }
            // Counts the reference's hits, so this checks the rays and not the tree: two searches
            // that agree on little but misses would prove nothing.
            EXPECT_GT(golpes, 20) << c.caso << ": too few rays hit to tell";
        }
    }
}

// The bound is on the whole tree divided among its triangles, for scattered, closed and flat
// meshes. The grid of 100 has 20000 triangles, so its tree may take up to 1280000 bytes.
TEST(Bvh, ComoMucho64BytesPorTriangulo) {
    for (const Malla& m : {Sopa(20000, 2), MallaEsfera({0, 0, 0}, 100, 100, kMate, false), Rejilla(100)}) {
        const Bvh b = ConstruirBvh(m.vertices, m.caras);
        EXPECT_LE(BytesDeBvh(b), 64 * static_cast<int64_t>(m.caras.size())) << m.caras.size() << " triangles";
    }
}

// With nothing to build from, the search must still be callable and answer with id -1.
TEST(Bvh, SinTriangulosNadaChoca) {
    const Bvh b = ConstruirBvh({}, {});
    EXPECT_EQ(IntersecBvh(b, {0, 0, 0}, {0, 0, 1}, INFINITY, -1).id, -1);
    // With min above max no point can pass an inside test, so an empty tree can be skipped by its
    // box alone.
    EXPECT_GT(b.caja.min.x, b.caja.max.x) << "no tree, an empty box";
}

// The lanes leave out rays that keep out of the tree's box: it holds every
// corner, and its bounds are the root's children's.
TEST(Bvh, LaCajaEncierraCadaTriangulo) {
    // The sphere is set off the origin, reaching to about -50 and 150 in x, so a box built around
    // the origin by mistake would not fit it.
    for (const Malla& m : {Sopa(2000, 3), MallaEsfera({50, -20, 7}, 100, 30, kMate, false), Rejilla(40)}) {
        const Bvh b = ConstruirBvh(m.vertices, m.caras);
        // Goes through the faces and not the vertex list, because a vertex that no face uses need
        // not be in the box.
        for (const Cara& c : m.caras)
            for (int k = 0; k < 3; ++k) {
                // Compared with no margin: a corner outside by one float step already fails, as a
                // ray aimed at it could be left out.
                const Punto v = m.vertices[c.v[k]];
                ASSERT_TRUE(v.x >= b.caja.min.x && v.y >= b.caja.min.y && v.z >= b.caja.min.z && v.x <= b.caja.max.x &&
                            v.y <= b.caja.max.y && v.z <= b.caja.max.z)
                    << m.caras.size() << " triangles: " << v.x << "," << v.y << "," << v.z << " outside";
            }
        // Node 0 is the root. Reading it needs a mesh with at least one triangle, which holds for
        // these three.
        const Nodo8& raiz = b.nodos[0];
        // Starting with min at infinity and max at minus infinity lets the first real child set
        // both.
        float menor = INFINITY, mayor = -INFINITY;
        // The bits of enlace above BITS_INDICE tell what a slot holds. Empty slots are passed
        // over, as what stands in their bounds is no part of the mesh and could spoil the minimum
        // and maximum.
        for (int j = 0; j < HIJOS; ++j)
            if ((raiz.enlace[j] >> BITS_INDICE) != SIN_HIJO)
                menor = std::min(menor, raiz.minX[j]), mayor = std::max(mayor, raiz.maxX[j]);
        // Exact equality: a tree's box that was looser than its children on x would still pass the
        // corner test above, but not this one.
        EXPECT_EQ(b.caja.min.x, menor) << m.caras.size() << " triangles";
        EXPECT_EQ(b.caja.max.x, mayor) << m.caras.size() << " triangles";
    }
}

// A ray with a not-a-number or an infinity in it enters even the missing
// children's boxes; it must read nothing outside the hierarchy (the
// sanitizer builds see that) and answer as the plain search.
TEST(Bvh, RayosNoFinitosComoLaBusquedaLlana) {
    // Not-a-number compares false with everything, so a box test written as a rejection lets such
    // a ray through. The last ray is finite but has no length, which makes any division by its
    // components infinite or not a number.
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
    // The lone triangle leaves most of the root's slots empty, the case where entering a missing
    // child matters most; the 300 scattered ones add a tree with more to walk through.
    for (const Malla& m : {MallaDeTriangulo({-50, -50, 0}, {50, -50, 0}, {0, 50, 0}, kMate), Sopa(300, 4)}) {
        const Bvh b = ConstruirBvh(m.vertices, m.caras);
        // EXPECT lets the other rays run after a failure, so one run shows which kinds of ray go
        // wrong. Igual's comparison by bits matters here, since t itself may be not a number.
        for (const auto& r : rayos)
            for (const auto& [forma, buscar] : Formas())
                EXPECT_TRUE(Igual(buscar(b, r.o, r.d, INFINITY, -1), IntersecTodos(b, r.o, r.d, INFINITY, -1)))
                    << r.caso << ", " << forma << ", " << m.caras.size() << " triangles";
    }
}

// Found by the fuzz target: a model repeating one thin triangle. Its copies
// lie in leaves of different boxes, and the float hit of a ray aimed at its
// vertex fell just past the smaller box's entry, so the walk missed the
// lowest of the equal hits.
TEST(Bvh, LaCopiaMasBajaDeUnTrianguloRepetidoGana) {
    // Kept byte for byte, as the failure depends on the exact vertices and on the order of the
    // faces. The literals join into one string. An octal escape takes at most three digits, so
    // \3371 is one byte followed by the character 1. The string is built from a plain literal and
    // would end at a zero byte, so none can be added.
    const std::string texto =
        "m\014llib %egr_3429812.m\377\377\377\377\377\377\377tl\nv 0.0498759 0.964456 0.0949191\nv 0.042335 0"
        ".96222 0.0980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 00.0418548 0.961535 0.09686922 0.0980526"
        "\nv3762 0.0939126\nusemtl Trim\ng rmtllib %egr_3429812.mtl\nv 0.0498759 0.964456  3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3  4 1 2 3 4 1 2 3 4 1 2 s 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1 2 3 4 1 2 3 4"
        " 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.0423"
        "35  2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4"
        " 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335 0.96222 0.0980526\nv 0.0418548 0.9615"
        "35 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0."
        "961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273\273\273\273\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273"
        "\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 0.0980526\nv 0.0418548 0.961"
        "535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl 0.96222 0 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 \3374 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 3 4 1 2 3 4 1 2 3 4 1 2 3"
        " 4 1 2 s 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 42 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 "
        "\261 4 1 2 3 4 1 2\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng trian"
        "gle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 "
        "0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0"
        "939126\nusemtl 0.96222 0.0980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0"
        "418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl T"
        "rim\ng rec\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273"
        "tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\n"
        "g triangl.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 "
        "0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273\273\273\273\273\273\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273tangle\n\231\337\313\337\314\337\315\3371\ng triangle1\nf 4 "
        "3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng  1 2 \261 4 1 2 3 4 1 2 3 4 1 2 3"
        " 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4.0980526\nv 0.0418548 0.96"
        "1535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 "
        "0.961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273\273\273\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273"
        "\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 0.0980526\nv 0.041854 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 \3374 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 3 4 1 2 3 4 "
        "1 2 3 4 1 2 3 4 1 2 s 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 s 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1 2 3 4 1 2 3 4 1 2 3 4"
        " 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4"
        " 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.096"
        "869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0"
        ".096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273\273\273\273\273\273\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273"
        "\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09"
        "686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl 0.96222 0 1 2 3 4 1 2"
        " 3 4 1 2 3 4 1 2 3 4 1 2 3 \3374 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 s"
        " 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 42 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1"
        " 2 3 4 1 2\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf "
        "4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 0.098052"
        "6\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\n"
        "usemtl 0.96222 0.0980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0"
        ".961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng r"
        "ec\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle"
        "\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng tri"
        "angl.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096"
        "869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273\273\273\273\273\273\273\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273tanectangle\215\215\215\215\215gle\n\231\337\313\337\314\337\315"
        "\3371\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng  1 2 \261"
        " 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4.0"
        "980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922"
        " 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng tri"
        "angle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.9622"
        "2 0.0980526\nv 0.041854 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 "
        "3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 \3374 1 2 3 4 1 2 3 4 1 2 "
        "3 4 1 2 3 4 1 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 s 13 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4"
        " 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 42 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042"
        "335  2 3 4 1 2 3 4 1 2 3 4 1 2 3 .81251 1.73063\nv -1.146 2.88614 2.83614\nv -1.146 2.88614 1.86386\n"
        "v -1.146 2.92503 2.87303\nv -1.146 2.92503 1.82297\nv -1.146 2.97164 2.73195\nv -1.146 2 3 4 1 2\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273"
        "\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 z0.0980526\nv 0.0418548 "
        "0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl 0.96222 "
        "0.0980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686"
        "922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273\273\273\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng tri"
        "angle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.9622"
        "2 0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0"
        "2.97164 1.96805\nv -1.146 3.01737 2 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4\304 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 "
        "2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 4 1 2 3 4 1 2 3"
        " 4 1 2 3 4 1 2 \261 4 1 2 3 4 1 2\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4"
        " 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl."
        "042335 0.96222 z0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n"
        "\207.963762 0.0939126\nusem2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2"
        " 3 4 1 2 3 42 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 4 1 2 3 4 1 2 3 4 1 2 3 .81251 1.73"
        "063\nv -1.146 2.88614 2.83614\nv -1.146 2.88614 1.86386\nv -1.146 2.92503 2.87303\nv -1.146 2.92503 "
        "1.82297\nv -1.146 2.97164 2.73195\nv -1.146 2 3 4 1 2\273\273\273\273\273\273\273\273\273\273\273\273"
        "\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf "
        "4 3 2 1\ng triangl.042335 0.96222 z0.0980526\nv 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548"
        " 0.961535 0.096869\n\207.963762 0.0939126\nusemtl 0.96222 0.0980526\nv 0.0418548 0.961535 0.096869\n"
        "v 0.042335 0.96222 0.0980526\nv 0.0418548 0.961535 0.09686922 0.093 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 "
        "4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4  0.042335  2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 \261 4 1 2 3 "
        "4 1 2\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangle1\nf 4 3 2"
        "\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng triangl.042335 0.96222 z0.0980526\nv"
        " 0.0418548 0.961535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusem"
        "tl 0.96222 0.0980526\nv 0.0418548 0.961535 0.096869\nv 0.042335 0.96222 0.0980526\nv 0.0418548 0.961"
        "535 0.09686922 0.0980526\nv 0.0418548 0.961535 0.096869\n\207.963762 0.0939126\nusemtl Trim\ng rec\273"
        "\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273\273tangle\nf 4 "
        "3 2 1\ng triangle1\nf 4 3 2\ng tri\273\273\273\273\273\273\273\273\273tangle\nf 4 3 2 1\ng";
    Malla m;
    // The reader has to accept the text in spite of its stray bytes; without a mesh the searches
    // below would have nothing to compare.
    ASSERT_TRUE(LeerObjDeTexto(texto, "f.obj", Colocacion{}, kMate, m).ok);
    const Bvh b = ConstruirBvh(m.vertices, m.caras, 2);
    // Takes up to eight vertices, fewer if the mesh is smaller, so the index stays in range.
    for (size_t i = 0; i < m.vertices.size() && i < 8; ++i) {
        // Starts away from the vertex by 1.5, -2.5 and 3.5, about 4.6 in all, far more than the
        // size of the thin triangle.
        const Punto o{m.vertices[i].x + 1.5f, m.vertices[i].y - 2.5f, m.vertices[i].z + 3.5f};
        // Aims exactly at a vertex, where rounding decides whether the hit falls inside the
        // triangle and its box. The step of 7 mixes the pairs: origin 0 aims at vertex 3 and
        // origin 1 at vertex 10, wrapped round if the mesh has fewer.
        const Punto d = VectorDirector(o, m.vertices[(i * 7 + 3) % m.vertices.size()]);
        // Both forms must give the same id as the plain search, not just the same distance: among
        // equal hits, a walk that drops a box too early reports a higher copy with the right t.
        for (const auto& [forma, buscar] : Formas())
            EXPECT_TRUE(Igual(buscar(b, o, d, INFINITY, -1), IntersecTodos(b, o, d, INFINITY, -1))) << forma << " " << i;
    }
}
