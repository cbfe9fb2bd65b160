// Built with AVX2 but without FMA or contraction, so each lane makes the
// operations of the generic build, rounded the same way.
#include "render/kernel/oleada.h"
#include "render/kernel/oleada_anchos.h"
#include "render/kernel/oleada_carriles.h"

bool TrazarLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho,
                    int32_t n, Punto* colores, bool* hay) {
    return TrazarLoteDeAncho(carriles, t, p, y, x0, ancho, n, colores, hay);
}

void ArbolesLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t primera,
                    int32_t n, bool* hay) {
    ArbolesDeAncho(carriles, t, p, y, x0, primera, n, hay);
}

bool SombrearLoteAvx2(int32_t carriles, Taller& t, const PaseOleada& p, Punto* colores) {
    return SombrearDeAncho(carriles, t, p, colores);
}
