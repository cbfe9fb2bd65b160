// The kinds of light, each one struct of its own (scene/luces/*.h) listed
// once here (scene/tipos.h). A light of a scene file that names no "type"
// is of the first kind.
#pragma once

#include "scene/luces/puntual.h"
#include "scene/tipos.h"

inline namespace ZORV_ISA {

using LucesDeFichero = ListaDeTipos<LuzPuntual>;
static_assert(LucesDeFichero::PorDefecto::tipo == Luz{}.tipo);

// The kind the shading's soft shadows sample: the one kind the built-in
// scenes and the described scene files have.
using LuzDescrita = LuzPuntual;

}  // inline namespace ZORV_ISA
