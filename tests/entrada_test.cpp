// The program from outside, with and without a display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/carpeta_temporal.h"
#include "tests/resumen_prueba.h"

extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;

struct Programa {
    pid_t pid = -1;
};

// Starts zorvpath in the current directory with the three answers on its
// input, its output and errors in files; without a display if asked.
Programa Lanzar(const std::vector<std::string>& opciones, bool sinDisplay) {
    std::vector<std::string> argumentos{ZORV_BINARY};
    argumentos.insert(argumentos.end(), opciones.begin(), opciones.end());
    std::vector<char*> argv;
    for (std::string& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        const bool display = std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0;
        if (!(sinDisplay && display)) envp.push_back(*e);
    }
    envp.push_back(nullptr);

    int tubo[2];
    if (pipe(tubo) != 0) return {};
    const int salida = open("salida.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errores = open("errores.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(tubo[0], 0);
        dup2(salida, 1);
        dup2(errores, 2);
        close(tubo[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(tubo[0]);
    close(salida);
    close(errores);
    const char respuestas[] = "0\n1\n1\n";  // ray tracing, depth 1, diffuse scene
    const ssize_t escrito = write(tubo[1], respuestas, sizeof respuestas - 1);
    (void)escrito;
    close(tubo[1]);
    return {pid};
}

// The exit status, or −1 if it had not ended in time (it is then killed).
int Esperar(const Programa& p, std::chrono::seconds plazo) {
    const Reloj::time_point fin = Reloj::now() + plazo;
    int estado = 0;
    while (Reloj::now() < fin) {
        if (waitpid(p.pid, &estado, WNOHANG) == p.pid)
            return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(p.pid, SIGKILL);
    waitpid(p.pid, &estado, 0);
    return -1;
}

constexpr std::chrono::seconds PLAZO{120};  // generous: sanitizer builds are slow

#if ZORV_CON_SDL
constexpr const char* NOTA = "zorvpath: no display: rendering without a preview window\n";
#else
constexpr const char* NOTA = "zorvpath: built without the preview window (ZORV_VENTANA=OFF): rendering without one\n";
#endif

// Without a window the program still renders and ends as usual; only a window
// that was asked for and cannot be had is worth its one line of note.
TEST(Entrada, SinVentanaUnaNotaSoloSiSePidioVentana) {
    struct Caso {
        const char* por_que;
        std::vector<std::string> opciones;
        bool sinDisplay;
        std::string errores;
    };
    const Caso casos[] = {
        {"--headless asks for no window", {"--headless", "--seed", "1", "--passes", "1"}, false, ""},
        {"--headless without a display", {"--headless", "--seed", "1", "--passes", "1"}, true, ""},
        {"a window asked for without a display", {"--seed", "1", "--passes", "1"}, true, NOTA},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        CarpetaTemporal carpeta;
        const Programa p = Lanzar(c.opciones, c.sinDisplay);
        ASSERT_EQ(Esperar(p, PLAZO), 0) << LeerFichero("errores.txt");
        std::string errores = LeerFichero("errores.txt");
        EXPECT_NE(ApartarResumen(errores), "");
        EXPECT_EQ(errores, c.errores);
        EXPECT_NE(LeerFichero("salida.txt").find("PaseN: 1 "), std::string::npos);
        EXPECT_EQ(LeerFichero("ZorvRay.ppm").size(), 1440015u);
    }
}

}  // namespace
