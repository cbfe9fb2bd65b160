/*
 * Finds a ray's nearest triangle through the tree, or by scanning the same groups under the same
 * tie rule.
 */
#include "scene/bvh.h"

#include "scene/bvh_busqueda.h"

ChoqueTriangulo IntersecBvhBase(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    return bvh::Buscar(b, o, d, tMax, excluido);
}

namespace {

const auto buscar = ZORV_SEGUN_CPU(IntersecBvhBase, IntersecBvhAvx2);

}  // namespace

ChoqueTriangulo IntersecBvh(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    return buscar(b, o, d, tMax, excluido);
}

ChoqueTriangulo IntersecTodos(const Bvh& b, Punto o, Punto d, float tMax, int32_t excluido) {
    ChoqueTriangulo mejor{-1, tMax};
    for (const GrupoBvh& g : b.grupos)
        for (int k = 0; k < TRIANGULOS_GRUPO; ++k) {
            const int32_t id = g.id[k];
            const TrianguloBvh tr{{g.v0x[k], g.v0y[k], g.v0z[k]}, {g.e1x[k], g.e1y[k], g.e1z[k]},
                                  {g.e2x[k], g.e2y[k], g.e2z[k]}};
            float t;
            // A miss can leave t unset, so it is read last; t equal to tMax still counts.
            if (id < 0 || !ChocaTriangulo(o, d, tr, t) || t > mejor.t) continue;
            // Groups need not follow id order: at equal t, id 3 replaces 7 but 9 does not, and the
            // starting -1 wins no tie.
            if (id == excluido || (t == mejor.t && mejor.id >= 0 && id > mejor.id)) continue;
            mejor = ChoqueTriangulo{id, t};
        }
    return mejor;
}
