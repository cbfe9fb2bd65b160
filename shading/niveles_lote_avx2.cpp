// The light terms four points to an instruction. Built with AVX2 but without
// FMA or contraction: each lane makes the operations of the scalar helpers
// (RumboDe, AtenuacionLuz, IluConModulo) in the same order, every float they
// store narrowed here too (a float sum, product or quotient is the double one
// narrowed), so the results are the same bits.
#include <immintrin.h>

#include "scene/escena.h"
#include "shading/luz.h"
#include "shading/niveles_lote.h"

namespace {

[[gnu::always_inline]] inline __m256d Cargar(const float* p) { return _mm256_cvtps_pd(_mm_load_ps(p)); }

[[gnu::always_inline]] inline __m256d AFloat(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

[[gnu::always_inline]] inline __m256d Suma3(__m256d a, __m256d b, __m256d c) {
    return _mm256_add_pd(_mm256_add_pd(a, b), c);
}

// The narrowed length of (x, y, z).
[[gnu::always_inline]] inline __m256d Longitud(__m256d x, __m256d y, __m256d z) {
    return AFloat(_mm256_sqrt_pd(Suma3(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y), _mm256_mul_pd(z, z))));
}

struct Normal4 {
    __m256d x, y, z, m;
};

// IluConModulo(N, mN, b): minus the cosine where it is negative, else 0;
// 0 for a zero length.
[[gnu::always_inline]] inline __m256d Ilu(const Normal4& n, __m256d bx, __m256d by, __m256d bz) {
    const __m256d cero = _mm256_setzero_pd();
    const __m256d lb = Longitud(bx, by, bz);
    const __m256d nulo = _mm256_or_pd(_mm256_cmp_pd(n.m, cero, _CMP_EQ_OQ), _mm256_cmp_pd(lb, cero, _CMP_EQ_OQ));
    const __m256d p = Suma3(_mm256_mul_pd(n.x, bx), _mm256_mul_pd(n.y, by), _mm256_mul_pd(n.z, bz));
    const __m256d c = AFloat(_mm256_div_pd(p, _mm256_mul_pd(n.m, lb)));
    const __m256d negativo = _mm256_andnot_pd(nulo, _mm256_cmp_pd(c, cero, _CMP_LT_OQ));
    return _mm256_and_pd(negativo, _mm256_xor_pd(c, _mm256_set1_pd(-0.0)));
}

void Cuatro(PuntosDeLuz& p, int32_t k) {
    const __m256d cero = _mm256_setzero_pd();
    // RumboDe(LuzPos, P): the direction and the distance, zero for a zero length.
    const __m256d x = _mm256_sub_pd(Cargar(p.px + k), _mm256_set1_pd(LuzPos.x));
    const __m256d y = _mm256_sub_pd(Cargar(p.py + k), _mm256_set1_pd(LuzPos.y));
    const __m256d z = _mm256_sub_pd(Cargar(p.pz + k), _mm256_set1_pd(LuzPos.z));
    const __m256d L = Longitud(x, y, z);
    const __m256d conLongitud = _mm256_cmp_pd(L, cero, _CMP_NEQ_UQ);
    const __m256d ux = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(x, L)));
    const __m256d uy = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(y, L)));
    const __m256d uz = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(z, L)));
    const __m256d d = _mm256_and_pd(conLongitud, L);
    // AtenuacionLuz(d, I) = I / (k0 + k1 d + k2 d d), narrowed; then f = s x it, narrowed.
    const double* kd = constantesLuz.atenuacion;
    const __m256d denominador =
        _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(kd[0]), _mm256_mul_pd(_mm256_set1_pd(kd[1]), d)),
                      _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(kd[2]), d), d));
    const __m256d atenuacion = AFloat(_mm256_div_pd(_mm256_set1_pd(luces[0].intensidad), denominador));
    _mm_store_ps(p.f + k, _mm256_cvtpd_ps(_mm256_mul_pd(Cargar(p.sombra + k), atenuacion)));
    const Normal4 n{Cargar(p.nx + k), Cargar(p.ny + k), Cargar(p.nz + k), Cargar(p.mN + k)};
    _mm_store_ps(p.difuso + k, _mm256_cvtpd_ps(Ilu(n, ux, uy, uz)));
    // The half-way vector u + (0, 0, -1), each float sum narrowed.
    const __m256d hx = AFloat(_mm256_add_pd(ux, cero)), hy = AFloat(_mm256_add_pd(uy, cero));
    const __m256d hz = AFloat(_mm256_sub_pd(uz, _mm256_set1_pd(1.0)));
    _mm_store_ps(p.brillo + k, _mm256_cvtpd_ps(Ilu(n, hx, hy, hz)));
}

}  // namespace

void NivelesDeLuzAvx2(PuntosDeLuz& p) {
    // Spare lanes repeat the first point; their results are not read.
    for (int32_t k = p.n; k % 4 != 0; ++k) {
        p.px[k] = p.px[0], p.py[k] = p.py[0], p.pz[k] = p.pz[0];
        p.nx[k] = p.nx[0], p.ny[k] = p.ny[0], p.nz[k] = p.nz[0], p.mN[k] = p.mN[0];
        p.sombra[k] = p.sombra[0];
    }
    for (int32_t k = 0; k < p.n; k += 4) Cuatro(p, k);
}
