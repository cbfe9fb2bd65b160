// An OBJ model from any bytes: refused with a message naming the file, or
// read into faces that index their mesh and have an area; then its
// hierarchy must answer as testing every triangle.
#include <cmath>
#include <string>

#include "scene/bvh.h"
#include "scene/malla.h"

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
        if (a.id != e.id || (a.id >= 0 && a.t != e.t)) __builtin_trap();
    }
    return 0;
}
