// The kinds of material, each one struct of its own (scene/materiales/*.h)
// listed once here (scene/tipos.h). A scene file's "shading" names the kind
// of all its materials: the first unless it says otherwise.
#pragma once

#include "scene/materiales/descrito.h"
#include "scene/materiales/fisico.h"
#include "scene/tipos.h"

using MaterialesDeFichero = ListaDeTipos<MaterialDescrito, MaterialFisicoDeFichero>;
static_assert(MaterialesDeFichero::PorDefecto::tipo == Material{}.tipo);
