#include "shading/sombrear.h"

#include <cmath>

#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/normales.h"
#include "shading/punto_sombreado.h"
#include "shading/rayos.h"
#include "shading/sombrear_pasos.h"

namespace {

constexpr Punto NEGRO{0.0f, 0.0f, 0.0f};

// The colour seen along the secondary ray from P (on object i) through T.
Punto Secundario(const Escena& e, int32_t i, int32_t nivel, Punto P, Punto T, float peso) {
    Punto Q;
    const int32_t j = TrazarRayo(e, Q, P, T, i);
    return j >= 0 ? Sombrear(e, j, nivel + 1, Q, peso, P) : NEGRO;
}

}  // namespace

Punto Sombrear(const Escena& e, int32_t objeto, int32_t nivel, Punto impacto, float peso, Punto origen) {
    if (!SombreaAlgo(nivel, peso)) return NEGRO;
    const Objeto& o = ObjetoDe(e, objeto);
    // Without a normal, black before anything is drawn (the search never
    // returns such a kind).
    if (!TieneNormal(o.tipo)) return NEGRO;
    const Material& m = o.material;

    // Every light's shadow draws, in the lights' order, before the paths'.
    float s[MAX_LUCES];
    for (int32_t l = 0; l < e.numLuces; ++l) s[l] = sombras(e, impacto, objeto, l);
    // Never turned towards the arriving ray: a back face keeps its normal.
    const Normal n = NormalDe<UsoNormal::sombra>(e, o, objeto, impacto);
    const Punto N = n.unidad;
    const Punto I = VECES != 0 ? recupath(e, impacto, N, objeto, RECU) : NEGRO;
    const LucesC<double> luces = PrepararLucesC<double>(e.luces, e.numLuces, e.constantes);
    const PuntoC<double> P = Uno(impacto), Nd = Uno(N), E = Uno(m.emision);
    const PuntoC<double> C = ColorLocalC(luces, P, Nd, double(n.modulo), Uno(m.color1), double(m.brillo),
                                         CosenoSinBrillo(m.brillo), [&](int32_t l) { return double(s[l]); }, Uno(I),
                                         e.emite ? &E : nullptr);

    // The reflected branch draws before the refracted one.
    Punto R{}, T{};
    if (m.reflexion > 0.0f)
        R = Secundario(e, objeto, nivel, impacto, ReflexionConModulo(impacto, N, n.modulo, origen), peso * m.reflexion);
    if (m.refraccion > 0.0f)
        T = Secundario(e, objeto, nivel, impacto, Refraccion(impacto, N, e.foco, m.indiceRefraccion),
                       peso * m.refraccion);
    return APunto(MezclarHijosC(C, double(m.reflexion), Uno(R), double(m.refraccion), Uno(T)));
}
