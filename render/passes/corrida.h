// A render: what it renders, into which film, and what it is asked to do.
// The entry fills it before the render thread starts; the render reads it
// and writes only the film, TOTAL, the control and its summary.
#pragma once

#include <cstdint>
#include <string>

#include "render/film/pelicula.h"
#include "render/passes/control.h"
#include "render/sampling/muestreo.h"
#include "scene/escena.h"
#include "scene/escena_fichero.h"

// Platform services.
struct AvisosRender {
    void (*repintar)() = nullptr;   // after each conversion: the repaint request
    void (*ceder)() = nullptr;      // once per pass: the yield (nullptr: std::this_thread::yield())
    void (*terminado)() = nullptr;  // the render thread has ended (after the last pass of a batch run, or a stop)
};

// Where the render thread starts: a resumed render goes on with the pass
// after the stored ones and their summed time.
struct InicioRender {
    int32_t pase = 1;
    int64_t milisegundos = 0;
};

// What the render thread did in this run, for the summary line: written by
// it, read once it has been joined.
struct ResumenRender {
    int32_t pases = 0;         // whole passes of this run
    int64_t milisegundos = 0;  // their summed time, pauses left out
    uint64_t muestras = 0;     // the samples they took
};

// A view the window may move: the scene's own, prepared, the same scene as
// a file's record to move (nullptr where nothing may move it), and where
// a moved view's scene is built. The render thread builds it between
// passes, so no pass reads it meanwhile.
struct VistaMovil {
    const Escena* propia = nullptr;
    const EscenaFichero* base = nullptr;
    Escena* movida = nullptr;
    // The camera in use, as a checkpoint keeps it (CamaraATexto); empty
    // for the scene's own. Render thread only.
    std::string camara;
};

struct Corrida {
    const Escena* escena = nullptr;
    Pelicula* pelicula = nullptr;
    ControlRender control;
    AvisosRender avisos;
    InicioRender inicio;
    uint32_t semilla = 1;  // the shared-out passes' draws derive from it
    Muestreo muestreo = Muestreo::sobol;  // of the shared-out passes
    // The last pass to render; 0 renders without end.
    int32_t limitePases = 0;
    bool esTramo = false;  // a part of a split render, whose last pass is limitePases
    // This run's render time, in milliseconds of its summed pass times (a
    // pause not counted): the pass during which it is reached is the last.
    // 0: none.
    int64_t limiteMs = 0;
    // --noise-threshold: 0 for none; otherwise the noise estimate (ruido.h)
    // is printed after each statistics line, and once it is below this,
    // after PASES_MINIMOS_RUIDO passes at least, the pass is the last;
    // shared out, the pixels below it stop taking samples, and a pass that
    // leaves none is the last too.
    double umbralRuido = 0.0;
    // Whether the end of the program, by a close or a signal, saves the
    // last whole pass too (with --snapshot or --resume).
    bool fotoAlFinal = false;
    // A note the render thread gives before its first pass, so that it
    // never falls inside a pass's progress line; empty for none.
    std::string notaInicial;
    // The print of the scene file rendered, kept in the checkpoints: its
    // print in hexadecimal, then a space and the print of each mesh file it
    // reads; empty for a built-in scene.
    std::string huellaEscena;
    VistaMovil vista;
    ResumenRender resumen;
};
