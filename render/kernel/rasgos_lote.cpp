/*
 * Walks the points left in the Taller from the first level down and adds each one's weighted
 * colour and normal to its sample's features. It must run before the next batch overwrites those
 * tables.
 */
#include "render/kernel/rasgos_lote.h"

void RasgosDelLote(Taller& t, const PaseOleada& p, int32_t n, Rasgo* rasgos) {
    const Nodos& N = t.nodos;
    // Samples whose primary ray missed have no points and keep this default.
    for (int32_t k = 0; k < n; ++k) rasgos[k] = Rasgo{};
    // Parents come before their children: each point's share is its
    // parent's times the weight of the ray that leads to it.
    for (int32_t nivel = 0; nivel < MAX_NIVELES; ++nivel)
    for (int32_t j = InicioDeNivel(nivel); j < N.fin[nivel]; ++j) {
        const ObjetoSombreado& o = SombreadoDe(p, N.objeto[j]);
        const int32_t padre = N.padre[j];
        // A primary hit has a negative padre and takes the full share; a child of a point with
        // share 0.5 and reflected weight 0.4 gets 0.2.
        float peso = 1.0f;
        if (padre >= 0) {
            const ObjetoSombreado& q = SombreadoDe(p, N.objeto[padre]);
            const PesosRasgo w = PesosDeRasgo(q.reflexion, q.refraccion);
            peso = t.pesoRasgo[padre] * (N.rama[j] == 0 ? w.reflejado : w.refractado);
        }
        // Stored for the next level, whose points read it through padre.
        t.pesoRasgo[j] = peso;
        const float propio = peso * PesosDeRasgo(o.reflexion, o.refraccion).propio;
        Rasgo& r = rasgos[N.muestra[j]];
        r.albedo.x += propio * o.color1.x, r.albedo.y += propio * o.color1.y, r.albedo.z += propio * o.color1.z;
        r.normal.x += propio * N.nx[j], r.normal.y += propio * N.ny[j], r.normal.z += propio * N.nz[j];
    }
}
