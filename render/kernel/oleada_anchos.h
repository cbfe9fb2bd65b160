// The packet widths a build offers, each lane type the widest native one for
// that width (fixed-size where the instruction set has none).
#pragma once

#include "render/kernel/oleada.h"
#include "render/kernel/oleada_carriles.h"

inline namespace ZORV_ISA {

template <int N>
using CarrilesDe = simd::simd<double, simd::simd_abi::deduce_t<double, N>>;

// f called with a lane vector of carriles lanes (1, 2, 4 or 8).
template <class F>
[[gnu::always_inline]] inline auto SegunAncho(int32_t carriles, F f) {
#if ZORV_UN_ANCHO
    // Sanitizer builds: instrumenting four copies of every stage takes most
    // of their build; the other widths are tested in the plain builds.
    (void)carriles;
    return f(CarrilesDe<PAQUETE>{});
#else
    switch (carriles) {
        case 1: return f(CarrilesDe<1>{});
        case 2: return f(CarrilesDe<2>{});
        case 8: return f(CarrilesDe<8>{});
        default: return f(CarrilesDe<4>{});
    }
#endif
}

inline bool TrazarLoteDeAncho(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0, int32_t ancho,
                              int32_t n, Punto* colores, bool* hay) {
    return SegunAncho(carriles, [&](auto v) { return TrazarLote<decltype(v)>(t, p, y, x0, ancho, n, colores, hay); });
}

inline void ArbolesDeAncho(int32_t carriles, Taller& t, const PaseOleada& p, int32_t y, int32_t x0,
                           int32_t primera, int32_t n, bool* hay) {
    SegunAncho(carriles, [&](auto v) { ArbolesDelLote<decltype(v)>(t, p, y, x0, n, primera, n, hay); });
}

inline bool SombrearDeAncho(int32_t carriles, Taller& t, const PaseOleada& p, Punto* colores) {
    return SegunAncho(carriles, [&](auto v) { return SombrearLote<decltype(v)>(t, p, colores); });
}

}  // inline namespace ZORV_ISA
