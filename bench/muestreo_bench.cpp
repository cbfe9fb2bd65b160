// How much sooner the Sobol points give a clean picture: the root mean square
// error of the per-pixel mean (each channel clamped to [0, 1], as shown)
// after 16 and 64 shared-out passes, against a reference of many passes of
// independent draws from other seeds, with the reference's own noise taken
// out. Reported as counters; one iteration each, as the runs are long.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/opciones.h"
#include "pelicula_banco.h"
#include "platform/aleatorio.h"
#include "platform/consola.h"
#include "render/film/buffers.h"
#include "render/passes/reparto.h"
#include "scene/ajustes.h"
#include "scene/escena.h"

namespace {

constexpr int kCanales = ANCHO * ALTO * 3;
Pelicula muestras;

// n passes of seed semilla, each into a cleared accumulator; llamar(k)
// after pass k with the running sums.
template <class F>
void Pases(uint32_t semilla, int n, Muestreo m, std::vector<double>& s1, std::vector<double>* s2, F llamar) {
    corrida.muestreo = m;
    corrida.semilla = semilla;
    SembrarAleatorio(semilla);
    TOTAL = 1;
    s1.assign(kCanales, 0.0);
    if (s2) s2->assign(kCanales, 0.0);
    for (int k = 1; k <= n; ++k) {
        std::string error;
        CrearPelicula(muestras, ANCHO, ALTO, CanalesPelicula{}, error);
        corrida.pelicula = &muestras;
        RayTracingRepartido(corrida, TOTAL);
        for (int x = 0; x < ANCHO; ++x)
            for (int y = 0; y < ALTO; ++y) {
                const Punto& s = muestras.Suma(x, y);
                const float c[3] = {s.x, s.y, s.z};
                for (int j = 0; j < 3; ++j) {
                    const int i = (y * ANCHO + x) * 3 + j;
                    s1[i] += c[j];
                    if (s2) (*s2)[i] += double(c[j]) * c[j];
                }
            }
        llamar(k);
    }
}

double Recortar(double v) { return std::clamp(v, 0.0, 1.0); }

void BM_ErrorMuestreo(benchmark::State& estado) {
    const int32_t cual = static_cast<int32_t>(estado.range(0));
    const int referencia = static_cast<int>(estado.range(1));
    EscenaPropia(escena, cual);
    corrida.escena = &escena;
    VECES = 1, RECU = 1, NSOM = 1;
    std::FILE* nada = std::fopen("/dev/null", "w");
    consola = nada;
    IniciarReparto(TrabajadoresPedidos(0));
    for (auto _ : estado) {
        std::vector<double> r1, r2;
        Pases(1000, referencia, Muestreo::aleatorio, r1, &r2, [](int) {});
        // The reference mean's own noise, per channel: its variance over n.
        double ruido = 0.0;
        for (int i = 0; i < kCanales; ++i) {
            const double m = r1[i] / referencia;
            ruido += std::max(0.0, r2[i] / referencia - m * m) / (referencia - 1);
        }
        ruido /= kCanales;
        for (const Muestreo m : {Muestreo::aleatorio, Muestreo::sobol}) {
            double mse[2] = {0, 0};
            constexpr uint32_t kSemillas[] = {7, 8};
            for (uint32_t semilla : kSemillas) {
                std::vector<double> s1;
                Pases(semilla, 64, m, s1, nullptr, [&](int k) {
                    if (k != 16 && k != 64) return;
                    double suma = 0.0;
                    for (int i = 0; i < kCanales; ++i) {
                        const double d = Recortar(s1[i] / k) - Recortar(r1[i] / referencia);
                        suma += d * d;
                    }
                    mse[k == 64] += suma / kCanales / std::size(kSemillas);
                });
            }
            const char* nombre = m == Muestreo::sobol ? "sobol" : "random";
            for (int j = 0; j < 2; ++j)
                estado.counters[std::string("rmse") + (j ? "64_" : "16_") + nombre] =
                    std::sqrt(std::max(0.0, mse[j] - ruido));
        }
        estado.counters["rmse_ref"] = std::sqrt(ruido);
    }
    TerminarReparto();
    corrida.muestreo = Muestreo::sobol;
    consola = stdout;
    std::fclose(nada);
}

}  // namespace

// Arguments: the scene (1 diffuse, 0 mirrors) and the reference's passes.
BENCHMARK(BM_ErrorMuestreo)->Args({1, 1024})->Args({0, 512})->Iterations(1)->Unit(benchmark::kSecond);
