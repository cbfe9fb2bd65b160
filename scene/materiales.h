// The kinds of material, each one struct of its own (scene/materiales/*.h)
// listed once here (scene/tipos.h). A scene file's materials are of the
// first kind.
#pragma once

#include "scene/materiales/descrito.h"
#include "scene/tipos.h"

using MaterialesDeFichero = ListaDeTipos<MaterialDescrito>;
static_assert(MaterialesDeFichero::PorDefecto::tipo == Material{}.tipo);
