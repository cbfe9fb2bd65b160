#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "app/dialogo.h"
#include "app/opciones.h"
#include "app/senales.h"
#include "app/ventana.h"
#include "render/reparto.h"
#include "render/trazado.h"

namespace {

int Fallo(const char* que, const char* porque) {
    std::fprintf(stderr, "zorvpath: %s%s%s\n", que, porque[0] != '\0' ? ": " : "", porque);
    TerminarServiciosVentana();
    return 1;
}

}  // namespace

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
    LimitePases = opciones.pases;

    // Only after the dialogue, so Ctrl-C while it waits still ends the program
    // the usual way; before any thread (SDL may start some), so none of them
    // can take the signal. Until the window exists a signal stops the render,
    // whose end then closes the window.
    BloquearSenales();
    EsperarSenales();
    IniciarServiciosVentana(opciones.sinVentana);

    if (!RegistrarClaseVentana()) return Fallo("cannot register the window class", "");
    const Ventana ventana = CrearVentanaPrevia();
    if (ventana == SinVentana) return Fallo("cannot create the window", "");
    ElegirEscena();
    MostrarVentanaPrevia(ventana);
    GuardarVentana(ventana);

    // Every end takes the same road: a close request, the default procedure
    // destroys the window, the fetch fails, the render stops and is joined.
    avisos.repintar = RepintarPrevia;
    avisos.ceder = Ceder;
    avisos.terminado = CerrarPrevia;
    accionSenal.store(CerrarPrevia);

    muestreoRepartido = opciones.aleatorio ? Muestreo::aleatorio : Muestreo::sobol;
    // Started before the render thread, once for every pass.
    const int32_t pedidos = opciones.hilos >= 0 ? TrabajadoresPedidos(opciones.hilos) : 0;
    int32_t iniciados = pedidos > 0 ? IniciarReparto(pedidos) : 0;
    if (pedidos > 0 && iniciados == 0) return Fallo("cannot start the render workers", "");

    pthread_t render;
    int error = pthread_create(&render, nullptr, fhRayTracing, nullptr);
    // Out of threads or memory: fewer workers render the very same picture,
    // so give them back one by one until the render thread fits.
    while (error == EAGAIN && iniciados > 1) {
        TerminarReparto();
        iniciados = IniciarReparto(iniciados - 1);
        error = iniciados > 0 ? pthread_create(&render, nullptr, fhRayTracing, nullptr) : EAGAIN;
    }
    if (error != 0) {
        TerminarReparto();
        return Fallo("cannot start the render thread", std::strerror(error));
    }
    if (iniciados < pedidos)
        std::fprintf(stderr, "zorvpath: started %d of %d render threads\n", iniciados, pedidos);

    const uintptr_t estado = BucleMensajes(ventana);
    PedirParada();  // it stops within one pixel
    pthread_join(render, nullptr);
    TerminarReparto();
    TerminarServiciosVentana();
    std::fflush(stdout);
    return static_cast<int>(estado);
}
