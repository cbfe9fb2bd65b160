// The built program, run as a user would, each time in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "carpeta_temporal.h"
#include "consola_dialogo.h"
#include "consola_render.h"
#include "resumen_prueba.h"

struct Fin {
    int estado = -1;  // as waitpid gives it
    std::string salida, errores;
    // The summary line every render ends with, taken out of errores so that
    // the notes are checked alone; empty when there was none.
    std::string resumen;
};

// The folder holds the console captures; the program runs in its "trabajo"
// subfolder, so that holds only what the program itself leaves.
struct Programa : ::testing::Test {
    CarpetaTemporal carpeta;
    std::filesystem::path trabajo = carpeta.ruta / "trabajo";
    rlim_t limiteMemoria = 0;  // the child's address space in bytes; 0: no limit
    // The child's environment changed: "NAME=VALUE" set, "NAME" removed.
    std::vector<std::string> entorno;

    void SetUp() override { std::filesystem::create_directory(trabajo); }

    pid_t Lanzar(const std::vector<std::string>& argumentos, int entrada) {
        std::vector<char*> argv{const_cast<char*>(ZORV_BINARY)};
        for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string salida = (carpeta.ruta / "salida").string();
        const std::string errores = (carpeta.ruta / "errores").string();
        const std::string dir = trabajo.string();
        // Gone before the child starts, so nobody reads the last run's text.
        std::filesystem::remove(salida);
        std::filesystem::remove(errores);
        // Made before the fork: the child only calls what is safe after one.
        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            const std::string nombre = v.substr(0, v.find('='));
            if (std::none_of(entorno.begin(), entorno.end(),
                             [&](const std::string& c) { return c.substr(0, c.find('=')) == nombre; }))
                variables.push_back(v);
        }
        for (const std::string& c : entorno)
            if (c.find('=') != std::string::npos) variables.push_back(c);
        std::vector<char*> envp;
        for (std::string& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (limiteMemoria > 0) {
                const rlimit r{limiteMemoria, limiteMemoria};
                setrlimit(RLIMIT_AS, &r);
            }
            dup2(entrada, 0);
            dup2(open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (chdir(dir.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    // Waits at most limite; a program still running then is killed, and the
    // result says so (not exited normally).
    Fin Esperar(pid_t pid, std::chrono::seconds limite = std::chrono::seconds(300)) {
        Fin fin;
        const auto hasta = std::chrono::steady_clock::now() + limite;
        while (waitpid(pid, &fin.estado, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > hasta) {
                kill(pid, SIGKILL);
                waitpid(pid, &fin.estado, 0);
                ADD_FAILURE() << "still running after " << limite.count() << " s";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        fin.salida = LeerFichero(carpeta.ruta / "salida");
        fin.errores = LeerFichero(carpeta.ruta / "errores");
        fin.resumen = ApartarResumen(fin.errores);
        return fin;
    }

    Fin Ejecutar(const std::vector<std::string>& argumentos, const std::string& respuestas) {
        EscribirFichero(carpeta.ruta / "entrada", respuestas);
        const int entrada = open((carpeta.ruta / "entrada").c_str(), O_RDONLY);
        const pid_t pid = Lanzar(argumentos, entrada);
        close(entrada);
        return Esperar(pid);
    }

    void EsperarTexto(const std::string& texto) {
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (LeerFichero(carpeta.ruta / "salida").find(texto) == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), hasta) << "never printed " << texto;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string Foto() const { return LeerFichero(trabajo / "ZorvRay.ppm"); }
    std::vector<std::string> Restos() const {
        std::vector<std::string> nombres;
        for (const auto& e : std::filesystem::directory_iterator(trabajo))
            nombres.push_back(e.path().filename().string());
        return nombres;
    }
};

inline bool TerminoConCero(const Fin& fin) { return WIFEXITED(fin.estado) && WEXITSTATUS(fin.estado) == 0; }

// The render's console, between the dialogue and the newline that every
// end of the program leaves last.
inline ConsolaLeida Progreso(const Fin& fin) {
    std::string_view t(fin.salida);
    EXPECT_EQ(t.substr(0, kConsolaDialogo.size()), kConsolaDialogo);
    t.remove_prefix(std::min(t.size(), kConsolaDialogo.size()));
    EXPECT_TRUE(!t.empty() && t.back() == '\n') << "the console does not end with a newline";
    if (!t.empty() && t.back() == '\n') t.remove_suffix(1);
    return LeerConsola(t);
}


// FNV-1a, the same on every machine.
inline uint64_t Huella(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3u;
    return h;
}

