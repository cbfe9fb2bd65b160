/*
 * Turns mouse and key events into changes of v.actual, the camera in use, and asks the render for
 * a picture from each new one. PrepararCamaraVentana must run first, since it fills the scene, the
 * film size and both cameras the handlers work from. A handler changes actual, then sets movida,
 * then calls Pedir, which passes both on through ControlRender. A drag lives in v between events:
 * a press stores its pixel and pivot, and later moves use them.
 */
#include "app/camara_ventana.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/raton.h"
#include "platform/teclas.h"
#include "scene/camara_libre.h"
#include "scene/interseccion.h"

namespace {

// A drag across the picture's width turns the view a quarter round.
double Radianes(const CamaraVentana& v, int32_t pixeles) { return 0.5 * std::numbers::pi * pixeles / v.ancho; }

// The point a pixel shows, or the centre of the scene's spheres (the
// camera's target without any) where its ray meets nothing.
Punto PuntoBajo(const CamaraVentana& v, int32_t x, int32_t y) {
    // Half a pixel is added so the ray goes through the pixel's middle: column 0 is seen at 0.5.
    const RayoDeVista r = RayoDePixel(v.actual, v.ancho, v.alto, x + 0.5, y + 0.5);
    Punto impacto{};
    if (Intersec(*v.escena, impacto, r.origen, r.objetivo, -1) >= 0) return impacto;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    int32_t n = 0;
    for (const Objeto& o : v.escena->objetos)
        if (o.tipo == TIPO_ESFERA) sx += o.esfera.centro.x, sy += o.esfera.centro.y, sz += o.esfera.centro.z, ++n;
    if (n == 0) return v.actual.mira;
    return Punto{static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n)};
}

void Pedir(CamaraVentana& v, ControlRender& control) {
    // A new view is to be seen at once: a pause would hold an empty picture.
    if (EnPausa(control)) AlternarPausa(control);
    PeticionCamara p;
    // Read from movida, so callers set it before they call; R clears it to ask for the scene's own
    // camera.
    p.propia = !v.movida;
    p.camara = v.actual;
    PedirCamara(control, p);
}

}  // namespace

void PrepararCamaraVentana(CamaraVentana& v, const Escena& e, int32_t ancho, int32_t alto, const Encuadre* mundo,
                           bool movible, const std::string& reanudada) {
    v = CamaraVentana{};
    v.escena = &e;
    v.ancho = ancho, v.alto = alto;
    v.mundo = mundo;
    v.movible = movible;
    v.propia = v.actual = CamaraDeEscena(e, ancho, alto);
    // actual already holds the scene's own camera here, which an empty text leaves in use with
    // movida false.
    v.movida = !reanudada.empty() && CamaraDeTexto(reanudada, v.actual);
}

bool MoverConRaton(CamaraVentana& v, const EventoRaton& e, int32_t x, int32_t y, ControlRender& control) {
    if (!v.movible || v.escena == nullptr) return false;
    if (e.accion == AccionRaton::rueda) {
        Acercar(v.actual, e.x);
        v.movida = true;
        Pedir(v, control);
        return true;
    }
    if (e.accion == AccionRaton::pulsar && (e.boton == BOTON_IZQUIERDO || e.boton == BOTON_MEDIO)) {
        v.arrastrando = true;
        v.paneando = e.boton == BOTON_MEDIO || e.mayusculas;
        v.x = x, v.y = y;
        // Found once at the press and kept for the whole drag, so the centre of the turn does not
        // slide as other points pass under the cursor.
        v.pivote = PuntoBajo(v, x, y);
        return false;
    }
    // Letting go of one of two held buttons keeps the drag going.
    if (e.accion == AccionRaton::soltar && (e.botones & (BOTON_IZQUIERDO | BOTON_MEDIO)) == 0) {
        v.arrastrando = false;
        return false;
    }
    // A move within the same pixel is dropped, as it would restart the render for an unchanged
    // view.
    if (e.accion != AccionRaton::mover || !v.arrastrando || (x == v.x && y == v.y)) return false;
    const int32_t dx = x - v.x, dy = y - v.y;
    v.x = x, v.y = y;
    // Both angles divide by ancho, so a pixel turns the view equally far either way: with ancho
    // 800, dx = 400 gives -pi/4.
    if (v.paneando)
        Desplazar(v.actual, v.pivote, v.alto, dx, -dy);  // screen rows run down, the film's up
    else
        Orbitar(v.actual, v.pivote, -Radianes(v, dx), Radianes(v, dy));
    v.movida = true;
    Pedir(v, control);
    return true;
}

bool MoverConTecla(CamaraVentana& v, uint32_t tecla, ControlRender& control) {
    // Answered before the movible test, so a fixed camera can be printed too.
    if (tecla == TeclaLetra('P')) {
        // On a line of its own after the pass, left open as the console's lines are.
        std::string linea = CamaraEnUso(v);
        linea.insert(linea.begin(), '\n');
        PedirLinea(control, linea);
        return false;
    }
    if (!v.movible || v.escena == nullptr) return false;
    if (tecla == TeclaLetra('R')) {
        v.actual = v.propia;
        v.movida = false;
        // Otherwise a button still held would go on moving the restored camera about the old
        // pivot.
        v.arrastrando = false;
        Pedir(v, control);
        return true;
    }
    struct Vuelo {
        char letra;
        double adelante, derecha, arriba;
    };
    constexpr Vuelo VUELOS[] = {{'W', 1, 0, 0}, {'S', -1, 0, 0}, {'A', 0, -1, 0},
                                {'D', 0, 1, 0}, {'E', 0, 0, 1},  {'C', 0, 0, -1}};
    for (const Vuelo& u : VUELOS)
        if (tecla == TeclaLetra(u.letra)) {
            Volar(v.actual, u.adelante, u.derecha, u.arriba);
            v.movida = true;
            Pedir(v, control);
            return true;
        }
    return false;
}

std::string CamaraEnUso(const CamaraVentana& v) {
    // A moved camera is in the scene's frame, so mundo goes along to bring it back to the file's;
    // mundo itself, below, is already in that frame.
    if (v.movida || v.escena == nullptr) return TextoDeCamara(v.actual, v.mundo, v.alto);
    if (v.mundo != nullptr) return TextoDeCamara(*v.mundo, nullptr, v.alto);
    // The corner form, as the scene has it.
    const auto terna = [](Punto p) {
        // Nine significant digits give back the same float when read. The longest takes 15
        // characters, as -1.17549435e-38, so a triple needs at most 52 of the 96.
        char t[96];
        std::snprintf(t, sizeof t, "[%.9g, %.9g, %.9g]", double(p.x), double(p.y), double(p.z));
        return std::string(t);
    };
    return "{\"camera\": {\"eye\": " + terna(v.escena->foco) + ", \"corner\": " + terna(v.escena->esquina) + "}}";
}
