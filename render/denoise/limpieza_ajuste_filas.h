// The local fit's rows (limpieza_ajuste.h), built in the generic and the
// AVX2 form; the same operations in either, so the same bits.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/cpu.h"
#include "render/denoise/limpieza.h"
#include "render/denoise/limpieza_mates.h"

inline namespace ZORV_ISA {

// A weighted least-squares plane in the screen position through each
// pixel's (2 RADIO + 1)^2 neighbours of the colour over the albedo, its
// value at the pixel the output. The a-trous steps stop at a soft shadow's
// slope, whose neighbours differ by more than their noise; a plane follows
// the slope, and their result only chooses the neighbours: those whose
// brightness in it is within about the raw noise of the pixel's, with like
// normal and albedo. 5 against 6: the same error with paths of 1, 6 % more
// with paths of 3, in 30 % less time; 4, 7, 8 and 12 were worse, and taps of
// every other pixel 40 % worse.
constexpr int32_t RADIO = RADIO_AJUSTE;
// The tilt's ridge, relative to the weights' sum, keeps the system regular
// where the neighbours all fall away; it pulls a one-sided fit (a border)
// towards their mean, so it is small (1e-3 left 1 % of a slope's step at a
// corner, and 1 % more error on the whole).
constexpr float RIDGE = 0.00001f;
// The distance weight is exp(-(d / RADIO)^2), the brightness's exp(-(Δ /
// σ)^2) with σ the film's standard deviation (0.7 σ and 1.4 σ measured
// worse), the normal's and the albedo's as the steps'.

constexpr int32_t TIRA = 256;  // pixels of a run

inline void FilasDelAjuste(void* datos, int32_t y0, int32_t y1) {
    Limpieza& l = *static_cast<Limpieza*>(datos);
    const int32_t ancho = l.ancho, alto = l.alto;
    const float* const cr = l.crudo[0];
    const float* const cg = l.crudo[1];
    const float* const cb = l.crudo[2];
    const float* const ar = l.albedo[0];
    const float* const ag = l.albedo[1];
    const float* const ab = l.albedo[2];
    const float* const nx = l.normal[0];
    const float* const ny = l.normal[1];
    const float* const nz = l.normal[2];
    const float* const guia = l.guia;
    constexpr float INV_RADIO = 1.0f / RADIO;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x0 = 0; x0 < ancho; x0 += TIRA) {
            const int32_t x1 = std::min(ancho, x0 + TIRA), n = x1 - x0;
            const std::size_t fila = static_cast<std::size_t>(y) * ancho;
            // The weights' sums by 1, u, v, uu, uv, vv (u, v the tap's offset
            // over RADIO), and the colour differences' by 1, u, v.
            float s0[TIRA] = {}, su[TIRA] = {}, sv[TIRA] = {}, suu[TIRA] = {}, suv[TIRA] = {}, svv[TIRA] = {};
            float r0[3][TIRA] = {}, ru[3][TIRA] = {}, rv[3][TIRA] = {};
            float escala[TIRA];
            for (int32_t k = 0; k < n; ++k) escala[k] = 1.0f / (Raiz(l.varianzaMedia[fila + x0 + k]) + 1e-4f);
            for (int32_t dy = -RADIO; dy <= RADIO; ++dy) {
                const int32_t qy = y + dy;
                if (qy < 0 || qy >= alto) continue;
                for (int32_t dx = -RADIO; dx <= RADIO; ++dx) {
                    const int32_t xa = std::max(x0, -dx), xb = std::min(x1, ancho - dx);
                    const float u = static_cast<float>(dx) * INV_RADIO, v = static_cast<float>(dy) * INV_RADIO;
                    const float lejos = u * u + v * v, uu = u * u, uv = u * v, vv = v * v;
                    const std::size_t desplazo = static_cast<std::size_t>(qy) * ancho + dx;
                    for (int32_t x = xa; x < xb; ++x) {
                        const std::size_t i = fila + x, q = desplazo + x;
                        const int32_t k = x - x0;
                        const float dnx = nx[q] - nx[i], dny = ny[q] - ny[i], dnz = nz[q] - nz[i];
                        const float dar = ar[q] - ar[i], dag = ag[q] - ag[i], dab = ab[q] - ab[i];
                        const float db = (guia[q] - guia[i]) * escala[k];
                        const float w = ExpNegativa(lejos + db * db + (dnx * dnx + dny * dny + dnz * dnz) * INV_NORMAL +
                                                    (dar * dar + dag * dag + dab * dab) * INV_ALBEDO);
                        const float wu = w * u, wv = w * v;
                        s0[k] += w, su[k] += wu, sv[k] += wv;
                        suu[k] += w * uu, suv[k] += w * uv, svv[k] += w * vv;
                        // Differences from the pixel: a flat picture stays exactly flat.
                        const float d0 = cr[q] - cr[i], d1 = cg[q] - cg[i], d2 = cb[q] - cb[i];
                        r0[0][k] += w * d0, ru[0][k] += wu * d0, rv[0][k] += wv * d0;
                        r0[1][k] += w * d1, ru[1][k] += wu * d1, rv[1][k] += wv * d1;
                        r0[2][k] += w * d2, ru[2][k] += wu * d2, rv[2][k] += wv * d2;
                    }
                }
            }
            // The plane's value at the pixel: the first row of the inverse of
            // the 3 x 3 system (its cofactors over the determinant) times the
            // sums. The pixel itself weighs 1 and the ridge keeps it regular.
            for (int32_t k = 0; k < n; ++k) {
                const std::size_t i = fila + x0 + k;
                const float a11 = suu[k] + RIDGE * s0[k], a22 = svv[k] + RIDGE * s0[k], a12 = suv[k];
                const float c0 = a11 * a22 - a12 * a12, c1 = a12 * sv[k] - su[k] * a22, c2 = su[k] * a12 - a11 * sv[k];
                const float inv = 1.0f / (s0[k] * c0 + su[k] * c1 + sv[k] * c2);
                float r = cr[i] + (c0 * r0[0][k] + c1 * ru[0][k] + c2 * rv[0][k]) * inv;
                float g = cg[i] + (c0 * r0[1][k] + c1 * ru[1][k] + c2 * rv[1][k]) * inv;
                float b = cb[i] + (c0 * r0[2][k] + c1 * ru[2][k] + c2 * rv[2][k]) * inv;
                // Sums of huge colours may overflow: such a pixel keeps its own.
                if (!std::isfinite(r + g + b)) r = cr[i], g = cg[i], b = cb[i];
                // A plane fitted where the light rises out of black, its
                // neighbours on one side, may dip below it: no light does.
                r = r > 0.0f ? r : 0.0f, g = g > 0.0f ? g : 0.0f, b = b > 0.0f ? b : 0.0f;
                l.salida[i] = Punto{r * std::max(ar[i], ALBEDO_MINIMO), g * std::max(ag[i], ALBEDO_MINIMO),
                                    b * std::max(ab[i], ALBEDO_MINIMO)};
            }
        }
}

}  // inline namespace ZORV_ISA
