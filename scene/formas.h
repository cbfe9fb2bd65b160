// The kinds of shape, each one struct of its own (scene/formas/*.h) listed
// once here: the searches, the shading, the stages, the scene file and the
// look_at camera go through these lists and never name a kind. A new kind
// is its file and its place in the lists.
#pragma once

#include <string>

#include "scene/formas/cuadro.h"
#include "scene/formas/disco.h"
#include "scene/formas/esfera.h"
#include "scene/formas/plano.h"
#include "scene/formas/triangulo.h"

inline namespace ZORV_ISA {

template <class... F>
struct ListaFormas {
    // f.template operator()<K>() for the kind K whose tipo it is; false
    // when no kind of the list has it.
    template <class Fn>
    [[gnu::always_inline]] static bool Segun(int32_t tipo, Fn&& f) {
        return ((tipo == F::tipo ? (f.template operator()<F>(), true) : false) || ...);
    }
    // The same by the name a scene file gives it.
    template <class Fn>
    static bool PorNombre(const std::string& nombre, Fn&& f) {
        return ((nombre == F::nombre ? (f.template operator()<F>(), true) : false) || ...);
    }
    template <class Fn>
    [[gnu::always_inline]] static void Cada(Fn&& f) {
        (f.template operator()<F>(), ...);
    }
    static bool Tiene(int32_t tipo) { return ((tipo == F::tipo) || ...); }
    // How many kinds of the list make their normal the way c says.
    static constexpr int ConNormal(ClaseNormal c) { return ((F::normal == c ? 1 : 0) + ...); }
    // "a, b or c" (or "as, bs and cs"), for a message.
    static std::string Nombres(bool plural = false) {
        std::string s;
        const char* nombres[] = {F::nombre...};
        const std::size_t n = sizeof...(F);
        for (std::size_t i = 0; i < n; ++i)
            s += (i == 0 ? "" : i + 1 < n ? ", " : plural ? " and " : " or ") + std::string(nombres[i]) + (plural ? "s" : "");
        return s;
    }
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
