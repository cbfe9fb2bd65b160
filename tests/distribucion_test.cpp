// The shared-out passes draw otherwise than the single render thread, so
// their pictures differ bit for bit; in distribution they must not. Both
// modes render passes of each scene and mode; block by block the two means
// are compared against their spread (a t statistic from each pixel's spread
// over the passes), and the share of large statistics must stay as small as
// between two runs of independent seeds of one mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "escena_prueba.h"
#include "pelicula_prueba.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "render/passes/trazado.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

constexpr int kBloque = 20;  // pixels a side
constexpr int kPases = 6;    // per mode: two seeds, three passes each
// A channel is clamped before its moments are taken: the rare very bright
// sample (a highlight seen in a mirror) would otherwise rule its pixel's
// spread. Clamping both modes alike keeps equal distributions equal.
constexpr double kTecho = 4.0;

// Per pixel and channel: the sum and the sum of squares of the pass samples.
struct Momentos {
    std::vector<double> s1 = std::vector<double>(ANCHO * ALTO * 3), s2 = std::vector<double>(ANCHO * ALTO * 3);
    int n = 0;
    void Sumar(const Pelicula& p) {
        for (int x = 0; x < ANCHO; ++x)
            for (int y = 0; y < ALTO; ++y) {
                const Punto& s = p.Suma(x, y);
                const float c[3] = {s.x, s.y, s.z};
                for (int k = 0; k < 3; ++k) {
                    const double v = std::min(double(c[k]), kTecho);
                    s1[(y * ANCHO + x) * 3 + k] += v;
                    s2[(y * ANCHO + x) * 3 + k] += v * v;
                }
            }
        ++n;
    }
};

// kPases passes, each into a cleared accumulator so that it holds that
// pass's samples alone.
Momentos Renderizar(bool repartido, uint32_t primeraSemilla, Muestreo muestreo = Muestreo::aleatorio) {
    Momentos m;
    Pelicula muestras;
    NuevaPelicula(muestras);
    Corrida c;
    c.escena = &prueba_sombreado::escena;
    c.pelicula = &muestras;
    c.muestreo = muestreo;
    if (repartido) IniciarReparto(4);
    for (uint32_t semilla = primeraSemilla; semilla < primeraSemilla + 2; ++semilla) {
        SembrarAleatorio(semilla);
        c.semilla = semilla;
        TOTAL = 1;
        for (int pase = 0; pase < kPases / 2; ++pase) {
            std::memset(muestras.suma.datos.get(), 0, muestras.Celdas() * sizeof(Punto));
            EXPECT_TRUE(repartido ? RayTracingRepartido(c, TOTAL) : RayTracing(c));
            m.Sumar(muestras);
        }
    }
    if (repartido) TerminarReparto();
    return m;
}

// The share of block statistics |t| > 3 (0.27 % for normal ones), and the
// largest.
struct Veredicto {
    double parteGrande = 0, mayor = 0;
};

Veredicto Comparar(const Momentos& a, const Momentos& b) {
    int grandes = 0, bloques = 0;
    Veredicto v;
    for (int by = 0; by < ALTO; by += kBloque)
        for (int bx = 0; bx < ANCHO; bx += kBloque)
            for (int k = 0; k < 3; ++k) {
                double media[2] = {0, 0}, varianza[2] = {0, 0};
                const Momentos* m[2] = {&a, &b};
                for (int j = 0; j < 2; ++j) {
                    const double n = m[j]->n;
                    for (int y = by; y < by + kBloque; ++y)
                        for (int x = bx; x < bx + kBloque; ++x) {
                            const int i = (y * ANCHO + x) * 3 + k;
                            const double s1 = m[j]->s1[i], s2 = m[j]->s2[i];
                            media[j] += s1 / n;
                            varianza[j] += std::max(0.0, (s2 - s1 * s1 / n) / (n - 1)) / n;  // of the pixel's mean
                        }
                    constexpr double pixeles = kBloque * kBloque;
                    media[j] /= pixeles;
                    varianza[j] /= pixeles * pixeles;
                }
                const double spread = std::sqrt(varianza[0] + varianza[1]);
                if (spread == 0.0) {
                    EXPECT_EQ(media[0], media[1]) << "block (" << bx << ", " << by << ") has no spread";
                    continue;
                }
                const double t = std::abs(media[0] - media[1]) / spread;
                ++bloques;
                grandes += t > 3.0;
                v.mayor = std::max(v.mayor, t);
            }
    v.parteGrande = bloques > 0 ? double(grandes) / bloques : 0.0;
    return v;
}

struct DistribucionDePases : prueba_sombreado::EscenaPrueba {
    std::FILE* nada = std::fopen("/dev/null", "w");
    int32_t total = TOTAL;
    void SetUp() override {
        EscenaPrueba::SetUp();
        consola = nada;
    }
    void TearDown() override {
        consola = stdout;
        std::fclose(nada);
        TOTAL = total;
        EscenaPrueba::TearDown();
    }
};

}  // namespace

TEST_F(DistribucionDePases, LosPasesRepartidosDanLaMismaImagenLargo) {
    const struct {
        const char* nombre;
        int32_t escena, veces, recu;
    } casos[] = {
        {"diffuse, ray tracing", 1, 0, 1},
        {"diffuse, paths of 2", 1, 1, 2},
        {"mirrors and glass, paths of 1", 0, 1, 1},
    };
    for (const auto& c : casos) {
        EscenaPropia(prueba_sombreado::escena, c.escena);
        VECES = c.veces, RECU = c.recu, NSOM = 1;
        const Momentos unHilo = Renderizar(false, 101);
        for (const Muestreo muestreo : {Muestreo::aleatorio, Muestreo::sobol}) {
            const char* nombre = muestreo == Muestreo::sobol ? "Sobol points" : "independent draws";
            const Momentos repartido = Renderizar(true, 201, muestreo);
            const Momentos otro = Renderizar(true, 301, muestreo);
            const Veredicto control = Comparar(repartido, otro);
            const Veredicto v = Comparar(unHilo, repartido);
            std::printf("%s, %s: share of |t| > 3: %.4f (independent seeds: %.4f); largest %.2f (%.2f)\n",
                        c.nombre, nombre, v.parteGrande, control.parteGrande, v.mayor, control.mayor);
            // Normal statistics give 0.27 %; the spreads come from six
            // samples a pixel, so the tails are somewhat heavier. (Sobol
            // points spread less than their sample spread says: that errs
            // on the safe side.)
            EXPECT_LT(control.parteGrande, 0.015) << c.nombre << ", " << nombre << ": the control itself is off";
            EXPECT_LT(v.parteGrande, 0.015) << c.nombre << ", " << nombre;
            EXPECT_LT(v.parteGrande, 3 * control.parteGrande + 0.005) << c.nombre << ", " << nombre;
        }
    }
}
