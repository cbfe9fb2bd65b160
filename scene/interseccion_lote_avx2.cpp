// Built with AVX2 but without FMA or contraction, so each lane makes the
// operations of the scalar search, rounded the same way.
#include "scene/interseccion_lote_carriles.h"

void IntersecLoteAvx2(LoteRayos& l) { lote::Lote<false>(carriles::sinOrigen, l); }

void IntersecLoteDesdeAvx2(const OrigenComun& o, LoteRayos& l) { lote::Lote<true>(o, l); }
