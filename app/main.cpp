#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "app/dialogo.h"
#include "app/opciones.h"
#include "app/reanudar.h"
#include "app/ventana.h"
#include "platform/arranque.h"
#include "platform/senales.h"
#include "render/consola.h"
#include "render/foto.h"
#include "render/reparto.h"
#include "render/trazado.h"

namespace {

// The console stands after a question or a progress line, neither of which
// ends its line: whatever ends the program ends that line first.
void AcabarConsola() { Escribir("\n"); }

int Fallo(const char* que, const char* porque) {
    AcabarConsola();
    std::fprintf(stderr, "zorvpath: %s%s%s\n", que, porque[0] != '\0' ? ": " : "", porque);
    TerminarServiciosVentana();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    PrepararArgumentos(argc, argv);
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
    if (opciones.version) {
        std::fputs(VERSION, stdout);
        return 0;
    }

    // A checkpoint is read and checked before anything is printed or written.
    const bool reanuda = !opciones.reanudar.empty();
    // Named files are worth every finished pass, also at a close or a signal:
    // their film keeps a backup of the sums. Made first, as a resume fills it.
    const bool conFotos = !opciones.fotos.empty() || reanuda;
    std::string errorPelicula;
    if (!CrearPelicula(pelicula, ANCHO_ESCENAS, ALTO_ESCENAS, CanalesPelicula{true, conFotos}, errorPelicula)) {
        std::fprintf(stderr, "zorvpath: %s\n", errorPelicula.c_str());
        return 1;
    }
    PuntoControl reanudado;
    if (reanuda) {
        if (const int estado = CargarReanudacion(opciones, reanudado); estado != 0) return estado;
    }

    const uint32_t semilla =
        opciones.conSemilla ? opciones.semilla : static_cast<uint32_t>(std::time(nullptr));
    AcabarLineaAlInterrumpir();
    if (reanuda) {
        Banner(std::cout);
        AnunciarReanudacion(std::cout, opciones.reanudar, reanudado);
        AplicarReanudacion(reanudado);
    } else {
        Dialogo(std::cin, std::cout, semilla);
    }
    LimitePases = opciones.pases;
    // The checkpoint resumed from is kept up to date as one of the snapshots.
    std::vector<std::string> fotos = opciones.fotos;
    if (reanuda) fotos.insert(fotos.begin(), opciones.reanudar);
    if (!fotos.empty()) ElegirFotos(fotos);
    FotoAlFinal = conFotos;
    // A threaded render goes on threaded: any number of threads gives its picture.
    const int32_t hilos = reanuda && reanudado.repartido && opciones.hilos < 0 ? 0 : opciones.hilos;

    // Only after the dialogue, so Ctrl-C while it waits still ends the program
    // the usual way; before any thread (SDL may start some), so none of them
    // can take the signal. Until the window exists a signal stops the render,
    // whose end then closes the window.
    BloquearSenales();
    accionSenal.store(PedirParada);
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

    IniciarFotos();  // before the workers, so its memory is there first
    // A resumed render draws as it was started.
    muestreoRepartido = (reanuda ? reanudado.aleatorio : opciones.aleatorio) ? Muestreo::aleatorio : Muestreo::sobol;
    // Started before the render thread, once for every pass.
    const int32_t pedidos = hilos >= 0 ? TrabajadoresPedidos(hilos) : 0;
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
    TerminarFotos();
    TerminarServiciosVentana();
    AcabarConsola();
    return static_cast<int>(estado);
}
