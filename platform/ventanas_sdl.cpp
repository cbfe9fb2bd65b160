#include "platform/ventanas_sdl.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr int MAX_NATIVAS = 8;

struct Nativa {
    Ventana ventana = SinVentana;
    SDL_Window* ventanaSdl = nullptr;
    SDL_Renderer* pintor = nullptr;
    SDL_Texture* textura = nullptr;
};

Nativa nativas[MAX_NATIVAS];
Uint32 eventoDespertar = static_cast<Uint32>(-1);

Nativa* PorNumero(int32_t nativa) {
    if (nativa < 1 || nativa > MAX_NATIVAS) return nullptr;
    Nativa& n = nativas[nativa - 1];
    return n.ventanaSdl != nullptr ? &n : nullptr;
}

Ventana PorIdSdl(Uint32 id) {
    for (const Nativa& n : nativas)
        if (n.ventanaSdl != nullptr && SDL_GetWindowID(n.ventanaSdl) == id) return n.ventana;
    return SinVentana;
}

void Soltar(Nativa& n) {
    if (n.textura != nullptr) SDL_DestroyTexture(n.textura);
    if (n.pintor != nullptr) SDL_DestroyRenderer(n.pintor);
    if (n.ventanaSdl != nullptr) SDL_DestroyWindow(n.ventanaSdl);
    n = Nativa{};
}

void Tratar(const SDL_Event& ev) {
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
    // One 2 MB upload per paint needs no GPU, and a GL driver would bring its
    // own threads and allocations into the process.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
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
        if (n.ventanaSdl != nullptr) continue;
        n.ventana = ventana;
        n.ventanaSdl = SDL_CreateWindow(titulo, izquierda, arriba, ancho, alto, SDL_WINDOW_SHOWN);
        if (n.ventanaSdl != nullptr) n.pintor = SDL_CreateRenderer(n.ventanaSdl, -1, 0);
        // Red in the lowest byte of a 32-bit value, the top byte unused.
        if (n.pintor != nullptr)
            n.textura = SDL_CreateTexture(n.pintor, SDL_PIXELFORMAT_BGR888,
                                          SDL_TEXTUREACCESS_STREAMING, ancho, alto);
        if (n.textura == nullptr) {
            Soltar(n);
            return 0;
        }
        SDL_SetTextureBlendMode(n.textura, SDL_BLENDMODE_NONE);
        return i + 1;
    }
    return 0;
}

void SdlDestruirVentana(int32_t nativa) {
    if (Nativa* n = PorNumero(nativa)) Soltar(*n);
}

void SdlPresentar(int32_t nativa, const uint32_t* pixeles, int32_t ancho, int32_t) {
    Nativa* n = PorNumero(nativa);
    if (n == nullptr) return;
    SDL_UpdateTexture(n->textura, nullptr, pixeles, ancho * static_cast<int>(sizeof(uint32_t)));
    SDL_RenderCopy(n->pintor, n->textura, nullptr, nullptr);
    SDL_RenderPresent(n->pintor);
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
