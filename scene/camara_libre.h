// The camera a user moves in the window: orbit, pan, dolly and fly, each a
// new look_at camera in the frame of the scene as prepared (where the eye
// is the scene's foco), which moves the scene rigidly as a look_at camera
// of a scene file does.
#pragma once

#include <cstdint>
#include <string>

#include "scene/encuadre.h"
#include "scene/escena.h"

// The scene's own camera as a look_at one, towards the centre of its image
// plane: the same view for a corner centred under the eye, as the
// built-in scenes' is. Prepared.
Encuadre CamaraDeEscena(const Escena& e, int32_t ancho, int32_t alto);

// The eye and the point of the image plane that pixel (x, y) (row 0 the
// bottom one, fractions allowed) looks through, in the frame of the scene
// as prepared.
struct RayoDeVista {
    Punto origen, objetivo;
};
RayoDeVista RayoDePixel(const Encuadre& c, int32_t ancho, int32_t alto, double x, double y);

// Turns eye and target about pivote: yaw radians about the up direction,
// pitch radians about the camera's right, the pitch held short of the up
// direction so the picture never rolls over.
void Orbitar(Encuadre& c, Punto pivote, double yaw, double pitch);
// Shifts eye and target across the view by dx, dy pixels of a picture alto
// high, as seen at the distance of pivote: the point there follows the cursor.
void Desplazar(Encuadre& c, Punto pivote, int32_t alto, double dx, double dy);
// Moves the eye towards the target (pasos > 0) or away, a sixth of the
// distance a step; the target stays, so an orbit keeps its centre.
void Acercar(Encuadre& c, double pasos);
// Flies eye and target together: adelante along the view, derecha along the
// camera's right, arriba along the up direction, in units of a tenth of
// the distance from the eye to the target.
void Volar(Encuadre& c, double adelante, double derecha, double arriba);

// The camera as a scene file's "camera" object, in the frame given by
// mundo (the scene file's own look_at camera, whose frame the scene was
// moved into), or as is when mundo is nullptr.
std::string TextoDeCamara(const Encuadre& c, const Encuadre* mundo, int32_t alto);

// "ojo mira arriba grados", ten numbers that read back to the same floats:
// what a checkpoint keeps of a moved camera. CamaraDeTexto is false for text
// that is not such a camera, or one PrepararEncuadre refuses.
std::string CamaraATexto(const Encuadre& c);
bool CamaraDeTexto(const std::string& texto, Encuadre& c);
