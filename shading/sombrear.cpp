#include "shading/sombrear.h"

#include <cmath>

#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/caminos.h"
#include "shading/direcciones.h"
#include "shading/luz.h"
#include "shading/normales.h"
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
    SumasDeLuz suma{};
    for (int32_t l = 0; l < e.numLuces; ++l) {
        const Rumbo luz = RumboDe(e.luces[l].posicion, impacto);  // the light's distance and direction
        const float f = FactorDeLuz(e, l, s[l], luz.distancia);
        const float difuso = NivelDifuso(luz.u, N, n.modulo);
        const float coseno = CosenoDeBrillo(luz.u, N, n.modulo);
        if (l == 0)
            suma = SumasDeNiveles(difuso, coseno, m.brillo, f);
        else
            SumarNiveles(suma, difuso, coseno, m.brillo, f);
    }
    Punto C = IluminacionDeSumas(m.color1, suma, e.constantes.ambiente, I);
    if (e.emite) C = SumaVectores(C, m.emision);  // seen by any ray that meets it

    // The reflected branch draws before the refracted one.
    if (m.reflexion > 0.0f)
        C = Mezclar(C,
                    Secundario(e, objeto, nivel, impacto, ReflexionConModulo(impacto, N, n.modulo, origen),
                               peso * m.reflexion),
                    m.reflexion);
    if (m.refraccion > 0.0f)
        C = Mezclar(C,
                    Secundario(e, objeto, nivel, impacto, Refraccion(impacto, N, e.foco, m.indiceRefraccion),
                               peso * m.refraccion),
                    m.refraccion);

    // Last net: one non-finite sample would spoil its pixel's channel for the
    // rest of the run (a negative exponent on an unlit highlight is infinite).
    return Punto{Finito(C.x), Finito(C.y), Finito(C.z)};
}
