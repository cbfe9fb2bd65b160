// Everyday use from a shell: the questions answered on the command line,
// and the summary line every render ends with.
#include <csignal>
#include <regex>

#include "app/opciones.h"
#include "programa_prueba.h"

namespace {

// The dialogue's prompts, as a piped run prints them.
constexpr const char* PREGUNTAS[] = {"\n\tRayTracing[0] o PathTracing[1]:\n\t", "\n\tRecursividad de los PATHS:\n\t",
                                     "\n\tEscena Espejos=0, Difusa=1\n\t"};

std::string SinPregunta(std::string texto, const char* pregunta) {
    const std::size_t donde = texto.find(pregunta);
    if (donde != std::string::npos) texto.erase(donde, std::string(pregunta).size());
    return texto;
}

// The statistics lines' whole seconds, which a loaded machine may round up
// in one run and not in another.
std::string SinSegundos(const std::string& texto) {
    static const std::regex segundos(R"(Tiempo: \d+ Seg Total: \d+ Seg)");
    return std::regex_replace(texto, segundos, "Tiempo: _ Seg Total: _ Seg");
}

}  // namespace

// Each answer given as an option leaves its question out and renders the
// very picture of the piped answer; with all three nothing is read, so a
// standard input that never ends does not hold the run.
TEST_F(Programa, RespuestasEnLaLineaComoLasDeLaEntrada) {
    struct Caso {
        std::vector<std::string> opciones;
        const char* tuberia;   // what is piped besides
        const char* respuestas;  // the same answers, all piped
        std::vector<int> omitidas;  // the questions left out
        std::vector<std::string> comunes = {};  // options of both runs
    } casos[] = {
        {{"--mode", "rt", "--depth", "1", "--builtin", "diffuse"}, nullptr, "0\n1\n1\n", {0, 1, 2}},
        {{"--mode", "pt", "--depth", "2", "--builtin", "mirrors"}, nullptr, "1\n2\n0\n", {0, 1, 2}},
        {{"--mode", "pt"}, "3\n0\n", "1\n3\n0\n", {0}},
        {{"--depth", "2"}, "1\n1\n", "1\n2\n1\n", {1}},
        {{"--builtin", "mirrors"}, "0\n1\n", "0\n1\n0\n", {2}, {"--threads", "2"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.opciones));
        std::vector<std::string> opciones{"--headless", "--seed", "3", "--passes", "2"};
        opciones.insert(opciones.end(), c.comunes.begin(), c.comunes.end());
        const Fin entubado = Ejecutar(opciones, c.respuestas);
        ASSERT_TRUE(TerminoConCero(entubado)) << entubado.errores;
        const std::string foto = Foto();
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        Fin dado;
        if (c.tuberia != nullptr) {
            dado = Ejecutar(opciones, c.tuberia);
        } else {
            // A pipe whose writer stays open: any read would wait for ever.
            int tubo[2];
            ASSERT_EQ(pipe(tubo), 0);
            const pid_t pid = Lanzar(opciones, tubo[0]);
            close(tubo[0]);
            // A read would wait for ever; a sanitized build takes about a
            // minute for these two passes, so the bound leaves it room.
            dado = Esperar(pid, std::chrono::seconds(240));
            close(tubo[1]);
        }
        ASSERT_TRUE(TerminoConCero(dado)) << dado.errores;
        EXPECT_TRUE(Foto() == foto) << "another picture";
        std::string esperada = entubado.salida;
        for (const int q : c.omitidas) esperada = SinPregunta(esperada, PREGUNTAS[q]);
        EXPECT_EQ(SinSegundos(dado.salida), SinSegundos(esperada));
        EXPECT_EQ(dado.errores, entubado.errores);
    }
}

// A scene file needs no --scene; -o names a snapshot.
TEST_F(Programa, FicheroSinOpcionYMenosO) {
    EXPECT_TRUE(TerminoConCero(Ejecutar({"--print-scene", "mirrors"}, "")));
    EscribirFichero(trabajo / "e.json", LeerFichero(carpeta.ruta / "salida"));
    const Fin conOpcion = Ejecutar({"--headless", "--seed", "5", "--passes", "1", "--scene", "e.json", "--snapshot", "a.ppm"}, "0\n1\n");
    ASSERT_TRUE(TerminoConCero(conOpcion)) << conOpcion.errores;
    const std::string foto = LeerFichero(trabajo / "a.ppm");
    std::filesystem::remove(trabajo / "a.ppm");
    const Fin sinOpcion = Ejecutar({"--headless", "--seed", "5", "--passes", "1", "-o", "a.ppm", "--", "e.json"}, "0\n1\n");
    ASSERT_TRUE(TerminoConCero(sinOpcion)) << sinOpcion.errores;
    EXPECT_EQ(SinSegundos(sinOpcion.salida), SinSegundos(conOpcion.salida));
    EXPECT_TRUE(LeerFichero(trabajo / "a.ppm") == foto);
    // A word that is no option and no file is the scene file that is missing.
    const Fin falta = Ejecutar({"--headless", "pases"}, "0\n1\n");
    EXPECT_TRUE(WIFEXITED(falta.estado) && WEXITSTATUS(falta.estado) == 1) << falta.estado;
    EXPECT_EQ(falta.errores, "zorvpath: pases: " + std::string(std::strerror(ENOENT)) + "\n");
}

// A usage error is one line, the help's pointer, status 2, before anything.
TEST_F(Programa, ErrorDeUsoComoGnu) {
    const Fin fin = Ejecutar({"--headless", "--pases", "3"}, "0\n1\n1\n");
    EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 2) << fin.estado;
    EXPECT_EQ(fin.salida, "");
    EXPECT_EQ(fin.errores, "zorvpath: unknown option: --pases; did you mean --passes?\n" + std::string(PRUEBA_AYUDA) + "\n");
    EXPECT_TRUE(Restos().empty());
}

// Every render ends with one line on stderr: its passes, time and rate, and
// why it ended, whatever ended it.
TEST_F(Programa, ElResumenDicePorQueAcabo) {
    const std::vector<std::string> base{"--headless", "--seed", "1", "--mode", "rt", "--depth", "1", "--builtin", "diffuse"};
    struct Caso {
        std::vector<std::string> opciones;
        int senal;  // 0: a batch, ending by itself
        std::string motivo;
        int pases;  // -1: any number
    } casos[] = {
        {{"--passes", "3"}, 0, "the pass limit", 3},
        {{"--time-limit", "0.001"}, 0, "the time limit", 1},
        {{"--threads", "2", "--noise-threshold", "1000"}, 0, "the noise threshold", 16},
        {{"--threads", "2", "--pass-range", "5:2", "-o", "p.exr"}, 0, "the last pass of the part", 2},
        {{}, SIGTERM, "SIGTERM", -1},
        {{}, SIGHUP, "SIGHUP", -1},
    };
    const std::regex forma("zorvpath: ([0-9]+) pass(es)? in [0-9]+\\.[0-9]{2} s(, [0-9.]+ (k |M )?samples/s)?, ended by (.*)\n");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        std::vector<std::string> opciones = base;
        opciones.insert(opciones.end(), c.opciones.begin(), c.opciones.end());
        Fin fin;
        if (c.senal == 0) {
            fin = Ejecutar(opciones, "");
        } else {
            EscribirFichero(carpeta.ruta / "entrada", "");
            const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
            const pid_t pid = Lanzar(opciones, entrada);
            close(entrada);
            EsperarTexto("PaseN: 2 ");
            kill(pid, c.senal);
            fin = Esperar(pid, std::chrono::seconds(60));
        }
        EXPECT_EQ(fin.errores, "");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(fin.resumen, m, forma)) << fin.resumen;
        EXPECT_EQ(m[5].str(), c.motivo);
        if (c.pases >= 0) {
            EXPECT_EQ(std::stoi(m[1].str()), c.pases);
        }
        EXPECT_TRUE(m[3].matched) << "a rate after whole passes";
    }
    // A resume that has nothing left to render says so.
    ASSERT_TRUE(TerminoConCero(Ejecutar({"--headless", "--seed", "1", "--passes", "1", "-o", "r.exr"}, "0\n1\n1\n")));
    const Fin hecho = Ejecutar({"--headless", "--resume", "r.exr", "--passes", "1"}, "");
    EXPECT_EQ(hecho.resumen, "zorvpath: 0 passes in 0.00 s, ended by a --passes already reached\n");
}

// Text that is no number leaves its setting and every later one as they
// were, as the dialogue always has, and is said in one line naming it; the
// end of input says nothing. The console is what it would be without the note.
TEST_F(Programa, UnaRespuestaQueNoEsUnNumeroSeDice) {
    const std::vector<std::string> opciones{"--headless", "--seed", "2", "--passes", "1"};
    ASSERT_TRUE(TerminoConCero(Ejecutar(opciones, "1\n1\n1\n")));
    const std::string foto = Foto();
    const auto nota = [](int n, const std::string& texto) {
        return "zorvpath: standard input: answer " + std::to_string(n) + " is not a number" +
               (texto.empty() ? "" : ": " + texto) +
               "; it and the answers after it keep their settings (1 unless given as options)\n";
    };
    struct Caso {
        const char* respuestas;
        std::string errores;
    } casos[] = {
        {"x\n0\n0\n", nota(1, "x")},
        {"1\nzz 3\n", nota(2, "zz")},
        {"1\n1\n-\n", nota(3, "")},  // the sign read, as "%d" reads it
        {"1\n1\n.5\n", nota(3, ".5")},
        {"1\n", ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuestas);
        const Fin fin = Ejecutar(opciones, c.respuestas);
        ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
        EXPECT_EQ(fin.errores, c.errores);
        EXPECT_TRUE(Foto() == foto);
        EXPECT_EQ(ComprobarPases(Progreso(fin), 1, {1}, {"ZorvRay.ppm"}), "") << fin.salida;
    }
}
