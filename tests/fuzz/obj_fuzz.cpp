// An OBJ model from any bytes: refused with a message naming the file, or
// read into faces that index their mesh and have an area; then its
// hierarchy must answer as testing every triangle does, wherever that
// answer's float hit lies on its triangle.
#include <cmath>
#include <string>

#include "scene/bvh.h"
#include "scene/malla.h"

namespace {

// Whether P, a float hit on triangle id, lies in that triangle's box,
// widened by far more than the hit point's rounding. A sliver's determinant
// can be rounding noise, and then its float hit lies anywhere along the
// ray: such a hit is no answer the hierarchy, which culls by boxes, must
// agree with. The widening is not a share of the box's size: a long
// sliver's noisy hit can lie just off its box by less than that.
bool EnSuCaja(const Bvh& b, int32_t id, Punto P) {
    for (const GrupoBvh& g : b.grupos)
        for (int k = 0; k < TRIANGULOS_GRUPO; ++k) {
            if (g.id[k] != id) continue;
            const float v[3][3] = {{g.v0x[k], g.v0y[k], g.v0z[k]},
                                   {g.v0x[k] + g.e1x[k], g.v0y[k] + g.e1y[k], g.v0z[k] + g.e1z[k]},
                                   {g.v0x[k] + g.e2x[k], g.v0y[k] + g.e2y[k], g.v0z[k] + g.e2z[k]}};
            const float p[3] = {P.x, P.y, P.z};
            for (int e = 0; e < 3; ++e) {
                const float lo = std::fmin(v[0][e], std::fmin(v[1][e], v[2][e]));
                const float hi = std::fmax(v[0][e], std::fmax(v[1][e], v[2][e]));
                const float margen = 1e-4f * (1.0f + std::fabs(p[e]));
                if (!(p[e] >= lo - margen && p[e] <= hi + margen)) return false;
            }
            return true;
        }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t n) {
    const std::string texto(reinterpret_cast<const char*>(datos), n);
    Malla m;
    const LecturaObj r = LeerObjDeTexto(texto, "f.obj", Colocacion{}, CrearMaterial({1, 1, 1}, 0, 0, 1), m);
    if (!r.ok) {
        if (r.error.rfind("f.obj:", 0) != 0 || !m.caras.empty()) __builtin_trap();
        return 0;
    }
    const int64_t nv = static_cast<int64_t>(m.vertices.size()), nn = static_cast<int64_t>(m.normales.size());
    if (m.caras.empty() || static_cast<int64_t>(m.caras.size()) > MAX_TRIANGULOS) __builtin_trap();
    for (const Cara& c : m.caras)
        for (int k = 0; k < 3; ++k)
            if (c.v[k] < 0 || c.v[k] >= nv || c.n[k] >= nn || (c.n[k] < 0) != (c.n[0] < 0)) __builtin_trap();
    Malla copia = m;
    if (QuitarDegenerados(copia) != 0) __builtin_trap();
    const Bvh b = ConstruirBvh(m.vertices, m.caras, 2);
    // Rays from the first vertices towards the others.
    for (size_t i = 0; i < m.vertices.size() && i < 8; ++i) {
        const Punto o = m.vertices[i];
        const Punto d = VectorDirector({o.x + 1.5f, o.y - 2.5f, o.z + 3.5f}, m.vertices[(i * 7 + 3) % m.vertices.size()]);
        const ChoqueTriangulo a = IntersecBvh(b, {o.x + 1.5f, o.y - 2.5f, o.z + 3.5f}, d, INFINITY, -1);
        const ChoqueTriangulo e = IntersecTodos(b, {o.x + 1.5f, o.y - 2.5f, o.z + 3.5f}, d, INFINITY, -1);
        if (e.id >= 0 && !EnSuCaja(b, e.id, {o.x + 1.5f + e.t * d.x, o.y - 2.5f + e.t * d.y, o.z + 3.5f + e.t * d.z}))
            continue;
        if (a.id != e.id || (a.id >= 0 && a.t != e.t)) __builtin_trap();
    }
    return 0;
}
