// The packet widths a build offers, each lane type the widest native one for
// that width (fixed-size where the instruction set has none).
#pragma once

#include "render/oleada.h"
#include "render/oleada_carriles.h"

inline namespace ZORV_ISA {

template <int N>
using CarrilesDe = simd::simd<double, simd::simd_abi::deduce_t<double, N>>;

inline bool TrazarLoteDeAncho(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho,
                              int32_t n, Punto* colores, bool* hay) {
#if ZORV_UN_ANCHO
    // Sanitizer builds: instrumenting four copies of every stage takes most
    // of their build; the other widths are tested in the plain builds.
    (void)carriles;
    return TrazarLote<CarrilesDe<PAQUETE>>(t, p, y, x0, ancho, n, colores, hay);
#endif
    switch (carriles) {
        case 1: return TrazarLote<CarrilesDe<1>>(t, p, y, x0, ancho, n, colores, hay);
        case 2: return TrazarLote<CarrilesDe<2>>(t, p, y, x0, ancho, n, colores, hay);
        case 8: return TrazarLote<CarrilesDe<8>>(t, p, y, x0, ancho, n, colores, hay);
        default: return TrazarLote<CarrilesDe<4>>(t, p, y, x0, ancho, n, colores, hay);
    }
}

}  // inline namespace ZORV_ISA
