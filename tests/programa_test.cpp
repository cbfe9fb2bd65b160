// The built program, run as a user would, each time in a fresh folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/opciones.h"
#include "programa_prueba.h"

TEST_F(Programa, NuevePasadasLargo) {
    const Fin fin = Ejecutar({"--headless", "--seed", "1", "--passes", "9"}, "1\n1\n1\n");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
    EXPECT_EQ(ComprobarPases(Progreso(fin), 9, {9}), "") << fin.salida;
    EXPECT_EQ(fin.errores, "");
    const std::string foto = Foto();
    EXPECT_EQ(foto.size(), 1440015u);
    EXPECT_EQ(foto.substr(0, 15), "P6 800 600 255\n");
    EXPECT_EQ(Restos(), std::vector<std::string>{"ZorvRay.ppm"});
}

TEST_F(Programa, LaSemillaFijaLaImagenLargo) {
    auto imagen = [&](const char* semilla) {
        const Fin fin = Ejecutar({"--headless", "--seed", semilla, "--passes", "2"}, "1\n1\n1\n");
        EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
        return Foto();
    };
    const std::string una = imagen("1");
    ASSERT_EQ(una.size(), 1440015u);
    EXPECT_TRUE(una == imagen("1")) << "the same seed gave two pictures";
    EXPECT_FALSE(una == imagen("2")) << "two seeds gave one picture";
}

// The pictures of a seed, pinned: any change to the results of the search,
// the shading or the draw order shows here, whatever the CPU's instruction
// set (the fast search must give the plain one's bits).
TEST_F(Programa, LaImagenDeUnaSemillaNoCambia) {
    struct Caso {
        std::vector<std::string> hilos;
        const char* respuestas;
        uint64_t huella;
    } casos[] = {
        {{}, "0\n1\n1\n", 0xf19e86b21b41883au},                       // diffuse, ray tracing
        {{}, "1\n3\n1\n", 0x97bacc561454da89u},                       // diffuse, paths of 3
        {{}, "1\n1\n0\n", 0x54da50daebef9c2bu},                       // mirrors and glass, paths
        {{"--threads", "3"}, "1\n1\n1\n", 0x4dd7f900110c12a1u},        // samples shared out, Sobol points
        {{"--threads", "3"}, "1\n1\n0\n", 0xc7f0b27bd466025eu},        // Sobol points at every level
        {{"--threads", "3"}, "1\n3\n1\n", 0xdd997ceb47991937u},        // Sobol points, later segments
        {{"--threads", "3", "--sampler", "random"}, "1\n1\n1\n", 0x51d205e056a1c19fu},  // independent draws
    };
    for (const Caso& c : casos) {
        std::vector<std::string> argumentos{"--headless", "--seed", "7", "--passes", "1"};
        argumentos.insert(argumentos.end(), c.hilos.begin(), c.hilos.end());
        const Fin fin = Ejecutar(argumentos, c.respuestas);
        ASSERT_TRUE(TerminoConCero(fin)) << fin.estado;
        EXPECT_EQ(Huella(Foto()), c.huella) << c.respuestas << testing::PrintToString(c.hilos);
    }
}

// With --threads the picture depends on the seed alone, not on how many
// threads render it; the console keeps its form.
TEST_F(Programa, HilosNoCambianLaImagen) {
    auto imagen = [&](const char* hilos) {
        const Fin fin = Ejecutar({"--headless", "--seed", "4", "--passes", "1", "--threads", hilos}, "1\n1\n1\n");
        EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
        EXPECT_EQ(ComprobarPases(Progreso(fin), 1, {1}), "") << fin.salida;
        EXPECT_EQ(fin.errores, "");
        return Foto();
    };
    const std::string uno = imagen("1");
    ASSERT_EQ(uno.size(), 1440015u);
    EXPECT_TRUE(uno == imagen("15")) << "1 and 15 threads gave two pictures";
    EXPECT_TRUE(uno == imagen("0")) << "1 thread and one per core gave two pictures";
}

// Without --threads, --noise-threshold ends a render once the estimate is
// below it, after 16 passes at least, with the very picture of a --passes
// run that ends at the same pass: the half sum takes no draws. One line of
// the estimate follows each statistics line.
TEST_F(Programa, ElUmbralDeRuidoAcabaComoSusPases) {
    const std::vector<std::string> argumentos{"--headless", "--seed", "5", "--snapshot", "r.ppm"};
    auto umbral = argumentos;
    umbral.insert(umbral.end(), {"--noise-threshold", "0.003", "--passes", "200"});
    Fin fin = Ejecutar(umbral, "0\n1\n1\n");
    ASSERT_TRUE(TerminoConCero(fin)) << fin.estado << fin.errores;
    // Each estimate line, checked and taken out, leaves the usual console.
    int lineas = 0;
    double ultimo = 1.0;
    for (std::size_t i; (i = fin.salida.find("\nRuido: ")) != std::string::npos; ++lineas) {
        const std::size_t corte = fin.salida.find('\n', i + 1);
        const std::string linea = fin.salida.substr(i, corte - i);
        // No share of pixels still taking samples: every pixel takes every pass.
        double error = 0;
        char resto = 0;
        ASSERT_EQ(std::sscanf(linea.c_str(), "\nRuido: %lf%c", &error, &resto), 1) << linea;
        EXPECT_EQ(fin.salida.rfind("Seg", i), i - 3) << "not after a statistics line: " << linea;
        ultimo = error;
        fin.salida.erase(i, corte - i);
    }
    const int pases = static_cast<int>(Progreso(fin).pases.size());
    EXPECT_EQ(lineas, pases);
    EXPECT_GE(pases, 16);
    EXPECT_LT(pases, 200) << "the threshold was never reached";
    EXPECT_LT(ultimo, 0.003);
    EXPECT_EQ(ComprobarPases(Progreso(fin), pases, {9, 19, 29, pases}, {"r.ppm"}), "") << fin.salida;
    const std::string conUmbral = LeerFichero(trabajo / "r.ppm");
    auto fijos = argumentos;
    fijos.insert(fijos.end(), {"--passes", std::to_string(pases)});
    ASSERT_TRUE(TerminoConCero(Ejecutar(fijos, "0\n1\n1\n")));
    EXPECT_TRUE(LeerFichero(trabajo / "r.ppm") == conUmbral) << "the pictures differ";
}

// Sanitizers reserve terabytes of address space: no limit leaves them room.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kConSanitizador = true;
#else
constexpr bool kConSanitizador = false;
#endif

// When the system refuses threads, fewer render the same picture: room is
// left for the render thread, and the shortfall is said once.
TEST_F(Programa, SinHilosBastantesLaMismaImagen) {
    if (kConSanitizador) GTEST_SKIP() << "an address-space limit breaks the sanitizers";
    // Each thread reserves an 8 MiB stack: 200 of them do not fit in 512 MiB.
    limiteMemoria = rlim_t{512} << 20;
    const Fin fin = Ejecutar({"--headless", "--seed", "7", "--passes", "1", "--threads", "200"}, "1\n1\n1\n");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.estado << fin.errores;
    EXPECT_NE(fin.errores.find(" of 200 render threads\n"), std::string::npos) << fin.errores;
    EXPECT_EQ(std::count(fin.errores.begin(), fin.errores.end(), '\n'), 1) << fin.errores;
    EXPECT_EQ(Huella(Foto()), 0x4dd7f900110c12a1u);
}

// A batch run leaves its last picture even when no tenth pass came.
TEST_F(Programa, UnPaseDejaSuImagen) {
    EscribirFichero(trabajo / "ZorvRay.ppm", "old");
    const Fin fin = Ejecutar({"--headless", "--seed", "3", "--passes", "1"}, "0\n1\n0\n");
    EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
    EXPECT_EQ(ComprobarPases(Progreso(fin), 1, {1}), "") << fin.salida;
    EXPECT_EQ(Foto().size(), 1440015u);
    EXPECT_EQ(Restos(), std::vector<std::string>{"ZorvRay.ppm"});
}

// --denoised adds its files and changes no byte of the raw picture, in both
// modes, though only then are the features recorded; without --snapshot the
// raw picture stays ZorvRay.ppm.
TEST_F(Programa, LasFotosLimpiasNoCambianLasCrudas) {
    struct Caso {
        std::vector<std::string> hilos;
        const char* respuestas;
    } casos[] = {{{}, "1\n1\n0\n"}, {{"--threads", "3"}, "1\n1\n1\n"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuestas);
        std::vector<std::string> base{"--headless", "--seed", "6", "--passes", "2", "--snapshot", "r.ppm"};
        base.insert(base.end(), c.hilos.begin(), c.hilos.end());
        ASSERT_TRUE(TerminoConCero(Ejecutar(base, c.respuestas)));
        const std::string ppm = LeerFichero(trabajo / "r.ppm");
        auto conLimpias = base;
        conLimpias.insert(conLimpias.end(), {"--denoised", "l.ppm", "--denoised", "l.exr"});
        const Fin fin = Ejecutar(conLimpias, c.respuestas);
        ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
        EXPECT_EQ(fin.errores, "");
        EXPECT_TRUE(LeerFichero(trabajo / "r.ppm") == ppm) << "the raw picture changed";
        const std::string limpia = LeerFichero(trabajo / "l.ppm");
        EXPECT_EQ(limpia.size(), 1440015u);
        EXPECT_FALSE(limpia == ppm) << "the denoised picture is the raw one";
        EXPECT_EQ(LeerFichero(trabajo / "l.exr").substr(0, 4), std::string("\x76\x2f\x31\x01"));
    }
    const Fin fin = Ejecutar({"--headless", "--seed", "6", "--passes", "1", "--denoised", "l.png"}, "0\n1\n1\n");
    ASSERT_TRUE(TerminoConCero(fin)) << fin.errores;
    EXPECT_EQ(Foto().size(), 1440015u);
    EXPECT_EQ(LeerFichero(trabajo / "l.png").substr(1, 3), "PNG");
}

TEST_F(Programa, AyudaYVersionEnLaSalida) {
    for (const auto& [opcion, texto] : {std::pair{"--help", USO}, {"-h", USO}, {"--version", VERSION}}) {
        const Fin fin = Ejecutar({opcion}, "0\n1\n1\n");
        EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
        EXPECT_EQ(fin.salida, texto);
        EXPECT_EQ(fin.errores, "");
        EXPECT_TRUE(Restos().empty());
    }
    // The commit follows where the build came from a git checkout.
    const std::string version = VERSION;
    EXPECT_TRUE(version.starts_with(std::string("zorvpath ") + ZORV_VERSION) && version.ends_with("\n")) << version;
}

// Refused before the dialogue: nothing on stdout, no picture.
TEST_F(Programa, OpcionesMalasSalenConDos) {
    const std::vector<std::vector<std::string>> casos = {
        {"--bogus"}, {"--passes", "0"}, {"--passes"}, {"--seed", "-1"}, {"--seed", "4294967296"},
        {"--headless", "--passes", "x"}, {"--headless=1"}, {"-h=1"}, {"--time-limit", "0"},
        {"--noise-threshold", "-1"}};
    for (const auto& argumentos : casos) {
        SCOPED_TRACE(testing::PrintToString(argumentos));
        const Fin fin = Ejecutar(argumentos, "0\n1\n1\n");
        EXPECT_TRUE(WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 2) << fin.estado;
        EXPECT_EQ(fin.salida, "");
        const std::size_t finLinea = fin.errores.find('\n');
        ASSERT_NE(finLinea, std::string::npos) << fin.errores;
        EXPECT_NE(fin.errores.substr(0, finLinea).find(argumentos.back() == "--passes" ? "--passes" : argumentos.back()),
                  std::string::npos) << fin.errores;
        EXPECT_EQ(fin.errores.substr(finLinea + 1), std::string(PRUEBA_AYUDA) + "\n");
        EXPECT_TRUE(Restos().empty());
    }
}

// An endless run stopped by a signal ends by itself with status 0, leaving
// no half-written or temporary file.
TEST_F(Programa, SenalTerminaConCero) {
    for (int senal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(senal));
        EscribirFichero(carpeta.ruta / "entrada", "0\n1\n1\n");
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar({"--headless", "--seed", "1"}, entrada);
        close(entrada);
        EsperarTexto("\n[");
        kill(pid, senal);
        const Fin fin = Esperar(pid, std::chrono::seconds(60));
        EXPECT_TRUE(TerminoConCero(fin)) << fin.estado;
        EXPECT_EQ(fin.salida.back(), '\n');
        for (const std::string& resto : Restos()) {
            EXPECT_EQ(resto, "ZorvRay.ppm");
            EXPECT_EQ(Foto().size(), 1440015u);
        }
    }
}

// Until the dialogue is over, Ctrl-C keeps its usual effect, after ending
// the console's line.
TEST_F(Programa, SenalEnElDialogoLoInterrumpe) {
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t pid = Lanzar({"--headless"}, tubo[0]);
    close(tubo[0]);
    EsperarTexto("RayTracing[0] o PathTracing[1]:");
    kill(pid, SIGINT);
    const Fin fin = Esperar(pid, std::chrono::seconds(60));
    close(tubo[1]);
    EXPECT_TRUE(WIFSIGNALED(fin.estado) && WTERMSIG(fin.estado) == SIGINT) << fin.estado;
    EXPECT_EQ(fin.salida.substr(fin.salida.size() - 2), "\t\n") << "the question's line was not ended";
}
