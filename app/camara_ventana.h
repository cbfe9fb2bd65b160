// The camera the preview window's mouse and keys move: a drag orbits about
// the point under the cursor (the scene's centre where it meets nothing),
// shift-drag or the middle button pans, the wheel dollies, W A S D E C fly,
// R goes back to the scene's own camera, P prints the camera in use. Each
// move asks the render to start again from the new camera.
#pragma once

#include <cstdint>
#include <string>

#include "platform/raton.h"
#include "render/passes/control.h"
#include "scene/encuadre.h"
#include "scene/escena.h"

struct CamaraVentana {
    const Escena* escena = nullptr;  // the scene's own view, searched for the point under the cursor
    int32_t ancho = 0, alto = 0;     // the film's
    const Encuadre* mundo = nullptr;  // a scene file's look_at camera, whose frame the scene was moved into
    bool movible = false;            // false: the keys and the mouse leave the camera alone
    Encuadre propia{};               // the scene's own camera, as a look_at one
    Encuadre actual{};
    bool movida = false;             // actual is not the scene's own
    // The drag in progress.
    bool arrastrando = false, paneando = false;
    bool volando = false;  // the right button held: S and D fly too
    int32_t x = 0, y = 0;  // the film pixel under the cursor at the last event
    Punto pivote{};
};

// For the scene e of a film ancho x alto; a resumed render's moved camera,
// if any (CamaraATexto), is the one in use.
void PrepararCamaraVentana(CamaraVentana& v, const Escena& e, int32_t ancho, int32_t alto, const Encuadre* mundo,
                           bool movible, const std::string& reanudada);

// A mouse event at film pixel (x, y), row 0 the bottom one; the wheel's
// steps in e.x. True when it moved the camera, which control is then asked for.
bool MoverConRaton(CamaraVentana& v, const EventoRaton& e, int32_t x, int32_t y, ControlRender& control);

// W A S D E C R: true when the key moved the camera (and asked for it); P
// prints it on the console; other keys are not the camera's.
bool MoverConTecla(CamaraVentana& v, uint32_t tecla, ControlRender& control);

// The camera in use as a scene file's "camera" (in the scene file's frame),
// or the scene's own as its file gives it.
std::string CamaraEnUso(const CamaraVentana& v);
