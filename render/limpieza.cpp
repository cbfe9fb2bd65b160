#include "render/limpieza.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "render/buffers.h"
#include "render/cuadrilla.h"
#include "render/ruido.h"

namespace {

// Steps of 1, 2, 4 and 8 pixels: a reach of 15 on each side (a fifth step
// blurred the highlights more than it took noise away, measured).
constexpr int PASOS = 4;
// Below this an albedo divides as this: a black surface's highlight stays
// finite, and the neighbours' edge weights keep it apart.
constexpr float ALBEDO_MINIMO = 0.01f;
// How far apart, in units of the brightness's estimated standard deviation,
// two pixels' brightness may be before they stop sharing; and the normal and
// albedo differences at which a tap's weight falls to 1/e. Chosen on the
// built-in scenes against long renders (tools/calidad).
constexpr float SIGMA_BRILLO = 2.0f;
constexpr float SIGMA_NORMAL = 0.1f;
constexpr float SIGMA_ALBEDO = 0.05f;
// The B3 spline's 3-tap kernel of each step, 1/4 1/2 1/4.
constexpr float NUCLEO[3] = {0.25f, 0.5f, 0.25f};

// e^-x for x >= 0 to about 1e-4 relative, in plain float arithmetic the
// compiler can put in lanes: 2^(integer part) from the exponent bits, 2^
// (fraction) from a polynomial.
inline float ExpNegativa(float x) {
    const float t = std::max(-x * 1.44269504f, -126.0f);
    const float e = std::floor(t);
    const float f = t - e;
    const float p = 1.0f + f * (0.693147f + f * (0.240153f + f * (0.0558282f + f * (0.00898898f + f * 0.00187757f))));
    const int32_t bits = (static_cast<int32_t>(e) + 127) << 23;
    float escala;
    std::memcpy(&escala, &bits, sizeof escala);
    return p * escala;
}

inline float Brillo(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

struct Trabajo {
    Limpieza* l;
    const Pelicula* p;
    int32_t pases;
    int32_t paso;  // the step's stride
    int lado;      // which of the two colour planes it reads
};

// The film's means into the planes: the colour over the albedo, and the
// variance of its brightness from the two halves of the samples.
void Entrada(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    const Pelicula& p = *t.p;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t c = p.Celda(x, y), i = static_cast<std::size_t>(y) * l.ancho + x;
            const float contadas = p.muestras.datos[c];
            const float n = contadas > 0.0f ? contadas : static_cast<float>(t.pases);
            const float inv = n > 0.0f ? 1.0f / n : 0.0f;
            const Punto s = p.suma.datos[c], a = p.albedo.datos[c], m = p.normal.datos[c];
            const float al[3] = {std::max(a.x * inv, 0.0f), std::max(a.y * inv, 0.0f), std::max(a.z * inv, 0.0f)};
            const float col[3] = {s.x * inv, s.y * inv, s.z * inv};
            float div[3];
            for (int k = 0; k < 3; ++k) {
                div[k] = 1.0f / std::max(al[k], ALBEDO_MINIMO);
                const float v = col[k] * div[k];
                l.color[0][k][i] = std::isfinite(v) ? v : 0.0f;
                l.albedo[k][i] = al[k];
            }
            l.normal[0][i] = m.x * inv, l.normal[1][i] = m.y * inv, l.normal[2][i] = m.z * inv;
            // The full mean is the mean of the two halves; it differs from
            // each by half their difference, whose square estimates its
            // variance. With one sample there is no second half: unknown (-1).
            const int32_t total = static_cast<int32_t>(n);
            const int32_t enMitad = PasesDeMitad(total), resto = total - enMitad;
            float var = -1.0f;
            if (resto > 0) {
                const Punto h = p.mitad.datos[c];
                const float im = 1.0f / enMitad, ir = 1.0f / resto;
                const float d = Brillo((h.x * im - (s.x - h.x) * ir) * div[0], (h.y * im - (s.y - h.y) * ir) * div[1],
                                       (h.z * im - (s.z - h.z) * ir) * div[2]);
                var = 0.25f * d * d;
                if (!std::isfinite(var)) var = 0.0f;
            }
            l.varianza[0][i] = var;
        }
}

// Where a pixel's variance is unknown (one sample), that of the brightness
// of its 3 x 3 neighbours stands for it.
void VarianzaVecina(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * l.ancho + x;
            if (l.varianza[0][i] >= 0.0f) {
                l.varianza[1][i] = l.varianza[0][i];
                continue;
            }
            float suma = 0.0f, cuadrados = 0.0f;
            int n = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t qx = x + dx, qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= l.ancho || qy >= l.alto) continue;
                    const std::size_t q = static_cast<std::size_t>(qy) * l.ancho + qx;
                    const float b = Brillo(l.color[0][0][q], l.color[0][1][q], l.color[0][2][q]);
                    suma += b, cuadrados += b * b, ++n;
                }
            const float media = suma / n;
            l.varianza[1][i] = std::max(cuadrados / n - media * media, 0.0f);
        }
}

// One a-trous step, reading plane lado and writing the other.
void Paso(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    const int de = t.lado, a = 1 - t.lado;
    const int32_t paso = t.paso, ancho = l.ancho, alto = l.alto;
    const float* const cr = l.color[de][0];
    const float* const cg = l.color[de][1];
    const float* const cb = l.color[de][2];
    const float* const var = l.varianza[de];
    const float* const ar = l.albedo[0];
    const float* const ag = l.albedo[1];
    const float* const ab = l.albedo[2];
    const float* const nx = l.normal[0];
    const float* const ny = l.normal[1];
    const float* const nz = l.normal[2];
    constexpr float INV_NORMAL = 1.0f / (SIGMA_NORMAL * SIGMA_NORMAL);
    constexpr float INV_ALBEDO = 1.0f / (SIGMA_ALBEDO * SIGMA_ALBEDO);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < ancho; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * ancho + x;
            // The variance that scales the brightness weight, smoothed over
            // the 3 x 3 neighbours: one pixel's estimate is a single draw.
            float suave = 0.0f, pesoSuave = 0.0f;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t qx = x + dx, qy = y + dy;
                    if (qx < 0 || qy < 0 || qx >= ancho || qy >= alto) continue;
                    const float w = NUCLEO[dx + 1] * NUCLEO[dy + 1];
                    suave += w * var[static_cast<std::size_t>(qy) * ancho + qx], pesoSuave += w;
                }
            const float escala = 1.0f / (SIGMA_BRILLO * std::sqrt(suave / pesoSuave) + 1e-4f);
            const float bp = Brillo(cr[i], cg[i], cb[i]);
            float sr = 0.0f, sg = 0.0f, sb = 0.0f, sv = 0.0f, sw = 0.0f;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                const int32_t qy = y + dy * paso;
                if (qy < 0 || qy >= alto) continue;
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t qx = x + dx * paso;
                    if (qx < 0 || qx >= ancho) continue;
                    const std::size_t q = static_cast<std::size_t>(qy) * ancho + qx;
                    const float dnx = nx[q] - nx[i], dny = ny[q] - ny[i], dnz = nz[q] - nz[i];
                    const float dar = ar[q] - ar[i], dag = ag[q] - ag[i], dab = ab[q] - ab[i];
                    const float db = std::fabs(Brillo(cr[q], cg[q], cb[q]) - bp);
                    const float w = NUCLEO[dx + 1] * NUCLEO[dy + 1] *
                                    ExpNegativa(db * escala + (dnx * dnx + dny * dny + dnz * dnz) * INV_NORMAL +
                                                (dar * dar + dag * dag + dab * dab) * INV_ALBEDO);
                    sr += w * cr[q], sg += w * cg[q], sb += w * cb[q], sv += w * w * var[q], sw += w;
                }
            }
            // The pixel itself always weighs in: sw > 0.
            const float inv = 1.0f / sw;
            l.color[a][0][i] = sr * inv, l.color[a][1][i] = sg * inv, l.color[a][2][i] = sb * inv;
            l.varianza[a][i] = sv * inv * inv;
        }
}

// The filtered colour times the albedo.
void Salida(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * l.ancho + x;
            float v[3];
            for (int k = 0; k < 3; ++k) v[k] = l.color[t.lado][k][i] * std::max(l.albedo[k][i], ALBEDO_MINIMO);
            l.salida[i] = Punto{v[0], v[1], v[2]};
        }
}

}  // namespace

bool PrepararLimpieza(Limpieza& l, int32_t ancho, int32_t alto) {
    if (l.ancho == ancho && l.alto == alto && l.bloque) return true;
    const std::size_t n = static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto);
    constexpr int PLANOS = 6 + 2 + 3 + 3;
    l = Limpieza{};
    l.bloque.reset(new (std::nothrow) float[PLANOS * n]);
    l.salida.reset(new (std::nothrow) Punto[n]);
    if (!l.bloque || !l.salida) {
        l = Limpieza{};
        return false;
    }
    float* p = l.bloque.get();
    auto plano = [&] {
        float* q = p;
        p += n;
        return q;
    };
    for (auto& lado : l.color)
        for (float*& c : lado) c = plano();
    for (float*& v : l.varianza) v = plano();
    for (float*& a : l.albedo) a = plano();
    for (float*& m : l.normal) m = plano();
    l.ancho = ancho, l.alto = alto;
    return true;
}

void Limpiar(Limpieza& l, const Pelicula& p, int32_t pases) {
    Trabajo t{&l, &p, pases, 1, 0};
    EnParalelo(l.alto, Entrada, &t);
    EnParalelo(l.alto, VarianzaVecina, &t);
    // VarianzaVecina leaves the variance in plane 1; the first step reads it there.
    std::swap(l.varianza[0], l.varianza[1]);
    for (int k = 0; k < PASOS; ++k) {
        t.paso = 1 << k;
        EnParalelo(l.alto, Paso, &t);
        t.lado = 1 - t.lado;
    }
    EnParalelo(l.alto, Salida, &t);
}

void VolcarLimpia(const Limpieza& l, const Pelicula& de, int32_t pases, Pelicula& a) {
    std::atomic<uint32_t>* const pantalla = a.pantalla.datos.get();
    for (int32_t y = 0; y < l.alto; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t c = de.Celda(x, y);
            const float contadas = de.muestras.datos[c];
            const double n = contadas > 0.0f ? contadas : pases;
            const double f = n / (n + 1.0);
            const Punto v = l.salida[static_cast<std::size_t>(y) * l.ancho + x];
            const Pixel px = CrearPixel(static_cast<float>(v.x * f), static_cast<float>(v.y * f),
                                        static_cast<float>(v.z * f));
            a.Imagen(x, y) = px;
            if (pantalla)
                pantalla[static_cast<std::size_t>(y) * a.ancho + x].store(px.r + 256u * px.g + 65536u * px.b,
                                                                          std::memory_order_relaxed);
        }
}
