// The features of a shared-out batch's samples (shading/rasgos.h), from the
// tree of points its trace left: no search and no draw of their own.
#pragma once

#include <cstdint>

#include "render/kernel/taller.h"
#include "shading/rasgos.h"

// After TrazarLoteOleada of n samples: rasgos[k] for every sample k whose
// primary ray met something.
void RasgosDelLote(Taller& t, const PaseOleada& p, int32_t n, Rasgo* rasgos);
