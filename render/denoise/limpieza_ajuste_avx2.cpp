// Built with AVX2 but without FMA or contraction, so each lane makes the
// operations of the generic build, rounded the same way.
#include "render/denoise/limpieza_ajuste.h"
#include "render/denoise/limpieza_ajuste_filas.h"

void FilasDelAjusteAvx2(void* datos, int32_t y0, int32_t y1) { FilasDelAjuste(datos, y0, y1); }
