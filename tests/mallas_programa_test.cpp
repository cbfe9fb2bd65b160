// Triangles and OBJ meshes of scene files, run as a user would: placed as
// documented, refused with the key and the model's line, kept in the
// checkpoint's print of the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "programa_prueba.h"
#include "scene/malla.h"

namespace {

const std::string kInvalidos = "/usr/share/assimp/models/invalid";

// A scene of a floor, a ball and the objects given, seen with camara.
std::string Escena(const std::string& objetos,
                   const std::string& camara = R"("eye": [0, 0, 693], "corner": [-32, -24, 0])") {
    return R"({"width": 64, "height": 48, "camera": {)" + camara + R"(},
  "lights": [{"position": [0, 750, -2250]}],
  "materials": {"gris": {"color": [0.6, 0.6, 0.6]}, "brasa": {"color": [0.9, 0.4, 0.2], "emission": [3, 1, 0.5]}},
  "objects": [
    {"type": "plane", "point": [0, -300, 0], "dir1": [1, 0, 0], "dir2": [0, 0, 1], "normal": [0, 1, 0], "material": "gris"},
    {"type": "sphere", "center": [-250, -150, -1700], "radius": 150, "material": "gris"})" +
           objetos + "\n  ]\n}\n";
}

std::string Numero(float f) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.9g", static_cast<double>(f));
    return texto;
}

std::string Terna(Punto p) {
    std::string t(1, '[');
    t.append(Numero(p.x)).append(", ").append(Numero(p.y)).append(", ").append(Numero(p.z)).append("]");
    return t;
}

// One face, three corners in model space.
const Punto kModelo[3] = {{-1, -1, 0}, {1, -1, 0.5f}, {0, 1.5f, -0.25f}};
const std::string kObj = "v -1 -1 0\nv 1 -1 0.5\nv 0 1.5 -0.25\nf 1 2 3\n";

}  // namespace

// A one-face OBJ placed by scale, translate and rotate_degrees paints the
// very picture of the triangle object at the corners the documented order
// gives, in both modes and with the camera of either form; the file is
// found beside the scene, not in the folder the program runs in.
TEST_F(Programa, UnaMallaPintaComoSuTriangulo) {
    Colocacion c;
    c.escala = 180.0f;
    c.traslacion = Punto{150, -50, -1500};
    c.giroGrados = Punto{20, -35, 70};
    std::string vertices;
    for (const Punto& v : kModelo) vertices += (vertices.empty() ? "" : ", ") + Terna(Colocar(c, v));
    const std::string triangulo = R"(,
    {"type": "triangle", "vertices": [)" + vertices + R"(], "material": "brasa"})";
    const std::string malla = R"(,
    {"type": "mesh", "file": "cara.obj", "scale": 180, "translate": [150, -50, -1500], "rotate_degrees": [20, -35, 70],
     "material": "brasa"})";
    const std::string mira = R"("eye": [100, 200, 500], "look_at": [0, -100, -1500], "fov_degrees": 40)";
    std::filesystem::create_directory(trabajo / "sub");
    EscribirFichero(trabajo / "sub" / "cara.obj", kObj);
    for (const std::string& camara : {std::string(R"("eye": [0, 0, 693], "corner": [-32, -24, 0])"), mira})
        for (const std::vector<std::string>& hilos : {std::vector<std::string>{}, {"--threads", "2"}}) {
            SCOPED_TRACE(camara + testing::PrintToString(hilos));
            auto render = [&](const std::string& mas) {
                EscribirFichero(trabajo / "sub" / "e.json", Escena(mas, camara));
                std::vector<std::string> a{"--headless", "--seed", "9", "--passes", "2", "--scene", "sub/e.json"};
                a.insert(a.end(), hilos.begin(), hilos.end());
                const Fin fin = Ejecutar(a, "1\n3\n");
                EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
                EXPECT_EQ(fin.errores, "");
                return Foto();
            };
            const std::string sola = render(triangulo), comoMalla = render(malla), sin = render("");
            EXPECT_TRUE(sola == comoMalla) << "the mesh is not where its triangle is";
            EXPECT_FALSE(sola == sin) << "the triangle is not seen";
        }
}

// A bad mesh is refused before anything is asked or written, with one line
// naming the scene file's key and the model's file and line.
TEST_F(Programa, UnaMallaMalaNoDejaNada) {
    EscribirFichero(trabajo / "plana.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n");
    {
        // Past the limit without writing a byte of it.
        std::FILE* f = std::fopen((trabajo / "enorme.obj").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), MAX_BYTES_OBJ + 1), 0);
        std::fclose(f);
    }
    EscribirFichero(trabajo / "rota.obj", kObj + "f 1 2 9\n");
    EscribirFichero(trabajo / "lejana.obj", "v 0 0 0\nv 1 0 0\nv 3.3e38 1 0\nf 1 2 3\n");
    // A look_at camera far along -x, looking along -z: x moves by 3e37.
    const std::string mira = R"("eye": [-3e37, 0, 0], "look_at": [-3e37, 0, -1], "fov_degrees": 40)";
    const struct {
        std::string fichero, dice;
        std::string mas = "", camara = R"("eye": [0, 0, 693], "corner": [-32, -24, 0])";
    } casos[] = {
        {"nada.obj", "objects[2].file: nada.obj: No such file or directory"},
        {"rota.obj", "objects[2].file: rota.obj:5: vertex index 9 out of range (3 so far)"},
        {"plana.obj", "objects[2].file: plana.obj: no faces with an area"},
        {"enorme.obj", "objects[2].file: enorme.obj: File too large"},
        {"lejana.obj", "objects[2].file: lejana.obj:3: the vertex is not finite once placed (scale, rotate_degrees, translate)",
         R"("scale": 2, )"},
        {"lejana.obj", "objects[2].file: lejana.obj:3: the vertex is not finite in the look_at camera's frame", "", mira},
        // Last: skips the rest where the models are missing.
        {kInvalidos + "/malformed.obj",
         "objects[2].file: " + kInvalidos + "/malformed.obj:23: vertex index 12 out of range (8 so far)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fichero);
        if (c.fichero.rfind(kInvalidos, 0) == 0 && !std::filesystem::exists(kInvalidos))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        EscribirFichero(trabajo / "e.json",
                        Escena(R"(, {"type": "mesh", )" + c.mas + R"("file": ")" + c.fichero + R"(", "material": "gris"})",
                               c.camara));
        const Fin fin = Ejecutar({"--headless", "--passes", "1", "--scene", "e.json", "--snapshot", "x.ppm"}, "1\n1\n");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 1) << fin.estado;
        EXPECT_EQ(fin.errores, "zorvpath: e.json: " + c.dice + "\n");
        EXPECT_EQ(fin.salida, "");
        EXPECT_FALSE(std::filesystem::exists(trabajo / "x.ppm"));
    }
}

// Faces of no area are left out with one line that counts them, for a
// model's and for the triangle objects together; the rest renders.
TEST_F(Programa, LosTriangulosSinAreaSeCuentan) {
    EscribirFichero(trabajo / "m.obj", kObj + "v 5 5 5\nf 4 4 1\nf 1 2 2\n");
    const std::string plano = R"({"type": "triangle", "vertices": [[0, 0, -900], [1, 1, -900], [2, 2, -900]], "material": "gris"})";
    EscribirFichero(trabajo / "e.json", Escena(", " + plano + ", " + plano + R"(,
    {"type": "mesh", "file": "m.obj", "scale": 100, "translate": [0, 0, -1500], "material": "gris"})"));
    const Fin fin = Ejecutar({"--headless", "--seed", "1", "--passes", "1", "--scene", "e.json"}, "1\n1\n");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_EQ(fin.errores,
              "zorvpath: e.json: 2 degenerate triangles skipped\nzorvpath: m.obj: 2 degenerate triangles skipped\n");
}

// The checkpoint's print covers the meshes: a changed model is refused by
// its name, the same one goes on.
TEST_F(Programa, ReanudarPideLaMismaMalla) {
    EscribirFichero(trabajo / "m.obj", kObj);
    EscribirFichero(trabajo / "e.json", Escena(R"(,
    {"type": "mesh", "file": "m.obj", "scale": 200, "translate": [0, 0, -1500], "material": "gris"})"));
    const std::vector<std::string> reanudar{"--headless", "--passes", "2", "--resume", "f.exr", "--scene", "e.json"};
    ASSERT_TRUE(TerminoConCero(
        Ejecutar({"--headless", "--seed", "2", "--passes", "1", "--scene", "e.json", "--snapshot", "f.exr"}, "1\n1\n")));
    EscribirFichero(trabajo / "m.obj", kObj + "# one more line\n");
    const Fin cambiada = Ejecutar(reanudar, "");
    EXPECT_TRUE(WIFEXITED(cambiada.estado) && WEXITSTATUS(cambiada.estado) == 1) << cambiada.estado;
    EXPECT_EQ(cambiada.errores, "zorvpath: m.obj: the mesh has changed since f.exr was rendered from it\n");
    EscribirFichero(trabajo / "m.obj", kObj);
    const Fin sigue = Ejecutar(reanudar, "");
    EXPECT_TRUE(TerminoConCero(sigue)) << sigue.errores;
}
