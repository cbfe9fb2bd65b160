// The light terms four points to an instruction: the formulas' lanes, built
// with AVX2 but without FMA or contraction, so the results are the same bits.
#include "scene/carril_simd.h"
#include "shading/niveles_lote.h"

void NivelesDeLuzAvx2(PuntosDeLuz& p) { NivelesDeLuzC<simd::native_simd<double>>(p); }
