// The pieces of one path segment that the paths and the batched render share.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"
#include "shading/formulas.h"
#include "shading/normales.h"

// The light of light l that the hit H (normal n), lit by it, sends back
// towards P, per unit of colour (FactorDesdeC).
inline float FactorDesde(const Escena& e, Punto P, Punto H, Normal n, int32_t l = 0) {
    return static_cast<float>(FactorDesdeC(Uno(e.luces[l].posicion), Uno(P), Uno(H), Uno(n.unidad), double(n.modulo),
                                           PrepararAtenuacionC<double>(e.constantes, e.luces[l].intensidad)));
}

// The glow E of the hit H (normal n) that reaches P (ResplandorDesdeC).
inline Punto ResplandorDesde(const Escena& e, Punto P, Punto H, Normal n, Punto E) {
    return APunto(ResplandorDesdeC(Uno(P), Uno(H), Uno(n.unidad), double(n.modulo), Uno(E),
                                   PrepararAtenuacionC<double>(e.constantes, 1.0)));
}

// A parent's colour (ContinuarC).
inline Punto Continuar(Punto suma, float inv, Punto propio) {
    return APunto(ContinuarC(Uno(suma), double(inv), Uno(propio)));
}
