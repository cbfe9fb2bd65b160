#include "app/ventana.h"

#include "platform/teclas.h"
#include "render/pelicula.h"
#include "render/pausa.h"
#include "render/vista_limpia.h"

Ventana hwnd_g = SinVentana;

void PintarImagen(Ventana ventana, const std::atomic<uint32_t>* celdas, int32_t ancho, int32_t alto) {
    Pintura p;
    IniciarPintura(ventana, p);
    // Every row is offered even when only a corner needs it; the context drops the rest.
    // Row by row rather than pixel by pixel: a paint must cost little next to a pass.
    for (int32_t r = 0; r < alto; ++r) PonerFila(p.contexto, 0, alto - r, celdas + static_cast<std::size_t>(r) * ancho, ancho);
    TerminarPintura(ventana, p);
    // Also cancels a repaint request that arrived during this paint.
    ValidarVentana(ventana, nullptr);
}

// Escape and Q take the close's own road, so they end the program as a
// close does.
void AtenderTecla(Ventana ventana, uint32_t tecla) {
    if (tecla == TECLA_ESCAPE || tecla == TeclaLetra('Q'))
        PedirCierre(ventana);
    else if (tecla == TeclaLetra('S'))
        PedirFoto();
    else if (tecla == TECLA_ESPACIO)
        AlternarPausa();
    else if (tecla == TeclaLetra('D')) {
        AlternarVistaLimpia();
        InvalidarVentana(ventana, nullptr, false);
    }
}

intptr_t WndProc(Ventana ventana, TipoMensaje tipo, uintptr_t wParam, intptr_t lParam) {
    if (tipo == TipoMensaje::Pintar) {
        // The raw picture until the first denoised one is made.
        const std::atomic<uint32_t>* limpias = VistaLimpia() ? CeldasLimpias() : nullptr;
        PintarImagen(ventana, limpias ? limpias : pelicula.pantalla.datos.get(), pelicula.ancho, pelicula.alto);
        return 0;
    }
    if (tipo == TipoMensaje::Tecla) {
        AtenderTecla(ventana, static_cast<uint32_t>(wParam));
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

Ventana CrearVentanaPrevia() {
    return CrearVentana(NombreClase, TituloVentana, 0, 0, ANCHO_VENTANA, ALTO_VENTANA);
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
