// The denoiser's last stage: a first-order fit of the raw colour around each
// pixel, weighed by the a-trous steps' result (limpieza.cpp).
#pragma once

#include <cstdint>

#include "render/denoise/limpieza.h"

// From l.crudo, l.varianzaMedia, l.albedo, l.normal and the steps' result's
// brightness l.guia: l.salida.
void AjustarLocal(Limpieza& l);

// Its rows y0 .. y1 - 1 of the Limpieza at datos, in either instruction set
// (platform/cpu.h chooses).
void FilasDelAjusteBase(void* datos, int32_t y0, int32_t y1);
void FilasDelAjusteAvx2(void* datos, int32_t y0, int32_t y1);
