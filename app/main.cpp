#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "app/dialogo.h"
#include "app/opciones.h"
#include "app/senales.h"
#include "render/trazado.h"

int main(int argc, char** argv) {
    const LecturaOpciones lectura = LeerOpciones(argc, argv);
    if (!lectura.error.empty()) {
        std::fprintf(stderr, "%s\n%s", lectura.error.c_str(), USO);
        return 2;
    }
    const Opciones opciones = lectura.opciones;
    if (opciones.ayuda) {
        std::fputs(USO, stdout);
        return 0;
    }

    const uint32_t semilla =
        opciones.conSemilla ? opciones.semilla : static_cast<uint32_t>(std::time(nullptr));
    Dialogo(std::cin, std::cout, semilla);
    ElegirEscena();
    LimitePases = opciones.pases;

    // Only after the dialogue, so Ctrl-C while it waits still ends the program
    // the usual way; before any thread, so none of them can take the signal.
    BloquearSenales();
    EsperarSenales();

    pthread_t render;
    const int error = pthread_create(&render, nullptr, fhRayTracing, nullptr);
    if (error != 0) {
        std::fprintf(stderr, "zorvpath: no se pudo iniciar el render: %s\n", std::strerror(error));
        return 1;
    }
    pthread_join(render, nullptr);
    return 0;
}
