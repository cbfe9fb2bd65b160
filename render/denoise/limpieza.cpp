#include "render/denoise/limpieza.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "render/denoise/cuadrilla.h"
#include "render/denoise/limpieza_ajuste.h"
#include "render/denoise/limpieza_mates.h"
#include "render/film/buffers.h"
#include "render/film/ruido.h"

namespace {

// Steps of 1, 2, 4 and 8 pixels: a reach of 15 on each side (a fifth step
// blurred the highlights more than it took noise away, measured).
constexpr int PASOS = 4;
// The brightness difference, in units of its estimated standard deviation,
// and the normal and albedo differences at which a tap's weight falls to
// 1/e. The brightness's as a Gaussian (a linear fall took more from the
// small differences of smooth shading and left more noise), loose in the
// first step, whose next neighbours differ mostly by noise, and tighter by
// 0.6 a step, as the wider taps reach across more of the shading's own
// changes (a shadow's soft edge, a highlight); one 4 throughout left 20 %
// more error with paths of 1, measured.
// Chosen on the built-in scenes against long renders (tools/calidad).
constexpr float SIGMA_BRILLO[PASOS] = {8.0f, 4.8f, 2.88f, 1.728f};
// The half sums' variance is one draw of a square a pixel; averaged over a
// square of 2 RADIO_VARIANZA + 1 before the steps, the weights it scales are
// steady (3 x 3 alone left them noisy; 8 measured best on the whole against
// 2, 4 and 16).
constexpr int32_t RADIO_VARIANZA = 8;

// Each step's 3-tap kernel, 1/4 1/2 1/4 (the linear B-spline's).
constexpr float NUCLEO[3] = {0.25f, 0.5f, 0.25f};

struct Trabajo {
    Limpieza* l;
    const Pelicula* p;
    int32_t pases;
    int32_t paso;  // the step's stride
    int nivel;     // and its number, from 0
    int lado;      // which of the two colour planes it reads
    bool ultimo;   // the last step, which also writes the output
    bool ajuste;   // or its brightness, for the fit
    std::atomic<bool> sinVarianza{false};  // some pixel has one sample
};

// The film's means into the planes: the colour over the albedo, and the
// variance of its brightness from the two halves of the samples.
void Entrada(void* datos, int32_t y0, int32_t y1) {
    Trabajo& t = *static_cast<Trabajo*>(datos);
    Limpieza& l = *t.l;
    const Pelicula& p = *t.p;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t c = p.Celda(x, y + l.primera), i = static_cast<std::size_t>(y) * l.ancho + x;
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
                l.crudo[k][i] = std::isfinite(v) ? v : 0.0f;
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
            if (var < 0.0f) t.sinVarianza.store(true, std::memory_order_relaxed);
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
                    const float b = Brillo(l.crudo[0][q], l.crudo[1][q], l.crudo[2][q]);
                    suma += b, cuadrados += b * b, ++n;
                }
            const float media = suma / n;
            l.varianza[1][i] = std::max(cuadrados / n - media * media, 0.0f);
        }
}

// The variance averaged over its square (RADIO_VARIANZA) in two passes:
// along the rows into plane 1, then across them into varianzaMedia; near the
// borders over the part of the square in the picture.
void VarianzaFilas(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    const int32_t ancho = l.ancho, radio = RADIO_VARIANZA;
    for (int32_t y = y0; y < y1; ++y) {
        const float* const de = l.varianza[0] + static_cast<std::size_t>(y) * ancho;
        float* const a = l.varianza[1] + static_cast<std::size_t>(y) * ancho;
        for (int32_t x = 0; x < ancho; ++x) a[x] = 0.0f;
        for (int32_t d = -radio; d <= radio; ++d) {
            const int32_t xa = std::max(0, -d), xb = std::min(ancho, ancho - d);
            for (int32_t x = xa; x < xb; ++x) a[x] += de[x + d];
        }
        for (int32_t x = 0; x < ancho; ++x)
            a[x] /= static_cast<float>(std::min(ancho - 1, x + radio) - std::max(0, x - radio) + 1);
    }
}

void VarianzaColumnas(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    const int32_t ancho = l.ancho, alto = l.alto, radio = RADIO_VARIANZA;
    for (int32_t y = y0; y < y1; ++y) {
        float* const a = l.varianzaMedia + static_cast<std::size_t>(y) * ancho;
        for (int32_t x = 0; x < ancho; ++x) a[x] = 0.0f;
        const int32_t ya = std::max(0, y - radio), yb = std::min(alto - 1, y + radio);
        for (int32_t q = ya; q <= yb; ++q) {
            const float* const de = l.varianza[1] + static_cast<std::size_t>(q) * ancho;
            for (int32_t x = 0; x < ancho; ++x) a[x] += de[x];
        }
        const float inv = 1.0f / static_cast<float>(yb - ya + 1);
        for (int32_t x = 0; x < ancho; ++x) a[x] *= inv;
    }
}

// Runs of a row's pixels tap by tap: f(x, q) for each x0 <= x < x1 whose tap
// (dx, dy) at stride paso is in the picture, q being the tap's index; the
// innermost loop is the compiler's to put in lanes.
template <class F>
void PorTomas(int32_t ancho, int32_t alto, int32_t y, int32_t x0, int32_t x1, int32_t paso, F f) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
        const int32_t qy = y + dy * paso;
        if (qy < 0 || qy >= alto) continue;
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t d = dx * paso;
            const int32_t xa = std::max(x0, -d), xb = std::min(x1, ancho - d);
            const float h = NUCLEO[dx + 1] * NUCLEO[dy + 1];
            const std::size_t desplazo = static_cast<std::size_t>(qy) * ancho + d;
            f(h, xa, xb, desplazo);
        }
    }
}

constexpr int32_t TIRA = 256;  // pixels of a run

// One a-trous step, reading plane lado and writing the other. Tap by tap
// over runs of a row, so the compiler keeps the pixels of a run in lanes.
void Paso(void* datos, int32_t y0, int32_t y1) {
    const Trabajo& t = *static_cast<const Trabajo*>(datos);
    Limpieza& l = *t.l;
    const int de = t.lado, a = 1 - t.lado;
    const int32_t paso = t.paso, ancho = l.ancho, alto = l.alto;
    // The first step reads the film's values, the others the step before's.
    float* const* const col = t.nivel == 0 ? l.crudo : l.color[de];
    const float* const cr = col[0];
    const float* const cg = col[1];
    const float* const cb = col[2];
    const float* const var = t.nivel == 0 ? l.varianzaMedia : l.varianza[de];
    const float* const ar = l.albedo[0];
    const float* const ag = l.albedo[1];
    const float* const ab = l.albedo[2];
    const float* const nx = l.normal[0];
    const float* const ny = l.normal[1];
    const float* const nz = l.normal[2];
    const float sigmaBrillo = SIGMA_BRILLO[t.nivel];
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x0 = 0; x0 < ancho; x0 += TIRA) {
            const int32_t x1 = std::min(ancho, x0 + TIRA);
            const std::size_t fila = static_cast<std::size_t>(y) * ancho;
            float bp[TIRA], sr[TIRA] = {}, sg[TIRA] = {}, sb[TIRA] = {}, sv[TIRA] = {}, sw[TIRA] = {};
            // The variance that scales the brightness weights (averaged before
            // the steps; smoothing it again over each step's 3 x 3 neighbours
            // measured worse), as the factor the brightness differences are
            // multiplied by.
            float escala[TIRA];
            for (int32_t k = 0; k < x1 - x0; ++k) escala[k] = 1.0f / (sigmaBrillo * Raiz(var[fila + x0 + k]) + 1e-4f);
            for (int32_t x = x0; x < x1; ++x) bp[x - x0] = Brillo(cr[fila + x], cg[fila + x], cb[fila + x]);
            PorTomas(ancho, alto, y, x0, x1, paso, [&](float h, int32_t xa, int32_t xb, std::size_t desplazo) {
                for (int32_t x = xa; x < xb; ++x) {
                    const std::size_t i = fila + x, q = desplazo + x;
                    const int32_t k = x - x0;
                    const float dnx = nx[q] - nx[i], dny = ny[q] - ny[i], dnz = nz[q] - nz[i];
                    const float dar = ar[q] - ar[i], dag = ag[q] - ag[i], dab = ab[q] - ab[i];
                    const float db = Brillo(cr[q], cg[q], cb[q]) - bp[k];
                    const float dbe = db * escala[k];
                    const float w = h * ExpNegativa(dbe * dbe + (dnx * dnx + dny * dny + dnz * dnz) * INV_NORMAL +
                                                    (dar * dar + dag * dag + dab * dab) * INV_ALBEDO);
                    // Differences from the pixel: a flat picture stays exactly flat.
                    sr[k] += w * (cr[q] - cr[i]), sg[k] += w * (cg[q] - cg[i]), sb[k] += w * (cb[q] - cb[i]);
                    sv[k] += w * w * var[q], sw[k] += w;
                }
            });
            // The pixel itself always weighs in: sw > 0.
            for (int32_t x = x0; x < x1; ++x) {
                const int32_t k = x - x0;
                const float inv = 1.0f / sw[k];
                const std::size_t i = fila + x;
                const float r = cr[i] + sr[k] * inv, g = cg[i] + sg[k] * inv, b = cb[i] + sb[k] * inv;
                l.color[a][0][i] = r, l.color[a][1][i] = g, l.color[a][2][i] = b;
                l.varianza[a][i] = sv[k] * inv * inv;
                // The last step writes the filtered colour times the albedo,
                // or for the fit only the brightness that guides it.
                if (t.ultimo && t.ajuste)
                    l.guia[i] = Brillo(r, g, b);
                else if (t.ultimo)
                    l.salida[i] = Punto{r * std::max(ar[i], ALBEDO_MINIMO), g * std::max(ag[i], ALBEDO_MINIMO),
                                        b * std::max(ab[i], ALBEDO_MINIMO)};
            }
        }
}

}  // namespace

static_assert(ALCANCE_FILAS == 1 + RADIO_VARIANZA + ((1 << PASOS) - 1) + RADIO_AJUSTE);

bool PrepararLimpieza(Limpieza& l, int32_t ancho, int32_t alto) {
    l.primera = 0;
    if (l.ancho == ancho && l.alto == alto && l.bloque) return true;
    const std::size_t n = static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto);
    constexpr int PLANOS = 6 + 2 + 3 + 3 + 3 + 2;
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
    for (float*& c : l.crudo) c = plano();
    l.varianzaMedia = plano();
    l.guia = plano();
    l.ancho = ancho, l.alto = alto;
    return true;
}

void Limpiar(Limpieza& l, const Pelicula& p, int32_t pases, bool ajuste) {
    Trabajo t{&l, &p, pases, 1, 0, 0, false, ajuste};
    EnParalelo(l.alto, Entrada, &t);
    if (t.sinVarianza.load(std::memory_order_relaxed)) {
        EnParalelo(l.alto, VarianzaVecina, &t);
        // VarianzaVecina leaves the variance in plane 1; the averaging reads it in 0.
        std::swap(l.varianza[0], l.varianza[1]);
    }
    EnParalelo(l.alto, VarianzaFilas, &t);
    EnParalelo(l.alto, VarianzaColumnas, &t);
    for (int k = 0; k < PASOS; ++k) {
        t.paso = 1 << k, t.nivel = k;
        t.ultimo = k + 1 == PASOS;
        EnParalelo(l.alto, Paso, &t);
        t.lado = 1 - t.lado;
    }
    if (ajuste) AjustarLocal(l);
}

void VolcarLimpia(const Limpieza& l, const Pelicula& de, int32_t pases, Pelicula& a) {
    VolcarFilasLimpias(l, de, pases, a, l.primera, l.primera + l.alto);
}

void VolcarFilasLimpias(const Limpieza& l, const Pelicula& de, int32_t pases, Pelicula& a, int32_t y0, int32_t y1) {
    std::atomic<uint32_t>* const pantalla = a.pantalla.datos.get();
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = 0; x < l.ancho; ++x) {
            const std::size_t c = de.Celda(x, y);
            const float contadas = de.muestras.datos[c];
            const double n = contadas > 0.0f ? contadas : pases;
            const double f = n / (n + 1.0);
            const Punto v = l.salida[static_cast<std::size_t>(y - l.primera) * l.ancho + x];
            // v is a mean: as a sum it is n of them, over a divisor of n + 1.
            const Pixel px = de.revelado.srgb ? RevelarPixel(de.revelado, Punto{float(v.x * n), float(v.y * n), float(v.z * n)}, 1.0 / (n + 1.0))
                                              : CrearPixel(static_cast<float>(v.x * f), static_cast<float>(v.y * f),
                                                           static_cast<float>(v.z * f));
            a.Imagen(x, y) = px;
            if (pantalla)
                pantalla[static_cast<std::size_t>(y) * a.ancho + x].store(px.r + 256u * px.g + 65536u * px.b,
                                                                          std::memory_order_relaxed);
        }
}
