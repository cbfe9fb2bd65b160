// The look_at camera. The renderer's camera looks from Foco towards -z
// through the plane z = Esquina.z; a camera aimed anywhere else is made so by
// moving the whole scene rigidly into the camera's frame, which changes no
// distance and no angle.
#pragma once

#include <cstdint>

#include "scene/formas/forma.h"
#include "scene/punto.h"

struct Malla;

struct Encuadre {
    Punto ojo, mira, arriba;
    float grados;  // the vertical field of view
    // Made by PrepararEncuadre: the camera's right, up and back axes.
    double u[3], v[3], w[3];
};

enum class ErrorEncuadre { ninguno, mismoPunto, arribaParalelo };

ErrorEncuadre PrepararEncuadre(Encuadre& c);

// The move into the frame of c for a picture alto pixels high: the eye to
// (0, 0, distancia), looking towards -z.
struct Giro final : Movimiento {
    Giro(const Encuadre& encuadre, int32_t alto);
    Punto Direccion(Punto p) const override;
    Punto Lugar(Punto p) const override;

    const Encuadre& c;
    double distancia;  // the eye's from the image plane
};

// A mesh moved as the rest of a scene alto pixels high is.
void EncuadrarMalla(const Encuadre& c, int32_t alto, Malla& m);
