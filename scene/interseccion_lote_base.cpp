/*
 * Instantiates the lane batch search, with and without a shared origin.
 */
#include "scene/interseccion_lote_carriles.h"

void IntersecLoteBase(LoteRayos& l) { lote::Lote<false>(carriles::sinOrigen, l); }

void IntersecLoteDesdeBase(const OrigenComun& o, LoteRayos& l) { lote::Lote<true>(o, l); }
