// The window-service layer: window classes, windows, a per-window message
// queue, painting into a client-area picture, repaint requests and the yield.
// Two back ends sit behind it, chosen once at start: a real window (SDL2 on
// Linux, Win32 on Windows) and an off-screen one that keeps the client area
// in memory. Nothing here needs SDL or Win32; only platform/ventanas_sdl.cpp
// and platform/ventanas_win32.cpp do.
//
// Threads: windows are created, painted, dispatched and destroyed on the
// thread that started the services (the main thread). InvalidarVentana,
// ValidarVentana and PedirCierre may be called from any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/celdas.h"

// A window handle. Handles are never reused, so a stale one finds nothing.
using Ventana = uint32_t;
constexpr Ventana SinVentana = 0;

enum class TipoMensaje : uint32_t {
    Ninguno = 0,
    Pintar,    // part of the client area needs painting
    Cerrar,    // the user or the program asks the window to close
    Destruir,  // sent to the procedure just before the window goes away
    Tecla,     // a key went down while the window had the focus; wParam: its code (platform/teclas.h),
               // lParam: 1 where a held key repeats, 0 for its press
    Raton,     // the mouse in the client area (platform/raton.h)
};

struct Mensaje {
    Ventana ventana = SinVentana;
    TipoMensaje tipo = TipoMensaje::Ninguno;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

using ProcedimientoVentana = intptr_t (*)(Ventana, TipoMensaje, uintptr_t wParam, intptr_t lParam);

// Right and bottom edges are exclusive.
struct Rectangulo {
    int32_t izquierda = 0;
    int32_t arriba = 0;
    int32_t derecha = 0;
    int32_t abajo = 0;
};

struct ClaseVentana {
    const char* nombre = nullptr;
    ProcedimientoVentana procedimiento = nullptr;
    uint32_t fondo = 0;  // background colour, red in the lowest byte
};

// Where a paint may draw: the client-area picture and the part being repainted.
struct Contexto {
    uint32_t* pixeles = nullptr;
    int32_t ancho = 0;
    Rectangulo recorte;
};

struct Pintura {
    Contexto contexto;
    Rectangulo rect;  // the part being repainted, inside the client area
};

// The largest side of a client area, real or off-screen.
constexpr int32_t LADO_MAXIMO_VENTANA = 8192;

// A read-only view of a window's client-area picture, for tests and checks.
struct Lienzo {
    const uint32_t* pixeles = nullptr;
    int32_t ancho = 0;
    int32_t alto = 0;
};

enum class FondoVentanas { FueraDePantalla, Sdl, Win32 };

// Chooses the back end. Asked for a real window without a usable display (or in
// a build without SDL2), it prints one line on stderr and goes off-screen.
FondoVentanas IniciarServiciosVentana(bool sinVentana);
FondoVentanas FondoActivo();
// Destroys the windows left and closes the back end; call after the last fetch.
void TerminarServiciosVentana();

bool RegistrarClase(const ClaseVentana& clase);

// ancho × alto is the client area; the window manager adds its frame outside
// it. A Win32 window takes them as its outer size, frame and caption included,
// as that system's own call does; the client picture keeps ancho × alto and
// the system shows the part that fits.
// The window is shown at once and starts with its whole client area to paint.
// A real window that cannot be opened falls back to an off-screen one, with a note.
Ventana CrearVentana(const char* clase, const char* titulo, int32_t izquierda, int32_t arriba,
                     int32_t ancho, int32_t alto);
// Sends Destruir to the procedure, then removes the window; waiting fetches fail.
bool DestruirVentana(Ventana ventana);

// Returns whether the window was visible before (it always is: shown on creation).
bool MostrarVentana(Ventana ventana);
// Paints now, through the procedure, if anything is waiting to be painted.
bool ActualizarVentana(Ventana ventana);

// Waits for the next message of that window: posted messages first, then one
// paint for all the repaint requests made since the last validation.
// Returns 1 with a message, −1 once the window does not exist (any more).
int32_t ObtenerMensaje(Mensaje& mensaje, Ventana filtro);
// The same without waiting: 0 when nothing is there.
int32_t MirarMensaje(Mensaje& mensaje, Ventana filtro);
// There are no key translations; kept so the loop reads as the usual one.
bool TraducirMensaje(const Mensaje& mensaje);
intptr_t DespacharMensaje(const Mensaje& mensaje);
// Cerrar destroys the window; Pintar validates it; everything else returns 0.
intptr_t ProcedimientoPorDefecto(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam);

// rect null means the whole client area. Any thread.
bool InvalidarVentana(Ventana ventana, const Rectangulo* rect, bool borrarFondo);
bool ValidarVentana(Ventana ventana, const Rectangulo* rect);
// Queues a message for the window, after those already waiting; false when
// the window is gone or its queue is full. Any thread.
bool PublicarMensaje(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam);
// Posts Cerrar to the window. Any thread.
bool PedirCierre(Ventana ventana);

// Takes the part waiting to be painted and marks it valid; a repaint request
// made after this point asks for another paint.
bool IniciarPintura(Ventana ventana, Pintura& pintura);
// Shows what was painted (a real window presents its picture here).
bool TerminarPintura(Ventana ventana, const Pintura& pintura);

// Sets one pixel of the picture; writes outside the part being repainted are dropped.
inline void PonerPixel(const Contexto& dc, int32_t x, int32_t y, uint32_t color) {
    const Rectangulo& r = dc.recorte;
    if (x < r.izquierda || x >= r.derecha || y < r.arriba || y >= r.abajo) return;
    dc.pixeles[static_cast<int64_t>(y) * dc.ancho + x] = color & 0x00FFFFFFu;
}

// Sets n pixels of row y from x on, as n PonerPixel calls would; the cells
// may be rewritten meanwhile by another thread.
inline void PonerFila(const Contexto& dc, int32_t x, int32_t y, const std::atomic<uint32_t>* celdas,
                      int32_t n) {
    const Rectangulo& r = dc.recorte;
    if (y < r.arriba || y >= r.abajo) return;
    const int64_t desde = std::max<int64_t>(x, r.izquierda);
    const int64_t hasta = std::min<int64_t>(static_cast<int64_t>(x) + n, r.derecha);
    if (desde >= hasta) return;
    CopiarCeldas(dc.pixeles + static_cast<int64_t>(y) * dc.ancho + desde, celdas + (desde - x),
                 static_cast<int32_t>(hasta - desde));
}

Lienzo VerCliente(Ventana ventana);

// The window's title, set on the thread that owns the windows; a real
// window shows it in its frame. TituloDe gives it back, for tests.
bool PonerTitulo(Ventana ventana, const char* titulo);
const char* TituloDe(Ventana ventana);

// The usable size of the screen a real window opens on; false off-screen,
// where any window fits.
bool TamanoPantalla(int32_t& ancho, int32_t& alto);

// Gives up the rest of the calling thread's time slice.
void Ceder();
