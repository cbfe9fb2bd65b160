// Scrambled Sobol points for the shared-out passes: the draws of one sample
// come in groups as they are used (the two jitter values, the three of each
// shadow position, the three of each path direction); group g of pixel p in
// pass k is point k of a low-dimensional Sobol pattern, its index shuffled
// and its coordinates scrambled by hash-based nested uniform (Owen)
// scrambling seeded from the seed, the pixel and the group. Each point alone
// is uniform, so a sample has the distribution of independent draws, while
// the points of one pixel over the passes stay stratified.
//
// Written once for 32-bit unsigned integers, a plain one or a SIMD vector of
// them; the instruction set namespace as in platform/cpu.h.
#pragma once

#include <cstdint>
#include <type_traits>

#include "scene/interseccion_carriles.h"

// What a group of draws is for.
enum GrupoSorteo : uint32_t { GRUPO_JITTER = 0, GRUPO_SOMBRA = 1, GRUPO_SEGMENTO = 2, GRUPO_OTRAS_SOMBRAS = 3 };

// The shadow samples of light l: the first light's are GRUPO_SOMBRA, each
// further light's a group of its own.
inline uint32_t GrupoSombraDeLuz(int32_t l) {
    return l == 0 ? GRUPO_SOMBRA : GRUPO_OTRAS_SOMBRAS + static_cast<uint32_t>(l - 1);
}

// The first 16 columns of the first three Sobol generator matrices (16-bit
// coordinates): van der Corput, then the primitive polynomials x + 1 and
// x^2 + x + 1 with initial direction numbers 1 and 1, 3.
constexpr int DIMENSIONES_SOBOL = 3;
struct MatrizSobol {
    uint32_t columna[DIMENSIONES_SOBOL][16];
};

constexpr MatrizSobol HacerMatrizSobol() {
    MatrizSobol m{};
    for (int b = 0; b < 16; ++b) m.columna[0][b] = 1u << (15 - b);
    m.columna[1][0] = 1u << 15;
    for (int b = 1; b < 16; ++b) m.columna[1][b] = m.columna[1][b - 1] ^ (m.columna[1][b - 1] >> 1);
    m.columna[2][0] = 1u << 15;
    m.columna[2][1] = 3u << 14;
    for (int b = 2; b < 16; ++b)
        m.columna[2][b] = m.columna[2][b - 2] ^ (m.columna[2][b - 2] >> 2) ^ m.columna[2][b - 1];
    return m;
}

inline constexpr MatrizSobol MATRIZ_SOBOL = HacerMatrizSobol();

// The same columns with their 16 bits reversed.
constexpr MatrizSobol RevertirMatriz(MatrizSobol m) {
    for (auto& dim : m.columna)
        for (uint32_t& c : dim) {
            uint32_t r = 0;
            for (int i = 0; i < 16; ++i) r |= ((c >> i) & 1u) << (15 - i);
            c = r;
        }
    return m;
}

inline constexpr MatrizSobol MATRIZ_SOBOL_REVERTIDA = RevertirMatriz(MATRIZ_SOBOL);

// The reversed columns of dimensions 1 and 2 summed over the bits of each
// byte of a reversed index: entry v of byte h holds dimension 1 in its low
// half, dimension 2 in its high half. Two lookups make the sixteen-column
// product, which bit by bit took a quarter of a group's work.
struct TablaSobol {
    uint32_t byte[2][256];
};

constexpr TablaSobol HacerTablaSobol() {
    TablaSobol t{};
    for (int h = 0; h < 2; ++h)
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t ri = v << (8 * h);
            uint32_t r1 = 0, r2 = 0;
            for (int b = 0; b < 16; ++b)
                if ((ri >> (15 - b)) & 1u) {
                    r1 ^= MATRIZ_SOBOL_REVERTIDA.columna[1][b];
                    r2 ^= MATRIZ_SOBOL_REVERTIDA.columna[2][b];
                }
            t.byte[h][v] = r1 | r2 << 16;
        }
    return t;
}

alignas(64) inline constexpr TablaSobol TABLA_SOBOL = HacerTablaSobol();

inline namespace ZORV_ISA {

namespace sobol {

template <class U>
[[gnu::always_inline]] inline U Dispersar32(U x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The 16 low bits of x < 2^16 in reverse order.
template <class U>
[[gnu::always_inline]] inline U Revertir16(U x) {
    x = ((x >> 1) & 0x5555u) | ((x & 0x5555u) << 1);
    x = ((x >> 2) & 0x3333u) | ((x & 0x3333u) << 2);
    x = ((x >> 4) & 0x0f0fu) | ((x & 0x0f0fu) << 4);
    return ((x >> 8) & 0x00ffu) | ((x & 0x00ffu) << 8);
}

// Dimensions 1 and 2 of the reversed index ri < 2^16, reversed, as the
// low and high halves of one value.
template <class U>
[[gnu::always_inline]] inline U Dimensiones12(U ri) {
    if constexpr (std::is_integral_v<U>) {
        return TABLA_SOBOL.byte[0][ri & 0xffu] ^ TABLA_SOBOL.byte[1][ri >> 8];
    } else {
        // Lane by lane: on the CPU we measured, a gather took longer.
        alignas(64) uint32_t i[U::size()];
        ri.copy_to(i, simd::element_aligned);
        for (uint32_t& v : i) v = TABLA_SOBOL.byte[0][v & 0xffu] ^ TABLA_SOBOL.byte[1][v >> 8];
        return U(i, simd::element_aligned);
    }
}

// The Laine-Karras hash: bit i of the result depends only on bits 0 to i of
// x and on the seed. On reversed bits it is an Owen scramble, which sends
// each aligned block of 2^i values onto another.
template <class U>
[[gnu::always_inline]] inline U LaineKarras(U x, U semilla) {
    x += semilla;
    x ^= x * 0x6c50b47cu;
    x ^= x * 0xb82f1e52u;
    x ^= x * 0xc7afe638u;
    x ^= x * 0x8d22f6e6u;
    return x & 0xffffu;
}

// The Owen scramble of the 16-bit value whose reversed bits are r.
template <class U>
[[gnu::always_inline]] inline U Owen16Revertido(U r, U semilla) {
    return Revertir16(LaineKarras(r, semilla));
}

// The steps of one group's draws (SorteosSobol). nodo and k may be plain
// integers where every lane has the same, which spares the vector
// multiplies of a value the lanes share.

// The group's own key.
template <class U, class N, class K>
[[gnu::always_inline]] inline U ClaveDeGrupo(U clave, N nodo, uint32_t grupo, K k, uint32_t pase) {
    return Dispersar32(
        clave ^ U(Dispersar32(nodo * 0x9e3779b9u + (grupo * 0x85ebca6bu + (pase >> 16) * 0x27d4eb2fu) + k * 0xc2b2ae35u)));
}

// The shuffled index i = Owen16(pase) is ri reversed: bit b of i is bit
// 15 - b of ri. The scramble takes each coordinate reversed: the first (van
// der Corput, i reversed) is i itself (Revertir16(ri)); the others are the
// sums of the reversed matrix columns of the bits of i (Dimensiones12).
template <class U>
[[gnu::always_inline]] inline U IndiceRevertido(U g, uint32_t pase) {
    return LaineKarras(U(Revertir16(pase & 0xffffu)), Dispersar32(g + 0x68e31da4u));
}

// Draw d from its reversed coordinate r: an integer from 0 to 32767.
template <class U>
[[gnu::always_inline]] inline U Sorteo(U r, U g, int d) {
    return Owen16Revertido(r, Dispersar32(g + U(0x1b873593u * uint32_t(d + 2)))) >> 1;
}

}  // namespace sobol

// Draws d = 0 .. dims - 1 of group (nodo, grupo, k) of the pixel keyed
// clave (ClaveSobolDePixel) in pass pase (counted from 0): integers from 0
// to 32767, as the program's generator gives them. Past 65536 passes the
// pattern starts again with scrambles of its own.
template <class U, class N = U, class K = U>
[[gnu::always_inline]] inline void SorteosSobol(U clave, N nodo, uint32_t grupo, K k, uint32_t pase, int dims,
                                                U* sorteos) {
    using namespace sobol;
    const U g = ClaveDeGrupo(clave, nodo, grupo, k, pase);
    const U ri = IndiceRevertido(g, pase);
    U r[DIMENSIONES_SOBOL] = {Revertir16(ri), U(0u), U(0u)};
    if (dims > 1) {
        const U r12 = Dimensiones12(ri);
        r[1] = r12 & 0xffffu;
        r[2] = r12 >> 16;
    }
    for (int d = 0; d < dims; ++d) sorteos[d] = Sorteo(r[d], g, d);
}

}  // inline namespace ZORV_ISA
