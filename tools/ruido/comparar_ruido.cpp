// The noise of a render against a reference, from two EXR snapshots of
// zorvpath: the true error (the picture's mean relative error against the
// reference's mean, measured as the estimate is), the estimate the render's
// own half sum gives, the ratio of the mean levels, the samples taken and
// the render's summed pass time.
// c++ -std=c++20 -O2 -o comparar_ruido tools/ruido/comparar_ruido.cpp
// comparar_ruido REFERENCIA.exr RENDER.exr
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// An uncompressed scanline file as zorvpath writes it: its float channels by name.
struct Exr {
    int32_t ancho = 0, alto = 0;
    double milisegundos = 0;  // the summed pass times
    std::map<std::string, std::vector<float>> canales;  // [fila * ancho + x], rows top first
};

bool Leer(const char* ruta, Exr& e) {
    std::ifstream f(ruta, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 8) return false;
    std::size_t pos = 8;
    std::vector<std::string> nombres;
    auto texto = [&] {
        std::string t(reinterpret_cast<const char*>(b.data() + pos));
        pos += t.size() + 1;
        return t;
    };
    while (pos < b.size() && b[pos] != 0) {
        const std::string nombre = texto(), tipo = texto();
        int32_t n = 0;
        std::memcpy(&n, b.data() + pos, 4);
        pos += 4;
        if (nombre == "channels") {
            std::size_t c = pos;
            while (b[c] != 0) {
                nombres.emplace_back(reinterpret_cast<const char*>(b.data() + c));
                c += nombres.back().size() + 1 + 16;
            }
        } else if (nombre == "zorvpath.milisegundos") {
            std::memcpy(&e.milisegundos, b.data() + pos, 8);
        } else if (nombre == "dataWindow") {
            int32_t caja[4];
            std::memcpy(caja, b.data() + pos, 16);
            e.ancho = caja[2] - caja[0] + 1, e.alto = caja[3] - caja[1] + 1;
        }
        pos += static_cast<std::size_t>(n);
    }
    ++pos;
    if (e.ancho <= 0 || nombres.empty()) return false;
    for (const std::string& n : nombres) e.canales[n].resize(static_cast<std::size_t>(e.ancho) * e.alto);
    for (int32_t f = 0; f < e.alto; ++f) {
        uint64_t inicio = 0;
        std::memcpy(&inicio, b.data() + pos + 8 * static_cast<std::size_t>(f), 8);
        const unsigned char* fila = b.data() + inicio + 8;
        for (std::size_t c = 0; c < nombres.size(); ++c)
            std::memcpy(e.canales[nombres[c]].data() + static_cast<std::size_t>(f) * e.ancho,
                        fila + c * e.ancho * sizeof(float), e.ancho * sizeof(float));
    }
    return true;
}

double Relativo(double d, double brillo) { return d / 3.0 / (1e-4 + std::sqrt(brillo > 0.0 ? brillo : 0.0)); }

// The passes of n in the half sum, and the estimate's factor for an uneven
// split, as render/ruido.h has them.
double EnMitad(int64_t n) {
    const int64_t primeros[17] = {0, 1, 1, 2, 2, 3, 4, 4, 4, 5, 6, 7, 8, 8, 8, 8, 8};
    return static_cast<double>(n <= 16 ? primeros[n < 0 ? 0 : n] : 8 * (n / 16) + std::min<int64_t>(n % 16, 8));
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
