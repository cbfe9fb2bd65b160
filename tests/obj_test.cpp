/*
 * Feeds OBJ models to the reader and compares the mesh, the warning or the exact error text that
 * comes back. Most tests build a text, often the four-corner square with more lines appended, and
 * pass it whole through Leer; one hands pieces to a LectorObj and then calls Terminar, and one
 * reads files from disk. The mesh is an output argument, so its contents mean something once ok
 * has been checked. The tests share constants alone and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "scene/lector_obj.h"
#include "scene/malla.h"

namespace {

const Material kMate = CrearMaterial({0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 64.0f);
const std::string kModelos = "/usr/share/assimp/models";

// The name given here is the one the expected messages start with, so changing it means changing
// them too.
LecturaObj Leer(const std::string& texto, Malla& m, Colocacion c = {}) {
    return LeerObjDeTexto(texto, "m.obj", c, kMate, m);
}

const std::string kCuadrado = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

}  // namespace

// Polygons become triangles, negative indices count back, normals are kept
// only where the face gives them all.
TEST(LeerObj, CarasBienFormadas) {
    // A polygon of n corners gives n - 2 triangles: 2 for the quad, 3 for the pentagon. In the
    // case without texture, 3//-1 counts back to the single normal read so far, so it means the
    // same as 3//1.
    const struct {
        const char* caso;
        std::string texto;
        size_t triangulos;
        bool conNormales;
    } casos[] = {
        {"a quad", kCuadrado + "f 1 2 3 4\n", 2, false},
        {"a quad by negative indices", kCuadrado + "f -4 -3 -2 -1\n", 2, false},
        {"a pentagon", kCuadrado + "v -1 0.5 0\nf 1 2 3 4 5\n", 3, false},
        {"texture and normal indices", kCuadrado + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", 1, true},
        {"normals without texture", kCuadrado + "vn 0 0 1\nf 1//1 2//1 3//-1 4//1\n", 2, true},
        {"no final line ending, comments, blank lines", "# a\n\n" + kCuadrado + "f 1 2 3", 1, false},
        {"lines ended by \\r alone, as tinyobjloader ends them", "v 0 0 0\rv 1 0 0\rv 1 1 0\rv 0 1 0\rf 1 2 3 4\r", 2, false},
    };
    for (const auto& c : casos) {
        Malla m;
        const LecturaObj r = Leer(c.texto, m);
        ASSERT_TRUE(r.ok) << c.caso << ": " << r.error;
        EXPECT_EQ(r.aviso, "") << c.caso;
        EXPECT_EQ(m.caras.size(), c.triangulos) << c.caso;
        // A negative normal index marks a corner without one. Looking at the first corner is
        // enough to tell the cases apart, as their faces give normals at all corners or at none.
        for (const Cara& f : m.caras) EXPECT_EQ(f.n[0] >= 0, c.conNormales) << c.caso;
        // The comparison adds 1 for the pentagon, whose extra vertex is the one that starts "v
        // -1". Vertices that no face uses still count: "f 1 2 3" leaves the fourth in the mesh.
        EXPECT_EQ(m.vertices.size(), 4u + (c.texto.find("v -1") != std::string::npos)) << c.caso;
    }
}

TEST(LeerObj, NegativoEsComoPositivo) {
    Malla a, b;
    ASSERT_TRUE(Leer(kCuadrado + "f 1 2 3 4\n", a).ok);
    ASSERT_TRUE(Leer(kCuadrado + "f -4 -3 -2 -1\n", b).ok);
    // Asserted, not just expected, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.caras.size(), b.caras.size());
    for (size_t i = 0; i < a.caras.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a.caras[i].v[k], b.caras[i].v[k]);
}

// Turned about x, then y, then z, then scaled, then moved.
TEST(LeerObj, ColocacionGiraEscalaYMueve) {
    Malla m;
    Colocacion c;
    // Two different axes make the order visible. Were z turned first, (0, 1, 0) would go to (-1,
    // 0, 0), x would leave it there, and it would land at (8, 20, 30) instead of (10, 20, 32).
    c.giroGrados = {90.0f, 0.0f, 90.0f};
    c.escala = 2.0f;
    c.traslacion = {10.0f, 20.0f, 30.0f};
    ASSERT_TRUE(Leer("v 0 1 0\nv 1 0 0\nv 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\n", m, c).ok);
    // (0, 1, 0): x turns it to (0, 0, 1), z leaves it.
    EXPECT_NEAR(m.vertices[0].x, 10.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[0].y, 20.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[0].z, 32.0f, 1e-5f);
    // (1, 0, 0): x leaves it, z turns it to (0, 1, 0).
    EXPECT_NEAR(m.vertices[1].x, 10.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[1].y, 22.0f, 1e-5f);
    EXPECT_NEAR(m.vertices[1].z, 30.0f, 1e-5f);
    // Normals are turned, not scaled or moved.
    EXPECT_NEAR(m.normales[0].z, 1.0f, 1e-6f);
    // The turns stay as they were, so the normal goes to (0, 0, 1) and is then reversed. The mesh
    // still holds the first model, so this passes only if a second reading replaces its normals
    // and does not append to them.
    c.escala = -1.0f;
    ASSERT_TRUE(Leer("v 0 1 0\nv 1 0 0\nv 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1\n", m, c).ok);
    EXPECT_NEAR(m.normales[0].z, -1.0f, 1e-6f) << "a mirrored model's normals turn round";
}

TEST(LeerObj, DegeneradosSeSaltanConUnAviso) {
    Malla m;
    // The second and third faces repeat a corner. The last has three different ones, but vertex 5
    // at (2, 0, 0) lies on the line through vertices 1 and 2, so it has no area either.
    const LecturaObj r = Leer(kCuadrado + "f 1 2 3\nf 1 1 2\nf 1 2 2\nv 2 0 0\nf 1 2 5\n", m);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(m.caras.size(), 1u);
    EXPECT_EQ(r.aviso, "m.obj: 3 degenerate triangles skipped");
}

// Refused with the file and the line, and the mesh left as it was: a
// malformed line, or a vertex or a normal its placement takes past the
// float range.
TEST(LeerObj, MalFormadoNombraFicheroYLinea) {
    // The largest float is about 3.403e38, and the inputs fit until placed: 3e38 times 10 does
    // not, nor does 3.4e38 moved by as much again. Turned by 45 degrees, the normal (3.4e38,
    // 3.4e38, 0) gets a y of about 4.8e38.
    Colocacion por10, movida, girada;
    por10.escala = 10.0f;
    movida.traslacion = {0.0f, 3.4e38f, 0.0f};
    girada.giroGrados = {0.0f, 0.0f, 45.0f};
    const std::string placed = "the vertex is not finite once placed (scale, rotate_degrees, translate)";
    const struct {
        std::string texto, error;
        Colocacion colocacion{};
    } casos[] = {
        {kCuadrado + "f 1 2 5\n", "m.obj:5: vertex index 5 out of range (4 so far)"},
        {kCuadrado + "f 1 2 -5\n", "m.obj:5: vertex index -5 out of range (4 so far)"},
        {kCuadrado + "f 0 1 2\n", "m.obj:5: vertex index 0 out of range (4 so far)"},
        {"f 1 2 3\n" + kCuadrado, "m.obj:1: vertex index 1 out of range (0 so far)"},
        {kCuadrado + "f 1//2 2//1 3//1\n", "m.obj:5: normal index 2 out of range (0 so far)"},
        {kCuadrado + "f 1 2\n", "m.obj:5: a face needs at least three corners"},
        {kCuadrado + "f\n", "m.obj:5: a face needs at least three corners"},
        {kCuadrado + "f 1 2 x\n", "m.obj:5: bad corner 'x'"},
        {kCuadrado + "f 1 2\r3\n", "m.obj:5: a face needs at least three corners"},
        {kCuadrado + "f 1/2/3/4 2 3\n", "m.obj:5: bad corner '1/2/3/4'"},
        {"v 0 0\n", "m.obj:1: 'v' needs three finite numbers"},
        {"v 0 0 nan\n", "m.obj:1: 'v' needs three finite numbers"},
        {"v 0 0 1e999\n", "m.obj:1: 'v' needs three finite numbers"},
        {kCuadrado + "vn 0 x 1\n", "m.obj:5: 'vn' needs three finite numbers"},
        {"", "m.obj: no faces"},
        {kCuadrado, "m.obj: no faces"},
        {kCuadrado + "f 1 1 1\n", "m.obj: no faces with an area"},
        {"v 0 0 0\nv 1 0 0\n# far\nv 3e38 1 0\nf 1 2 3\n", "m.obj:4: " + placed, por10},
        {"v 0 0 0\nv 1 0 0\nv 0 3.4e38 0\nf -3 -2 -1\n", "m.obj:3: " + placed, movida},
        {kCuadrado + "vn 0 0 1\nvn 3.4e38 3.4e38 0\nf 1//1 2//2 3//1\n",
         "m.obj:6: the normal is not finite once placed (scale, rotate_degrees, translate)", girada},
    };
    for (const auto& c : casos) {
        Malla m;
        // A marker vertex: a refused reading that cleared the mesh or added its own vertices would
        // change the count checked below.
        m.vertices = {{7, 7, 7}};
        const LecturaObj r = Leer(c.texto, m, c.colocacion);
        EXPECT_FALSE(r.ok) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(m.vertices.size(), 1u) << c.error;
    }
}

// Read in pieces of any size, as the file comes off the disk, a model is the
// one read whole: line ends, \r\n among them, and long lines split anywhere.
TEST(LeerObj, PorTrozosComoEntero) {
    // The second text has vertices with three further numbers, an empty line between two \r and a
    // last face without a line end. The third has a 300-digit number and a 5000-character comment,
    // both longer than the largest piece, so they are always split.
    const std::string textos[] = {
        "# a comment\r\n" + kCuadrado + "vn 0 0 1\r\nvt 0.5 0.5\r\nf 1/1/1 2/1/1 3/1/1 4/1/1\r\n",
        "v 0 0 0\rv 1 0 0 1 0 0\rv 0 1 0\r\rf 1 2 3",
        "g a\n" + kCuadrado + "\t v 2 2 0 " + std::string(300, '7') + "\nusemtl x\nf -5 -4 -3\nf 1 2 5 4\n# " +
            std::string(5000, 'x') + "\r\nf 2 3 4\n",
    };
    for (const std::string& texto : textos) {
        Malla entera;
        ASSERT_TRUE(Leer(texto, entera).ok) << texto;
        // With pieces of 1, the \r and the \n of a line end arrive in separate calls, and must
        // still count as one.
        for (const std::size_t trozo : {1, 2, 3, 7, 64}) {
            LectorObj lector("m.obj");
            for (std::size_t i = 0; i < texto.size(); i += trozo)
                ASSERT_TRUE(lector.Tomar(texto.data() + i, std::min(trozo, texto.size() - i)));
            Malla m;
            // The pieces go in file order and Terminar comes last, since a final line without an
            // ending is complete only then. The placement, the material and the mesh are first
            // given here.
            ASSERT_TRUE(lector.Terminar({}, kMate, m).ok);
            ASSERT_EQ(m.vertices.size(), entera.vertices.size()) << trozo;
            ASSERT_EQ(m.normales.size(), entera.normales.size()) << trozo;
            ASSERT_EQ(m.caras.size(), entera.caras.size()) << trozo;
            // Compared byte by byte, so a number cut between two pieces must give the very same
            // float. The sizes were asserted equal first, which keeps memcmp inside both arrays.
            EXPECT_EQ(std::memcmp(m.vertices.data(), entera.vertices.data(), m.vertices.size() * sizeof(Punto)), 0);
            EXPECT_EQ(std::memcmp(m.caras.data(), entera.caras.data(), m.caras.size() * sizeof(Cara)), 0) << trozo;
        }
    }
}

// tinyobjloader is handed the faces in groups of its own: across them the
// faces keep the file's order.
TEST(LeerObj, MuchasCarasEnSuOrden) {
    constexpr int32_t N = 70000;
    std::string texto;
    // Every triangle has three vertices of its own and an area, so none is skipped and its first
    // index tells which face it was: face 2 is written "f 7 8 9" and must hold 6 first.
    for (int32_t i = 0; i < N; ++i) {
        const std::string x = std::to_string(i);
        texto += "v " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\n";
    }
    for (int32_t i = 0; i < N; ++i)
        texto += "f " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2) + " " + std::to_string(3 * i + 3) + "\n";
    Malla m;
    ASSERT_TRUE(Leer(texto, m).ok);
    ASSERT_EQ(m.caras.size(), static_cast<std::size_t>(N));
    for (int32_t i = 0; i < N; ++i) ASSERT_EQ(m.caras[static_cast<std::size_t>(i)].v[0], 3 * i) << i;
}

TEST(LeerObj, DemasiadosTriangulosSeRehusanAntesDeLeer) {
    std::string texto = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    texto.reserve(texto.size() + 2 * (MAX_TRIANGULOS + 3));
    // A single face of MAX_TRIANGULOS + 3 corners would make MAX_TRIANGULOS + 1 triangles, one too
    // many. Its corners alternate between two vertices, so no triangle would have an area; the
    // error must still be about the number, not the area.
    for (int64_t k = 0; k < MAX_TRIANGULOS + 3; ++k) texto += k % 2 ? " 2" : " 3";
    Malla m;
    const LecturaObj r = Leer(texto, m);
    EXPECT_EQ(r.error, "m.obj:4: more than " + std::to_string(MAX_TRIANGULOS) + " triangles");
}

// Debian's assimp-testmodels: models no one here wrote, good and bad.
TEST(LeerObj, ModelosInstalados) {
    if (!std::filesystem::exists(kModelos)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const struct {
        const char* fichero;
        const char* error;  // empty: read
    } casos[] = {
        {"/OBJ/box.obj", ""},
        {"/OBJ/spider.obj", ""},
        {"/OBJ/WusonOBJ.obj", ""},
        {"/OBJ/concave_polygon.obj", ""},
        {"/OBJ/cube_usemtl.obj", ""},
        {"/OBJ/box_without_lineending.obj", ""},
        {"/invalid/malformed.obj", ":23: vertex index 12 out of range (8 so far)"},
        {"/invalid/malformed2.obj", ":23: a face needs at least three corners"},
        {"/invalid/empty.obj", ": no faces"},
        {"/OBJ/missing.obj", ": cannot be opened"},
    };
    for (const auto& c : casos) {
        const std::string ruta = kModelos + c.fichero;
        Malla m;
        const LecturaObj r = LeerObj(ruta, {}, kMate, m);
        if (*c.error == '\0') {
            EXPECT_TRUE(r.ok) << ruta << ": " << r.error;
            EXPECT_GT(m.caras.size(), 0u) << ruta;
        } else {
            // The reader puts the path it was given ahead of the message, so the table holds just
            // what follows it.
            EXPECT_EQ(r.error, ruta + c.error);
        }
    }
}
