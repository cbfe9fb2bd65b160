// The pieces of surface shading that Sombrear and the batched render share.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/escena.h"
#include "scene/punto.h"
#include "shading/formulas.h"
#include "shading/normales.h"
#include "shading/punto_sombreado.h"

// Whether a secondary ray of level nivel (the shaded point's) and weight
// peso can add anything (SombreaAlgoC).
inline bool SombreaAlgo(int32_t nivel, float peso) { return SombreaAlgoC(nivel, double(peso)); }

