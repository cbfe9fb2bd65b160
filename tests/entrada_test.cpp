// The program from outside: how each of its ends leaves it.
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

bool EsperarTexto(const char* fichero, const std::string& texto, std::chrono::seconds plazo) {
    const Reloj::time_point fin = Reloj::now() + plazo;
    while (Reloj::now() < fin) {
        if (LeerFichero(fichero).find(texto) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

constexpr std::chrono::seconds PLAZO{120};  // generous: sanitizer builds are slow

TEST(Entrada, UnaTandaDePasesTerminaConEstadoCero) {
    CarpetaTemporal carpeta;
    const Programa p = Lanzar({"--headless", "--seed", "1", "--passes", "2"}, false);
    ASSERT_EQ(Esperar(p, PLAZO), 0) << LeerFichero("errores.txt");
    EXPECT_NE(LeerFichero("salida.txt").find("PaseN: 2 "), std::string::npos);
    EXPECT_EQ(LeerFichero("ZorvRay.ppm").size(), 1440015u);
    EXPECT_EQ(LeerFichero("errores.txt"), "");
}

TEST(Entrada, SinPantallaAvisaUnaVezYSigueSinVentana) {
    CarpetaTemporal carpeta;
    const Programa p = Lanzar({"--seed", "1", "--passes", "1"}, true);
    ASSERT_EQ(Esperar(p, PLAZO), 0) << LeerFichero("errores.txt");
#if ZORV_CON_SDL
    EXPECT_EQ(LeerFichero("errores.txt"), "no display: rendering without a preview window\n");
#else
    EXPECT_EQ(LeerFichero("errores.txt"), "built without SDL2: rendering without a preview window\n");
#endif
    EXPECT_EQ(LeerFichero("ZorvRay.ppm").size(), 1440015u);
}

// A signal becomes a close request, so it ends the program like a closed window.
TEST(Entrada, SigintYSigtermCierranYTerminanConEstadoCero) {
    const int senales[] = {SIGINT, SIGTERM};
    for (int senal : senales) {
        SCOPED_TRACE(strsignal(senal));
        CarpetaTemporal carpeta;
        const Programa p = Lanzar({"--headless", "--seed", "1"}, false);
        ASSERT_TRUE(EsperarTexto("salida.txt", "PaseN: 1 ", PLAZO));
        kill(p.pid, senal);
        EXPECT_EQ(Esperar(p, PLAZO), 0) << LeerFichero("errores.txt");
        EXPECT_EQ(LeerFichero("errores.txt"), "");
    }
}

}  // namespace
