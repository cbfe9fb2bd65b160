// The program rendering a physical scene file in every mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escena_fisica_prueba.h"
#include "programa_prueba.h"

namespace {

using prueba_fisica::Fisica;

// The same seed gives the same picture one thread or many, straight
// through, resumed, or in parts merged.
TEST_F(Programa, UnaEscenaFisicaDaLaMismaImagenEnCadaModo) {
    EscribirFichero(trabajo / "f.json", Fisica("", R"("base_color": [0.7, 0.6, 0.5], "roughness": 0.4, "metallic": 0.5)"));
    const auto render = [&](std::vector<std::string> mas, const char* respuestas) {
        // Seed and scene stay fixed, so only mas and the answers can change the picture.
        std::vector<std::string> a{"--headless", "--seed", "5", "--scene", "f.json"};
        a.insert(a.end(), mas.begin(), mas.end());
        const Fin fin = Ejecutar(a, respuestas);
        EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
    };
    render({"--passes", "4", "--snapshot", "uno.ppm"}, "1\n6\n");
    const std::string uno = LeerFichero(trabajo / "uno.ppm");
    // Empty files would compare equal and prove nothing below.
    ASSERT_FALSE(uno.empty());
    render({"--passes", "4", "--threads", "3", "--snapshot", "tres.ppm"}, "1\n6\n");
    // Compared with == so that a failure does not print whole pictures.
    EXPECT_TRUE(LeerFichero(trabajo / "tres.ppm") == uno) << "the threads changed the picture";
    render({"--passes", "2", "--snapshot", "medio.exr"}, "1\n6\n");
    // The total includes the checkpoint's passes: 2 are in medio.exr, so this run adds passes 3
    // and 4.
    render({"--passes", "4", "--resume", "medio.exr", "--snapshot", "sigue.ppm"}, "");
    EXPECT_TRUE(LeerFichero(trabajo / "sigue.ppm") == uno) << "the resume went astray";
    // First pass and count: 1:2 is passes 1 and 2, 3:2 is 3 and 4, so the parts make uno.ppm's 4
    // without overlap.
    render({"--threads", "2", "--pass-range", "1:2", "--snapshot", "p1.exr"}, "1\n6\n");
    render({"--threads", "2", "--pass-range", "3:2", "--snapshot", "p2.exr"}, "1\n6\n");
    // Not through render, which would add a seed; parts made from a scene file are refused unless
    // it is given again.
    const Fin unida = Ejecutar({"--scene", "f.json", "--merge", "p1.exr", "--merge", "p2.exr", "--snapshot", "unida.ppm"}, "");
    ASSERT_TRUE(TerminoConCero(unida)) << unida.errores;
    EXPECT_TRUE(LeerFichero(trabajo / "unida.ppm") == uno) << "the merged parts differ";
}

}  // namespace
