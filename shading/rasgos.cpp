/*
 * Gathers the albedo and normal a ray sees by mutual recursion: RasgoDe takes the hit's own
 * features and blends in what Secundario brings back, which is RasgoDe again at the next hit, one
 * level deeper. SombreaAlgo's limits on level and weight end the descent.
 */
#include "shading/rasgos.h"

#include "shading/direcciones.h"
#include "shading/rayos.h"
#include "shading/sombrear_pasos.h"

namespace {

// The features along the secondary ray from P (on object i) through T;
// false when it adds nothing.
bool Secundario(const Escena& e, int32_t i, int32_t nivel, Punto P, Punto T, float peso, Rasgo& r) {
    // Tested before the search, so a ray that could only give zero is neither traced nor counted.
    if (!SombreaAlgo(nivel + 1, peso)) return false;
    Punto Q;
    const int32_t j = TrazarRayo(e, Q, P, T, i);
    if (j < 0) return false;
    r = RasgoDe(e, j, nivel + 1, Q, peso, P);
    return true;
}

}  // namespace

Rasgo RasgoDe(const Escena& e, int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen) {
    const Objeto& o = ObjetoDe(e, objeto);
    if (!SombreaAlgo(nivel, peso) || !TieneNormal(o.tipo)) return Rasgo{};
    const Material& m = o.material;
    const Normal n = NormalDe<UsoNormal::sombra>(e, o, objeto, impacto);
    Rasgo reflejado, refractado;
    const bool hayReflejado =
        m.reflexion > 0.0f && Secundario(e, objeto, nivel, impacto,
                                         ReflexionConModulo(impacto, n.unidad, n.modulo, origen),
                                         peso * m.reflexion, reflejado);
    // The refracted target is worked out from e.foco at every level, not from origen.
    const bool hayRefractado = m.refraccion > 0.0f && Secundario(e, objeto, nivel, impacto,
                                                                 Refraccion(impacto, n.unidad, e.foco, m.indiceRefraccion),
                                                                 peso * m.refraccion, refractado);
    // A missed branch still takes its weight: with reflexion 0.3, no refraccion and nullptr, 0.7
    // of the surface's own features remains.
    return MezclarRasgo(m, n.unidad, hayReflejado ? &reflejado : nullptr, hayRefractado ? &refractado : nullptr);
}
