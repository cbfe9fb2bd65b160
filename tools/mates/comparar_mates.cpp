// Prints a print (FNV-1a) of every narrowed result of the C library's maths
// that the picture depends on, over every float input the renderer can give
// them. Built for Linux and for Windows, the two outputs must be equal:
//   c++ -std=c++20 -O2 -pthread tools/mates/comparar_mates.cpp -o mates && ./mates
//   x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static tools/mates/comparar_mates.cpp -o mates.exe && wine mates.exe
// The exact doubles get a print of their own: they may differ where the
// narrowed floats agree.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Huella {
    uint64_t estrecha = 0xcbf29ce484222325u, ancha = 0xcbf29ce484222325u;
    void Sumar(uint64_t& h, uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001b3u;
    }
    void Anadir(double d) {
        Sumar(estrecha, std::bit_cast<uint32_t>(static_cast<float>(d)));
        Sumar(ancha, std::bit_cast<uint64_t>(d));
    }
};

// Every float from desde to hasta (both finite, desde <= hasta), in order,
// shared among threads in blocks whose prints are then chained in order.
template <class F>
Huella Recorrer(float desde, float hasta, F f) {
    // Floats of one sign are ordered like their bits; the range crosses 0 at most once.
    std::vector<float> lista;
    auto bloques = [&](float a, float b, std::vector<std::pair<uint32_t, uint32_t>>& r, bool negativos) {
        const uint32_t x = std::bit_cast<uint32_t>(a), y = std::bit_cast<uint32_t>(b);
        const uint32_t lo = negativos ? y : x, hi = negativos ? x : y;
        for (uint64_t i = lo; i <= hi; i += (1u << 22)) r.emplace_back(uint32_t(i), uint32_t(std::min<uint64_t>(hi, i + (1u << 22) - 1)));
    };
    std::vector<std::pair<uint32_t, uint32_t>> rangos;
    if (desde < 0.0f) bloques(std::min(hasta, -0.0f), desde, rangos, true);
    if (hasta >= 0.0f) bloques(std::max(desde, 0.0f), hasta, rangos, false);
    std::vector<Huella> partes(rangos.size());
    std::vector<std::thread> hilos;
    const unsigned n = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < n; ++t)
        hilos.emplace_back([&, t] {
            for (size_t k = t; k < rangos.size(); k += n) {
                Huella h;
                for (uint64_t i = rangos[k].first; i <= rangos[k].second; ++i)
                    h.Anadir(f(std::bit_cast<float>(uint32_t(i))));
                partes[k] = h;
            }
        });
    for (auto& h : hilos) h.join();
    Huella total;
    for (const Huella& p : partes) {
        total.Sumar(total.estrecha, p.estrecha);
        total.Sumar(total.ancha, p.ancha);
    }
    return total;
}

void Decir(const char* que, const Huella& h) {
    std::printf("%-34s float %016" PRIx64 "  double %016" PRIx64 "\n", que, h.estrecha, h.ancha);
    std::fflush(stdout);
}

}  // namespace

int main() {
    // The highlight: a cosine from 0 to 1 to the scenes' exponents.
    for (double e : {64.0, 128.0}) {
        char que[64];
        std::snprintf(que, sizeof que, "pow(c, %g), c in [0, 1]", e);
        Decir(que, Recorrer(0.0f, 1.0f, [e](float c) { return std::pow(double(c), e); }));
    }
    // Refraction: the sine of the angle of a cosine from -1 to 1, over 1.33.
    Decir("sin(acos(c)) / 1.33, c in [-1, 1]",
          Recorrer(-1.0f, 1.0f, [](float c) { return std::sin(std::acos(double(c))) / 1.33; }));
    // The highlight's cut-off below which pow rounds to 0.
    for (double e : {64.0, 128.0}) {
        Huella h;
        h.Anadir(std::exp2(-151.0 / e));
        Decir(e == 64.0 ? "exp2(-151 / 64)" : "exp2(-151 / 128)", h);
    }
    // Lengths: the square root of every non-negative float.
    Decir("sqrt(x), x a float >= 0",
          Recorrer(0.0f, 3.4028235e38f, [](float x) { return std::sqrt(double(x)); }));
}
