// The denoiser's albedo floor, and its arithmetic in plain float operations the compiler puts in
// lanes (std::exp and std::sqrt are kept out of them by errno and trapping).
#pragma once

#include <bit>
#include <cstdint>

#include "platform/cpu.h"

// Below this an albedo divides as this: a black surface's highlight stays
// finite, and the neighbours' edge weights keep it apart.
constexpr float ALBEDO_MINIMO = 0.01f;

// How far apart two normals or two albedos may be before their pixels stop
// sharing: the steps and the fit weigh both by the same width.
constexpr float SIGMA_NORMAL = 0.05f;
constexpr float SIGMA_ALBEDO = 0.05f;
constexpr float INV_NORMAL = 1.0f / (SIGMA_NORMAL * SIGMA_NORMAL);
constexpr float INV_ALBEDO = 1.0f / (SIGMA_ALBEDO * SIGMA_ALBEDO);

// The fit's reach, in pixels each way (limpieza_ajuste_filas.h).
constexpr int32_t RADIO_AJUSTE = 5;

// Built into files of both instruction sets (limpieza_ajuste_filas.h).
inline namespace ZORV_ISA {

// e^-x for finite x >= 0 to about 2e-4 relative, in plain float arithmetic the
// compiler puts in lanes: 2^(whole part) from the exponent bits, 2^
// (fraction, in (-1, 0]) from its Taylor polynomial.
inline float ExpNegativa(float x) {
    // Clamped to 87 (e^-87 is as good as 0) on the bits, which for x >= 0
    // order as the values do: a float comparison would keep the loop out of
    // lanes, since it may trap.
    constexpr int32_t TOPE = std::bit_cast<int32_t>(87.0f);
    const int32_t bx = std::bit_cast<int32_t>(x);
    const float t = -std::bit_cast<float>(bx < TOPE ? bx : TOPE) * 1.44269504f;
    const int32_t e = static_cast<int32_t>(t);  // towards zero
    const float f = t - static_cast<float>(e);
    const float p = 1.0f + f * (0.693147f + f * (0.240227f + f * (0.0555041f + f * (0.00961813f + f * 0.00133336f))));
    return p * std::bit_cast<float>((e + 127) << 23);
}

inline float Brillo(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// sqrt(v) for v >= 0 to about 1e-5 relative, in lanes (std::sqrt is not,
// as it may set errno): the inverse root from the bits, refined twice.
inline float Raiz(float v) {
    float y = std::bit_cast<float>(0x5f3759df - (std::bit_cast<int32_t>(v) >> 1));
    y = y * (1.5f - 0.5f * v * y * y);
    y = y * (1.5f - 0.5f * v * y * y);
    return v * y;
}

}  // inline namespace ZORV_ISA
