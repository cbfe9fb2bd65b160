#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "app/dialogo.h"
#include "app/escena_cargada.h"
#include "app/ficheros_corrida.h"
#include "app/memoria_corrida.h"
#include "app/opciones.h"
#include "app/partes.h"
#include "app/reanudar.h"
#include "app/uso.h"
#include "app/ventana.h"
#include "platform/arranque.h"
#include "platform/consola.h"
#include "platform/memoria.h"
#include "platform/senales.h"
#include "render/denoise/vista_limpia.h"
#include "render/film/buffers.h"
#include "render/output/formatos.h"
#include "render/output/foto.h"
#include "render/passes/avance.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/camara_libre.h"
#include "scene/escena_fichero.h"

namespace {

// What a signal stops: the one render of this process.
Corrida* enCurso = nullptr;
void PararLaCorrida() { PedirParada(enCurso->control); }
// What the signal thread notes; it outlives main, so it is no local of it.
SenalesRecibidas senales;

int Fallo(const char* que, const char* porque) {
    Avisar(std::string("zorvpath: ") + que + (porque[0] != '\0' ? ": " : "") + porque);
    TerminarServiciosVentana();
    return 1;
}

// A picture that did not reach its file fails the run, whatever ended it,
// so that scripts see the loss; the note is the last line.
int EstadoFinal(int estado) {
    const std::vector<std::string> perdidas = FotosSinGuardar();
    if (perdidas.empty()) return estado;
    std::string lista;
    for (const std::string& n : perdidas) lista += (lista.empty() ? "" : ", ") + n;
    Avisar("zorvpath: the last snapshot was not saved to " + lista);
    return estado != 0 ? estado : 1;
}

}  // namespace

int main(int argc, char** argv) {
    PrepararArgumentos(argc, argv);
    IgnorarTuberiaRota();
    const LecturaOpciones lectura = LeerOpciones(argc, argv);
    if (!lectura.error.empty()) return ErrorDeUso(lectura.error);
    const Opciones opciones = lectura.opciones;
    if (opciones.ayuda) {
        std::fputs(USO, stdout);
        return 0;
    }
    if (opciones.version) {
        std::fputs(VERSION, stdout);
        return 0;
    }
    if (!opciones.imprimirEscena.empty()) {
        ImprimirEscena(std::cout, opciones.imprimirEscena);
        return 0;
    }
    // A scene file is read and checked before anything is printed or written.
    const bool conFichero = !opciones.escena.empty();
    EscenaCargada cargada;
    if (conFichero) {
        if (const int estado = CargarEscena(opciones.escena, cargada); estado != 0) return estado;
    }
    FicherosCorrida ficheros;
    if (const int estado = PrepararFicheros(opciones, ficheros); estado != 0) return estado;
    const int32_t ancho = conFichero ? cargada.fichero.ancho : ANCHO_ESCENAS;
    const int32_t alto = conFichero ? cargada.fichero.alto : ALTO_ESCENAS;
    const Revelado revelado = RevelarDe(cargada.fichero.fisica);
    if (!opciones.unir.empty()) return EstadoFinal(Unir(opciones, ancho, alto, cargada.huella, revelado));
    Tramo tramo;  // a part of a split render, or the whole render
    if (const int estado = ElegirTramo(opciones, tramo); estado != 0) return estado;

    // A checkpoint is read and checked before anything is printed or written.
    const bool reanuda = !opciones.reanudar.empty();
    // Named files are worth every finished pass, also at a close or a signal:
    // their film keeps a backup of the sums. Made first, as a resume fills it.
    const bool conFotos = !opciones.fotos.empty() || !opciones.limpias.empty() || reanuda;
    const bool conSumas = reanuda || !opciones.limpias.empty() ||
                          std::any_of(opciones.fotos.begin(), opciones.fotos.end(), [](const std::string& n) {
                              Formato f{};
                              return FormatoDeNombre(n, f) && f == Formato::Exr;
                          });
    const SalidasCorrida salidas{!opciones.sinVentana, conFotos, conSumas, !opciones.limpias.empty()};
    if (const std::string linea = SinMemoria(ancho, alto, salidas, MemoriaFisica()); !linea.empty()) {
        Avisar("zorvpath: " + linea);
        return 1;
    }
    Pelicula pelicula;
    std::string errorPelicula;
    if (!CrearPelicula(pelicula, ancho, alto, CanalesPelicula{!opciones.sinVentana, conFotos}, errorPelicula)) {
        std::fprintf(stderr, "zorvpath: %s\n", errorPelicula.c_str());
        return 1;
    }
    pelicula.revelado = revelado;
    PuntoControl reanudado;
    if (reanuda) {
        if (const int estado = CargarReanudacion(opciones, conFichero ? &cargada : nullptr, reanudado, pelicula);
            estado != 0)
            return estado;
    }
    const uint32_t semilla =
        opciones.conSemilla ? opciones.semilla : static_cast<uint32_t>(std::time(nullptr));
    Escena escena;
    Corrida corrida;
    corrida.escena = &escena;  // or, with a moved camera, corrida.vista.movida
    corrida.pelicula = &pelicula;
    corrida.huellaEscena = cargada.huella;
    corrida.semilla = semilla;

    AcabarLineaAlInterrumpir();
    int32_t malaRespuesta = 0;
    if (reanuda) {
        Banner(std::cout);
        AnunciarReanudacion(std::cout, opciones.reanudar, reanudado);
        AplicarReanudacion(reanudado, corrida);
    } else {
        RespuestasDadas dadas;
        if (opciones.conModo) dadas.veces = &opciones.modo;
        if (opciones.conProfundidad) dadas.recu = &opciones.profundidad;
        if (opciones.conPropia) dadas.escena = &opciones.propia;
        malaRespuesta = Dialogo(std::cin, std::cout, semilla, !conFichero, dadas);
    }
    LineaAbierta();  // after a question, or the line of the resume
    if (malaRespuesta > 0) {
        // The text that was no number, as far as a word goes; the answers after it are not read.
        std::string palabra;
        for (int c; palabra.size() < 40 && (c = std::cin.get()) != EOF && !std::isspace(c);)
            palabra.push_back(static_cast<char>(c));
        // A sign alone was read as "%d" reads it, and leaves no text to show.
        Avisar("zorvpath: standard input: answer " + std::to_string(malaRespuesta) + " is not a number" +
               (palabra.empty() ? "" : ": " + palabra) +
               "; it and the answers after it keep their settings (1 unless given as options)");
    }
    corrida.limitePases = opciones.pases;
    if (tramo.Pases() > 0) {  // its own sums, of passes numbered from tramo.primero
        corrida.inicio.pase = tramo.primero;
        corrida.limitePases = tramo.ultimo;
        corrida.esTramo = true;
    }
    corrida.limiteMs = opciones.limiteMs;
    corrida.umbralRuido = opciones.umbralRuido;
    // The checkpoint resumed from is kept up to date as one of the snapshots;
    // one that has the passes asked for already stays as it is, and only
    // the other files named get its picture.
    const bool yaHecho = reanuda && opciones.pases > 0 && opciones.pases <= reanudado.pases;
    if (yaHecho)
        Avisar("zorvpath: " + opciones.reanudar + " is already at pass " + std::to_string(reanudado.pases) +
               "; nothing to render");
    std::vector<std::string> fotos = opciones.fotos;
    if (yaHecho) std::erase(fotos, opciones.reanudar);
    if (reanuda && !yaHecho) fotos.insert(fotos.begin(), opciones.reanudar);
    const std::vector<std::string>& limpias = opciones.limpias;
    if (reanuda || !fotos.empty() || !limpias.empty())
        ElegirFotos(fotos.empty() && !reanuda ? std::vector<std::string>{NOMBRE_FOTO} : fotos, limpias);
    corrida.fotoAlFinal = !fotos.empty() || !limpias.empty();
    // The features cost a little in every pass: recorded only where
    // something shows them, the window or a denoised picture, or keeps
    // them, a checkpoint.
    pelicula.rasgos = !opciones.sinVentana || !limpias.empty() || std::any_of(fotos.begin(), fotos.end(), [](const std::string& n) {
        Formato f{};
        return FormatoDeNombre(n, f) && f == Formato::Exr;
    });
    // A threaded render goes on threaded: any number of threads gives its picture.
    const int32_t hilos = reanuda && reanudado.repartido && opciones.hilos < 0 ? 0 : opciones.hilos;

    // Only after the dialogue, so Ctrl-C while it waits still ends the program
    // the usual way; before any thread (SDL may start some), so none of them
    // can take the signal. Until the window exists a signal stops the render,
    // whose end then closes the window.
    BloquearSenales();
    enCurso = &corrida;
    accionSenal.store(PararLaCorrida);
    EsperarSenales(senales);
    IniciarServiciosVentana(opciones.sinVentana);

    CamaraVentana camara;
    MostrarPelicula(&pelicula, &corrida.control, &camara);
    if (!RegistrarClaseVentana()) return Fallo("cannot register the window class", "");
    // Without a screen nobody sees the picture: no packed cells, no client
    // area, and so no window limit on the film's size.
    const bool conPantalla = FondoActivo() != FondoVentanas::FueraDePantalla;
    if (!conPantalla) pelicula.pantalla.datos.reset();
    const Ventana ventana = CrearVentanaPrevia(ancho, alto, conPantalla);
    if (ventana == SinVentana) return Fallo("cannot create the window", "");
    ElegirEscena(escena, conFichero ? &cargada.fichero : nullptr);
    // What a camera moved in the window (or resumed moved) is made from: the
    // scene as prepared, as a file's record.
    EscenaFichero propia;
    if (!conFichero) TomarEscena(propia, escena, ancho, alto);
    Escena movida;
    corrida.vista = VistaMovil{&escena, conFichero ? &cargada.fichero : &propia, &movida, ""};
    if (reanuda && !reanudado.camara.empty()) {
        PeticionCamara p;
        p.propia = !CamaraDeTexto(reanudado.camara, p.camara);
        PonerCamara(corrida, p);
    }
    // A part of a split render keeps its camera: its passes must add up
    // with the others'.
    PrepararCamaraVentana(camara, escena, ancho, alto,
                          conFichero && cargada.fichero.encuadrada ? &cargada.fichero.encuadre : nullptr,
                          !corrida.esTramo && conPantalla, reanuda ? reanudado.camara : "");
    MostrarVentanaPrevia(ventana);
    GuardarVentana(ventana);

    // Every end takes the same road: a close request, the default procedure
    // destroys the window, the fetch fails, the render stops and is joined.
    corrida.avisos.repintar = RepintarPrevia;
    corrida.avisos.ceder = Ceder;
    corrida.avisos.terminado = CerrarPrevia;
    accionSenal.store(CerrarPrevia);

    IniciarFotos(pelicula);  // before the workers, so its memory is there first
    // A resumed render draws as it was started.
    corrida.muestreo = (reanuda ? reanudado.aleatorio : opciones.aleatorio) ? Muestreo::aleatorio : Muestreo::sobol;
    // Started before the render thread, once for every pass.
    const int32_t pedidos = hilos >= 0 ? TrabajadoresPedidos(hilos) : 0;
    int32_t iniciados = pedidos > 0 ? IniciarReparto(pedidos) : 0;
    if (pedidos > 0 && iniciados == 0) return Fallo("cannot start the render workers", "");

    pthread_t render;
    // The shortfall is said by the render thread, before its first pass.
    auto lanzar = [&] {
        corrida.notaInicial = iniciados >= pedidos ? ""
                                                   : "zorvpath: started " + std::to_string(iniciados) + " of " +
                                                         std::to_string(pedidos) + " render threads";
        return pthread_create(&render, nullptr, fhRayTracing, &corrida);
    };
    int error = lanzar();
    // Out of threads or memory: fewer workers render the very same picture,
    // so give them back one by one until the render thread fits.
    while (error == EAGAIN && iniciados > 1) {
        TerminarReparto();
        iniciados = IniciarReparto(iniciados - 1);
        error = iniciados > 0 ? lanzar() : EAGAIN;
    }
    if (error != 0) {
        TerminarReparto();
        return Fallo("cannot start the render thread", std::strerror(error));
    }

    const uintptr_t estado = BucleMensajes(ventana);
    PedirParada(corrida.control);  // it stops within one pixel
    pthread_join(render, nullptr);
    TerminarVistaLimpia();
    TerminarReparto();
    TerminarFotos();
    TerminarServiciosVentana();
    AcabarLinea();
    const int senal = senales.ultima.load();
    // A signal closes the window as a user would: it is told apart here.
    const MotivoFin motivo = corrida.control.motivo.load();
    Estado("");
    Avisar(TextoDeResumen(corrida.resumen, yaHecho ? "a --passes already reached"
                                           : motivo == MotivoFin::ninguno && senal != 0
                                               ? NombreDeSenal(senal)
                                               : TextoDeMotivo(motivo, corrida.control.teclaFin.load())));
    const int porSenal = EstadoDeSenal(senal);
    return EstadoFinal(porSenal != 0 ? porSenal : static_cast<int>(estado));
}
