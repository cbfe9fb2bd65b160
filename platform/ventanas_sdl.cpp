#include "platform/ventanas_sdl.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/raton.h"
#include "platform/teclas_sdl.h"

namespace {

constexpr int MAX_NATIVAS = 8;

struct Nativa {
    Ventana ventana = SinVentana;
    SDL_Window* ventanaSdl = nullptr;
    bool retirada = false;  // destroyed for the layer, only hidden for X
};

Nativa nativas[MAX_NATIVAS];
Uint32 eventoDespertar = static_cast<Uint32>(-1);

Nativa* PorNumero(int32_t nativa) {
    if (nativa < 1 || nativa > MAX_NATIVAS) return nullptr;
    Nativa& n = nativas[nativa - 1];
    return n.ventanaSdl != nullptr && !n.retirada ? &n : nullptr;
}

Ventana PorIdSdl(Uint32 id) {
    for (const Nativa& n : nativas)
        if (n.ventanaSdl != nullptr && !n.retirada && SDL_GetWindowID(n.ventanaSdl) == id) return n.ventana;
    return SinVentana;
}

void Soltar(Nativa& n) {
    if (n.ventanaSdl != nullptr) SDL_DestroyWindow(n.ventanaSdl);
    n = Nativa{};
}

// The client picture keeps red in the lowest byte; an X server of depth 24
// wants blue there.
uint32_t CambiarRojoYAzul(uint32_t c) { return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu); }

// The window's picture is read by the X server, so ordinary stores would first
// have to pull every line back from it; streaming stores skip that.
void CopiarCambiandoRojoYAzul(uint32_t* destino, const uint32_t* origen, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i < n && reinterpret_cast<uintptr_t>(destino + i) % 16 != 0; ++i)
        destino[i] = CambiarRojoYAzul(origen[i]);
    const __m128i verde = _mm_set1_epi32(0xFF00), byte = _mm_set1_epi32(0xFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + i));
        const __m128i rojo = _mm_slli_epi32(_mm_and_si128(c, byte), 16);
        const __m128i azul = _mm_and_si128(_mm_srli_epi32(c, 16), byte);
        _mm_stream_si128(reinterpret_cast<__m128i*>(destino + i),
                         _mm_or_si128(_mm_or_si128(rojo, _mm_and_si128(c, verde)), azul));
    }
#endif
    for (; i < n; ++i) destino[i] = CambiarRojoYAzul(origen[i]);
}

// Copies the rectangle of the client picture into the window's own picture.
void Copiar(SDL_Surface* s, const uint32_t* pixeles, int32_t ancho, const SDL_Rect& r) {
    const uint32_t* origen = pixeles + static_cast<ptrdiff_t>(r.y) * ancho + r.x;
    auto* destino = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(r.y) * s->pitch +
                    static_cast<ptrdiff_t>(r.x) * 4;
    const Uint32 formato = s->format->format;
    if (formato != SDL_PIXELFORMAT_RGB888 && formato != SDL_PIXELFORMAT_BGR888) {
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_BGR888, origen, ancho * 4, formato, destino, s->pitch);
        return;
    }
    for (int32_t y = 0; y < r.h; ++y, origen += ancho, destino += s->pitch) {
        auto* fila = reinterpret_cast<uint32_t*>(destino);
        if (formato == SDL_PIXELFORMAT_RGB888)
            CopiarCambiandoRojoYAzul(fila, origen, r.w);
        else
            std::memcpy(fila, origen, static_cast<size_t>(r.w) * 4);
    }
}

uint32_t BotonDeSdl(Uint8 b) {
    return b == SDL_BUTTON_LEFT ? BOTON_IZQUIERDO : b == SDL_BUTTON_MIDDLE ? BOTON_MEDIO : b == SDL_BUTTON_RIGHT ? BOTON_DERECHO : 0;
}

uint32_t BotonesDeSdl(Uint32 estado) {
    return (estado & SDL_BUTTON_LMASK ? BOTON_IZQUIERDO : 0) | (estado & SDL_BUTTON_MMASK ? BOTON_MEDIO : 0) |
           (estado & SDL_BUTTON_RMASK ? BOTON_DERECHO : 0);
}

void Raton(Uint32 idVentana, EventoRaton e, int32_t x, int32_t y) {
    e.mayusculas = (SDL_GetModState() & KMOD_SHIFT) != 0;
    PublicarMensaje(PorIdSdl(idVentana), TipoMensaje::Raton, EmpaquetarRaton(e),
                    e.accion == AccionRaton::rueda ? static_cast<intptr_t>(x) : EmpaquetarPunto(x, y));
}

void Tratar(const SDL_Event& ev) {
    // A held key repeats: its repeats are told apart from the press.
    if (ev.type == SDL_KEYDOWN) {
        if (const uint32_t tecla = TeclaDeSdl(ev.key.keysym.sym))
            PublicarMensaje(PorIdSdl(ev.key.windowID), TipoMensaje::Tecla, tecla, ev.key.repeat != 0 ? 1 : 0);
        return;
    }
    if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
        EventoRaton e;
        e.accion = ev.type == SDL_MOUSEBUTTONDOWN ? AccionRaton::pulsar : AccionRaton::soltar;
        e.boton = BotonDeSdl(ev.button.button);
        e.botones = BotonesDeSdl(SDL_GetMouseState(nullptr, nullptr));
        Raton(ev.button.windowID, e, ev.button.x, ev.button.y);
        return;
    }
    if (ev.type == SDL_MOUSEMOTION) {
        EventoRaton e;
        e.botones = BotonesDeSdl(ev.motion.state);
        Raton(ev.motion.windowID, e, ev.motion.x, ev.motion.y);
        return;
    }
    if (ev.type == SDL_MOUSEWHEEL) {
        EventoRaton e;
        e.accion = AccionRaton::rueda;
        const int32_t pasos = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (pasos != 0) Raton(ev.wheel.windowID, e, pasos, 0);
        return;
    }
    if (ev.type != SDL_WINDOWEVENT) return;
    const Ventana v = PorIdSdl(ev.window.windowID);
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PedirCierre(v);
            break;
        // The picture is kept in memory, so an uncovered window only needs it again.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            InvalidarVentana(v, nullptr, false);
            break;
        default:
            break;
    }
}

}  // namespace

bool SdlTamanoPantalla(int32_t& ancho, int32_t& alto) {
    SDL_DisplayMode modo;
    if (SDL_GetDesktopDisplayMode(0, &modo) != 0 || modo.w <= 0 || modo.h <= 0) return false;
    ancho = modo.w, alto = modo.h;
    return true;
}

bool SdlIniciar() {
    // Without a display SDL 2.26 quietly picks an off-screen driver of its
    // own; only a real one is wanted here, so "no display" fails cleanly.
    // A driver whose variable is unset is not tried: it would only print
    // complaints of its own before failing.
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!x11 && !wayland) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    // Our own signal handling turns SIGINT and SIGTERM into a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // On X11 the window's picture is shared memory with the server, written
    // directly: left to itself SDL would draw it through GL, which without a
    // GPU brings a software rasteriser's threads and copies into every paint.
    // Wayland has no such picture of its own, so it keeps SDL's choice.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    eventoDespertar = SDL_RegisterEvents(1);
    if (eventoDespertar == static_cast<Uint32>(-1)) {
        SDL_Quit();
        return false;
    }
    return true;
}

void SdlTerminar() {
    for (Nativa& n : nativas)
        if (n.ventanaSdl != nullptr) Soltar(n);
    SDL_Quit();
}

int32_t SdlCrearVentana(Ventana ventana, const char* titulo, int32_t izquierda, int32_t arriba,
                        int32_t ancho, int32_t alto) {
    for (int i = 0; i < MAX_NATIVAS; ++i) {
        Nativa& n = nativas[i];
        if (n.ventanaSdl != nullptr) continue;  // a hidden one keeps its place too
        n.ventana = ventana;
        n.ventanaSdl = SDL_CreateWindow(titulo, izquierda, arriba, ancho, alto, SDL_WINDOW_SHOWN);
        if (n.ventanaSdl == nullptr || SDL_GetWindowSurface(n.ventanaSdl) == nullptr) {
            Soltar(n);
            return 0;
        }
        return i + 1;
    }
    return 0;
}

// Another thread's wake-up is an X event sent to the window, and the X
// server may take it after a destruction that came just later: the error
// then ends the process when SDL closes its display. So the window is only
// hidden here, and destroyed with the back end, once no thread wakes it.
void SdlDestruirVentana(int32_t nativa) {
    if (Nativa* n = PorNumero(nativa)) {
        SDL_HideWindow(n->ventanaSdl);
        n->retirada = true;
    }
}

void SdlPonerTitulo(int32_t nativa, const char* titulo) {
    if (Nativa* n = PorNumero(nativa)) SDL_SetWindowTitle(n->ventanaSdl, titulo);
}

// Only the repainted part travels: the rest of the window already shows it.
void SdlPresentar(int32_t nativa, const uint32_t* pixeles, int32_t ancho, int32_t alto,
                  const Rectangulo& rect) {
    Nativa* n = PorNumero(nativa);
    if (n == nullptr) return;
    // A new size gives a new surface; the size change also repaints everything.
    SDL_Surface* s = SDL_GetWindowSurface(n->ventanaSdl);
    if (s == nullptr) return;
    const int32_t derecha = std::min({rect.derecha, ancho, s->w});
    const int32_t abajo = std::min({rect.abajo, alto, s->h});
    const SDL_Rect r{std::max(rect.izquierda, 0), std::max(rect.arriba, 0), 0, 0};
    if (derecha <= r.x || abajo <= r.y) return;
    const SDL_Rect parte{r.x, r.y, derecha - r.x, abajo - r.y};
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    Copiar(s, pixeles, ancho, parte);
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores land before the server is told to read
#endif
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurfaceRects(n->ventanaSdl, &parte, 1);
}

void SdlEsperarEventos(int32_t milisegundos) {
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, milisegundos) == 0) return;
    do Tratar(ev);
    while (SDL_PollEvent(&ev) != 0);
}

void SdlDespertar() {
    SDL_Event ev{};
    ev.type = eventoDespertar;
    SDL_PushEvent(&ev);
}
