// The batch searches with four rays to an instruction. Built with AVX2 but
// without FMA or contraction: every lane makes the operations of the scalar
// search (IntersecEscalar), in the same order, so its answers are the same
// bits.
//
// The nearest object is found from the ray parameters. The distance that the
// scalar search compares is a function of the parameter t alone, the same
// for every object of the ray: D(t) = float(|float(o + t d) - o|). Each step
// of it (product, sum, narrowing, difference, square, sum, root, narrowing)
// is monotone, so for t >= 0 D never decreases as t grows. Hence the object
// with the least t has the least distance, and the only other objects that
// can tie with it have a t between the least and the next least. When D at
// the next least t is already larger, the least t decides; otherwise (a
// near tie, a ray without direction) every hit is measured as the scalar
// search measures it.
#include <immintrin.h>

#include <cmath>

#include "scene/interseccion.h"
#include "scene/interseccion_lote.h"
#include "scene/interseccion_tabla.h"

namespace {

struct Rayos4 {
    __m256d ox, oy, oz, dx, dy, dz;
};

[[gnu::always_inline]] inline __m256d Cargar(const float* p) { return _mm256_cvtps_pd(_mm_load_ps(p)); }

[[gnu::always_inline]] inline __m256d AFloat(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

[[gnu::always_inline]] inline __m256d Suma3(__m256d a, __m256d b, __m256d c) {
    return _mm256_add_pd(_mm256_add_pd(a, b), c);
}

// VectorDirector in each lane: the length narrowed first, zero for a zero length.
[[gnu::always_inline]] inline void Direcciones(Rayos4& r, __m256d tx, __m256d ty, __m256d tz) {
    const __m256d vx = _mm256_sub_pd(tx, r.ox), vy = _mm256_sub_pd(ty, r.oy), vz = _mm256_sub_pd(tz, r.oz);
    const __m256d L =
        AFloat(_mm256_sqrt_pd(Suma3(_mm256_mul_pd(vx, vx), _mm256_mul_pd(vy, vy), _mm256_mul_pd(vz, vz))));
    const __m256d conLongitud = _mm256_cmp_pd(L, _mm256_setzero_pd(), _CMP_NEQ_UQ);
    r.dx = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(vx, L)));
    r.dy = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(vy, L)));
    r.dz = _mm256_and_pd(conLongitud, AFloat(_mm256_div_pd(vz, L)));
}

// The hit point at parameter t, narrowed, and its squared distance from the
// origin, as the scalar search makes them.
struct Punto4 {
    __m256d x, y, z, d2;
};

[[gnu::always_inline]] inline Punto4 En(const Rayos4& r, __m256d t) {
    Punto4 p;
    p.x = AFloat(_mm256_add_pd(r.ox, _mm256_mul_pd(t, r.dx)));
    p.y = AFloat(_mm256_add_pd(r.oy, _mm256_mul_pd(t, r.dy)));
    p.z = AFloat(_mm256_add_pd(r.oz, _mm256_mul_pd(t, r.dz)));
    const __m256d ex = _mm256_sub_pd(p.x, r.ox), ey = _mm256_sub_pd(p.y, r.oy), ez = _mm256_sub_pd(p.z, r.oz);
    p.d2 = Suma3(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey), _mm256_mul_pd(ez, ez));
    return p;
}

// The narrowed root, the distance the scalar search compares.
[[gnu::always_inline]] inline __m256d Distancia(__m256d d2) { return AFloat(_mm256_sqrt_pd(d2)); }

// The terms of object b for four rays: the parameter t and whether it is a hit.
template <bool COMUN>
[[gnu::always_inline]] inline void Probar(const Rayos4& r, const ObjetoBusqueda& b, const OrigenComun& o, int32_t i,
                                          __m256d& tt, __m256d& hay) {
    const __m256d cero = _mm256_setzero_pd();
    if (b.tipo == TIPO_PLANO) {
        const __m256d nx = _mm256_set1_pd(b.normal.x), ny = _mm256_set1_pd(b.normal.y), nz = _mm256_set1_pd(b.normal.z);
        const __m256d den = Suma3(_mm256_mul_pd(r.dx, nx), _mm256_mul_pd(r.dy, ny), _mm256_mul_pd(r.dz, nz));
        __m256d num;
        if constexpr (COMUN) {
            num = _mm256_set1_pd(o.numerador[i]);
        } else {
            num = Suma3(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(b.punto.x), r.ox), nx),
                        _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(b.punto.y), r.oy), ny),
                        _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(b.punto.z), r.oz), nz));
        }
        tt = _mm256_div_pd(num, den);
        hay = _mm256_and_pd(_mm256_cmp_pd(den, cero, _CMP_NEQ_UQ), _mm256_cmp_pd(tt, cero, _CMP_GT_OQ));
    } else {
        __m256d ocx, ocy, ocz, C;
        if constexpr (COMUN) {
            ocx = _mm256_set1_pd(o.ocx[i]), ocy = _mm256_set1_pd(o.ocy[i]), ocz = _mm256_set1_pd(o.ocz[i]);
            C = _mm256_set1_pd(o.c[i]);
        } else {
            ocx = _mm256_sub_pd(r.ox, _mm256_set1_pd(b.punto.x));
            ocy = _mm256_sub_pd(r.oy, _mm256_set1_pd(b.punto.y));
            ocz = _mm256_sub_pd(r.oz, _mm256_set1_pd(b.punto.z));
            C = _mm256_sub_pd(Suma3(_mm256_mul_pd(ocx, ocx), _mm256_mul_pd(ocy, ocy), _mm256_mul_pd(ocz, ocz)),
                              _mm256_set1_pd(b.radio2));
        }
        // The half coefficient h = B / 2 changes no bit (see the one-ray
        // search): B^2 - 4C = 4(h^2 - C), and (-B -+ s) / 2 is
        // -h -+ sqrt(h^2 - C), signed zeros included. A negative
        // discriminant has a not-a-number root, and both roots fail.
        const __m256d h = Suma3(_mm256_mul_pd(r.dx, ocx), _mm256_mul_pd(r.dy, ocy), _mm256_mul_pd(r.dz, ocz));
        const __m256d s = _mm256_sqrt_pd(_mm256_sub_pd(_mm256_mul_pd(h, h), C));
        const __m256d menosH = _mm256_xor_pd(h, _mm256_set1_pd(-0.0));
        const __m256d cerca = _mm256_sub_pd(menosH, s);
        const __m256d lejos = _mm256_add_pd(menosH, s);
        // A root narrows to a float of 0 or more exactly when it is -2^-150
        // or more, so only the chosen root needs narrowing.
        const __m256d menorRaiz = _mm256_set1_pd(-0x1p-150);
        const __m256d usaCerca = _mm256_cmp_pd(cerca, menorRaiz, _CMP_GE_OQ);
        hay = _mm256_or_pd(usaCerca, _mm256_cmp_pd(lejos, menorRaiz, _CMP_GE_OQ));
        tt = AFloat(_mm256_blendv_pd(lejos, cerca, usaCerca));
    }
}

// Every hit measured and compared in index order, as the scalar search
// does: the slow way, for the lanes of a near tie.
template <bool COMUN>
[[gnu::noinline]] void Medir(const Rayos4& r, __m256d excluido, const OrigenComun& o, LoteRayos& l, int32_t k) {
    const TablaBusqueda& t = tablaBusqueda;
    __m256d mejor = _mm256_set1_pd(double(DISTANCIA_MAXIMA));
    __m256d mejorT = _mm256_setzero_pd(), mejorI = _mm256_set1_pd(-1.0);
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& b = t.objetos[i];
        if (b.tipo != TIPO_PLANO && b.tipo != TIPO_ESFERA) continue;
        __m256d tt, hay;
        Probar<COMUN>(r, b, o, i, tt, hay);
        hay = _mm256_and_pd(hay, _mm256_cmp_pd(excluido, _mm256_set1_pd(double(i)), _CMP_NEQ_UQ));
        const __m256d d = Distancia(En(r, tt).d2);
        const __m256d gana = _mm256_and_pd(hay, _mm256_cmp_pd(d, mejor, _CMP_LT_OQ));
        mejor = _mm256_blendv_pd(mejor, d, gana);
        mejorT = _mm256_blendv_pd(mejorT, tt, gana);
        mejorI = _mm256_blendv_pd(mejorI, _mm256_set1_pd(double(i)), gana);
    }
    const Punto4 h = En(r, mejorT);
    _mm_store_ps(l.hx + k, _mm256_cvtpd_ps(h.x));
    _mm_store_ps(l.hy + k, _mm256_cvtpd_ps(h.y));
    _mm_store_ps(l.hz + k, _mm256_cvtpd_ps(h.z));
    _mm_store_si128(reinterpret_cast<__m128i*>(l.indice + k), _mm256_cvttpd_epi32(mejorI));
}

// The nearest objects of G groups of four rays, the groups interleaved so
// that the long chains of one overlap those of the other. COMUN: all rays
// start at o.origen, whose terms are taken from o instead of being made again.
template <int G, bool COMUN>
[[gnu::always_inline]] inline void Buscar(const Rayos4 (&r)[G], const __m256d (&excluido)[G], const OrigenComun& o,
                                          LoteRayos& l, int32_t k0) {
    const TablaBusqueda& t = tablaBusqueda;
    const __m256d infinito = _mm256_set1_pd(INFINITY);
    // The least parameter of a hit, its object (the lower index of equal
    // parameters) and the next least parameter.
    __m256d menor[G], segundo[G], menorI[G];
    for (int g = 0; g < G; ++g) menor[g] = segundo[g] = infinito, menorI[g] = _mm256_set1_pd(-1.0);
    for (int32_t i = 0; i < t.n; ++i) {
        const ObjetoBusqueda& b = t.objetos[i];
        if (b.tipo != TIPO_PLANO && b.tipo != TIPO_ESFERA) continue;
        for (int g = 0; g < G; ++g) {
            __m256d tt, hay;
            Probar<COMUN>(r[g], b, o, i, tt, hay);
            hay = _mm256_and_pd(hay, _mm256_cmp_pd(excluido[g], _mm256_set1_pd(double(i)), _CMP_NEQ_UQ));
            // A hit's parameter is 0 or more (or +inf), never a not-a-number.
            const __m256d v = _mm256_blendv_pd(infinito, tt, hay);
            menorI[g] = _mm256_blendv_pd(menorI[g], _mm256_set1_pd(double(i)), _mm256_cmp_pd(v, menor[g], _CMP_LT_OQ));
            segundo[g] = _mm256_min_pd(segundo[g], _mm256_max_pd(menor[g], v));
            menor[g] = _mm256_min_pd(v, menor[g]);
        }
    }
    for (int g = 0; g < G; ++g) {
        const int32_t k = k0 + 4 * g;
        const Punto4 h = En(r[g], menor[g]);
        // Within the limit exactly when the narrowed root is below it; never
        // for a not-a-number distance or without a hit.
        const __m256d vale = _mm256_cmp_pd(h.d2, _mm256_set1_pd(t.cuadradoMaximo), _CMP_LT_OQ);
        // The least parameter decides where the next one is at a larger
        // distance (or there is none). A squared distance above by more than
        // a factor 1 + 2^-20 (the least large enough for a normal float
        // root) has a larger narrowed root for sure; closer ones compare the
        // roots.
        const __m256d d2Segundo = En(r[g], segundo[g]).d2;
        __m256d decide = _mm256_or_pd(
            _mm256_cmp_pd(segundo[g], infinito, _CMP_EQ_OQ),
            _mm256_and_pd(_mm256_cmp_pd(d2Segundo, _mm256_mul_pd(h.d2, _mm256_set1_pd(1.0 + 0x1p-20)), _CMP_GE_OQ),
                          _mm256_cmp_pd(h.d2, _mm256_set1_pd(0x1p-200), _CMP_GE_OQ)));
        if (_mm256_movemask_pd(_mm256_andnot_pd(decide, vale)) != 0) [[unlikely]] {
            decide = _mm256_or_pd(decide, _mm256_cmp_pd(Distancia(d2Segundo), Distancia(h.d2), _CMP_GT_OQ));
            if (_mm256_movemask_pd(_mm256_andnot_pd(decide, vale)) != 0) {
                Medir<COMUN>(r[g], excluido[g], o, l, k);
                continue;
            }
        }
        _mm_store_ps(l.hx + k, _mm256_cvtpd_ps(h.x));
        _mm_store_ps(l.hy + k, _mm256_cvtpd_ps(h.y));
        _mm_store_ps(l.hz + k, _mm256_cvtpd_ps(h.z));
        _mm_store_si128(reinterpret_cast<__m128i*>(l.indice + k),
                        _mm256_cvttpd_epi32(_mm256_blendv_pd(_mm256_set1_pd(-1.0), menorI[g], vale)));
    }
}

// Spare lanes up to the next multiple of four get the first ray again, so
// they compute nothing unusual; their answers are never read.
void Rellenar(LoteRayos& l) {
    for (int32_t k = l.n; k % 4 != 0; ++k) {
        l.ox[k] = l.ox[0], l.oy[k] = l.oy[0], l.oz[k] = l.oz[0];
        l.tx[k] = l.tx[0], l.ty[k] = l.ty[0], l.tz[k] = l.tz[0];
        l.excluido[k] = l.excluido[0];
    }
}

__m256d Excluidos(const LoteRayos& l, int32_t k) {
    return _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(l.excluido + k)));
}

// Twelve rays at a time, then what is left.
template <bool COMUN>
void Lote(const OrigenComun& o, LoteRayos& l) {
    if (l.n <= 0) return;
    Rellenar(l);
    const auto rayos = [&](int32_t k) {
        Rayos4 r;
        if constexpr (COMUN)
            r.ox = _mm256_set1_pd(o.origen.x), r.oy = _mm256_set1_pd(o.origen.y), r.oz = _mm256_set1_pd(o.origen.z);
        else
            r.ox = Cargar(l.ox + k), r.oy = Cargar(l.oy + k), r.oz = Cargar(l.oz + k);
        Direcciones(r, Cargar(l.tx + k), Cargar(l.ty + k), Cargar(l.tz + k));
        return r;
    };
    const int32_t m = (l.n + 3) / 4 * 4;  // with the spare lanes
    int32_t k = 0;
    for (; k + 12 <= m; k += 12) {
        const Rayos4 r[3] = {rayos(k), rayos(k + 4), rayos(k + 8)};
        const __m256d e[3] = {Excluidos(l, k), Excluidos(l, k + 4), Excluidos(l, k + 8)};
        Buscar<3, COMUN>(r, e, o, l, k);
    }
    if (k + 8 <= m) {
        const Rayos4 r[2] = {rayos(k), rayos(k + 4)};
        const __m256d e[2] = {Excluidos(l, k), Excluidos(l, k + 4)};
        Buscar<2, COMUN>(r, e, o, l, k);
        k += 8;
    }
    if (k < m) {
        const Rayos4 r[1] = {rayos(k)};
        const __m256d e[1] = {Excluidos(l, k)};
        Buscar<1, COMUN>(r, e, o, l, k);
    }
}

}  // namespace

// Read by nothing but the type: rays of their own origins.
const OrigenComun sinOrigenComun{};

void IntersecLoteAvx2(LoteRayos& l) { Lote<false>(sinOrigenComun, l); }

void IntersecLoteDesdeAvx2(const OrigenComun& o, LoteRayos& l) { Lote<true>(o, l); }
