// The look_at camera. The renderer's camera looks from Foco towards -z
// through the plane z = Esquina.z; a camera aimed anywhere else is made so by
// moving the whole scene rigidly into the camera's frame, which changes no
// distance and no angle.
#pragma once

#include <cstdint>

#include "scene/punto.h"

struct EscenaFichero;
struct Malla;

struct Encuadre {
    Punto ojo, mira, arriba;
    float grados;  // the vertical field of view
    // Made by PrepararEncuadre: the camera's right, up and back axes.
    double u[3], v[3], w[3];
};

enum class ErrorEncuadre { ninguno, mismoPunto, arribaParalelo };

ErrorEncuadre PrepararEncuadre(Encuadre& c);

// Moves the objects and the light of e, and sets its eye and corner, so that
// the picture is the one seen from c.ojo towards c.mira at e's size.
void EncuadrarEscena(const Encuadre& c, EscenaFichero& e);

// Moves a mesh as EncuadrarEscena moved the rest of a scene alto pixels high.
void EncuadrarMalla(const Encuadre& c, int32_t alto, Malla& m);
