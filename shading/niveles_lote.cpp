#include "shading/niveles_lote.h"

#include "platform/cpu.h"
#include "scene/escena.h"
#include "shading/luz.h"

void NivelesDeLuzBase(PuntosDeLuz& p) {
    for (int32_t k = 0; k < p.n; ++k) {
        const Punto P{p.px[k], p.py[k], p.pz[k]}, N{p.nx[k], p.ny[k], p.nz[k]};
        const Rumbo luz = RumboDe(LuzPos, P);
        p.f[k] = FactorDeLuz(0, p.sombra[k], luz.distancia);
        p.difuso[k] = NivelDifuso(luz.u, N, p.mN[k]);
        p.brillo[k] = IluConModulo(N, p.mN[k], MedioDeBrillo(luz.u));
    }
}

namespace {

const auto niveles = ZORV_SEGUN_CPU(NivelesDeLuzBase, NivelesDeLuzAvx2);

}  // namespace

void NivelesDeLuz(PuntosDeLuz& p) { niveles(p); }
