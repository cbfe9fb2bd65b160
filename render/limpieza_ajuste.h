// The denoiser's last stage: a first-order fit of the raw colour around each
// pixel, weighed by the a-trous steps' result (limpieza.cpp).
#pragma once

#include "render/limpieza.h"

// From l.crudo, l.varianzaMedia, l.albedo, l.normal and the steps' result's
// brightness l.guia: l.salida.
void AjustarLocal(Limpieza& l);
