// Directions of the secondary rays: each operation returns a target point one
// unit from the hit point P along the new direction.
#pragma once

#include "scene/objeto.h"
#include "scene/punto.h"

// The ray arriving from O mirrored about the unit normal N.
Punto Reflexion(Punto P, Punto N, Punto O);

// The same for an N whose length mN is known already.
Punto ReflexionConModulo(Punto P, Punto N, float mN, Punto O);

// The ray bent into the surface with the refraction index indice. The
// arriving direction is always the one from the eye foco, whatever ray
// actually reached P.
Punto Refraccion(Punto P, Punto N, Punto foco, double indice = INDICE_REFRACCION);
