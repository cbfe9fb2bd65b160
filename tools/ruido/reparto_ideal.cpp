// What sharing the samples out by pixel can gain at best, for the measure
// the noise tools use (the mean over the pixels of the relative error), from
// a render with every pixel at N passes and a reference. A pixel's error
// falls as s_i n^-a; s_i is taken from the render's squared errors, averaged
// over the 5 x 5 pixels around it (one pixel's error is a single draw).
// For the same mean error as N uniform passes it prints the samples, as a
// share of the uniform ones, of:
// - the best sharing (n_i as s_i^(2 / (1 + 2a)), by Lagrange),
// - a threshold (n_i = (s_i / E)^(1/a), each pixel stopped at one error E,
//   at 32 passes at least and 2048 at most), as --noise-threshold shares
//   them in a run with --passes 2048.
// c++ -std=c++20 -O2 -o reparto_ideal tools/ruido/reparto_ideal.cpp
// reparto_ideal REFERENCIA.exr RENDER.exr [a]   (a: 0.5 for independent draws)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../exr_zorv.h"

namespace {

constexpr double PASES_MINIMOS = 32, PASES_MAXIMOS = 2048;

// The threshold's samples and mean error for E.
void Umbral(const std::vector<double>& s, double a, double e, double& muestras, double& error) {
    muestras = 0, error = 0;
    for (double si : s) {
        const double n = std::clamp(std::pow(si / e, 1.0 / a), PASES_MINIMOS, PASES_MAXIMOS);
        muestras += n, error += si * std::pow(n, -a);
    }
    muestras /= static_cast<double>(s.size()), error /= static_cast<double>(s.size());
}

}  // namespace

int main(int argc, char** argv) {
    Exr ref, r;
    if (argc < 3 || !Leer(argv[1], ref) || !Leer(argv[2], r) || ref.ancho != r.ancho || ref.alto != r.alto ||
        !r.canales.count("muestras")) {
        std::fprintf(stderr, "uso: reparto_ideal REFERENCIA.exr RENDER.exr [a]\n");
        return 2;
    }
    const double a = argc > 3 ? std::atof(argv[3]) : 0.5;
    const int32_t w = r.ancho, h = r.alto;
    const double pases = r.canales["muestras"][0];
    std::vector<double> e2(static_cast<std::size_t>(w) * h);
    const char* const rgb[3] = {"R", "G", "B"};
    for (std::size_t i = 0; i < e2.size(); ++i) {
        double d = 0, b = 0;
        for (const char* c : rgb) d += std::fabs(r.canales[c][i] - ref.canales[c][i]), b += ref.canales[c][i];
        e2[i] = std::pow(Relativo(d, b / 3), 2);
    }
    std::vector<double> s(e2.size());
    double uniforme = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            double suma = 0;
            int32_t n = 0;
            for (int32_t vy = std::max(0, y - 2); vy <= std::min(h - 1, y + 2); ++vy)
                for (int32_t vx = std::max(0, x - 2); vx <= std::min(w - 1, x + 2); ++vx) suma += e2[vy * w + vx], ++n;
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            s[i] = std::sqrt(suma / n) * std::pow(pases, a);  // the error at one pass
            uniforme += s[i] * std::pow(pases, -a);
        }
    uniforme /= static_cast<double>(s.size());
    // Best: n_i = k s_i^p, p = 2 / (1 + 2a): for a = 1/2, s^(2/3). (A pixel
    // with no error takes none.)
    const double p = 1.0 / (a + 0.5);
    double m1 = 0, m2 = 0;  // mean of s^p, and of s * s^(-a p)
    for (double si : s)
        if (si > 0) m1 += std::pow(si, p), m2 += si * std::pow(si, -a * p);
    m1 /= static_cast<double>(s.size()), m2 /= static_cast<double>(s.size());
    const double k = std::pow(m2 / uniforme, 1.0 / a);  // error = m2 k^-a
    const double mejor = k * m1 / pases;
    // The threshold E that gives the uniform error, by bisection on log E.
    double bajo = 1e-7, alto = 10, muestras = 0, error = 0;
    for (int i = 0; i < 100; ++i) {
        const double e = std::sqrt(bajo * alto);
        Umbral(s, a, e, muestras, error);
        (error > uniforme ? alto : bajo) = e;
    }
    std::printf("pases %.0f a %.2f error %.5f: mejor reparto %.3f, umbral %.3f de las muestras uniformes\n", pases, a,
                uniforme, mejor, muestras / pases);
    return 0;
}
