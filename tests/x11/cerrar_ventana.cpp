// Asks the top-level window with the given title to close, the way a window
// manager does when the user clicks its close box: a WM_DELETE_WINDOW client
// message. Destroying the window instead would not be a user's close.
// Built by .ci/run only: c++ cerrar_ventana.cpp -lX11
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

Window BuscarPorTitulo(Display* d, Window w, const char* titulo) {
    char* nombre = nullptr;
    if (XFetchName(d, w, &nombre) != 0 && nombre != nullptr) {
        // The title, or the title with what the window adds to it (" - pass 12").
        const std::size_t n = std::strlen(titulo);
        const bool es = std::strncmp(nombre, titulo, n) == 0 &&
                        (nombre[n] == '\0' || std::strncmp(nombre + n, " - ", 3) == 0);
        XFree(nombre);
        if (es) return w;
    }
    Window raiz, padre, *hijos = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &raiz, &padre, &hijos, &n) == 0) return 0;
    Window hallada = 0;
    for (unsigned int i = 0; i < n && hallada == 0; ++i) hallada = BuscarPorTitulo(d, hijos[i], titulo);
    if (hijos != nullptr) XFree(hijos);
    return hallada;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: cerrar_ventana TITULO\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "cerrar_ventana: no display\n");
        return 1;
    }
    const Window w = BuscarPorTitulo(d, DefaultRootWindow(d), argv[1]);
    if (w == 0) {
        std::fprintf(stderr, "cerrar_ventana: no window titled \"%s\"\n", argv[1]);
        XCloseDisplay(d);
        return 1;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
