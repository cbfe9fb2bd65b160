// The nearest-object search with four objects per instruction. Built with
// AVX2 but without FMA or contraction: every lane makes the very operations
// of the scalar tests, in the same order, so the results are the same bits.
#include <immintrin.h>

#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"

namespace {

constexpr int CARRILES = 2 * MAX_GRUPOS * CARRIL;

struct Rayo {
    __m256d ox, oy, oz, dx, dy, dz;
};

// What every lane leaves for the choice of the nearest: its distance
// (999999 without a hit, which never wins) and its hit point.
struct Carriles {
    alignas(16) float distancia[CARRILES];
    alignas(16) float x[CARRILES], y[CARRILES], z[CARRILES];
};

void Terminar(const Rayo& r, __m256d t, __m256d hay, Carriles& c, int carril) {
    const __m128 hx = _mm256_cvtpd_ps(_mm256_add_pd(r.ox, _mm256_mul_pd(t, r.dx)));
    const __m128 hy = _mm256_cvtpd_ps(_mm256_add_pd(r.oy, _mm256_mul_pd(t, r.dy)));
    const __m128 hz = _mm256_cvtpd_ps(_mm256_add_pd(r.oz, _mm256_mul_pd(t, r.dz)));
    const __m256d ex = _mm256_sub_pd(_mm256_cvtps_pd(hx), r.ox);
    const __m256d ey = _mm256_sub_pd(_mm256_cvtps_pd(hy), r.oy);
    const __m256d ez = _mm256_sub_pd(_mm256_cvtps_pd(hz), r.oz);
    const __m256d suma = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)),
                                       _mm256_mul_pd(ez, ez));
    const __m256d lejos = _mm256_set1_pd(DISTANCIA_MAXIMA);
    _mm_store_ps(c.distancia + carril, _mm256_cvtpd_ps(_mm256_blendv_pd(lejos, _mm256_sqrt_pd(suma), hay)));
    _mm_store_ps(c.x + carril, hx);
    _mm_store_ps(c.y + carril, hy);
    _mm_store_ps(c.z + carril, hz);
}

void Planos(const Rayo& r, const GruposPlanos& p, Carriles& c) {
    const __m256d cero = _mm256_setzero_pd();
    for (int g = 0; g < p.grupos; ++g) {
        const int k = g * CARRIL;
        const __m256d nx = _mm256_load_pd(p.nx + k), ny = _mm256_load_pd(p.ny + k), nz = _mm256_load_pd(p.nz + k);
        const __m256d den = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r.dx, nx), _mm256_mul_pd(r.dy, ny)),
                                          _mm256_mul_pd(r.dz, nz));
        const __m256d num = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.px + k), r.ox), nx),
                          _mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.py + k), r.oy), ny)),
            _mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.pz + k), r.oz), nz));
        const __m256d t = _mm256_div_pd(num, den);
        const __m256d hay = _mm256_and_pd(_mm256_cmp_pd(den, cero, _CMP_NEQ_OQ), _mm256_cmp_pd(t, cero, _CMP_GT_OQ));
        Terminar(r, t, hay, c, k);
    }
}

void Esferas(const Rayo& r, const GruposEsferas& e, Carriles& c, int primero) {
    const __m256d cero = _mm256_setzero_pd(), dos = _mm256_set1_pd(2.0), cuatro = _mm256_set1_pd(4.0);
    const __m256d medio = _mm256_set1_pd(0.5);  // x * 0.5 is x / 2 to the bit
    const __m256d signo = _mm256_set1_pd(-0.0);
    for (int g = 0; g < e.grupos; ++g) {
        const int k = g * CARRIL;
        const __m256d ocx = _mm256_sub_pd(r.ox, _mm256_load_pd(e.cx + k));
        const __m256d ocy = _mm256_sub_pd(r.oy, _mm256_load_pd(e.cy + k));
        const __m256d ocz = _mm256_sub_pd(r.oz, _mm256_load_pd(e.cz + k));
        const __m256d B = _mm256_mul_pd(
            dos, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r.dx, ocx), _mm256_mul_pd(r.dy, ocy)),
                               _mm256_mul_pd(r.dz, ocz)));
        const __m256d C = _mm256_sub_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ocx, ocx), _mm256_mul_pd(ocy, ocy)), _mm256_mul_pd(ocz, ocz)),
            _mm256_load_pd(e.radio2 + k));
        // A negative discriminant needs no test of its own: its root is NaN,
        // and so are both roots of the quadratic, which then fail theirs.
        const __m256d s = _mm256_sqrt_pd(_mm256_sub_pd(_mm256_mul_pd(B, B), _mm256_mul_pd(cuatro, C)));
        const __m256d menosB = _mm256_xor_pd(B, signo);  // -B exactly, signed zeros included
        const __m256d cerca = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(menosB, s), medio)));
        const __m256d lejos = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(menosB, s), medio)));
        const __m256d usaCerca = _mm256_cmp_pd(cerca, cero, _CMP_GE_OQ);
        const __m256d hay = _mm256_or_pd(usaCerca, _mm256_cmp_pd(lejos, cero, _CMP_GE_OQ));
        Terminar(r, _mm256_blendv_pd(lejos, cerca, usaCerca), hay, c, primero + k);
    }
}

}  // namespace

int32_t IntersecAvx2(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    const TablaBusqueda& t = tablaBusqueda;
    const Punto d = VectorDirector(origen, objetivo);
    const Rayo r{_mm256_set1_pd(origen.x), _mm256_set1_pd(origen.y), _mm256_set1_pd(origen.z),
                 _mm256_set1_pd(d.x),      _mm256_set1_pd(d.y),      _mm256_set1_pd(d.z)};
    Carriles c;
    Planos(r, t.planos, c);
    Esferas(r, t.esferas, c, t.planos.grupos * CARRIL);
    // The nearest in index order: a tie keeps the lower index.
    float mejor = DISTANCIA_MAXIMA;
    int32_t resultado = -1, carril = 0;
    for (int32_t i = 0; i < t.n; ++i) {
        const int32_t k = t.objetos[i].carril;
        if (k < 0) continue;
        if (c.distancia[k] < mejor && i != excluido) {
            mejor = c.distancia[k];
            resultado = i;
            carril = k;
        }
    }
    if (resultado >= 0) impacto = Punto{c.x[carril], c.y[carril], c.z[carril]};
    return resultado;
}
