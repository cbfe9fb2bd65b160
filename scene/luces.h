// The kinds of light, each one struct of its own (scene/luces/*.h) listed
// once here (scene/tipos.h). A light of a scene file that names no "type"
// is of the first kind of its model.
#pragma once

#include <concepts>

#include "scene/luces/direccional.h"
#include "scene/luces/puntual.h"
#include "scene/luces/puntual_fisica.h"
#include "scene/tipos.h"

inline namespace ZORV_ISA {

// Every kind, by its tipo.
using LucesDeFichero = ListaDeTipos<LuzPuntual, LuzPuntualFisica, LuzDireccional>;
// By the name each model's scene files give them.
using LucesDescritas = ListaDeTipos<LuzPuntual>;
using LucesFisicas = ListaDeTipos<LuzPuntualFisica, LuzDireccional>;

// A physical light kind: its power, to be chosen by, and its sample.
template <class L>
concept LuzConMuestra = requires(const Luz& z, V3 p, double u, MuestraLuz& s) {
    { L::Potencia(z, u) } -> std::same_as<double>;
    { L::Muestrear(z, p, u, u, s) } -> std::same_as<bool>;
};
static_assert(LucesDescritas::PorDefecto::tipo == Luz{}.tipo);

// The kind the shading's soft shadows sample: the one kind the built-in
// scenes and the described scene files have.
using LuzDescrita = LuzPuntual;

}  // inline namespace ZORV_ISA
