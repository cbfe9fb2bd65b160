// Physical scene files: what the reader refuses and says, and the program
// rendering one in every mode to the same picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programa_prueba.h"
#include "scene/entorno_pedido.h"
#include "scene/escena_fichero.h"

namespace {

// A glowing quad over a sphere, in a sky; each case replaces one piece.
std::string Fisica(const std::string& arriba = "", const std::string& material = R"("base_color": [0.7, 0.6, 0.5])",
                   const std::string& luces = R"([{"type": "point", "position": [0, 4, 2], "intensity": [5, 5, 5]}])",
                   const std::string& objeto = R"({"type": "sphere", "center": [0, 0, -3], "radius": 1, "material": "m"})") {
    return R"({"shading": "physical", "width": 24, "height": 16, )" + arriba + R"(
      "camera": {"eye": [0, 0, 2], "look_at": [0, 0, -3], "fov_degrees": 40},
      "environment": {"color": [0.2, 0.3, 0.4]},
      "lights": )" + luces + R"(,
      "materials": {"m": {)" + material + R"(}, "luz": {"emission": [1, 1, 1], "emission_strength": 8}},
      "objects": [)" + objeto + R"(,
        {"type": "quad", "corner": [-1, 3, -4], "edge1": [2, 0, 0], "edge2": [0, 0, 2], "material": "luz"}]})";
}

std::string OtroCielo(const std::string& cielo) {
    std::string s = Fisica();
    const std::string era = R"("environment": {"color": [0.2, 0.3, 0.4]})";
    return s.replace(s.find(era), era.size(), cielo);
}

std::string Rechazo(const std::string& texto) {
    EscenaFichero e;
    std::string error;
    if (!LeerEscena(texto, "f.json", e, error)) return error;
    return CargarEntorno(e, "f.json", error) ? std::string() : error;
}

TEST(EscenaFisica, LoQueNoValeSeDiceEnUnaLinea) {
    const struct {
        std::string texto;
        const char* dice;
    } casos[] = {
        {R"({"shading": "pbr"})", "f.json: shading: unknown model \"pbr\" (described or physical)"},
        {Fisica("", R"("color": [1, 0, 0])"),
         "f.json: materials.m.color: belongs to the described model; a physical scene says base_color"},
        {Fisica("", R"("shininess": 20)"), "f.json: materials.m.shininess: belongs to the described model; a physical scene says roughness"},
        {Fisica("", R"("metallic": 2)"), "f.json: materials.m.metallic: must be from 0 to 1"},
        {Fisica("", R"("ior": 0.5)"), "f.json: materials.m.ior: must be from 1 to 10"},
        {Fisica(R"("ambient": 0.1,)"), "f.json: ambient: unknown key"},
        {Fisica(R"("max_depth": 0,)"), "f.json: max_depth: must be 1 or more"},
        {Fisica("", R"("roughness": 0.5)", R"([{"position": [0, 4, 2], "intensity": 5}])"),
         "f.json: lights[0].intensity: must be a list of three numbers, not a number"},
        {Fisica("", R"("roughness": 0.5)", R"([{"type": "directional", "direction": [0, 0, 0], "irradiance": [1, 1, 1]}])"),
         "f.json: lights[0].direction: must not be zero"},
        {Fisica("", R"("roughness": 0.5)", R"([{"type": "spot", "position": [0, 4, 2]}])"),
         "f.json: lights[0].type: unknown type \"spot\" (point or directional)"},
        {Fisica("", R"("emission": [1, 1, 1])", "[]",
                R"({"type": "plane", "point": [0, -1, 0], "dir1": [1, 0, 0], "dir2": [0, 0, -1], "normal": [0, 1, 0], "material": "m"})"),
         "f.json: objects[0].material: glows, and an unbounded plane cannot be a light: make it a quad"},
        {R"({"width": 16, "height": 16, "exposure": 1, "camera": {"eye": [0, 0, 2], "corner": [-8, -8, 0]}, "lights": [], "materials": {}, "objects": []})",
         "f.json: exposure: belongs to a physical scene (\"shading\": \"physical\")"},
        {OtroCielo(R"("environment": {"file": "no-such-sky.hdr"})"), "f.json: environment.file: no-such-sky.hdr: "},
        {OtroCielo(R"("environment": {"color": [1, 1, 1], "file": "a.hdr"})"),
         "f.json: environment: needs either color or file, not both"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string dicho = Rechazo(c.texto);
        EXPECT_EQ(dicho.substr(0, std::string(c.dice).size()), c.dice) << dicho;
        EXPECT_EQ(dicho.find('\n'), std::string::npos);
    }
    EXPECT_EQ(Rechazo(Fisica()), "");
    // No point lights at all: the glowing quad and the sky light it.
    EXPECT_EQ(Rechazo(Fisica("", R"("roughness": 0.3)", "[]")), "");
}

// The same seed gives the same picture one thread or many, straight
// through, resumed, or in parts merged.
TEST_F(Programa, UnaEscenaFisicaDaLaMismaImagenEnCadaModo) {
    EscribirFichero(trabajo / "f.json", Fisica("", R"("base_color": [0.7, 0.6, 0.5], "roughness": 0.4, "metallic": 0.5)"));
    const auto render = [&](std::vector<std::string> mas, const char* respuestas) {
        std::vector<std::string> a{"--headless", "--seed", "5", "--scene", "f.json"};
        a.insert(a.end(), mas.begin(), mas.end());
        const Fin fin = Ejecutar(a, respuestas);
        EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    };
    render({"--passes", "4", "--snapshot", "uno.ppm"}, "1\n6\n");
    const std::string uno = LeerFichero(trabajo / "uno.ppm");
    ASSERT_FALSE(uno.empty());
    render({"--passes", "4", "--threads", "3", "--snapshot", "tres.ppm"}, "1\n6\n");
    EXPECT_TRUE(LeerFichero(trabajo / "tres.ppm") == uno) << "the threads changed the picture";
    render({"--passes", "2", "--snapshot", "medio.exr"}, "1\n6\n");
    render({"--passes", "4", "--resume", "medio.exr", "--snapshot", "sigue.ppm"}, "");
    EXPECT_TRUE(LeerFichero(trabajo / "sigue.ppm") == uno) << "the resume went astray";
    render({"--threads", "2", "--pass-range", "1:2", "--snapshot", "p1.exr"}, "1\n6\n");
    render({"--threads", "2", "--pass-range", "3:2", "--snapshot", "p2.exr"}, "1\n6\n");
    const Fin unida = Ejecutar({"--scene", "f.json", "--merge", "p1.exr", "--merge", "p2.exr", "--snapshot", "unida.ppm"}, "");
    ASSERT_TRUE(TerminoConCero(unida)) << unida.errores;
    EXPECT_TRUE(LeerFichero(trabajo / "unida.ppm") == uno) << "the merged parts differ";
}

}  // namespace
