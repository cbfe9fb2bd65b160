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
// them; the instruction set namespace as in interseccion_carriles.h.
#pragma once

#include <cstdint>

#include "scene/interseccion_carriles.h"

// What a group of draws is for.
enum GrupoSorteo : uint32_t { GRUPO_JITTER = 0, GRUPO_SOMBRA = 1, GRUPO_TRAMO = 2 };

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

inline namespace ZORV_ISA {

namespace sobol {

template <class U>
[[gnu::always_inline]] inline U Mezclar32(U x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The 16 low bits in reverse order.
template <class U>
[[gnu::always_inline]] inline U Revertir16(U x) {
    x = ((x >> 1) & 0x5555u) | ((x & 0x5555u) << 1);
    x = ((x >> 2) & 0x3333u) | ((x & 0x3333u) << 2);
    x = ((x >> 4) & 0x0f0fu) | ((x & 0x0f0fu) << 4);
    return ((x >> 8) & 0x00ffu) | ((x & 0x00ffu) << 8);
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

}  // namespace sobol

// Draws d = 0 .. dims - 1 of group (nodo, grupo, k) of the pixel keyed
// clave (ClaveSobolDePixel) in pass pase (counted from 0): integers from 0
// to 32767, as the program's generator gives them. Past 65536 passes the
// pattern starts again with scrambles of its own.
template <class U>
[[gnu::always_inline]] inline void SorteosSobol(U clave, U nodo, uint32_t grupo, U k, uint32_t pase, int dims,
                                                U* sorteos) {
    using namespace sobol;
    const U g = Mezclar32(clave ^ Mezclar32(nodo * 0x9e3779b9u + U(grupo * 0x85ebca6bu + (pase >> 16) * 0x27d4eb2fu) +
                                            k * 0xc2b2ae35u));
    // The shuffled index i = Owen16(pase) is ri reversed: bit b of i is bit
    // 15 - b of ri. The scramble takes each coordinate reversed: the first
    // (van der Corput, i reversed) is i itself; the others are the sums of
    // the reversed matrix columns of the bits of i.
    const U ri = LaineKarras(Revertir16(U(pase & 0xffffu)), Mezclar32(g + 0x68e31da4u));
    U r[DIMENSIONES_SOBOL] = {Revertir16(ri), U(0u), U(0u)};
    if (dims > 1)
        for (int b = 0; b < 16; ++b) {
            const U bit = U(0u) - ((ri >> (15 - b)) & 1u);
            r[1] ^= U(MATRIZ_SOBOL_REVERTIDA.columna[1][b]) & bit;
            r[2] ^= U(MATRIZ_SOBOL_REVERTIDA.columna[2][b]) & bit;
        }
    for (int d = 0; d < dims; ++d)
        sorteos[d] = Owen16Revertido(r[d], Mezclar32(g + U(0x1b873593u * uint32_t(d + 2)))) >> 1;
}

}  // inline namespace ZORV_ISA
