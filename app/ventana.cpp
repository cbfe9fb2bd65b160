#include "app/ventana.h"

#include <algorithm>
#include <string>

#include "platform/raton.h"
#include "platform/teclas.h"
#include "render/denoise/vista_limpia.h"

Ventana hwnd_g = SinVentana;

namespace {

Encaje encaje;  // of the preview window, set when it is made
const Pelicula* mostrada = nullptr;
ControlRender* controlada = nullptr;
CamaraVentana* camara = nullptr;

// The margins of the window around its picture.
constexpr int32_t MARGEN_ANCHO = ANCHO_VENTANA - 800, MARGEN_ALTO = ALTO_VENTANA - 600;

}  // namespace

Encaje EncajarImagen(int32_t ancho, int32_t alto, int32_t pantallaAncho, int32_t pantallaAlto) {
    Encaje e;
    const bool grande = ancho > 800 || alto > 600;
    auto cabe = [&] {
        const int32_t w = ancho / e.paso + MARGEN_ANCHO, h = alto / e.paso + MARGEN_ALTO;
        return w <= LADO_MAXIMO_VENTANA && h <= LADO_MAXIMO_VENTANA &&
               (pantallaAncho <= 0 || (w <= pantallaAncho && h <= pantallaAlto));
    };
    while (grande && !cabe() && ancho / (e.paso + 1) >= 1 && alto / (e.paso + 1) >= 1) ++e.paso;
    e.ancho = ancho / e.paso + MARGEN_ANCHO;
    e.alto = alto / e.paso + MARGEN_ALTO;
    return e;
}

void PintarImagen(Ventana ventana, const std::atomic<uint32_t>* celdas, int32_t ancho, int32_t alto,
                  int32_t paso) {
    Pintura p;
    IniciarPintura(ventana, p);
    // Every row is offered even when only a corner needs it; the context drops the rest.
    // Row by row rather than pixel by pixel: a paint must cost little next to a pass.
    if (paso == 1) {
        for (int32_t r = 0; r < alto; ++r)
            PonerFila(p.contexto, 0, alto - r, celdas + static_cast<std::size_t>(r) * ancho, ancho);
    } else {
        const int32_t filas = alto / paso, columnas = ancho / paso;
        for (int32_t r = 0; r < filas; ++r) {
            const std::atomic<uint32_t>* fila = celdas + static_cast<std::size_t>(r) * paso * ancho;
            for (int32_t x = 0; x < columnas; ++x)
                PonerPixel(p.contexto, x, filas - r,
                           fila[static_cast<std::size_t>(x) * paso].load(std::memory_order_relaxed));
        }
    }
    TerminarPintura(ventana, p);
    // Also cancels a repaint request that arrived during this paint.
    ValidarVentana(ventana, nullptr);
}

void MostrarPelicula(const Pelicula* pelicula, ControlRender* control, CamaraVentana* camaraMovil) {
    mostrada = pelicula;
    controlada = control;
    camara = camaraMovil;
}

std::string TituloActual() {
    std::string t = TituloVentana;
    if (controlada == nullptr) return t;
    if (const int32_t pase = controlada->paseMostrado.load(); pase > 0) t += " - pass " + std::to_string(pase);
    if (EnPausa(*controlada)) t += " - paused";
    if (VistaLimpia()) t += " - denoised";
    return t;
}

// Escape and Q take the close's own road, so they end the program as a
// close does.
void AtenderTecla(Ventana ventana, uint32_t tecla, bool repite) {
    // S and D save and show the denoised view; they fly only while the
    // right button is held, as W, A, E and C always do.
    const bool vuelo = tecla == TeclaLetra('W') || tecla == TeclaLetra('A') || tecla == TeclaLetra('E') ||
                       tecla == TeclaLetra('C') ||
                       (camara && camara->volando && (tecla == TeclaLetra('S') || tecla == TeclaLetra('D')));
    if (camara && controlada && (vuelo || tecla == TeclaLetra('R') || tecla == TeclaLetra('P'))) {
        // A held key flies on; any other acts once a press.
        if ((vuelo || !repite) && MoverConTecla(*camara, tecla, *controlada)) InvalidarVentana(ventana, nullptr, false);
        return;
    }
    if (repite) return;
    if (tecla == TECLA_ESCAPE || tecla == TeclaLetra('Q')) {
        if (controlada) AnotarFin(*controlada, MotivoFin::tecla, tecla);
        PedirCierre(ventana);
    }
    else if (tecla == TeclaLetra('S') && controlada)
        PedirFoto(*controlada);
    else if (tecla == TECLA_ESPACIO && controlada) {
        AlternarPausa(*controlada);
        InvalidarVentana(ventana, nullptr, false);  // for the title
    }
    else if (tecla == TeclaLetra('D')) {
        AlternarVistaLimpia();
        InvalidarVentana(ventana, nullptr, false);
    }
}

intptr_t WndProc(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam) {
    if (tipo == TipoMensaje::Pintar) {
        const std::string titulo = TituloActual();
        if (titulo != TituloDe(ventana)) PonerTitulo(ventana, titulo.c_str());
    }
    if (tipo == TipoMensaje::Raton && camara && controlada && encaje.conImagen && mostrada) {
        const EventoRaton e = LeerRaton(wParam, lParam);
        if (e.accion == AccionRaton::pulsar && e.boton == BOTON_DERECHO) camara->volando = true;
        if (e.accion == AccionRaton::soltar && e.boton == BOTON_DERECHO) camara->volando = false;
        // The film pixel of the client point: client rows run from the top, the film's from
        // the bottom. The wheel's steps are no point.
        const bool punto = e.accion != AccionRaton::rueda;
        const int32_t x = punto ? e.x * encaje.paso : 0;
        const int32_t y = punto ? (mostrada->alto / encaje.paso - e.y) * encaje.paso : 0;
        if (MoverConRaton(*camara, e, std::clamp(x, 0, mostrada->ancho - 1), std::clamp(y, 0, mostrada->alto - 1),
                          *controlada))
            InvalidarVentana(ventana, nullptr, false);
        return 0;
    }
    if (tipo == TipoMensaje::Pintar && encaje.conImagen) {
        // The raw picture until the first denoised one is made.
        const std::atomic<uint32_t>* limpias = VistaLimpia() ? CeldasLimpias() : nullptr;
        if (mostrada)
            PintarImagen(ventana, limpias ? limpias : mostrada->pantalla.datos.get(), mostrada->ancho,
                         mostrada->alto, encaje.paso);
        else
            PintarImagen(ventana, nullptr, 0, 0);
        return 0;
    }
    if (tipo == TipoMensaje::Tecla) {
        AtenderTecla(ventana, static_cast<uint32_t>(wParam), lParam != 0);
        return 0;
    }
    return ProcedimientoPorDefecto(ventana, tipo, wParam, lParam);
}

bool RegistrarClaseVentana() {
    ClaseVentana clase;
    clase.nombre = NombreClase;
    clase.procedimiento = WndProc;
    clase.fondo = COLOR_FONDO;
    return RegistrarClase(clase);
}

Ventana CrearVentanaPrevia(int32_t anchoImagen, int32_t altoImagen, bool conImagen) {
    int32_t w = 0, h = 0;
    if (!TamanoPantalla(w, h)) w = h = 0;
    encaje = conImagen ? EncajarImagen(anchoImagen, altoImagen, w, h) : Encaje{1, 1, 1, false};
    return CrearVentana(NombreClase, TituloVentana, 0, 0, encaje.ancho, encaje.alto);
}

void MostrarVentanaPrevia(Ventana ventana) {
    MostrarVentana(ventana);
    ActualizarVentana(ventana);
}

void GuardarVentana(Ventana ventana) { hwnd_g = ventana; }

// The picture is redrawn over itself, so there is nothing to erase.
void RepintarPrevia() { InvalidarVentana(hwnd_g, nullptr, false); }

void CerrarPrevia() { PedirCierre(hwnd_g); }

uintptr_t BucleMensajes(Ventana ventana) {
    Mensaje m;
    while (ObtenerMensaje(m, ventana) > 0) {
        TraducirMensaje(m);
        DespacharMensaje(m);
    }
    return m.wParam;
}
