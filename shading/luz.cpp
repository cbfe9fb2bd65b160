#include "shading/luz.h"

#include "platform/aleatorio.h"
#include "scene/ajustes.h"
#include "scene/escena.h"
#include "shading/rayos.h"

float sombras(const Escena& e, Punto P, int32_t i, int32_t l) {
    // Fewer than one sample: nothing is drawn or traced.
    if (NSOM < 1) return 0.0f;
    int32_t vistas = 0;
    for (int32_t k = 0; k < NSOM; ++k) {
        const double r1 = AleatorioUnidad();  // the draw order is x, y, z
        const double r2 = AleatorioUnidad();
        const double r3 = AleatorioUnidad();
        const Punto S = MuestraDeLuz(e.luces[l], r1, r2, r3);
        Punto impacto;
        // Only the index counts: the far side of a sphere is "seen" through its lit side.
        if (TrazarRayo(e, impacto, S, P, -1) == i) ++vistas;
    }
    return static_cast<float>(FraccionVistaC(double(vistas), NSOM));
}
