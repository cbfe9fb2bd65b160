// The noise of a render against a reference, from two EXR snapshots of
// zorvpath: the true error (the picture's mean relative error against the
// reference's mean, measured as the estimate is), the estimate the render's
// own half sum gives, the ratio of the mean levels, the samples taken and
// the render's summed pass time.
// c++ -std=c++20 -O2 -o comparar_ruido tools/ruido/comparar_ruido.cpp
// comparar_ruido REFERENCIA.exr RENDER.exr
#include <algorithm>
#include <cstdio>

#include "../exr_zorv.h"

namespace {

// The passes of n in the half sum, and the estimate's factor for an uneven
// split, as render/film/ruido.h has them.
double EnMitad(int64_t n) {
    if (n < 3) return n > 0 ? 1.0 : 0.0;
    int64_t bloque = 1;
    while (bloque * 2 <= n - 1) bloque *= 2;
    return static_cast<double>(bloque / 2 + std::min(n - bloque, bloque / 2));
}

}  // namespace

int main(int argc, char** argv) {
    Exr ref, r;
    if (argc != 3 || !Leer(argv[1], ref) || !Leer(argv[2], r) || ref.ancho != r.ancho || ref.alto != r.alto ||
        !r.canales.count("muestras") || !r.canales.count("mitad.R")) {
        std::fprintf(stderr, "uso: comparar_ruido REFERENCIA.exr RENDER.exr (EXR de zorvpath, del mismo tamano)\n");
        return 2;
    }
    const char* const rgb[3] = {"R", "G", "B"};
    const char* const mitad[3] = {"mitad.R", "mitad.G", "mitad.B"};
    double verdadero = 0, estimado = 0, nivelRef = 0, nivel = 0, muestras = 0;
    const std::size_t n = static_cast<std::size_t>(r.ancho) * r.alto;
    for (std::size_t i = 0; i < n; ++i) {
        const double cuenta = r.canales["muestras"][i];
        const double enMitad = EnMitad(static_cast<int64_t>(cuenta));
        const double reparto = cuenta > enMitad ? std::sqrt(enMitad / (cuenta - enMitad)) : 0.0;
        double dv = 0, de = 0, bref = 0, b = 0;
        for (int c = 0; c < 3; ++c) {
            const double a = r.canales[rgb[c]][i], v = ref.canales[rgb[c]][i];
            dv += std::fabs(a - v);
            de += std::fabs(a - r.canales[mitad[c]][i] / enMitad);
            bref += v, b += a;
        }
        verdadero += Relativo(dv, bref / 3), estimado += reparto * Relativo(de, b / 3);
        nivelRef += bref, nivel += b, muestras += cuenta;
    }
    std::printf("verdadero %.5f estimado %.5f nivel %.4f muestras %.0f segundos %.2f\n", verdadero / n,
                estimado / n, nivel / nivelRef, muestras, r.milisegundos / 1000.0);
    return 0;
}
