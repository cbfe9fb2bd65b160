// The nearest-object search with four objects per instruction. Built with
// AVX2 but without FMA or contraction: every lane makes the very operations
// of the scalar tests, in the same order, so the results are the same bits.
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "scene/interseccion.h"
#include "scene/interseccion_tabla.h"

namespace {

static_assert(CUARTETOS_RAPIDOS == 3, "the search below works on three quartets of lanes");

struct Rayo {
    __m256d ox, oy, oz, dx, dy, dz;
};

// What a quartet of lanes leaves for the choice of the nearest: the squared
// distances from the origin to the narrowed hit points (+inf without a hit)
// and the hit points.
struct Cuarteto {
    __m256d cuadrado;
    __m128 x, y, z;
};

[[gnu::always_inline]] inline Cuarteto Terminar(const Rayo& r, __m256d t, __m256d hay) {
    Cuarteto g;
    g.x = _mm256_cvtpd_ps(_mm256_add_pd(r.ox, _mm256_mul_pd(t, r.dx)));
    g.y = _mm256_cvtpd_ps(_mm256_add_pd(r.oy, _mm256_mul_pd(t, r.dy)));
    g.z = _mm256_cvtpd_ps(_mm256_add_pd(r.oz, _mm256_mul_pd(t, r.dz)));
    const __m256d ex = _mm256_sub_pd(_mm256_cvtps_pd(g.x), r.ox);
    const __m256d ey = _mm256_sub_pd(_mm256_cvtps_pd(g.y), r.oy);
    const __m256d ez = _mm256_sub_pd(_mm256_cvtps_pd(g.z), r.oz);
    const __m256d suma = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)),
                                       _mm256_mul_pd(ez, ez));
    // A NaN sum never wins either.
    const __m256d vale = _mm256_and_pd(hay, _mm256_cmp_pd(suma, suma, _CMP_ORD_Q));
    g.cuadrado = _mm256_blendv_pd(_mm256_set1_pd(INFINITY), suma, vale);
    return g;
}

[[gnu::always_inline]] inline Cuarteto Planos(const Rayo& r, const CuartetosPlanos& p, int k) {
    const __m256d cero = _mm256_setzero_pd();
    const __m256d nx = _mm256_load_pd(p.nx + k), ny = _mm256_load_pd(p.ny + k), nz = _mm256_load_pd(p.nz + k);
    const __m256d den = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r.dx, nx), _mm256_mul_pd(r.dy, ny)),
                                      _mm256_mul_pd(r.dz, nz));
    const __m256d num =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.px + k), r.ox), nx),
                                    _mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.py + k), r.oy), ny)),
                      _mm256_mul_pd(_mm256_sub_pd(_mm256_load_pd(p.pz + k), r.oz), nz));
    const __m256d t = _mm256_div_pd(num, den);
    const __m256d hay = _mm256_and_pd(_mm256_cmp_pd(den, cero, _CMP_NEQ_OQ), _mm256_cmp_pd(t, cero, _CMP_GT_OQ));
    return Terminar(r, t, hay);
}

[[gnu::always_inline]] inline Cuarteto Esferas(const Rayo& r, const CuartetosEsferas& e, int k) {
    const __m256d signo = _mm256_set1_pd(-0.0);
    const __m256d ocx = _mm256_sub_pd(r.ox, _mm256_load_pd(e.cx + k));
    const __m256d ocy = _mm256_sub_pd(r.oy, _mm256_load_pd(e.cy + k));
    const __m256d ocz = _mm256_sub_pd(r.oz, _mm256_load_pd(e.cz + k));
    // The half coefficient h = B / 2 takes two products and a quotient off
    // the ray's chain and changes no bit: with float coordinates h^2 and C
    // stay far inside the normal doubles (|h| < 2^131, and h is 0 or more
    // than 2^-400), where scaling by 2 or 4 commutes with every rounding, so
    // B^2 - 4C = 4(h^2 - C), its root is 2 sqrt(h^2 - C) and (-B -+ s) / 2 is
    // -h -+ sqrt(h^2 - C), signed zeros included.
    const __m256d h =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(r.dx, ocx), _mm256_mul_pd(r.dy, ocy)), _mm256_mul_pd(r.dz, ocz));
    const __m256d C = _mm256_sub_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ocx, ocx), _mm256_mul_pd(ocy, ocy)), _mm256_mul_pd(ocz, ocz)),
        _mm256_load_pd(e.radio2 + k));
    // A negative discriminant needs no test of its own: its root is NaN, and
    // so are both roots of the quadratic, which then fail theirs.
    const __m256d s = _mm256_sqrt_pd(_mm256_sub_pd(_mm256_mul_pd(h, h), C));
    const __m256d menosH = _mm256_xor_pd(h, signo);  // -h exactly, signed zeros included
    const __m256d cerca = _mm256_sub_pd(menosH, s);
    const __m256d lejos = _mm256_add_pd(menosH, s);
    // A root narrows to a float of 0 or more exactly when it is -2^-150 or
    // more (the tie goes to -0), so only the chosen root needs narrowing.
    const __m256d menorRaiz = _mm256_set1_pd(-0x1p-150);
    const __m256d usaCerca = _mm256_cmp_pd(cerca, menorRaiz, _CMP_GE_OQ);
    const __m256d hay = _mm256_or_pd(usaCerca, _mm256_cmp_pd(lejos, menorRaiz, _CMP_GE_OQ));
    const __m256d t = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_blendv_pd(lejos, cerca, usaCerca)));
    return Terminar(r, t, hay);
}

// Quartet g of the table: the plane quartets come first, then the sphere quartets.
[[gnu::always_inline]] inline Cuarteto Probar(const Rayo& r, const TablaBusqueda& t, int g) {
    if (g < t.planos.cuartetos) return Planos(r, t.planos, g * CARRIL);
    const int e = g - t.planos.cuartetos;
    if (e < t.esferas.cuartetos) return Esferas(r, t.esferas, e * CARRIL);
    const __m128 cero = _mm_setzero_ps();
    return Cuarteto{_mm256_set1_pd(INFINITY), cero, cero, cero};
}

// The ray direction, as VectorDirector makes it, with the three quotients in
// one instruction.
[[gnu::always_inline]] inline __m256d Direccion(Punto a, Punto b) {
    const double x = double(b.x) - a.x, y = double(b.y) - a.y, z = double(b.z) - a.z;
    const float L = LongitudDe(x, y, z);
    if (L == 0.0f) return _mm256_setzero_pd();
    const __m256d q = _mm256_div_pd(_mm256_setr_pd(x, y, z, 0.0), _mm256_set1_pd(L));
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(q));
}

template <int N>
double ElCarril(__m256d v, int i) {
    alignas(32) double a[N];
    _mm256_store_pd(a, v);
    return a[i];
}

template <int N>
float ElCarril(__m128 v, int i) {
    alignas(16) float a[N];
    _mm_store_ps(a, v);
    return a[i];
}

}  // namespace

int32_t IntersecAvx2(Punto& impacto, Punto origen, Punto objetivo, int32_t excluido) {
    const TablaBusqueda& t = tablaBusqueda;
    const __m256d dir = Direccion(origen, objetivo);
    const Rayo r{_mm256_set1_pd(origen.x),           _mm256_set1_pd(origen.y),
                 _mm256_set1_pd(origen.z),           _mm256_permute4x64_pd(dir, 0x00),
                 _mm256_permute4x64_pd(dir, 0x55), _mm256_permute4x64_pd(dir, 0xaa)};
    Cuarteto g[CUARTETOS_RAPIDOS] = {Probar(r, t, 0), Probar(r, t, 1), Probar(r, t, 2)};
    // The excluded object is taken as missed; spare lanes never hit.
    const int64_t fuera = excluido >= 0 && excluido < t.n ? t.objetos[excluido].carril : -1;
    const __m256i fuera4 = _mm256_set1_epi64x(fuera);
    for (int k = 0; k < CUARTETOS_RAPIDOS; ++k) {
        const __m256i carriles = _mm256_setr_epi64x(k * CARRIL, k * CARRIL + 1, k * CARRIL + 2, k * CARRIL + 3);
        g[k].cuadrado = _mm256_blendv_pd(g[k].cuadrado, _mm256_set1_pd(INFINITY),
                                         _mm256_castsi256_pd(_mm256_cmpeq_epi64(carriles, fuera4)));
    }
    // The distance is the narrowed root of the squared one, which keeps its
    // order but can make neighbours equal. Only a squared distance within a
    // factor 1 + 2^-19 of the least (or too small for a normal float root)
    // can narrow to the least distance: those few take their root and compete
    // by distance, then by index, as in the scalar search.
    __m256d m = _mm256_min_pd(g[0].cuadrado, _mm256_min_pd(g[1].cuadrado, g[2].cuadrado));
    m = _mm256_min_pd(m, _mm256_permute4x64_pd(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm256_min_pd(m, _mm256_permute_pd(m, 0x5));
    const double menor = _mm256_cvtsd_f64(m);
    if (!(menor < t.cuadradoMaximo)) return -1;  // nothing nearer than the limit
    const __m256d techo = _mm256_set1_pd(std::max(menor * (1.0 + 0x1p-19), 0x1p-250));
    __m256d cerca[CUARTETOS_RAPIDOS];
    for (int k = 0; k < CUARTETOS_RAPIDOS; ++k) cerca[k] = _mm256_cmp_pd(g[k].cuadrado, techo, _CMP_LE_OQ);
    const int mascaras = _mm256_movemask_pd(cerca[0]) | _mm256_movemask_pd(cerca[1]) << CARRIL |
                         _mm256_movemask_pd(cerca[2]) << 2 * CARRIL;
    if ((mascaras & (mascaras - 1)) == 0) {
        // One lane alone, the least, below the limit: it wins. Every other
        // lane is masked to zero and the OR of all lanes leaves its values.
        __m128 x = _mm_setzero_ps(), y = x, z = x, i = x;
        for (int k = 0; k < CUARTETOS_RAPIDOS; ++k) {
            const __m128 c = _mm256_castps256_ps128(
                _mm256_permutevar8x32_ps(_mm256_castpd_ps(cerca[k]), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
            x = _mm_or_ps(x, _mm_and_ps(c, g[k].x));
            y = _mm_or_ps(y, _mm_and_ps(c, g[k].y));
            z = _mm_or_ps(z, _mm_and_ps(c, g[k].z));
            i = _mm_or_ps(i, _mm_and_ps(c, _mm_load_ps(reinterpret_cast<const float*>(t.objetoDeCarril + k * CARRIL))));
        }
        _MM_TRANSPOSE4_PS(x, y, z, i);
        const __m128 v = _mm_or_ps(_mm_or_ps(x, y), _mm_or_ps(z, i));
        _mm_storel_pi(reinterpret_cast<__m64*>(&impacto.x), v);
        _mm_store_ss(&impacto.z, _mm_movehl_ps(v, v));
        return _mm_extract_epi32(_mm_castps_si128(v), 3);
    }
    float mejor = DISTANCIA_MAXIMA;
    int32_t resultado = -1, carril = 0;
    for (int k = 0; k < CUARTETOS_RAPIDOS; ++k) {
        int mascara = _mm256_movemask_pd(_mm256_cmp_pd(g[k].cuadrado, techo, _CMP_LE_OQ));
        while (mascara != 0) {
            const int l = __builtin_ctz(mascara);
            mascara &= mascara - 1;
            const int32_t i = t.objetoDeCarril[k * CARRIL + l];
            const float distancia = static_cast<float>(std::sqrt(ElCarril<CARRIL>(g[k].cuadrado, l)));
            if (distancia < mejor || (distancia == mejor && i < resultado)) {
                mejor = distancia;
                resultado = i;
                carril = k * CARRIL + l;
            }
        }
    }
    if (resultado < 0) return -1;
    const Cuarteto& h = g[carril / CARRIL];
    const int l = carril % CARRIL;
    impacto = Punto{ElCarril<CARRIL>(h.x, l), ElCarril<CARRIL>(h.y, l), ElCarril<CARRIL>(h.z, l)};
    return resultado;
}
