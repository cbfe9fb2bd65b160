/*
 * Builds the shared row loop in its generic instruction set form.
 */
#include "render/denoise/limpieza_ajuste.h"
#include "render/denoise/limpieza_ajuste_filas.h"

void FilasDelAjusteBase(void* datos, int32_t y0, int32_t y1) { FilasDelAjuste(datos, y0, y1); }
