/*
 * Drives native windows for the shared layer and turns what happens to them into that layer's
 * messages. A small table ties each HWND to the layer's window: callers hold a slot number, while
 * the native procedure searches by HWND. Windows must be created, pumped and destroyed on the
 * thread that called Win32Iniciar, because Win32 delivers a window's messages to its creating
 * thread. Pictures go out through Win32Presentar; paints, keys, mouse events and close requests
 * come in when Win32EsperarEventos runs Despachar.
 */
#include "platform/ventanas_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/raton.h"
#include "platform/teclas_win32.h"

namespace {

constexpr int MAX_NATIVAS = 8;

// A slot is free exactly while hwnd is null; creation looks for that and destruction restores it.
struct Nativa {
    Ventana ventana = SinVentana;
    HWND hwnd = nullptr;
};

Nativa nativas[MAX_NATIVAS];
std::atomic<DWORD> hiloVentanas{0};  // read by the wake-ups of other threads

// Numbers are slot index + 1, which leaves 0 to mean failure: number 3 is nativas[2]. A number out
// of range or of an emptied slot gives null, and the callers then do nothing.
Nativa* PorNumero(int32_t nativa) {
    if (nativa < 1 || nativa > MAX_NATIVAS) return nullptr;
    Nativa& n = nativas[nativa - 1];
    return n.hwnd != nullptr ? &n : nullptr;
}

// SinVentana also comes back for a window still inside CreateWindowExA or already being destroyed,
// since its slot does not hold the handle then.
Ventana PorHwnd(HWND hwnd) {
    for (const Nativa& n : nativas)
        if (n.hwnd == hwnd) return n.ventana;
    return SinVentana;
}

// Native messages become the layer's: the layer's procedure paints and
// decides what a close does, exactly as with the other back ends.
LRESULT CALLBACK ProcedimientoNativo(HWND hwnd, UINT mensaje, WPARAM wParam, LPARAM lParam) {
    const Ventana v = PorHwnd(hwnd);
    if (v == SinVentana) return DefWindowProcA(hwnd, mensaje, wParam, lParam);
    switch (mensaje) {
        case WM_PAINT: {
            // The picture is kept by the layer: the uncovered part only needs it again.
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without it Windows would keep generating
            // WM_PAINT. Nothing is drawn here, the rectangle is only handed on to the layer.
            BeginPaint(hwnd, &ps);
            const Rectangulo r{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
            EndPaint(hwnd, &ps);
            InvalidarVentana(v, &r, false);
            return 0;
        }
        case WM_KEYDOWN:
            // A held key repeats (bit 30: it was down already): its repeats are told apart.
            if (const uint32_t tecla = TeclaDeWin32(wParam))
                PublicarMensaje(v, TipoMensaje::Tecla, tecla, (lParam & (1 << 30)) != 0 ? 1 : 0);
            // Alt combinations arrive as WM_SYSKEYDOWN instead and reach DefWindowProcA, so Alt+F4
            // still ends in WM_CLOSE.
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE: {
            EventoRaton e;
            const bool baja = mensaje == WM_LBUTTONDOWN || mensaje == WM_MBUTTONDOWN || mensaje == WM_RBUTTONDOWN;
            const bool sube = mensaje == WM_LBUTTONUP || mensaje == WM_MBUTTONUP || mensaje == WM_RBUTTONUP;
            e.accion = baja ? AccionRaton::pulsar : sube ? AccionRaton::soltar : AccionRaton::mover;
            e.boton = mensaje == WM_LBUTTONDOWN || mensaje == WM_LBUTTONUP   ? BOTON_IZQUIERDO
                      : mensaje == WM_MBUTTONDOWN || mensaje == WM_MBUTTONUP ? BOTON_MEDIO
                      : mensaje == WM_RBUTTONDOWN || mensaje == WM_RBUTTONUP ? BOTON_DERECHO
                                                                             : 0;
            // The buttons held after this event: a release no longer counts its own button. With
            // left and right down, releasing left leaves BOTON_DERECHO, so the capture below is
            // kept until the last button goes up.
            e.botones = (wParam & MK_LBUTTON ? BOTON_IZQUIERDO : 0) | (wParam & MK_MBUTTON ? BOTON_MEDIO : 0) |
                        (wParam & MK_RBUTTON ? BOTON_DERECHO : 0);
            e.mayusculas = (wParam & MK_SHIFT) != 0;
            // A drag that leaves the window still reaches it.
            if (baja) SetCapture(hwnd);
            if (sube && e.botones == 0) ReleaseCapture();
            // The halves are signed: a captured drag 5 pixels left of the client area sends
            // 0xFFFB, which must become -5 and not 65531.
            const int32_t x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
            PublicarMensaje(v, TipoMensaje::Raton, EmpaquetarRaton(e), EmpaquetarPunto(x, y));
            return 0;
        }
        case WM_MOUSEWHEEL: {
            EventoRaton e;
            e.accion = AccionRaton::rueda;
            e.mayusculas = (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0;
            // WHEEL_DELTA is 120, so 240 gives 2 steps and -120 gives -1. The step count travels
            // where the other mouse messages carry the packed point.
            const int32_t pasos = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            if (pasos != 0) PublicarMensaje(v, TipoMensaje::Raton, EmpaquetarRaton(e), pasos);
            return 0;
        }
        case WM_CLOSE:
            // The layer's default procedure destroys the window, as DefWindowProc would.
            PedirCierre(v);
            return 0;
        default:
            return DefWindowProcA(hwnd, mensaje, wParam, lParam);
    }
}

// Registering a name twice fails, so a class that already exists is looked up first, and accepted
// only if it uses this procedure; another one's messages would never reach the layer.
bool RegistrarNativa(const char* clase) {
    const HINSTANCE instancia = GetModuleHandleA(nullptr);
    WNDCLASSEXA existente{};
    existente.cbSize = sizeof existente;
    if (GetClassInfoExA(instancia, clase, &existente)) return existente.lpfnWndProc == ProcedimientoNativo;
    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.style = 0;
    c.lpfnWndProc = ProcedimientoNativo;
    c.cbClsExtra = 0;
    c.cbWndExtra = 0;
    c.hInstance = instancia;
    c.hIcon = nullptr;
    c.hCursor = nullptr;
    // A system colour stands in for a brush as its index + 1, so that index 0 is not taken for a
    // null brush.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
    c.lpszMenuName = nullptr;
    c.lpszClassName = clase;
    c.hIconSm = nullptr;
    return RegisterClassExA(&c) != 0;
}

// Empties the queue without blocking. The null window filter also takes thread messages, so the
// WM_NULL from Win32Despertar is removed here and dispatched to no window.
void Despachar() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace

// On failure or an empty area the outputs stay untouched. Sizes are differences because the area
// need not start at 0: from 60 to 1920 the width is 1860.
bool Win32TamanoPantalla(int32_t& ancho, int32_t& alto) {
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) || r.right <= r.left || r.bottom <= r.top) return false;
    ancho = r.right - r.left, alto = r.bottom - r.top;
    return true;
}

bool Win32Iniciar() {
    hiloVentanas = GetCurrentThreadId();
    // Gives the thread its message queue now, so a wake-up posted before the
    // first wait is kept.
    MSG m;
    PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    return true;
}

void Win32Terminar() {
    for (Nativa& n : nativas)
        if (n.hwnd != nullptr) {
            const HWND hwnd = n.hwnd;
            // Emptied first, because DestroyWindow calls the procedure before it returns and those
            // messages must no longer reach the layer.
            n = Nativa{};
            DestroyWindow(hwnd);
        }
    Despachar();
    // From here on Win32Despertar posts nothing.
    hiloVentanas = 0;
}

int32_t Win32CrearVentana(Ventana ventana, const char* clase, const char* titulo, int32_t izquierda,
                          int32_t arriba, int32_t ancho, int32_t alto) {
    if (!RegistrarNativa(clase)) return 0;
    // Takes the lowest free slot, so the number of a destroyed window is handed out again.
    for (int i = 0; i < MAX_NATIVAS; ++i) {
        Nativa& n = nativas[i];
        if (n.hwnd != nullptr) continue;
        const HWND hwnd = CreateWindowExA(0, clase, titulo, WS_OVERLAPPEDWINDOW | WS_VISIBLE, izquierda, arriba,
                                          ancho, alto, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (hwnd == nullptr) return 0;
        // Filled only once the handle exists, so a failed creation leaves the slot free.
        n.ventana = ventana;
        n.hwnd = hwnd;
        ShowWindow(hwnd, SW_SHOW);
        return i + 1;
    }
    return 0;
}

void Win32PonerTitulo(int32_t nativa, const char* titulo) {
    if (Nativa* n = PorNumero(nativa)) SetWindowTextA(n->hwnd, titulo);
}

void Win32DestruirVentana(int32_t nativa) {
    Nativa* n = PorNumero(nativa);
    if (n == nullptr) return;
    const HWND hwnd = n->hwnd;
    *n = Nativa{};  // its last messages go to the default procedure
    DestroyWindow(hwnd);
}

// Only the repainted part travels: the rest of the window already shows it.
void Win32Presentar(int32_t nativa, const uint32_t* pixeles, int32_t ancho, int32_t alto,
                    const Rectangulo& rect) {
    Nativa* n = PorNumero(nativa);
    if (n == nullptr) return;
    // Clipped to the picture, so that no row or column outside pixeles is read.
    const int32_t izquierda = std::max(rect.izquierda, 0), arriba = std::max(rect.arriba, 0);
    const int32_t derecha = std::min(rect.derecha, ancho), abajo = std::min(rect.abajo, alto);
    if (derecha <= izquierda || abajo <= arriba) return;
    // The rows of the part, top row first, in the layer's own colour order
    // (red in the lowest byte), so nothing is converted on the way.
    struct {
        BITMAPINFOHEADER cabecera;
        DWORD mascaras[3];
    } info{};
    info.cabecera.biSize = sizeof info.cabecera;
    info.cabecera.biWidth = ancho;
    // Negative height means top row first. Only the strip's rows are described, but biWidth stays
    // the full picture width because it sets the distance between rows.
    info.cabecera.biHeight = -(abajo - arriba);
    info.cabecera.biPlanes = 1;
    info.cabecera.biBitCount = 32;
    info.cabecera.biCompression = BI_BITFIELDS;
    info.mascaras[0] = 0x000000FFu;
    info.mascaras[1] = 0x0000FF00u;
    info.mascaras[2] = 0x00FF0000u;
    const HDC dc = GetDC(n->hwnd);
    if (dc == nullptr) return;
    // The pointer already starts at row arriba, so the source y is 0 while the source x is still
    // izquierda. For (100, 50) to (300, 80) in a picture 800 wide, it skips 40000 pixels and
    // copies 200 × 30 to (100, 50).
    SetDIBitsToDevice(dc, izquierda, arriba, static_cast<DWORD>(derecha - izquierda),
                      static_cast<DWORD>(abajo - arriba), izquierda, 0, 0, static_cast<UINT>(abajo - arriba),
                      pixeles + static_cast<ptrdiff_t>(arriba) * ancho, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
    ReleaseDC(n->hwnd, dc);
}

void Win32EsperarEventos(int32_t milisegundos) {
    // Zero or less only drains the queue. MWMO_INPUTAVAILABLE makes the wait return for messages
    // already queued too, not just for new arrivals.
    if (milisegundos > 0)
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milisegundos), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    Despachar();
}

void Win32Despertar() {
    // Posting to the thread needs no window handle, so the table is never read from another
    // thread; a zero id means there is no thread to wake.
    if (const DWORD hilo = hiloVentanas.load()) PostThreadMessageA(hilo, WM_NULL, 0, 0);
}
