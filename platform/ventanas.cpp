/*
 * Keeps fixed tables of window classes and windows, each window with its picture in memory, a
 * message queue and one waiting repaint box, whether or not a native window shows it.
 * PublicarMensaje and InvalidarVentana add work and wake the fetching thread; ObtenerMensaje hands
 * out queued messages, then a paint, and DespacharMensaje passes them to the window's procedure. A
 * paint runs from IniciarPintura to TerminarPintura, which presents the picture. One mutex guards
 * the shared state, and procedures are called with it released because they call back in here.
 */
#include "platform/ventanas.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/consola.h"
#include "platform/raton.h"

#if ZORV_CON_SDL
#include "platform/ventanas_sdl.h"
#endif
#if ZORV_CON_WIN32
#include "platform/ventanas_win32.h"
#endif

namespace {

constexpr int MAX_CLASES = 8;
constexpr int MAX_VENTANAS = 8;
constexpr int LARGO_NOMBRE = 64;
constexpr int LARGO_COLA = 32;
constexpr int LARGO_TITULO = 256;
// A real window's wait wakes this often even without events, as a backstop.
constexpr int32_t ESPERA_MS = 200;

// Laid out like the render's own lines, which start with their newline: the
// console stands after the last question's tab here.
const char* const NOTA_SIN_VENTANA = "zorvpath: no display: rendering without a preview window";

// An entry is free while procedimiento is null. Entries are never removed, so a pointer to one
// stays good.
struct ClaseRegistrada {
    char nombre[LARGO_NOMBRE] = {};
    ProcedimientoVentana procedimiento = nullptr;
    uint32_t fondo = 0;
};

// One slot of the window table, free while id is SinVentana. Slots are used again by later
// windows, but each window gets a new id.
struct EstadoVentana {
    Ventana id = SinVentana;
    // Set while the procedure handles Destruir with the lock released. It refuses a second
    // destruction, new messages and fetches, yet Buscar still finds the window.
    bool destruyendo = false;
    ProcedimientoVentana procedimiento = nullptr;
    uint32_t fondo = 0;
    int32_t ancho = 0;
    int32_t alto = 0;
    // Rows from top to bottom, ancho cells each and no padding, so pixel (x, y) is at y * ancho +
    // x.
    std::unique_ptr<uint32_t[]> pixeles;
    int32_t nativa = 0;  // the SDL back end's window, 0 when off-screen
    char titulo[LARGO_TITULO] = {};

    // Repaint requests: one bounding box, so any number of them make one paint.
    bool pendiente = false;
    bool borrar = false;
    Rectangulo invalido;

    // A ring: primero is the oldest message and cuantos the number waiting. Paints are not stored
    // here, so a full queue cannot lose one.
    Mensaje cola[LARGO_COLA];
    int32_t primero = 0;
    int32_t cuantos = 0;
    std::condition_variable aviso;
};

// Guards everything declared below it. It is not recursive, so the helpers in this namespace
// expect it held, while the public functions take it themselves and must not be called with it
// held.
std::mutex cerrojo;
ClaseRegistrada clases[MAX_CLASES];
EstadoVentana ventanas[MAX_VENTANAS];
Ventana ultimaVentana = SinVentana;
FondoVentanas fondoActivo = FondoVentanas::FueraDePantalla;

// Free slots carry SinVentana as their id, so without the first check that handle would match one
// of them. The pointer is good only while the lock is held.
EstadoVentana* Buscar(Ventana v) {
    if (v == SinVentana) return nullptr;
    for (EstadoVentana& e : ventanas)
        if (e.id == v) return &e;
    return nullptr;
}

const ClaseRegistrada* BuscarClase(const char* nombre) {
    for (const ClaseRegistrada& c : clases)
        if (c.procedimiento != nullptr && std::strcmp(c.nombre, nombre) == 0) return &c;
    return nullptr;
}

bool Vacio(const Rectangulo& r) { return r.derecha <= r.izquierda || r.abajo <= r.arriba; }

// A rectangle wholly outside comes out inverted rather than as zeros: 900 to 1000 across in a
// window 800 wide gives left 900 and right 800. Test the result with Vacio before use.
Rectangulo Recortar(const Rectangulo& r, int32_t ancho, int32_t alto) {
    return {std::max(r.izquierda, 0), std::max(r.arriba, 0), std::min(r.derecha, ancho),
            std::min(r.abajo, alto)};
}

// The smallest box around both, gaps included: 0 to 10 and 90 to 100 give 0 to 100. An empty
// rectangle would still stretch it, so callers drop those first.
Rectangulo Unir(const Rectangulo& a, const Rectangulo& b) {
    return {std::min(a.izquierda, b.izquierda), std::min(a.arriba, b.arriba),
            std::max(a.derecha, b.derecha), std::max(a.abajo, b.abajo)};
}

bool Contiene(const Rectangulo& fuera, const Rectangulo& dentro) {
    return fuera.izquierda <= dentro.izquierda && fuera.arriba <= dentro.arriba &&
           fuera.derecha >= dentro.derecha && fuera.abajo >= dentro.abajo;
}

Rectangulo AreaCliente(const EstadoVentana& e) { return {0, 0, e.ancho, e.alto}; }

// Caller holds the lock, so a shutdown cannot slip between the check and the push.
void Despertar(EstadoVentana& e) {
    // An off-screen window's fetch sleeps on aviso and a real one's inside the back end's event
    // wait, so both are woken.
    e.aviso.notify_all();
#if ZORV_CON_SDL
    if (fondoActivo == FondoVentanas::Sdl) SdlDespertar();
#endif
#if ZORV_CON_WIN32
    if (fondoActivo == FondoVentanas::Win32) Win32Despertar();
#endif
}

// The caller holds the lock.
bool TomarMensaje(EstadoVentana& e, Mensaje& m) {
    if (e.cuantos > 0) {
        m = e.cola[e.primero];
        // Wraps at the end of the ring: after index 31 comes 0.
        e.primero = (e.primero + 1) % LARGO_COLA;
        --e.cuantos;
        return true;
    }
    // The paint is made up from the flag, which stays set: each fetch with an empty queue returns
    // Pintar again until IniciarPintura or ValidarVentana clears it.
    if (e.pendiente) {
        m = Mensaje{e.id, TipoMensaje::Pintar, 0, 0};
        return true;
    }
    return false;
}

// Size, title and invalid box keep their old values, as CrearVentana writes them afresh before the
// slot is seen again.
void Liberar(EstadoVentana& e) {
    e.id = SinVentana;
    e.destruyendo = false;
    e.procedimiento = nullptr;
    e.pixeles.reset();
    e.nativa = 0;
    e.pendiente = false;
    e.borrar = false;
    e.primero = 0;
    e.cuantos = 0;
}

}  // namespace

FondoVentanas IniciarServiciosVentana(bool sinVentana) {
    FondoVentanas elegido = FondoVentanas::FueraDePantalla;
    if (!sinVentana) {
#if ZORV_CON_SDL
        if (SdlIniciar())
            elegido = FondoVentanas::Sdl;
        else
            Avisar(NOTA_SIN_VENTANA);
#elif ZORV_CON_WIN32
        if (Win32Iniciar())
            elegido = FondoVentanas::Win32;
        else
            Avisar(NOTA_SIN_VENTANA);
#else
        Avisar("zorvpath: built without the preview window (ZORV_VENTANA=OFF): rendering without one");
#endif
    }
    std::lock_guard<std::mutex> l(cerrojo);
    // Published only after the back end has started, so no other thread tries to wake one that is
    // not ready.
    fondoActivo = elegido;
    return elegido;
}

FondoVentanas FondoActivo() {
    std::lock_guard<std::mutex> l(cerrojo);
    return fondoActivo;
}

void TerminarServiciosVentana() {
    // One window is picked under the lock and destroyed outside it, since DestruirVentana locks
    // too. The table is searched again each time because a procedure may create or destroy windows
    // while handling Destruir.
    for (;;) {
        Ventana queda = SinVentana;
        {
            std::lock_guard<std::mutex> l(cerrojo);
            // Windows already being destroyed are skipped: DestruirVentana would refuse them and
            // this loop would never end.
            for (const EstadoVentana& e : ventanas)
                if (e.id != SinVentana && !e.destruyendo) queda = e.id;
        }
        if (queda == SinVentana) break;
        DestruirVentana(queda);
    }
    FondoVentanas antes;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        antes = fondoActivo;
        // Switched before the back end closes, so a later Despertar no longer calls into it.
        fondoActivo = FondoVentanas::FueraDePantalla;
    }
#if ZORV_CON_SDL
    if (antes == FondoVentanas::Sdl) SdlTerminar();
#elif ZORV_CON_WIN32
    if (antes == FondoVentanas::Win32) Win32Terminar();
#else
    (void)antes;
#endif
}

// Registering the very same class again is accepted, so a second start-up in
// one process (the tests) works; the same name for another class is refused.
bool RegistrarClase(const ClaseVentana& clase) {
    if (clase.nombre == nullptr || clase.procedimiento == nullptr) return false;
    const size_t largo = std::strlen(clase.nombre);
    // The name needs room for its terminator, so 63 characters is the longest accepted.
    if (largo == 0 || largo >= LARGO_NOMBRE) return false;
    std::lock_guard<std::mutex> l(cerrojo);
    if (const ClaseRegistrada* c = BuscarClase(clase.nombre))
        return c->procedimiento == clase.procedimiento && c->fondo == clase.fondo;
    for (ClaseRegistrada& c : clases) {
        if (c.procedimiento != nullptr) continue;
        std::memcpy(c.nombre, clase.nombre, largo + 1);
        c.procedimiento = clase.procedimiento;
        c.fondo = clase.fondo;
        return true;
    }
    return false;
}

Ventana CrearVentana(const char* clase, const char* titulo, int32_t izquierda, int32_t arriba,
                     int32_t ancho, int32_t alto) {
    // The upper limit also bounds the picture: 8192 by 8192 is 67,108,864 cells, or 256 MiB.
    if (clase == nullptr || ancho <= 0 || alto <= 0 || ancho > LADO_MAXIMO_VENTANA || alto > LADO_MAXIMO_VENTANA)
        return SinVentana;
    Ventana id = SinVentana;
    bool real = false;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        const ClaseRegistrada* c = BuscarClase(clase);
        EstadoVentana* libre = nullptr;
        for (EstadoVentana& e : ventanas)
            if (e.id == SinVentana) { libre = &e; break; }
        // An unknown class and a full table look the same to the caller.
        if (c == nullptr || libre == nullptr) return SinVentana;
        const size_t celdas = static_cast<size_t>(ancho) * static_cast<size_t>(alto);
        libre->pixeles = std::make_unique<uint32_t[]>(celdas);
        std::fill_n(libre->pixeles.get(), celdas, c->fondo);
        // Counting starts from SinVentana, so the first handle is 1.
        libre->id = id = ++ultimaVentana;
        libre->procedimiento = c->procedimiento;
        libre->fondo = c->fondo;
        libre->ancho = ancho;
        libre->alto = alto;
        std::snprintf(libre->titulo, sizeof libre->titulo, "%s", titulo != nullptr ? titulo : "");
        // Shown on creation, so the whole client area waits for its first paint.
        libre->pendiente = true;
        libre->borrar = true;
        libre->invalido = AreaCliente(*libre);
        // Noted under the lock and used after it, because the native window is opened unlocked.
        real = fondoActivo != FondoVentanas::FueraDePantalla;
    }
#if ZORV_CON_SDL
    if (real) {
        const int32_t nativa = SdlCrearVentana(id, titulo != nullptr ? titulo : "", izquierda, arriba,
                                               ancho, alto);
        if (nativa == 0) Avisar(NOTA_SIN_VENTANA);
        std::lock_guard<std::mutex> l(cerrojo);
        // The lock was released meanwhile, so the window is looked up afresh. A nativa of 0 leaves
        // it working as an off-screen window.
        if (EstadoVentana* e = Buscar(id)) e->nativa = nativa;
    }
#elif ZORV_CON_WIN32
    if (real) {
        const int32_t nativa = Win32CrearVentana(id, clase, titulo != nullptr ? titulo : "", izquierda, arriba,
                                                 ancho, alto);
        if (nativa == 0) Avisar(NOTA_SIN_VENTANA);
        std::lock_guard<std::mutex> l(cerrojo);
        if (EstadoVentana* e = Buscar(id)) e->nativa = nativa;
    }
#else
    (void)real;
    (void)titulo;
    (void)izquierda;
    (void)arriba;
#endif
    return id;
}

// Works in two locked steps with the procedure called between them. The first marks the window, so
// that of several calls only one goes on; the second frees the slot.
bool DestruirVentana(Ventana ventana) {
    ProcedimientoVentana procedimiento;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(ventana);
        if (e == nullptr || e->destruyendo) return false;
        e->destruyendo = true;
        procedimiento = e->procedimiento;
    }
    // The window still has its picture and title here, so the procedure can use them one last
    // time.
    procedimiento(ventana, TipoMensaje::Destruir, 0, 0);
    int32_t nativa;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(ventana);
        // No null check is needed: destruyendo keeps every other call from freeing this slot.
        nativa = e->nativa;
        // The lock is still held, so a woken fetch looks again only after Liberar, finds no window
        // and returns -1.
        e->aviso.notify_all();
        Liberar(*e);
    }
#if ZORV_CON_SDL
    if (nativa != 0) SdlDestruirVentana(nativa);
#elif ZORV_CON_WIN32
    if (nativa != 0) Win32DestruirVentana(nativa);
#else
    (void)nativa;
#endif
    return true;
}

bool MostrarVentana(Ventana ventana) {
    std::lock_guard<std::mutex> l(cerrojo);
    return Buscar(ventana) != nullptr;
}

// Calls the procedure directly, so this paint goes ahead of messages already queued. It returns
// true with nothing to paint as well; false means the window does not exist.
bool ActualizarVentana(Ventana ventana) {
    ProcedimientoVentana procedimiento;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(ventana);
        if (e == nullptr) return false;
        if (!e->pendiente) return true;
        procedimiento = e->procedimiento;
    }
    procedimiento(ventana, TipoMensaje::Pintar, 0, 0);
    return true;
}

int32_t ObtenerMensaje(Mensaje& mensaje, Ventana filtro) {
    std::unique_lock<std::mutex> l(cerrojo);
    for (;;) {
        // Looked up again on every round, since the window may have been destroyed while the lock
        // was released.
        EstadoVentana* e = Buscar(filtro);
        if (e == nullptr || e->destruyendo) return -1;
        if (TomarMensaje(*e, mensaje)) return 1;
        if (e->nativa == 0) {
            // Releases the lock while asleep. A wake-up without a message only goes round the loop
            // again.
            e->aviso.wait(l);
            continue;
        }
#if ZORV_CON_SDL
        // SDL's events are read on this thread only; the wake-up of another
        // thread's request arrives as an event, so none is missed unlocked.
        l.unlock();
        // Handling an event may call PublicarMensaje or InvalidarVentana, which take the lock
        // themselves, so holding it here would deadlock. What they add is picked up on the next
        // round.
        SdlEsperarEventos(ESPERA_MS);
        l.lock();
#elif ZORV_CON_WIN32
        // Native messages are read on this thread only; another thread's
        // request posts a message here, so none is missed unlocked.
        l.unlock();
        Win32EsperarEventos(ESPERA_MS);
        l.lock();
#endif
    }
}

int32_t MirarMensaje(Mensaje& mensaje, Ventana filtro) {
#if ZORV_CON_SDL
    bool real;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        const EstadoVentana* e = Buscar(filtro);
        real = e != nullptr && e->nativa != 0;
    }
    // Reads native events into the queue without waiting; otherwise a program that only polls
    // would never receive input.
    if (real) SdlEsperarEventos(0);
#endif
#if ZORV_CON_WIN32
    bool real;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        const EstadoVentana* e = Buscar(filtro);
        real = e != nullptr && e->nativa != 0;
    }
    if (real) Win32EsperarEventos(0);
#endif
    std::lock_guard<std::mutex> l(cerrojo);
    EstadoVentana* e = Buscar(filtro);
    if (e == nullptr || e->destruyendo) return -1;
    return TomarMensaje(*e, mensaje) ? 1 : 0;
}

bool TraducirMensaje(const Mensaje&) { return false; }

// The procedure is copied under the lock and called without it. A message for a window already
// gone is dropped and gives 0, which a procedure may also return.
intptr_t DespacharMensaje(const Mensaje& mensaje) {
    ProcedimientoVentana procedimiento;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(mensaje.ventana);
        if (e == nullptr) return 0;
        procedimiento = e->procedimiento;
    }
    return procedimiento(mensaje.ventana, mensaje.tipo, mensaje.wParam, mensaje.lParam);
}

intptr_t ProcedimientoPorDefecto(Ventana ventana, TipoMensaje tipo, uintptr_t, intptr_t) {
    switch (tipo) {
        case TipoMensaje::Cerrar:
            DestruirVentana(ventana);
            return 0;
        case TipoMensaje::Pintar: {
            // Painting nothing still validates, or the paint would come back forever.
            Pintura p;
            if (IniciarPintura(ventana, p)) TerminarPintura(ventana, p);
            return 0;
        }
        default:
            return 0;
    }
}

bool InvalidarVentana(Ventana ventana, const Rectangulo* rect, bool borrarFondo) {
    std::lock_guard<std::mutex> l(cerrojo);
    EstadoVentana* e = Buscar(ventana);
    if (e == nullptr) return false;
    const Rectangulo r = rect != nullptr ? Recortar(*rect, e->ancho, e->alto) : AreaCliente(*e);
    // Nothing visible was asked for, so this succeeds without a paint or a wake-up.
    if (Vacio(r)) return true;
    // With nothing waiting, invalido still holds an old box, so it is replaced rather than joined.
    e->invalido = e->pendiente ? Unir(e->invalido, r) : r;
    e->pendiente = true;
    // One request that wants the background is enough: the whole joined box is then cleared,
    // including parts asked for without it.
    e->borrar = e->borrar || borrarFondo;
    Despertar(*e);
    return true;
}

// The waiting part is one box, so a rectangle that covers only some of it
// leaves all of it waiting: a paint too many, never a paint missed.
bool ValidarVentana(Ventana ventana, const Rectangulo* rect) {
    std::lock_guard<std::mutex> l(cerrojo);
    EstadoVentana* e = Buscar(ventana);
    if (e == nullptr) return false;
    // A null rect validates everything. With nothing waiting the old box may match or not, but
    // both flags are already false.
    if (rect == nullptr || Contiene(*rect, e->invalido)) {
        e->pendiente = false;
        e->borrar = false;
    }
    return true;
}

bool PublicarMensaje(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> l(cerrojo);
    EstadoVentana* e = Buscar(ventana);
    if (e == nullptr || e->destruyendo) return false;
    // A mouse move waiting replaces the one before it, so a moving mouse
    // never fills the queue that a close must still find room in.
    const auto moverRaton = [](const Mensaje& m) {
        return m.tipo == TipoMensaje::Raton && LeerRaton(m.wParam, m.lParam).accion == AccionRaton::mover;
    };
    // Only the newest message is compared, so a button press between two moves keeps its place and
    // both moves survive.
    if (e->cuantos > 0) {
        // With primero 30 and cuantos 4 the slots in use are 30, 31, 0 and 1, and this gives (30 +
        // 4 - 1) % 32 = 1.
        Mensaje& ultimo = e->cola[(e->primero + e->cuantos - 1) % LARGO_COLA];
        if (moverRaton(ultimo) && moverRaton(Mensaje{ventana, tipo, wParam, lParam})) {
            ultimo = Mensaje{ventana, tipo, wParam, lParam};
            Despertar(*e);
            return true;
        }
    }
    // A full queue refuses the new message and keeps the old ones, so the caller has to look at
    // the result.
    if (e->cuantos == LARGO_COLA) return false;
    e->cola[(e->primero + e->cuantos) % LARGO_COLA] = Mensaje{ventana, tipo, wParam, lParam};
    ++e->cuantos;
    Despertar(*e);
    return true;
}

bool PedirCierre(Ventana ventana) { return PublicarMensaje(ventana, TipoMensaje::Cerrar, 0, 0); }

// Succeeds with nothing waiting too: the rectangle is then empty, and PonerPixel and PonerFila
// draw nothing.
bool IniciarPintura(Ventana ventana, Pintura& pintura) {
    pintura = Pintura{};
    std::lock_guard<std::mutex> l(cerrojo);
    EstadoVentana* e = Buscar(ventana);
    if (e == nullptr) return false;
    if (e->pendiente) {
        pintura.rect = e->invalido;
        if (e->borrar) {
            const Rectangulo& r = pintura.rect;
            // InvalidarVentana clipped the box to the client area, so these rows and columns stay
            // inside the picture.
            for (int32_t y = r.arriba; y < r.abajo; ++y)
                std::fill(&e->pixeles[static_cast<size_t>(y) * e->ancho + r.izquierda],
                          &e->pixeles[static_cast<size_t>(y) * e->ancho + r.derecha], e->fondo);
        }
    }
    e->pendiente = false;
    e->borrar = false;
    // The context points straight into the window's picture and is used after the lock is
    // released, so it must not outlive the window.
    pintura.contexto = Contexto{e->pixeles.get(), e->ancho, pintura.rect};
    return true;
}

// Copies what it needs under the lock and presents without it, so other threads can ask for
// repaints during a slow copy. An off-screen window has nothing to present.
bool TerminarPintura(Ventana ventana, const Pintura& pintura) {
    int32_t nativa;
    const uint32_t* pixeles;
    int32_t ancho, alto;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(ventana);
        if (e == nullptr) return false;
        nativa = e->nativa;
        pixeles = e->pixeles.get();
        ancho = e->ancho;
        alto = e->alto;
    }
#if ZORV_CON_SDL
    // Pictures are written and destroyed on this thread only, so it is safe unlocked.
    if (nativa != 0) SdlPresentar(nativa, pixeles, ancho, alto, pintura.rect);
#elif ZORV_CON_WIN32
    if (nativa != 0) Win32Presentar(nativa, pixeles, ancho, alto, pintura.rect);
#else
    (void)pintura;
    (void)nativa;
    (void)pixeles;
    (void)ancho;
    (void)alto;
#endif
    return true;
}

bool PonerTitulo(Ventana ventana, const char* titulo) {
    int32_t nativa;
    {
        std::lock_guard<std::mutex> l(cerrojo);
        EstadoVentana* e = Buscar(ventana);
        if (e == nullptr || titulo == nullptr) return false;
        // The stored title is cut to 255 bytes, while the native window below is given the whole
        // text.
        std::snprintf(e->titulo, sizeof e->titulo, "%s", titulo);
        nativa = e->nativa;
    }
#if ZORV_CON_SDL
    if (nativa != 0) SdlPonerTitulo(nativa, titulo);
#elif ZORV_CON_WIN32
    if (nativa != 0) Win32PonerTitulo(nativa, titulo);
#else
    (void)nativa;
#endif
    return true;
}

// The result points into the window's slot, not to a copy: its text changes with the next
// PonerTitulo or when a new window takes the slot.
const char* TituloDe(Ventana ventana) {
    std::lock_guard<std::mutex> l(cerrojo);
    const EstadoVentana* e = Buscar(ventana);
    return e != nullptr ? e->titulo : "";
}

// The view borrows the picture, so it must not be used after DestruirVentana.
Lienzo VerCliente(Ventana ventana) {
    std::lock_guard<std::mutex> l(cerrojo);
    const EstadoVentana* e = Buscar(ventana);
    if (e == nullptr) return {};
    return {e->pixeles.get(), e->ancho, e->alto};
}

void Ceder() { std::this_thread::yield(); }

// When this returns false off-screen, ancho and alto are left as they were.
bool TamanoPantalla(int32_t& ancho, int32_t& alto) {
    const FondoVentanas fondo = FondoActivo();
#if ZORV_CON_SDL
    if (fondo == FondoVentanas::Sdl) return SdlTamanoPantalla(ancho, alto);
#elif ZORV_CON_WIN32
    if (fondo == FondoVentanas::Win32) return Win32TamanoPantalla(ancho, alto);
#endif
    (void)fondo;
    (void)ancho;
    (void)alto;
    return false;
}
