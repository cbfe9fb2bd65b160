// --scene and --print-scene, run as a user would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programa_prueba.h"

namespace {

// The diffuse scene at another size, its image plane re-centred.
std::string DeTamano(std::string escena, int ancho, int alto) {
    // Replaces the first match only, and needs the text exactly as --print-scene writes it: a miss
    // makes replace throw.
    auto cambiar = [&](const std::string& de, const std::string& a) { escena.replace(escena.find(de), de.size(), a); };
    cambiar("\"width\": 800", "\"width\": " + std::to_string(ancho));
    cambiar("\"height\": 600", "\"height\": " + std::to_string(alto));
    // Half the size, negated, keeps the image plane centred on the axis. The division drops the
    // fraction towards zero: 801 x 333 gives the corner -400, -166.
    cambiar("\"corner\": [-400, -300, 0]",
            "\"corner\": [" + std::to_string(-ancho / 2) + ", " + std::to_string(-alto / 2) + ", 0]");
    return escena;
}

// Reads four bytes from i as a big-endian number: 00 00 07 80 is 1920. Each goes through uint8_t
// first, because a signed char of 0x80 or more would spread its sign over the higher bits. The
// caller makes sure that i + 3 is inside b.
uint32_t Grande(const std::string& b, std::size_t i) {
    return uint32_t(uint8_t(b[i])) << 24 | uint32_t(uint8_t(b[i + 1])) << 16 | uint32_t(uint8_t(b[i + 2])) << 8 |
           uint8_t(b[i + 3]);
}

}  // namespace

// A built-in scene written out and rendered from the file gives the very
// pinned picture of the built-in scene, in both modes; only the scene's
// question is left out.
TEST_F(Programa, LaEscenaEscritaDaLaMismaImagen) {
    const struct {
        const char* escena;
        std::vector<std::string> hilos;
        // Two answers, where a built-in scene takes three, as for p.exr in
        // ReanudarPideLaMismaEscena: with --scene there is no scene to choose.
        const char* respuestas;
        uint64_t huella;  // Programa.LaImagenDeUnaSemillaNoCambia's
    } casos[] = {
        {"diffuse", {}, "1\n3\n", 0x97bacc561454da89u},
        {"mirrors", {}, "1\n1\n", 0x54da50daebef9c2bu},
        {"diffuse", {"--threads", "3"}, "1\n1\n", 0x4dd7f900110c12a1u},
        {"mirrors", {"--threads", "3"}, "1\n1\n", 0xc7f0b27bd466025eu},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escena + testing::PrintToString(c.hilos));
        const Fin escrita = Ejecutar({"--print-scene", c.escena}, "");
        ASSERT_TRUE(TerminoConCero(escrita)) << escrita.errores;
        EscribirFichero(trabajo / "e.json", escrita.salida);
        std::vector<std::string> argumentos{"--headless", "--seed", "7", "--passes", "1", "--scene", "e.json"};
        argumentos.insert(argumentos.end(), c.hilos.begin(), c.hilos.end());
        const Fin fin = Ejecutar(argumentos, c.respuestas);
        ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
        EXPECT_EQ(Huella(Foto()), c.huella);
        // Shows that the other questions were still printed, so that the missing "Escena" below
        // does not merely come from a silent run.
        EXPECT_NE(fin.salida.find("Recursividad de los PATHS"), std::string::npos);
        EXPECT_EQ(fin.salida.find("Escena"), std::string::npos) << "the scene was asked for";
    }
}

// A bad scene file is refused before anything is printed or written, with
// one line naming the file and where.
TEST_F(Programa, UnaEscenaMalaNoDejaNada) {
    const struct {
        const char* texto;  // nullptr: no file
        // The whole error output, newline included. In 2:12 the line and column count from 1: on
        // the second line a space, the eight characters of "camera" with its quotes, a colon and a
        // space put the brace in column 12.
        const char* dice;
    } casos[] = {
        {nullptr, "zorvpath: e.json: No such file or directory\n"},
        {"{\"width\": 800,\n \"camera\": }", "zorvpath: e.json:2:12: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal\n"},
        {R"({"camera": {"eye": [0, 0, 1], "corner": [0, 0, 0]}, "lights": [{"position": [0, 0, 0]}],
            "materials": {"m": {"color": [1, 1, 1]}},
            "objects": [{"type": "sphere", "center": [0, 0, 0], "radius": -1, "material": "m"}]})",
         "zorvpath: e.json: objects[0].radius: must be greater than 0\n"},
    };
    for (const auto& c : casos) {
        // Takes away the previous case's file, so that a nullptr case finds none wherever it
        // stands in the table.
        std::filesystem::remove(trabajo / "e.json");
        if (c.texto != nullptr) EscribirFichero(trabajo / "e.json", c.texto);
        const Fin fin = Ejecutar({"--headless", "--passes", "1", "--scene", "e.json"}, "1\n1\n");
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a
        // crash is then not taken for a refusal.
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 1) << fin.estado;
        EXPECT_EQ(fin.errores, c.dice);
        EXPECT_EQ(fin.salida, "");
        // The scene file is all that may remain, and with no scene file the directory must be
        // empty.
        EXPECT_EQ(Restos(), c.texto != nullptr ? std::vector<std::string>{"e.json"} : std::vector<std::string>{});
    }
}

// Every output follows the scene's size: the PPM, the PNG, the checkpoint,
// and a resume from it, which gives the bytes of an unbroken render.
TEST_F(Programa, CadaTamanoLlegaATodasLasSalidasLargo) {
    const Fin escrita = Ejecutar({"--print-scene", "diffuse"}, "");
    ASSERT_TRUE(TerminoConCero(escrita));
    const struct {
        int ancho, alto;
        // The size odd on both sides runs with and without --threads, so both modes meet a width
        // and height that do not halve evenly.
        std::vector<std::string> hilos;
    } casos[] = {{16, 16, {}}, {801, 333, {}}, {801, 333, {"--threads", "2"}}, {1920, 1080, {"--threads", "2"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.ancho) + "x" + std::to_string(c.alto) + testing::PrintToString(c.hilos));
        // Clears the previous size's outputs, so that a picture this case failed to write cannot
        // be replaced by an old one.
        for (const auto& e : std::filesystem::directory_iterator(trabajo)) std::filesystem::remove(e.path());
        EscribirFichero(trabajo / "e.json", DeTamano(escrita.salida, c.ancho, c.alto));
        // One run with the seed and scene common to all three renders, which is what makes their
        // bytes comparable. A failed run is noted but does not stop the case.
        auto render = [&](std::vector<std::string> mas, const char* respuestas) {
            std::vector<std::string> a{"--headless", "--seed", "3", "--scene", "e.json"};
            a.insert(a.end(), c.hilos.begin(), c.hilos.end());
            a.insert(a.end(), mas.begin(), mas.end());
            const Fin fin = Ejecutar(a, respuestas);
            EXPECT_TRUE(TerminoConCero(fin)) << fin.errores;
        };
        render({"--passes", "1", "--snapshot", "a.ppm", "--snapshot", "a.png", "--snapshot", "a.exr"}, "1\n1\n");
        const std::string ppm = LeerFichero(trabajo / "a.ppm");
        const std::string cabecera = "P6 " + std::to_string(c.ancho) + " " + std::to_string(c.alto) + " 255\n";
        EXPECT_EQ(ppm.substr(0, cabecera.size()), cabecera);
        // The exact size leaves no room for missing or extra bytes: at 801 x 333 the header takes
        // 15 and the pixels 3 * 801 * 333 = 800199, so 800214 in all.
        EXPECT_EQ(ppm.size(), cabecera.size() + 3u * c.ancho * c.alto);
        const std::string png = LeerFichero(trabajo / "a.png");
        // Grande reads up to byte 23 below, so a shorter file has to end the test here.
        ASSERT_GT(png.size(), 24u);
        // A PNG opens with an 8-byte signature, then the length and type of its IHDR chunk, 4
        // bytes each; the width therefore starts at 16 and the height at 20.
        EXPECT_EQ(Grande(png, 16), uint32_t(c.ancho));
        EXPECT_EQ(Grande(png, 20), uint32_t(c.alto));
        // --passes is the total, not an addition: a.exr holds one pass and the resume adds the
        // second, to match c.ppm's two. The input is empty because a resume must take its answers
        // from the checkpoint.
        render({"--passes", "2", "--resume", "a.exr", "--snapshot", "b.ppm"}, "");
        render({"--passes", "2", "--snapshot", "c.ppm"}, "1\n1\n");
        // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both binary pictures on
        // a failure.
        EXPECT_TRUE(LeerFichero(trabajo / "b.ppm") == LeerFichero(trabajo / "c.ppm")) << "the resume went astray";
    }
}

// A checkpoint knows its scene: a changed file, a missing --scene or a
// --scene for a built-in scene's checkpoint are refused with one line.
TEST_F(Programa, ReanudarPideLaMismaEscena) {
    const Fin escrita = Ejecutar({"--print-scene", "mirrors"}, "");
    ASSERT_TRUE(TerminoConCero(escrita));
    EscribirFichero(trabajo / "e.json", escrita.salida);
    ASSERT_TRUE(TerminoConCero(
        Ejecutar({"--headless", "--seed", "2", "--passes", "1", "--scene", "e.json", "--snapshot", "f.exr"}, "1\n1\n")));
    ASSERT_TRUE(TerminoConCero(Ejecutar({"--headless", "--seed", "2", "--passes", "1", "--snapshot", "p.exr"}, "1\n1\n1\n")));
    // A trailing space leaves the JSON's meaning alone but changes its bytes, and that is enough
    // to count as another scene.
    EscribirFichero(trabajo / "otra.json", escrita.salida + " ");
    const struct {
        std::vector<std::string> argumentos;
        // On a resume, 1 is for a scene file that no longer matches, 2 for a command line that
        // lacks --scene or should not have it.
        int estado;
        const char* dice;
    } casos[] = {
        {{"--resume", "f.exr", "--scene", "otra.json"}, 1,
         "zorvpath: otra.json: the scene has changed since f.exr was rendered from it\n"},
        {{"--resume", "f.exr"}, 2, "zorvpath: f.exr was rendered from a scene file: give it again with --scene\n"},
        {{"--resume", "p.exr", "--scene", "e.json"}, 2,
         "zorvpath: --scene contradicts p.exr, rendered from a built-in scene\n"},
    };
    for (const auto& c : casos) {
        std::vector<std::string> a{"--headless", "--passes", "2"};
        a.insert(a.end(), c.argumentos.begin(), c.argumentos.end());
        const Fin fin = Ejecutar(a, "");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == c.estado) << fin.estado;
        EXPECT_EQ(fin.errores, c.dice);
    }
    // The same file, byte for byte, goes on.
    const Fin sigue = Ejecutar({"--headless", "--passes", "2", "--resume", "f.exr", "--scene", "e.json"}, "");
    // Shows that f.exr can be resumed, so the refusals above are owed to the scene and not to the
    // checkpoint.
    EXPECT_TRUE(TerminoConCero(sigue)) << sigue.errores;
}

// Parts of a scene file's render merge, with --scene for their size and
// scene, to the bytes of the unbroken render.
TEST_F(Programa, LasPartesDeUnaEscenaSeUnen) {
    const Fin escrita = Ejecutar({"--print-scene", "diffuse"}, "");
    ASSERT_TRUE(TerminoConCero(escrita));
    EscribirFichero(trabajo / "e.json", DeTamano(escrita.salida, 48, 40));
    const std::vector<std::string> comun{"--headless", "--seed", "4", "--threads", "2", "--scene", "e.json"};
    auto con = [&](std::vector<std::string> mas) {
        std::vector<std::string> a = comun;
        a.insert(a.end(), mas.begin(), mas.end());
        return a;
    };
    ASSERT_TRUE(TerminoConCero(Ejecutar(con({"--pass-range", "1:2", "--snapshot", "p1.exr"}), "1\n1\n")));
    ASSERT_TRUE(TerminoConCero(Ejecutar(con({"--pass-range", "3:2", "--snapshot", "p2.exr"}), "1\n1\n")));
    ASSERT_TRUE(TerminoConCero(Ejecutar(con({"--passes", "4", "--snapshot", "todo.ppm"}), "1\n1\n")));
    const Fin unida =
        Ejecutar({"--scene", "e.json", "--merge", "p1.exr", "--merge", "p2.exr", "--snapshot", "unida.ppm"}, "");
    ASSERT_TRUE(TerminoConCero(unida)) << unida.errores;
    EXPECT_TRUE(LeerFichero(trabajo / "unida.ppm") == LeerFichero(trabajo / "todo.ppm"));
    const Fin sin = Ejecutar({"--merge", "p1.exr", "--merge", "p2.exr", "--snapshot", "x.ppm"}, "");
    EXPECT_TRUE(WIFEXITED(sin.estado) && WEXITSTATUS(sin.estado) == 1);
    // The part knows its size and that it came from a file, but the merge still wants the file
    // itself.
    EXPECT_EQ(sin.errores, "zorvpath: p1.exr: it was rendered from a scene file (its picture is 48 x 40): give that "
                           "file again with --scene\n");
    // One more newline, the same scene to a JSON reader: the merge, like the resume, goes by the
    // file's bytes.
    EscribirFichero(trabajo / "otra.json", DeTamano(escrita.salida, 48, 40) + "\n");
    const Fin otra = Ejecutar({"--scene", "otra.json", "--merge", "p1.exr", "--merge", "p2.exr"}, "");
    EXPECT_TRUE(WIFEXITED(otra.estado) && WEXITSTATUS(otra.estado) == 1);
    EXPECT_EQ(otra.errores, "zorvpath: p1.exr: rendered from another scene than --scene\n");
}

TEST_F(Programa, ImprimirEscenaPideUnNombreConocido) {
    const Fin fin = Ejecutar({"--print-scene", "kitchen"}, "");
    EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 2);
    // Only the first line is compared, so more text may follow it; with no newline at all, find
    // gives npos and substr takes the whole output.
    EXPECT_EQ(fin.errores.substr(0, fin.errores.find('\n')),
              "zorvpath: invalid value for --print-scene: kitchen (diffuse or mirrors)");
}
