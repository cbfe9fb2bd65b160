// Physical scene files: what the reader refuses and says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "escena_fisica_prueba.h"
#include "scene/entorno_pedido.h"
#include "scene/escena_fichero.h"

namespace {

using prueba_fisica::Fisica;

// Swaps the default scene's whole environment entry for cielo, which must be a full "key": value
// pair without its trailing comma. The text searched for has to match Fisica's byte for byte: if
// it is not found, find gives npos and replace throws.
std::string OtroCielo(const std::string& cielo) {
    std::string s = Fisica();
    const std::string era = R"("environment": {"color": [0.2, 0.3, 0.4]})";
    return s.replace(s.find(era), era.size(), cielo);
}

// Returns the first complaint, or an empty string when both steps succeed. LeerEscena goes first
// because CargarEntorno works on the scene it has filled.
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
        // Only the length of dice is compared, so the no-such-sky.hdr row can stop before the
        // reason that follows the file's name.
        EXPECT_EQ(dicho.substr(0, std::string(c.dice).size()), c.dice) << dicho;
        // Looks at the whole message, including any tail the prefix comparison left out.
        EXPECT_EQ(dicho.find('\n'), std::string::npos);
    }
    // The base scene has to be accepted, or the refusals above could come from it and not from the
    // replaced piece.
    EXPECT_EQ(Rechazo(Fisica()), "");
    // No point lights at all: the glowing quad and the sky light it.
    EXPECT_EQ(Rechazo(Fisica("", R"("roughness": 0.3)", "[]")), "");
}

// The sky turns with the scene: a look_at camera, and a second one as the
// window moves it from the first, take a sun's direction and the sky's
// turn to the same place.
TEST(EscenaFisica, ElCieloGiraConLaEscena) {
    EscenaFichero e;
    std::string error;
    std::string texto = Fisica("", R"("roughness": 0.5)",
                               R"([{"type": "directional", "direction": [0.3, -1, 0.2], "irradiance": [1, 1, 1]}])");
    const std::string camara = R"("eye": [0, 0, 2])";
    // From the default eye the view runs straight down -z, where a turn left undone could go
    // unnoticed; this eye looks aslant.
    texto.replace(texto.find(camara), camara.size(), R"("eye": [2, 1.5, 2])");
    ASSERT_TRUE(LeerEscena(texto, "f.json", e, error)) << error;
    const auto igual = [&](const char* cuando) {
        SCOPED_TRACE(cuando);
        // The same numbers as the light's direction in the file above; change both together.
        const double d[3] = {0.3, -1.0, 0.2};
        const double largo = std::sqrt(0.3 * 0.3 + 1.0 + 0.2 * 0.2);
        const Punto sol = e.luces[0].direccion;
        const float movido[3] = {sol.x, sol.y, sol.z};
        for (int f = 0; f < 3; ++f) {
            // Row f of giro times the file's direction, over its length, sqrt(1.13) or about
            // 1.063. An unturned scene would give (0.282, -0.941, 0.188), so the light's stored
            // direction must be of unit length to agree.
            const double g = (e.fisica.giro[f][0] * d[0] + e.fisica.giro[f][1] * d[1] + e.fisica.giro[f][2] * d[2]) / largo;
            EXPECT_NEAR(g, movido[f], 1e-5);
        }
    };
    igual("the file's look_at camera");
    Encuadre otra{Punto{3, 2, 1}, Punto{0, 0, -3}, Punto{0, 1, 0}, 50.0f, {}, {}, {}};
    ASSERT_EQ(PrepararEncuadre(otra), ErrorEncuadre::ninguno);
    // Moves e on from where the first camera left it, while igual still starts from the file's
    // direction: giro has to hold both turns together, not just the last.
    MoverAlEncuadre(otra, e);
    igual("a camera moved from it");
}

}  // namespace
