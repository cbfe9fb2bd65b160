// The kinds of shape, each one struct of its own (scene/formas/*.h) listed
// once here (scene/tipos.h): the searches, the shading, the stages, the
// scene file and the look_at camera go through these lists and never name a
// kind. A new kind is its file and its place in the lists.
#pragma once

#include "scene/formas/cuadro.h"
#include "scene/formas/disco.h"
#include "scene/formas/esfera.h"
#include "scene/formas/plano.h"
#include "scene/formas/triangulo.h"
#include "scene/tipos.h"

inline namespace ZORV_ISA {

template <class... F>
struct ListaFormas : ListaDeTipos<F...> {
    // How many kinds of the list make their normal the way c says.
    static constexpr int ConNormal(ClaseNormal c) { return ((F::normal == c ? 1 : 0) + ...); }
};

// The kinds the object table holds, tested one after another by every ray
// (or, bounded and many, through their hierarchy), in this order.
using FormasDeTabla = ListaFormas<FormaPlano, FormaEsfera, FormaCuadro, FormaDisco>;

// The kinds of the built-in scenes, a part of the table's: a table of
// these alone is searched by a loop over them alone.
using FormasDescritas = ListaFormas<FormaPlano, FormaEsfera>;

// The kinds a ray can meet and shade: the table's, then the meshes' triangles.
using FormasConNormal = ListaFormas<FormaPlano, FormaEsfera, FormaCuadro, FormaDisco, FormaTriangulo>;

// The lanes make every radial normal by one formula, the sphere's: a
// second radial kind needs a mask of its own there (render/kernel/).
using FormaRadial = FormaEsfera;
static_assert(FormasConNormal::ConNormal(ClaseNormal::radial) == 1 && FormaRadial::normal == ClaseNormal::radial);

// The objects a scene file may name, as its "type".
using FormasDeFichero = ListaFormas<FormaEsfera, FormaPlano, FormaCuadro, FormaDisco, FormaTriangulo, FormaMalla>;

}  // inline namespace ZORV_ISA
