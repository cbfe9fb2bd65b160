// The lane type of several rays: a SIMD vector of doubles of any width, one
// ray per lane (lanes/carril.h has the one-ray type and the toolkit).
// Its instances live in the instruction set's namespace (platform/cpu.h).
#pragma once

#include <experimental/simd>

#include "lanes/carril.h"

inline namespace ZORV_ISA {

namespace simd = std::experimental;

template <class Abi>
struct Carril<simd::simd<double, Abi>> {
    using V = simd::simd<double, Abi>;
    using Mascara = typename V::mask_type;
    static constexpr int ancho = static_cast<int>(V::size());
    [[gnu::always_inline]] static V AFloat(V v) {
        using F = simd::rebind_simd_t<float, V>;
        return simd::static_simd_cast<V>(simd::static_simd_cast<F>(v));
    }
    [[gnu::always_inline]] static V Raiz(const V& v) { return simd::sqrt(v); }
    [[gnu::always_inline]] static void Donde(const Mascara& m, V& d, const V& v) { simd::where(m, d) = v; }
    [[gnu::always_inline]] static bool Todos(const Mascara& m) { return simd::all_of(m); }
    [[gnu::always_inline]] static Mascara Finito(const V& v) { return simd::isfinite(v); }
    [[gnu::always_inline]] static V Cargar(const float* p) {
        using F = simd::rebind_simd_t<float, V>;
        return simd::static_simd_cast<V>(F(p, simd::element_aligned));
    }
    [[gnu::always_inline]] static void Guardar(const V& v, float* p) {
        using F = simd::rebind_simd_t<float, V>;
        simd::static_simd_cast<F>(v).copy_to(p, simd::element_aligned);
    }
    template <class F>
    [[gnu::always_inline]] static V CadaCarril(F f, const Mascara& cero, const V& a, const V& b) {
        alignas(64) double as[ancho], bs[ancho], rs[ancho];
        a.copy_to(as, simd::element_aligned);
        b.copy_to(bs, simd::element_aligned);
        for (int l = 0; l < ancho; ++l) rs[l] = cero[l] ? 0.0 : f(as[l], bs[l]);
        return V(rs, simd::element_aligned);
    }
};

}  // inline namespace ZORV_ISA
