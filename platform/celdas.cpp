#include "platform/celdas.h"

#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#include <emmintrin.h>
#define ZORV_CELDAS_SSE2 1
#endif

namespace {

constexpr uint32_t SIN_ALFA = 0x00FFFFFFu;

void CopiarUnaAUna(uint32_t* destino, const std::atomic<uint32_t>* celdas, int32_t n) {
    for (int32_t i = 0; i < n; ++i) destino[i] = celdas[i].load(std::memory_order_relaxed) & SIN_ALFA;
}

#if ZORV_CELDAS_SSE2
// C++ has no wide relaxed load, and the compiler never widens atomic ones, so
// cell by cell costs a store per pixel. On x86-64 every aligned 4-byte lane of
// a 16-byte load is read whole, which is all a relaxed load promises; the asm
// keeps the compiler from treating the cells as plain memory. ThreadSanitizer
// cannot see inside asm, so its builds take the cell-by-cell loop instead.
__m128i Leer4(const std::atomic<uint32_t>* celdas) {
    __m128i v;
    asm("movdqu %1, %0" : "=x"(v) : "m"(*reinterpret_cast<const __m128i*>(celdas)));
    return v;
}
#endif

}  // namespace

void CopiarCeldas(uint32_t* destino, const std::atomic<uint32_t>* celdas, int32_t n) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free);
#if ZORV_CELDAS_SSE2
    // Cells are 4-byte aligned, so no lane straddles two of them.
    const __m128i mascara = _mm_set1_epi32(static_cast<int>(SIN_ALFA));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = Leer4(celdas + i), b = Leer4(celdas + i + 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i), _mm_and_si128(a, mascara));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i + 4), _mm_and_si128(b, mascara));
    }
    CopiarUnaAUna(destino + i, celdas + i, n - i);
#else
    CopiarUnaAUna(destino, celdas, n);
#endif
}
