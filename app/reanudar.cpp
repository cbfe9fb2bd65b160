/*
 * Decides whether a stored render can go on under this run's options, and puts the render's
 * globals back from it. The loading step fills the state and the film's sums, then compares the
 * state with the scene and the options given. Announcing and applying take that same state, so
 * they belong after a return of 0. After any other return the state and film may already hold the
 * file's data.
 */
#include "app/reanudar.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/escena_cargada.h"
#include "platform/aleatorio.h"
#include "platform/fichero.h"
#include "render/film/buffers.h"
#include "render/film/ruido.h"
#include "scene/ajustes.h"
#include "scene/camara_libre.h"
#include "scene/escena_fichero.h"

int CargarReanudacion(const Opciones& opciones, const EscenaCargada* cargada, PuntoControl& estado,
                      Pelicula& pelicula) {
    const std::string huellaEscena = cargada ? cargada->huella : "";
    const char* nombre = opciones.reanudar.c_str();
    std::vector<unsigned char> bytes;
    // The film's size bounds how many bytes are read, so it must be set before this call.
    const int codigo = LeerFicheroEntero(opciones.reanudar, bytes, BytesMaximosPuntoControl(pelicula.ancho, pelicula.alto));
    std::string error;
    // The first test that fails names the error. The later ones look at estado, which is filled
    // only once LeerExr succeeds.
    if (codigo != 0) {
        error = TextoDeError(codigo);
    } else if (!LeerExr(bytes, estado, pelicula, error)) {
        // A file that OpenEXR cannot open is said plainly to be no checkpoint.
        if (huellaEscena.empty() && error.rfind(OTRO_TAMANO, 0) == 0) {
            // Without a scene file, a picture of another size counts as a contradiction of the
            // options, hence 2 and not 1.
            std::fprintf(stderr, "zorvpath: %s: %s\n", nombre, SinEscena(error).c_str());
            return 2;
        }
        if (error != NO_ES_EXR) error = "cannot resume from it: " + error;
    } else if (!estado.tramos.empty()) {
        error = "cannot resume from it: it is a part of a split render, passes " + estado.tramos +
                "; --merge it with the parts of passes 1 on";
    } else if (estado.pases >= PASES_MAXIMOS) {
        // Going on means rendering pass pases + 1, which would lie beyond the limit.
        error = "cannot resume from it: it has every pass there can be";
    } else if (Encuadre c; !estado.camara.empty() && !CamaraDeTexto(estado.camara, c)) {
        // An empty camera text passes, for a camera never moved; c only receives the parsed value.
        error = "cannot resume from it: its camera is out of range";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "zorvpath: %s: %s\n", nombre, error.c_str());
        return 1;
    }
    // The scene is the file's as it was, or the built-in one the answers name.
    if (estado.escenaFichero != huellaEscena) {
        // Both prints exist but differ. A non-empty huellaEscena also means cargada is not null,
        // which *cargada relies on.
        if (!estado.escenaFichero.empty() && !huellaEscena.empty()) {
            if (const std::string malla = MallaCambiada(*cargada, estado.escenaFichero); !malla.empty()) {
                std::fprintf(stderr, "zorvpath: %s: the mesh has changed since %s was rendered from it\n",
                             malla.c_str(), nombre);
                return 1;
            }
            std::fprintf(stderr, "zorvpath: %s: the scene has changed since %s was rendered from it\n",
                         opciones.escena.c_str(), nombre);
            return 1;
        }
        // Exactly one of the two prints is empty here.
        if (huellaEscena.empty())
            std::fprintf(stderr, "zorvpath: %s was rendered from a scene file: give it again with --scene\n", nombre);
        else
            std::fprintf(stderr, "zorvpath: --scene contradicts %s, rendered from a built-in scene\n", nombre);
        return 2;
    }
    if (opciones.conSemilla && opciones.semilla != estado.semilla) {
        std::fprintf(stderr, "zorvpath: --seed %u contradicts %s, rendered with seed %u\n", opciones.semilla,
                     nombre, estado.semilla);
        return 2;
    }
    // Only the kind of render must match: any thread count may continue a checkpoint made with
    // --threads.
    if (opciones.hilos >= 0 && !estado.repartido) {
        std::fprintf(stderr, "zorvpath: --threads contradicts %s, rendered by the single render thread\n", nombre);
        return 2;
    }
    // A checkpoint of the single render thread refuses either sampler, even one equal to the
    // stored flag.
    if (opciones.conMuestreo && (!estado.repartido || opciones.aleatorio != estado.aleatorio)) {
        std::fprintf(stderr, "zorvpath: --sampler contradicts %s, rendered %s\n", nombre,
                     !estado.repartido ? "by the single render thread"
                     : estado.aleatorio ? "with --sampler random"
                                        : "with --sampler sobol");
        return 2;
    }
    return 0;
}

void AnunciarReanudacion(std::ostream& salida, const std::string& nombre, const PuntoControl& e) {
    salida << "\n\tResuming " << nombre << " after pass " << e.pases << ": seed " << e.semilla << ", answers "
           << e.veces << ' ' << e.recu << ' ' << e.escena << ", "
           << (!e.repartido ? "one render thread" : e.aleatorio ? "rendered with --threads, --sampler random" : "rendered with --threads")
           << (e.camara.empty() ? "" : ", from the camera moved in the window") << std::flush;
}

void AplicarReanudacion(const PuntoControl& e, Corrida& c) {
    Pelicula& pelicula = *c.pelicula;
    VECES = e.veces;
    RECU = e.recu;
    ESCENA = e.escena;
    NSOM = 1;
    SembrarAleatorio(e.semilla);
    c.semilla = e.semilla;
    // Set after the seeding, so the sequence goes on from where the stored pass left it instead of
    // starting over.
    generador.estado = e.generador;
    // The next pass to render: with 40 passes stored, TOTAL becomes 41.
    TOTAL = e.pases + 1;
    c.inicio = InicioRender{e.pases + 1, e.milisegundos};
    pelicula.desigual = MuestrasDesiguales(pelicula, e.pases);  // some pixels stopped taking samples
    Volcar(pelicula);  // the window shows the picture from its first paint
}
